#pragma once
// Where a block's sound data lies, for a play request: the catalog entry's own file (code 99)
// or its slice of the library archive its code selects.

#include "engine/engine.h"
#include "library/archives.h"
#include "library/catalog.h"

namespace zelo {

class SampleQuellen {
public:
    virtual ~SampleQuellen() = default;
    // Fills the request's source; false when the sample has nothing to play (free entry,
    // drum pattern, or its archive is not open).
    virtual bool QuelleFuer(int sampleNr, SampleSource& quelle) const = 0;
};

class KatalogQuellen : public SampleQuellen {
public:
    KatalogQuellen(const Katalog& katalog, const ArchivSatz& archive) : katalog_(katalog), archive_(archive) {}
    bool QuelleFuer(int sampleNr, SampleSource& quelle) const override;

private:
    const Katalog& katalog_;
    const ArchivSatz& archive_;
};

}  // namespace zelo
