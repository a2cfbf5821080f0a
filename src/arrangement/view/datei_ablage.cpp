// Sound files dragged from the desktop or the sound archive onto the arrangement: a block
// picture follows the pointer while the drag crosses the window, and a drop registers every
// file as a user sample of group 12 and places the first on the track and bar under the
// picture. A web address is downloaded into the web sound folder first.
#include "arrangement/view/anordnung.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "library/catalog.h"
#include "online/online_dienst.h"
#include "screen/bildschirm.h"

namespace zelo {

namespace {

// The catalog entry lent to the drag picture for the moment of rendering it.
constexpr int kZiehEintrag = 7198;
constexpr int kZiehBreite = 100;

std::string dateiTeil(const std::string& pfad)
{
    const auto pos = pfad.find_last_of("/\\");
    return pos == std::string::npos ? pfad : pfad.substr(pos + 1);
}

bool istAdresse(const std::string& text)
{
    if (text.size() < 4) return false;
    std::string anfang = text.substr(0, 4);
    std::transform(anfang.begin(), anfang.end(), anfang.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return anfang == "http";
}

// A local file the drop may register: an absolute path naming a regular file.
bool istLokaleDatei(const std::string& pfad)
{
    std::error_code ec;
    return !pfad.empty() && pfad.front() == '/' && std::filesystem::is_regular_file(pfad, ec);
}

}  // namespace

void Anordnung::ZiehBildStarten(std::string ziehDatei, int x, int y)
{
    if (ziehDatei.empty()) ziehDatei = "Drag";
    SampleInfo* e = bib.katalog.finden(kZiehEintrag);
    if (!e) return;
    const SampleInfo alt = *e;
    e->Gruppe = 12;
    e->Breite = kZiehBreite;
    e->Name = dateiTeil(ziehDatei);
    e->Name2 = ziehDatei;
    const QImage& bild = SampleToHdc(kZiehEintrag, false);
    Sampi.bild = bild.copy(0, 0, std::min(kZiehBreite, std::max(1, bild.width())), a.ZeilenHoehe);
    *e = alt;
    SchwebeZeigen(Sampi, QRect(x - Sampi.bild.width() / 2, y - a.ZeilenHoehe / 2, Sampi.bild.width(), a.ZeilenHoehe));
}

void Anordnung::ZiehBildFolgen(int x, int y)
{
    if (!Sampi.sichtbar) return;
    SchwebeZeigen(Sampi, QRect(x - Sampi.rahmen.width() / 2, y - Sampi.rahmen.height() / 2, Sampi.rahmen.width(),
                               Sampi.rahmen.height()));
}

void Anordnung::ZiehBildAus() { SampiAus(); }

int Anordnung::DateienAblegen(const std::vector<std::string>& daten, int x, int y)
{
    zeiger("warten");
    const QRect bild = Sampi.sichtbar ? Sampi.rahmen : QRect(x - kZiehBreite / 2, y - a.ZeilenHoehe / 2, kZiehBreite, a.ZeilenHoehe);
    SampiAus();
    int s = 0;
    // Addresses are the sound archive's downloads; a drop from the desktop carries files.
    if (!daten.empty() && istAdresse(daten.front())) {
        const std::string datei = subsysteme.online ? subsysteme.online->WebSoundHolen(daten.front()) : std::string();
        if (!datei.empty()) {
            const std::string name = dateiTeil(datei);
            s = std::max(0, SampleAnmelden(bib, datei, name, datei.substr(0, datei.size() - name.size()), 0, 12));
        }
    } else if (!daten.empty()) {
        bool erste = true;
        for (const std::string& pfad : daten) {
            if (!istLokaleDatei(pfad)) continue;
            const int nummer = SampleAnmelden(bib, pfad, dateiTeil(pfad), std::string(), 0, 12);
            if (nummer < 0) break;  // the MP3 decoding was cancelled: the rest stays out too
            if (erste) s = nummer;
            erste = false;
        }
    }
    if (s > 0 && b.SzeneAktiv(szene::Hauptbild) && !(bild.top() + bild.height() / 3 > a.DrumY)) {
        sp.MixGeaendert = true;
        SampleAblegen(bild.left(), bild.top() + bild.height() / 3, s, false);
        ZSpuren();
    }
    GruppenListenBauen(listen, bib.katalog);
    GruppenSortieren(listen, bib.katalog, listen.SortModus);
    SButt();
    zeiger("normal");
    return s;
}

}  // namespace zelo
