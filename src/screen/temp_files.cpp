/*
 * Builds six fixed file names in the given folder and clears leftovers under them, returning all
 * names even when a removal fails.
 */
#include "screen/temp_files.h"

#include <system_error>

namespace zelo {

namespace fs = std::filesystem;

std::array<fs::path, 6> tempDateien(const fs::path& folder)
{
    std::array<fs::path, 6> names;
    for (int n = 1; n <= 6; ++n) {
        fs::path& name = names[static_cast<std::size_t>(n - 1)];
        name = folder / ("_s_mall" + std::to_string(n) + ".tmp");
        std::error_code ec;
        const auto status = fs::symlink_status(name, ec);
        // Directories and other kinds are left in place.
        if (!ec && (fs::is_regular_file(status) || fs::is_symlink(status))) fs::remove(name, ec);  // the link, not its target
    }
    return names;
}

}  // namespace zelo
