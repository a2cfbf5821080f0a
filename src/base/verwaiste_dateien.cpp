#include "base/verwaiste_dateien.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace zelo {

namespace {

namespace fs = std::filesystem;

// When this process began (close enough: when its static data was set up), less two seconds:
// file times come from a coarser clock, so a file written at once may seem a little older.
const fs::file_time_type kProzessStart = fs::file_time_type::clock::now() - std::chrono::seconds(2);

}  // namespace

bool IstSichereAusgabeTemp(std::string_view name)
{
    constexpr std::string_view kMitte = ".tmp";
    if (name.size() < 1 + kMitte.size() + 6) return false;
    if (name.substr(name.size() - 6 - kMitte.size(), kMitte.size()) != kMitte) return false;
    for (std::size_t i = name.size() - 6; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

int VerwaisteEntfernen(const std::string& ordner, bool (*passt)(std::string_view name))
{
    int entfernt = 0;
    if (ordner.empty() || !passt) return entfernt;
    std::error_code ec;
    for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!passt(name)) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        std::error_code e2;
        const auto geschrieben = fs::last_write_time(it->path(), e2);
        if (!e2 && geschrieben < kProzessStart && fs::remove(it->path(), e2)) ++entfernt;
    }
    return entfernt;
}

}  // namespace zelo
