/*
 * Replaces a file by way of a temporary one: the constructor creates it beside the target,
 * schreiben appends to it, and abschliessen syncs and renames it. A failed write clears ok_, which
 * makes later writes and the final rename fail too. The destructor cleans up whatever fd_ and
 * temp_ still name.
 */
#include "mixfile/sichere_ausgabe.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zelo {

namespace {
// "/a/b" gives "/a", "/b" gives "/" and "b" gives ".".
std::string ordnerVon(const std::string& pfad)
{
    const auto pos = pfad.find_last_of('/');
    if (pos == std::string::npos) return ".";
    if (pos == 0) return "/";
    return pfad.substr(0, pos);
}
}  // namespace

SichereAusgabe::SichereAusgabe(std::string ziel) : ziel_(std::move(ziel))
{
    // rename works only within one file system, hence the name next to the target.
    std::string vorlage = ziel_ + ".tmpXXXXXX";
    std::vector<char> name(vorlage.begin(), vorlage.end());
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) return;
    temp_ = name.data();
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st {};
    const mode_t modus = (::stat(ziel_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? (st.st_mode & 07777) : 0644;
    ok_ = ::fchmod(fd_, modus) == 0;
}

SichereAusgabe::~SichereAusgabe()
{
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool SichereAusgabe::schreiben(std::string_view daten)
{
    if (!offen()) return false;
    const char* p = daten.data();
    std::size_t rest = daten.size();
    while (rest > 0) {
        const ssize_t n = ::write(fd_, p, rest);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok_ = false;
            return false;
        }
        p += n;
        rest -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SichereAusgabe::abschliessen()
{
    if (fd_ < 0) return false;
    bool ok = ok_ && ::fsync(fd_) == 0;
    // close stands first so that it runs even after a failed sync.
    ok = (::close(fd_) == 0) && ok;
    fd_ = -1;
    ok = ok && std::rename(temp_.c_str(), ziel_.c_str()) == 0;
    if (!ok) return false;  // the destructor removes the temporary file
    // With the name emptied, the destructor has nothing to unlink.
    temp_.clear();
    const int dfd = ::open(ordnerVon(ziel_).c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace zelo
