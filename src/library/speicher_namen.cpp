#include "library/speicher_namen.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zelo {

SpeicherName NaechsterSpeicherName(const std::string& ordner, const std::string& stamm)
{
    SpeicherName n;
    // An entry that cannot be looked at counts as taken; a folder of a million is the end.
    for (int i = 1; i <= 1000000; ++i) {
        char ziffern[16];
        std::snprintf(ziffern, sizeof ziffern, "%03d", i);
        n.ziffern = ziffern;
        n.nummer = i;
        n.pfad = ordner + stamm + n.ziffern + ".wav";
        std::error_code ec;
        if (std::filesystem::symlink_status(n.pfad, ec).type() == std::filesystem::file_type::not_found) return n;
    }
    return n;
}

}  // namespace zelo
