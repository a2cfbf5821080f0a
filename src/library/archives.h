#pragma once
// The library archives: seven slots of open file handles that stay open from library
// activation until shutdown. The engine reads a sample's data from the handle its catalog
// code selects, at the entry's ArchivPos.

#include <array>
#include <cstdint>
#include <string>

#include "library/catalog.h"

namespace zelo {

enum class ArchivSlot { Vorgaenger = 0, Bibliothek, Kit1, Kit2, Kit3, Medium, Extra };
inline constexpr int kArchivSlots = 7;

struct ArchivHandle {
    int fd = -1;                 // -1: slot empty
    std::int64_t laenge = 0;     // file length when opened
    std::string pfad;            // the archive file named for this slot (also when it could not be opened)
    bool offen() const { return fd >= 0; }
};

class ArchivSatz {
public:
    ArchivSatz() = default;
    ArchivSatz(const ArchivSatz&) = delete;
    ArchivSatz& operator=(const ArchivSatz&) = delete;
    ~ArchivSatz() { ArchiveSchliessen(); }

    // Closes every slot, then opens the medium archive, the installed archive, the predecessor
    // archive named by the predecessor's catalog in windowsPfad, and the kit and extra archives
    // named in the catalog header. Every archive is opened read only and never created; one
    // that is missing or not a regular file (a FIFO, a device) leaves its slot empty without
    // blocking. Whoever plays from an empty slot names the archive (FehlendeArchive).
    void ArchiveOeffnen(const std::string& medienArchiv, const std::string& archiv, const KatalogKopf& kopf,
                        const EditionProfile& edition, const std::string& windowsPfad);
    // Closes every handle once, even one shared by two slots, and empties the slots.
    void ArchiveSchliessen();

    const ArchivHandle& slot(ArchivSlot s) const { return slots_[static_cast<std::size_t>(s)]; }
    // The handle a sample of this code reads from, with the fall-backs of the code table; an
    // empty handle when the code has no archive open (or is a file of its own).
    ArchivHandle HandleFuer(int quelle) const;

    const std::string& MedienArchivDatei() const { return medienArchiv_; }
    const std::string& ArchivDatei() const { return archiv_; }

private:
    void oeffnen(ArchivSlot s, const std::string& pfad);
    std::array<ArchivHandle, kArchivSlots> slots_{};
    std::string medienArchiv_, archiv_;
};

// Catalog file and archive name of the predecessor library of an edition.
struct VorgaengerDateien {
    std::array<const char*, 3> kataloge;  // tried in order, empty entries skipped
    const char* archiv;
};
VorgaengerDateien VorgaengerFuer(const EditionProfile& edition);

}  // namespace zelo
