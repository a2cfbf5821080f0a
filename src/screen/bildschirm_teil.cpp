// The screen's registered parts: rank order, first taker stops, scoped registration.
#include "screen/bildschirm_teil.h"

#include <algorithm>

namespace zelo {

bool BildschirmTeil::befehl(Teil, int, const Klick&) { return false; }
bool BildschirmTeil::upBefehl(Teil, int, const Klick&) { return false; }
bool BildschirmTeil::taste(TastenAktion) { return false; }
void BildschirmTeil::vorSzenenwechsel() {}

struct TeilVerbindung::Liste {
    struct Eintrag {
        TeilRang rang;
        std::uint64_t id;
        BildschirmTeil* teil;
        std::unique_ptr<BildschirmTeil> besitz;
    };
    std::vector<Eintrag> eintraege;  // kept in the order the parts see an event
    std::uint64_t naechsteId = 1;
    int verteilt = 0;                // nesting depth of events being handed out
    // Parts owned by a connection that went away while an event was handed out: one of them
    // may still be running.
    std::vector<std::unique_ptr<BildschirmTeil>> spaeterLoeschen;

    BildschirmTeil* finden(std::uint64_t id) const
    {
        for (const Eintrag& e : eintraege)
            if (e.id == id) return e.teil;
        return nullptr;
    }
    void entfernen(std::uint64_t id)
    {
        const auto e = std::find_if(eintraege.begin(), eintraege.end(), [id](const Eintrag& x) { return x.id == id; });
        if (e == eintraege.end()) return;
        std::unique_ptr<BildschirmTeil> besitz = std::move(e->besitz);
        eintraege.erase(e);
        if (besitz && verteilt > 0) spaeterLoeschen.push_back(std::move(besitz));
    }
};

TeilVerbindung::~TeilVerbindung() { trennen(); }

TeilVerbindung::TeilVerbindung(TeilVerbindung&& andere) noexcept
    : liste_(std::move(andere.liste_)), id_(andere.id_)
{
    andere.liste_.reset();
    andere.id_ = 0;
}

TeilVerbindung& TeilVerbindung::operator=(TeilVerbindung&& andere) noexcept
{
    if (this != &andere) {
        trennen();
        liste_ = std::move(andere.liste_);
        id_ = andere.id_;
        andere.liste_.reset();
        andere.id_ = 0;
    }
    return *this;
}

void TeilVerbindung::trennen()
{
    if (const std::shared_ptr<Liste> l = liste_.lock()) l->entfernen(id_);
    liste_.reset();
    id_ = 0;
}

bool TeilVerbindung::verbunden() const
{
    const std::shared_ptr<Liste> l = liste_.lock();
    return l && l->finden(id_) != nullptr;
}

BildschirmTeile::BildschirmTeile() : liste_(std::make_shared<Liste>()) {}

BildschirmTeile::~BildschirmTeile() = default;

TeilVerbindung BildschirmTeile::anmelden(TeilRang rang, BildschirmTeil& teil)
{
    const std::uint64_t id = liste_->naechsteId++;
    auto& e = liste_->eintraege;
    // Before the first part of the same or a later rank: the newest of a rank comes first.
    const auto vor = std::find_if(e.begin(), e.end(), [rang](const Liste::Eintrag& x) { return x.rang >= rang; });
    e.insert(vor, Liste::Eintrag{rang, id, &teil, nullptr});
    return TeilVerbindung(liste_, id);
}

TeilVerbindung BildschirmTeile::anmelden(TeilRang rang, std::unique_ptr<BildschirmTeil> teil)
{
    BildschirmTeil& t = *teil;
    TeilVerbindung v = anmelden(rang, t);
    for (Liste::Eintrag& e : liste_->eintraege)
        if (e.id == v.id_) e.besitz = std::move(teil);
    return v;
}

template <typename F>
bool BildschirmTeile::reihum(std::optional<TeilRang> nurNach, F&& frage)
{
    // The list as it stands now; a part unregistered on the way is skipped, one registered on
    // the way waits for the next event. The list itself stays alive even if the screen goes.
    const std::shared_ptr<Liste> l = liste_;
    std::vector<std::uint64_t> ids;
    for (const Liste::Eintrag& e : l->eintraege)
        if (!nurNach || e.rang > *nurNach) ids.push_back(e.id);
    ++l->verteilt;
    bool genommen = false;
    for (const std::uint64_t id : ids) {
        BildschirmTeil* t = l->finden(id);
        if (t && frage(*t)) {
            genommen = true;
            break;
        }
    }
    if (--l->verteilt == 0) std::vector<std::unique_ptr<BildschirmTeil>>().swap(l->spaeterLoeschen);
    return genommen;
}

bool BildschirmTeile::befehl(Teil teil, int onr, const Klick& k)
{
    return reihum(std::nullopt, [&](BildschirmTeil& t) { return t.befehl(teil, onr, k); });
}

bool BildschirmTeile::upBefehl(Teil teil, int onr, const Klick& k)
{
    return reihum(std::nullopt, [&](BildschirmTeil& t) { return t.upBefehl(teil, onr, k); });
}

bool BildschirmTeile::taste(TastenAktion aktion, std::optional<TeilRang> nurNach)
{
    return reihum(nurNach, [&](BildschirmTeil& t) { return t.taste(aktion); });
}

void BildschirmTeile::vorSzenenwechsel()
{
    reihum(std::nullopt, [](BildschirmTeil& t) {
        t.vorSzenenwechsel();
        return false;
    });
}

std::vector<TeilRang> BildschirmTeile::raenge() const
{
    std::vector<TeilRang> r;
    for (const Liste::Eintrag& e : liste_->eintraege) r.push_back(e.rang);
    return r;
}

}  // namespace zelo
