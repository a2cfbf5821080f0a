#pragma once
// The command line of zelo: --title, --window, --screen WxH, --help, --version and the
// reserved --export. Everything else that is not an option is kept in the command-line
// text; a last argument ending in "d" skips the intro.

#include <optional>
#include <string>
#include <vector>

namespace zelo {

struct Optionen {
    std::optional<std::string> titel;  // --title
    bool fenster = false;              // --window: a normal window instead of full screen
    int bildschirmX = 0;               // --screen WxH: pretend this screen size (0 = the real one)
    int bildschirmY = 0;
    bool hilfe = false;
    bool version = false;
    bool export_ = false;              // --export MIX OUT.wav
    std::vector<std::string> exportArgumente;
    bool fehlendeErlaubt = false;      // --allow-missing: an export with missing samples still succeeds
    bool nachErstemBildEnden = false;  // --exit-after-first-frame: the start benchmark's end point
    std::string mixDatei;              // a mix file to open instead of the start mix (the desktop passes one)
    std::string Kommandozeile;         // the arguments joined by spaces
    std::string fehler;                // non-empty: the command line is wrong
    bool nurUnbekannteOptionen = false; // the only faults are unknown options (the toolkit may take them)
};

// Without the program name. A --title that names none of the editions is an error.
Optionen leseOptionen(const std::vector<std::string>& argumente);
// The options as given, once the toolkit has taken its own arguments out of `rest` (on X11 it
// takes "-title T", also spelt "--title T"): every option counts as given, and only what the
// toolkit left can be an unknown option.
Optionen nachToolkit(Optionen gegeben, const std::vector<std::string>& rest);
std::string hilfeText();

// The intro is skipped when the command line ends in "d" (any case) or Shift is held.
bool introUeberspringen(const std::string& kommandozeile, bool shiftGedrueckt);

}  // namespace zelo
