#include "base/sichere_datei.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

// The umask without changing it (the kernel reports it since Linux 4.7); otherwise read by
// setting it and putting it back at once.
mode_t aktuelleUmask()
{
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char zeile[256];
        unsigned wert = 0;
        bool gefunden = false;
        while (!gefunden && std::fgets(zeile, sizeof zeile, f))
            gefunden = std::sscanf(zeile, "Umask: %o", &wert) == 1;
        std::fclose(f);
        if (gefunden) return static_cast<mode_t>(wert & 0777);
    }
    const mode_t alt = ::umask(022);
    ::umask(alt);
    return alt;
}

}  // namespace

unsigned ErsatzRechte(const std::string& ziel)
{
    // Set-id and sticky bits are not carried over to new contents.
    struct stat st {};
    if (!ziel.empty() && ::stat(ziel.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
    return 0666u & ~static_cast<unsigned>(aktuelleUmask());
}

SichereAusgabe::SichereAusgabe(std::string ziel) : ziel_(std::move(ziel))
{
    if (ziel_.empty()) return;
    std::string vorlage = ziel_ + ".tmpXXXXXX";
    std::vector<char> name(vorlage.begin(), vorlage.end());
    name.push_back('\0');
    // O_CREAT|O_EXCL with mode 0600: a name that exists (also as a link) is never opened.
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return;
    temp_ = name.data();
    ok_ = ::fchmod(fd_, static_cast<mode_t>(ErsatzRechte(ziel_))) == 0;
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
    ok = (::close(fd_) == 0) && ok;
    fd_ = -1;
    ok_ = false;
    ok = ok && std::rename(temp_.c_str(), ziel_.c_str()) == 0;
    if (!ok) return false;  // the destructor removes the temporary file
    temp_.clear();
    // The rename itself reaches the disk with the folder. The target already holds the new
    // file here, so a folder that cannot be flushed does not turn the save into a failure.
    const int dfd = ::open(ordnerVon(ziel_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool DateiSicherSchreiben(const std::string& pfad, std::string_view inhalt)
{
    SichereAusgabe aus(pfad);
    return aus.schreiben(inhalt) && aus.abschliessen();
}

int DatenDateiOeffnen(const std::string& pfad)
{
    if (pfad.empty()) return -1;
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* DatenDateiStrom(const std::string& pfad)
{
    const int fd = DatenDateiOeffnen(pfad);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

bool DateiLesen(const std::string& pfad, std::string& inhalt)
{
    const int fd = DatenDateiOeffnen(pfad);
    if (fd < 0) return false;
    std::string gelesen;
    char puffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        gelesen.append(puffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    inhalt = std::move(gelesen);
    return true;
}

}  // namespace zelo
