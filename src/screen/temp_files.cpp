#include "screen/temp_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace zelo {

namespace fs = std::filesystem;

fs::path privateTempFolderIn(const fs::path& parent, const std::string& name)
{
    const fs::path folder = parent / name;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT) return {};
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
        if (::lstat(folder.c_str(), &st) != 0) return {};
    }
    // Someone else's folder or a link planted in a shared temp folder is not ours to use.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return {};
    if ((st.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return {};
    return folder;
}

fs::path privateTempFolder()
{
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && fs::is_directory(runtime, ec)) {
        const fs::path folder = privateTempFolderIn(runtime, "zelo");
        if (!folder.empty()) return folder;
    }
    const fs::path tmp = fs::temp_directory_path(ec);
    if (ec) return {};
    return privateTempFolderIn(tmp, "zelo-" + std::to_string(::geteuid()));
}

std::array<fs::path, 6> tempDateien(const fs::path& folder)
{
    std::array<fs::path, 6> names;
    for (int n = 1; n <= 6; ++n) {
        fs::path& name = names[static_cast<std::size_t>(n - 1)];
        name = folder / ("_s_mall" + std::to_string(n) + ".tmp");
        std::error_code ec;
        const auto status = fs::symlink_status(name, ec);
        if (!ec && (fs::is_regular_file(status) || fs::is_symlink(status))) fs::remove(name, ec);  // the link, not its target
    }
    return names;
}

}  // namespace zelo
