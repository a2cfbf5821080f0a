#pragma once
// `Laden`: reads the texts, constants, fonts, page file and layout of the main window in
// their fixed order. Plain C++: the steps that belong to the window, the engine or other
// parts are hooks the caller fills (an empty hook is skipped).
//
// Start-up uses it in two places:
//   FLoad1: ladeTexteFuerStart(data.texte, programmPfad, profile)   (k6inf + first pass)
//   FLoad2: Laden(data, {programmPfad, profile, layout}, sink, hooks)

#include <filesystem>
#include <functional>
#include <string>

#include "screen/data_message.h"
#include "screen/screen_data.h"
#include "base/edition.h"

namespace zelo {

struct LadenHooks {
    std::function<void()> mausWarten;                                    // hourglass pointer
    // The pointer pictures GrafikPfad + "null.cur" and + "erase.cur" (paths as found).
    std::function<void(const std::filesystem::path& nullCur, const std::filesystem::path& eraseCur)> zeigerLaden;
    // Reads the page file "seiten" (later: the page file reader fills this).
    std::function<void(ScreenData&, const DataMessageSink&)> seitenDatei;
    // Zelo Special Edition2: loads "zelo22" and "zelo23" into the picture table.
    std::function<void(ScreenData&, const std::string& bildName)> bildLaden;
    DialogKeySink dlgSetKey;                                             // file dialog texts
    std::function<void()> soundLaufwerk;                                 // locate the sound data
    std::function<void(const std::string&)> logSchreiben;               // when "qzlog" exists
    // Mixer channels 0 .. 32: pan 128, volume 20000, AMitte(channel, 128).
    std::function<void(int kanal, int pan, int lautstaerke)> mixerKanal;
    // Window caption = Texte(2); the help picture box is shown off screen at x = -3300.
    std::function<void(const std::string& titel)> fensterTitel;
};

struct LadenEingabe {
    std::filesystem::path programmPfad;  // the program folder with the data files
    EditionProfile profile;
    LayoutZustand layout;
    // Folder for the six temporary files; empty = privaterTempOrdner() of the shell.
    std::filesystem::path tempOrdner;
};

// FLoad1's part: slot 2 = "Zelo", then "k6inf" and the first pass over profile.SprachDatei.
void ladeTexteFuerStart(TextTabellen& texte, const std::filesystem::path& programmPfad,
                        const EditionProfile& profile);

// The whole of `Laden` (see the .cpp for the steps in order). Never throws for missing or
// broken files: they read as empty, format errors go to `sink`.
void Laden(ScreenData& data, const LadenEingabe& eingabe, const DataMessageSink& sink, const LadenHooks& hooks = {});

}  // namespace zelo
