#pragma once
// Messages for the user. The data layers only say which language texts make up a message;
// the screen layer looks the texts up and shows the message box.

#include <string>
#include <vector>

namespace zelo {

// One piece of a prompt: a numbered language text, or a literal text (a path, a name).
struct MeldungsTeil {
    int slot = -1;     // language text slot; -1 for a literal
    std::string text;  // the literal when slot is -1

    static MeldungsTeil Text(int s) { return {s, {}}; }
    static MeldungsTeil Wort(std::string t) { return {-1, std::move(t)}; }
    bool operator==(const MeldungsTeil&) const = default;
};

struct Meldung {
    enum class Symbol { Keins, Warnung, Info };
    enum class Knoepfe { Ok, OkAbbrechen, JaNein };

    std::vector<MeldungsTeil> prompt;  // joined without separators
    int titelSlot = 2;
    Symbol symbol = Symbol::Warnung;
    Knoepfe knoepfe = Knoepfe::Ok;
};

// Standard results of the message box.
inline constexpr int kMeldungOk = 1;
inline constexpr int kMeldungAbbrechen = 2;
inline constexpr int kMeldungJa = 6;
inline constexpr int kMeldungNein = 7;

class Meldungen {
public:
    virtual ~Meldungen() = default;
    virtual int Zeigen(const Meldung& m) = 0;
};

// For runs without a screen (tools, tests that do not care): every message answers OK.
class StilleMeldungen : public Meldungen {
public:
    int Zeigen(const Meldung&) override { return kMeldungOk; }
};

}  // namespace zelo
