#include "library/speicher_namen.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace zelo {

SpeicherName NaechsterSpeicherName(const std::string& ordner, const std::string& stamm)
{
    SpeicherName n;
    std::error_code ordnerFehler;
    if (!ordner.empty()) std::filesystem::create_directories(ordner, ordnerFehler);
    // An entry that cannot be looked at counts as taken; a folder of a million is the end.
    for (int i = 1; i <= 1000000; ++i) {
        char ziffern[16];
        std::snprintf(ziffern, sizeof ziffern, "%03d", i);
        n.ziffern = ziffern;
        n.nummer = i;
        n.pfad = ordner + stamm + n.ziffern + ".wav";
        std::error_code ec;
        if (std::filesystem::symlink_status(n.pfad, ec).type() != std::filesystem::file_type::not_found) continue;
        // Taken by creating it: another program saving at the same moment gets the next number.
        const int fd = ::open(n.pfad.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            n.reserviert = true;
            return n;
        }
        if (errno != EEXIST) return n;
    }
    return n;
}

void SpeicherNameFreigeben(const SpeicherName& name)
{
    if (!name.reserviert) return;
    std::error_code ec;
    if (std::filesystem::is_regular_file(name.pfad, ec) && std::filesystem::file_size(name.pfad, ec) == 0 && !ec)
        std::filesystem::remove(name.pfad, ec);
}

}  // namespace zelo
