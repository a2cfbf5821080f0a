#pragma once
// The program's texts: numbered slots (`Texte`) and keyed texts (`TextSammlung`), both from
// the edition's language file, with the slots assigned by the key table "k6inf".
//
// Language file format (plain lines). A key line begins, ignoring case, with "M_", "DLG_",
// "S_", "A_", "H_" or "DISK_"; the lines after it up to the next key line are its text.
// The file is read twice:
//  - first pass (start-up, before the window is filled): keys are whole lines; texts are
//    the lines joined with "\r\n" as they stand (so do not put blank lines between entries:
//    they become part of the numbered texts). Every entry but the one ending at the end of
//    the file goes into `TextSammlung` (first 1200). Entries other than "H_"/"DLG..." also
//    fill their slot from "k6inf": "##PRODUCT##word" stores "word"; "A##x##B##y##C" stores
//    A, B, C in slot, slot + 1, slot + 2 (x, y are place-holders filled in by the code);
//    the entry of slot 74 first copies slot 75 to slot 100 and puts its C into slot 75.
//  - second pass (after the page file): a key ends at "(" (comment) and is trimmed; a line
//    whose second character is "_" is also a key line; texts are trimmed. New keys go into
//    `TextSammlung` (up to 2200 entries in all); "H_" entries become the help text of the
//    screen object of that name; "DLG..." entries go to the file dialog texts.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "screen/case_map.h"
#include "screen/key_table.h"

namespace zelo {

struct ObjektTabelle;

struct TextTabellen {
    static constexpr int kSlots = 2000;            // slots 0 .. 1999; others are ignored
    static constexpr int kErsterDurchgangMax = 1200;
    static constexpr int kZweiterDurchgangMax = 2200;

    TextNummernTabelle TextNummern;                 // key -> slot, from "k6inf"
    std::vector<std::string> Texte = std::vector<std::string>(kSlots);
    CaseMap<std::string> TextSammlung;              // key -> full text
    int TextZaehler = 0;                            // entries added to TextSammlung
    CaseMap<std::string> DialogTexte;               // "DLG..." key -> text handed to the file dialogs
    std::array<std::string, 16> RasterTexte{};      // quantisation labels, filled by Laden

    // Slot text; empty for an unset or out-of-range slot.
    const std::string& text(int slot) const;
    // Stores a slot text; false (nothing stored) when the slot is out of range.
    bool setText(int slot, std::string value);
    // Text by key ignoring case ("M_PROGEND_TITLE"); empty when absent.
    std::string textByKey(std::string_view key) const;
    bool hasKey(std::string_view key) const;
};

// Called for each "DLG..." entry of the second pass: the file dialogs' caption/filter texts.
using DialogKeySink = std::function<void(const std::string& key, const std::string& text)>;

bool isLanguageKeyLine(std::string_view line);

// First pass over the language file's lines (uses and fills `texts`).
void readLanguageFirstPass(const std::vector<std::string>& lines, TextTabellen& texts);

// Second pass: `objekte` receives the "H_" help texts; `dlgSetKey` (may be empty) gets every
// "DLG..." entry, the file filter of "DLG_LI_FILEFILTER" widened to MP3 first. The same
// pairs are kept in texts.DialogTexte.
void readLanguageSecondPass(const std::vector<std::string>& lines, TextTabellen& texts, ObjektTabelle& objekte,
                            const DialogKeySink& dlgSetKey = {});

// The filter replacement of "DLG_LI_FILEFILTER" on its own (ignores case, every occurrence).
std::string widenFileFilter(std::string text);

// The 16 fixed quantisation labels of the arrangement view.
std::array<std::string, 16> rasterTexte();

}  // namespace zelo
