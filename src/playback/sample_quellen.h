#pragma once
// Where a block's sound data lies, for a play request: the catalog entry's own file (code 99)
// or its slice of the library archive its code selects.

#include "engine/engine.h"
#include "library/archives.h"
#include "library/catalog.h"

#include <set>
#include <string>
#include <vector>

namespace zelo {

class SampleQuellen {
public:
    virtual ~SampleQuellen() = default;
    // Fills the request's source; false when the sample has nothing to play (free entry,
    // drum pattern, or its archive is not open).
    virtual bool QuelleFuer(int sampleNr, SampleSource& quelle) const = 0;
    // The archive problems met by QuelleFuer since the last call, each once, in words.
    virtual std::vector<std::string> FehlendeArchive() const { return {}; }
};

class KatalogQuellen : public SampleQuellen {
public:
    KatalogQuellen(const Katalog& katalog, const ArchivSatz& archive) : katalog_(katalog), archive_(archive) {}
    // A library sample whose archive is missing, or shorter than the catalog says, has nothing
    // to play; the archive is noted once by name for FehlendeArchive.
    bool QuelleFuer(int sampleNr, SampleSource& quelle) const override;
    std::vector<std::string> FehlendeArchive() const override;

private:
    void merken(std::string text) const;
    const Katalog& katalog_;
    const ArchivSatz& archive_;
    mutable std::set<std::string> gemerkt_;
    mutable std::vector<std::string> neu_;
};

}  // namespace zelo
