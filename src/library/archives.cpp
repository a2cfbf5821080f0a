/*
 * Opens the library's archive files into fixed slots and chooses the slot a sample's source code
 * reads from. ArchiveOeffnen empties the slots before filling them, and HandleFuer then hands out
 * copies of the handles. The descriptors stay owned by ArchivSatz, so a copy must not be closed by
 * its receiver and is stale after ArchiveSchliessen.
 */
#include "library/archives.h"

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "base/sichere_datei.h"

namespace zelo {

namespace {

std::int64_t laengeVon(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

bool existiert(const std::string& pfad)
{
    struct stat st {};
    return !pfad.empty() && ::stat(pfad.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The first value of a catalog file: its working folder.
std::string ersterWert(const std::string& katalog)
{
    std::string inhalt;
    if (!DateiLesen(katalog, inhalt)) return {};
    KatalogKopf kopf;
    Einstellungen e;
    Katalog leer(0);
    // Without a line end find_first_of gives npos, and substr then takes the whole text.
    KatalogAusText(inhalt.substr(0, inhalt.find_first_of("\r\n")), kopf, e, leer);
    return kopf.ArbeitsPfad;
}

}  // namespace

VorgaengerDateien VorgaengerFuer(const EditionProfile& edition)
{
    // This flag is tested first, so it wins if both are set.
    if (edition.IstCalvo) return {{"v_zelo2.inf", "w_zelo2.inf", "w_zelo.inf"}, "volta20"};
    if (edition.IstNorvik) return {{"k_zelo2.inf", "", ""}, "krumo20"};
    return {{"b_zelo2.inf", "", ""}, "brixa20"};
}

void ArchivSatz::oeffnen(ArchivSlot s, const std::string& pfad)
{
    ArchivHandle& h = slots_[static_cast<std::size_t>(s)];
    if (pfad.empty()) return;
    h.pfad = pfad;
    // Read only and never created; a FIFO or device of that name is refused without waiting.
    const int fd = DatenDateiOeffnen(pfad);
    if (fd < 0) return;
    h.fd = fd;
    h.laenge = laengeVon(fd);
}

void ArchivSatz::ArchiveOeffnen(const std::string& medienArchiv, const std::string& archiv, const KatalogKopf& kopf,
                                const EditionProfile& edition, const std::string& windowsPfad)
{
    // oeffnen overwrites a slot's descriptor without closing it, so reopening without this step
    // would leak the old ones.
    ArchiveSchliessen();
    medienArchiv_ = medienArchiv;
    archiv_ = archiv;
    oeffnen(ArchivSlot::Medium, medienArchiv);
    oeffnen(ArchivSlot::Bibliothek, archiv);

    const VorgaengerDateien v = VorgaengerFuer(edition);
    for (const char* name : v.kataloge) {
        if (!name || !*name) continue;
        const std::string katalog = windowsPfad + name;
        if (!existiert(katalog)) continue;
        std::string ordner = ersterWert(katalog);
        // A folder "/a/b" becomes "/a/b/"; one ending in a backslash is left as it is.
        if (!ordner.empty() && ordner.back() != '/' && ordner.back() != '\\') ordner += '/';
        const std::string pfad = ordner + v.archiv;
        if (!ordner.empty() && existiert(pfad)) oeffnen(ArchivSlot::Vorgaenger, pfad);
        // The first catalog that exists decides, even when it names no folder or its archive is
        // missing; later names are not tried.
        break;
    }

    oeffnen(ArchivSlot::Kit1, kopf.KitArchiv1);
    oeffnen(ArchivSlot::Kit2, kopf.KitArchiv2);
    oeffnen(ArchivSlot::Kit3, kopf.KitArchiv3);
    oeffnen(ArchivSlot::Extra, kopf.ExtraArchiv);
}

void ArchivSatz::ArchiveSchliessen()
{
    // Remembers the descriptors already closed. Closing a number twice could hit an unrelated file
    // that another thread has opened under it in the meantime.
    std::set<int> geschlossen;
    for (auto& h : slots_) {
        if (h.fd >= 0 && geschlossen.insert(h.fd).second) ::close(h.fd);
        h = ArchivHandle{};
    }
}

ArchivHandle ArchivSatz::HandleFuer(int quelle) const
{
    const auto& bib = slot(ArchivSlot::Bibliothek);
    switch (quelle) {
    // Only the predecessor and medium codes fall back to the installed archive. A kit or extra
    // code with an empty slot returns that slot, whose path still tells which file was wanted.
    case kQuelleVorgaenger: return slot(ArchivSlot::Vorgaenger).offen() ? slot(ArchivSlot::Vorgaenger) : bib;
    case kQuelleBibliothek: return bib;
    case kQuelleKit1: return slot(ArchivSlot::Kit1);
    case kQuelleKit2: return slot(ArchivSlot::Kit2);
    case kQuelleKit3: return slot(ArchivSlot::Kit3);
    case kQuelleMedium: return slot(ArchivSlot::Medium).offen() ? slot(ArchivSlot::Medium) : bib;
    case kQuelleExtra: return slot(ArchivSlot::Extra);
    // Free entries, drum patterns and samples with a file of their own end here, with fd -1.
    default: return {};
    }
}

}  // namespace zelo
