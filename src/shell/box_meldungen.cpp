/*
 * Flattens a structured message into prompt, style bits and title, then returns the box's answer.
 */
#include "shell/box_meldungen.h"

namespace zelo {

int meldungsStil(const Meldung& m)
{
    int stil = 0;
    switch (m.knoepfe) {
    case Meldung::Knoepfe::Ok: stil = meldung::kNurOk; break;
    case Meldung::Knoepfe::OkAbbrechen: stil = 1; break;
    case Meldung::Knoepfe::JaNein: stil = meldung::kJaNein; break;
    }
    // Icon bits join the button value: Yes/No with Info gives 4 | 64 = 68.
    switch (m.symbol) {
    case Meldung::Symbol::Warnung: stil |= meldung::kWarnung; break;
    case Meldung::Symbol::Info: stil |= 64; break;
    case Meldung::Symbol::Keins: break;
    }
    return stil;
}

std::string BoxMeldungen::prompt(const Meldung& m) const
{
    std::string s;
    // Negative slots mark literal words; parts join without separators.
    for (const MeldungsTeil& t : m.prompt) s += t.slot >= 0 ? (text_ ? text_(t.slot) : std::string()) : t.text;
    return s;
}

int BoxMeldungen::Zeigen(const Meldung& m)
{
    // Without a box, even a Yes/No question counts as answered OK.
    if (!box_) return kMeldungOk;
    return box_(prompt(m), meldungsStil(m), text_ ? text_(m.titelSlot) : std::string());
}

}  // namespace zelo
