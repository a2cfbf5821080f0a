/*
 * Turns the argument list into an Optionen record in two passes: the first joins the raw arguments
 * into the command-line text, the second interprets them one by one. A fault does not stop the
 * parse; its text goes into fehler, and a later fault never replaces an earlier one. nachToolkit
 * runs the same parse over what the toolkit left and takes over only its verdict on faults.
 */
#include "shell/options.h"

#include <cctype>
#include <charconv>

#include "base/text.h"

namespace zelo {

namespace {

// Splits at the first "x" or "X" and needs at least one character on each side: "1280x960" splits
// at index 4 into 1280 and 960. The width is already written when the height turns out bad, so the
// outputs count only on true.
bool leseGroesse(const std::string& text, int& breite, int& hoehe)
{
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto zahl = [](const char* a, const char* e, int& wert) {
        // from_chars accepts neither a leading space nor a plus sign, and the end check refuses
        // trailing text such as "960px". A minus sign parses, but the range test then rejects the
        // value.
        const auto r = std::from_chars(a, e, wert);
        return r.ec == std::errc() && r.ptr == e && wert > 0 && wert <= 32767;
    };
    const char* d = text.data();
    return zahl(d, d + x, breite) && zahl(d + x + 1, d + text.size(), hoehe);
}

// The titles of the five editions as profileForTitle knows them, the default edition first.
constexpr const char* kEditionen[] = {"Brixa Zelo3", "Brixa Zelo4", "Calvo Zelo", "Norvik Style Zelo",
                                      "Zelo Special Edition2"};

bool bekannterTitel(const std::string& titel)
{
    for (const char* t : kEditionen)
        if (equalsIgnoreCase(titel, t)) return true;
    return false;
}

// Builds the quoted, comma-separated list that the --title fault and the help text share, so a
// change to kEditionen reaches both.
std::string titelListe()
{
    std::string liste;
    for (const char* t : kEditionen) liste += (liste.empty() ? "\"" : ", \"") + std::string(t) + "\"";
    return liste;
}

}  // namespace

namespace {

// Five characters are the minimum, so a bare ".mix" is no mix file while "a.MIX" is. The cast
// matters because tolower is undefined for negative char values, which bytes of a UTF-8 name can
// have.
bool istMixName(const std::string& arg)
{
    if (arg.size() < 5) return false;
    std::string endung = arg.substr(arg.size() - 4);
    for (char& c : endung) c = char(std::tolower(static_cast<unsigned char>(c)));
    return endung == ".mix";
}

}  // namespace

Optionen leseOptionen(const std::vector<std::string>& argumente)
{
    Optionen o;
    // Joined before anything is split or consumed, so option names and their values are part of
    // the text too.
    for (std::size_t i = 0; i < argumente.size(); ++i) {
        if (!o.Kommandozeile.empty()) o.Kommandozeile += ' ';
        o.Kommandozeile += argumente[i];
    }
    for (std::size_t i = 0; i < argumente.size(); ++i) {
        std::string arg = argumente[i];
        std::optional<std::string> wert;
        // Only the first "=" splits: "--screen=800x600" becomes the option "--screen" with the
        // value "800x600", and further equals signs stay in the value. Short options are not
        // split.
        if (arg.rfind("--", 0) == 0) {
            const auto gleich = arg.find('=');
            if (gleich != std::string::npos) {
                wert = arg.substr(gleich + 1);
                arg.resize(gleich);
            }
        }
        // Yields the value after "=" if there was one, even an empty one. Otherwise it takes the
        // next argument, whatever it looks like, and moves i on so that the main loop does not
        // read it again.
        auto naechster = [&](const char* name) -> std::optional<std::string> {
            if (wert) return wert;
            if (i + 1 < argumente.size()) return argumente[++i];
            if (o.fehler.empty()) o.fehler = std::string(name) + " needs a value";
            o.nurUnbekannteOptionen = false;
            return std::nullopt;
        };
        if (arg == "--help" || arg == "-h") {
            o.hilfe = true;
        } else if (arg == "--version" || arg == "-v") {
            o.version = true;
        } else if (arg == "--window") {
            o.fenster = true;
        } else if (arg == "--title") {
            if (auto t = naechster("--title")) {
                o.titel = *t;
                if (!bekannterTitel(*t) && o.fehler.empty()) {
                    o.fehler = "--title \"" + *t + "\" is not an edition; the editions are " + titelListe();
                    o.nurUnbekannteOptionen = false;
                }
            }
        } else if (arg == "--screen") {
            if (auto s = naechster("--screen")) {
                if (!leseGroesse(*s, o.bildschirmX, o.bildschirmY)) {
                    // For "800xabc" the width was already stored; both go back to 0, which stands
                    // for the real screen.
                    o.bildschirmX = o.bildschirmY = 0;
                    if (o.fehler.empty()) o.fehler = "--screen expects WIDTHxHEIGHT, e.g. 1280x960, not \"" + *s + "\"";
                    o.nurUnbekannteOptionen = false;
                }
            }
        } else if (arg == "--export") {
            o.export_ = true;
            if (wert) o.exportArgumente.push_back(*wert);
            // Takes every remaining argument, so an option such as --window has to stand before
            // --export to be seen as one. Only --allow-missing is still picked out here.
            while (i + 1 < argumente.size()) {
                if (argumente[++i] == "--allow-missing") o.fehlendeErlaubt = true;
                else o.exportArgumente.push_back(argumente[i]);
            }
        } else if (arg == "--allow-missing") {
            o.fehlendeErlaubt = true;
        } else if (arg == "--exit-after-first-frame") {
            o.nachErstemBildEnden = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not get here and is no fault. The flag is set only together with the
            // first fault, so an unknown option after a missing value leaves it false.
            if (o.fehler.empty()) {
                o.fehler = "unknown option " + arg;
                o.nurUnbekannteOptionen = true;
            }
        } else if (istMixName(arg)) {
            // A file manager opens a mix with its path as the argument.
            o.mixDatei = arg;
        }
        // Anything else only counts through the command-line text (a last "d" skips the intro).
    }
    return o;
}

// If the first parse complained about "-foo" and the toolkit consumed it, parsing `rest` finds no
// fault and the complaint disappears. The other fields stay as given, even where their arguments
// are no longer in `rest`.
Optionen nachToolkit(Optionen gegeben, const std::vector<std::string>& rest)
{
    const Optionen uebrig = leseOptionen(rest);
    gegeben.fehler = uebrig.fehler;
    gegeben.nurUnbekannteOptionen = uebrig.nurUnbekannteOptionen;
    return gegeben;
}

std::string hilfeText()
{
    return "Usage: zelo [options] [FILE.mix] [d]\n"
           "Zelo, a loop-based music arranger.\n"
           "\n"
           "Options:\n"
           "  --title TITLE     choose the edition by its title, one of\n"
           "                    " + titelListe() + "\n"
           "                    (default: the first line of the file \"title\" in the program\n"
           "                    folder, else \"Brixa Zelo3\")\n"
           "  --window          run in a normal window instead of full screen\n"
           "  --screen WxH      pretend a screen of W x H pixels\n"
           "  --export MIX OUT.wav\n"
           "                    render a mix to a wave file without a window; a missing\n"
           "                    sample makes it fail\n"
           "  --allow-missing   with --export: write the file without missing samples\n"
           "  FILE.mix          open this mix instead of the last one\n"
           "  --exit-after-first-frame\n"
           "                    print \"zelo: first frame\" and end once the main screen is\n"
           "                    drawn (measures the start)\n"
           "  --help            show this help\n"
           "  --version         show the version\n"
           "\n"
           "A last argument ending in \"d\" skips the intro.\n"
           "Environment: ZELO_AUDIO=null plays through the null device.\n";
}

// Looks only at the last character of the whole text, so "--window d" and a final argument "solid"
// both skip the intro. The empty test must come first, since back() on an empty string is
// undefined.
bool introUeberspringen(const std::string& kommandozeile, bool shiftGedrueckt)
{
    if (shiftGedrueckt) return true;
    return !kommandozeile.empty() && (kommandozeile.back() == 'd' || kommandozeile.back() == 'D');
}

}  // namespace zelo
