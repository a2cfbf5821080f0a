/*
 * Replaces a file as a whole and reads one whole into a string. The writer fills a temporary file
 * beside the target, flushes it and renames it over the target, so a failure up to the rename
 * leaves the old content in place.
 */
#include "library/safe_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zelo {

namespace {

std::string ordnerVon(const std::string& pfad)
{
    const auto pos = pfad.find_last_of('/');
    if (pos == std::string::npos) return ".";
    if (pos == 0) return "/";
    return pfad.substr(0, pos);
}

// write may take fewer bytes than asked, so the loop goes on with the rest; an interrupted call is
// repeated.
bool allesSchreiben(int fd, std::string_view inhalt)
{
    const char* p = inhalt.data();
    std::size_t rest = inhalt.size();
    while (rest > 0) {
        const ssize_t n = ::write(fd, p, rest);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        p += n;
        rest -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool DateiSicherSchreiben(const std::string& pfad, std::string_view inhalt)
{
    // Same folder as the target, because rename does not work across file systems.
    std::string vorlage = pfad + ".tmpXXXXXX";
    std::vector<char> name(vorlage.begin(), vorlage.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    const std::string temp(name.data());
    bool ok = ::fchmod(fd, 0644) == 0;
    ok = ok && allesSchreiben(fd, inhalt);
    ok = ok && ::fsync(fd) == 0;
    // close stands left of && so that it runs even after an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), pfad.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dfd = ::open(ordnerVon(pfad).c_str(), O_RDONLY | O_DIRECTORY);
    // The new file is already in place, so a folder that cannot be opened does not change the
    // result.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool DateiLesen(const std::string& pfad, std::string& inhalt)
{
    std::ifstream in(pfad, std::ios::binary);
    if (!in) return false;
    std::ostringstream puffer;
    puffer << in.rdbuf();
    if (in.bad()) return false;
    inhalt = std::move(puffer).str();
    return true;
}

}  // namespace zelo
