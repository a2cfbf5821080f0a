/*
 * Wraps the file system calls that find the user's folders, look up data files, read the edition
 * title and delete files. The private temporary folder is built in two levels:
 * privaterNutzerOrdner supplies the outer one, and privaterTempOrdner adds a folder named by a
 * hash of windowsPfad. Both levels pass through privaterTempOrdnerIn, which checks owner, type and
 * mode. Failures come back as empty paths, -1, false or nothing, and the std::filesystem calls
 * that touch the disk take an error code instead of throwing.
 */
#include "base/platform.h"

#include "base/sichere_datei.h"
#include "base/text.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace zelo {

namespace fs = std::filesystem;

std::string windowsPfadFuer(const char* xdgConfigHome, const char* home)
{
    fs::path basis;
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        basis = xdgConfigHome;
    else if (home && home[0] == '/')
        basis = fs::path(home) / ".config";
    else
        return {};
    const fs::path ordner = basis / "zelo";
    std::error_code ec;
    // The error is dropped: the path is returned even when the folder could not be created.
    fs::create_directories(ordner, ec);
    std::string s = ordner.string();
    if (s.back() != '/') s += '/';
    return s;
}

std::string windowsPfad() { return windowsPfadFuer(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

// Makes one level, so eltern must already exist. Creation comes first and the checks follow, so a
// new folder and an existing one pass the same tests.
fs::path privaterTempOrdnerIn(const fs::path& eltern, const std::string& name)
{
    // An empty parent would turn name into a path relative to the working directory.
    if (eltern.empty()) return {};
    const fs::path ordner = eltern / name;
    if (::mkdir(ordner.c_str(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st {};
    // lstat describes a link itself, so S_ISDIR below rejects a link even when it leads to a
    // folder.
    if (::lstat(ordner.c_str(), &st) != 0) return {};
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
    // An older folder may have a wider mode, and the umask may have narrowed a new one.
    if ((st.st_mode & 0777) != 0700 && ::chmod(ordner.c_str(), 0700) != 0) return {};
    return ordner;
}

fs::path privaterNutzerOrdner()
{
    if (const char* laufzeit = std::getenv("XDG_RUNTIME_DIR"); laufzeit && laufzeit[0] == '/') {
        std::error_code ec;
        if (fs::is_directory(laufzeit, ec)) {
            // A runtime folder that cannot be used is no failure yet; the temp folder is tried
            // next.
            if (fs::path p = privaterTempOrdnerIn(laufzeit, "zelo"); !p.empty()) return p;
        }
    }
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    // The temp folder is usually shared between users, so the user id keeps their names apart.
    return privaterTempOrdnerIn(temp, "zelo-" + std::to_string(::getuid()));
}

fs::path privaterTempOrdner()
{
    // One folder per configuration folder: two programs running with different settings
    // folders never share a temporary file (the undo snapshot, the clipboard mix).
    const fs::path nutzer = privaterNutzerOrdner();
    if (nutzer.empty()) return {};
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a of the folder's name
    // Bytes are taken as unsigned char; a negative char would be sign-extended and change the
    // hash. Calling windowsPfad also creates the configuration folder.
    for (const unsigned char c : windowsPfad()) h = (h ^ c) * 1099511628211ull;
    char name[32];
    // "i", 16 hex digits and the end mark need 18 of the 32 bytes.
    std::snprintf(name, sizeof name, "i%016llx", static_cast<unsigned long long>(h));
    return privaterTempOrdnerIn(nutzer, name);
}

std::int64_t freierPlatz(const fs::path& pfad)
{
    struct statvfs s {};
    if (::statvfs(pfad.c_str(), &s) != 0) return -1;
    // f_bavail leaves out blocks reserved for root and counts in units of f_frsize: 1000 blocks of
    // 4096 give 4096000 bytes.
    return static_cast<std::int64_t>(s.f_bavail) * static_cast<std::int64_t>(s.f_frsize);
}

// Both "a//b\c.wav" and "/a/b/c.wav" give "a", "b", "c.wav", so whether a path was absolute is
// lost.
std::vector<std::string> pfadTeile(std::string_view pfad)
{
    std::vector<std::string> teile;
    std::string teil;
    for (char c : pfad) {
        if (c == '/' || c == '\\') {
            if (!teil.empty()) teile.push_back(std::move(teil));
            // A moved-from string has an unspecified value, so it is cleared before the next part.
            teil.clear();
        } else {
            teil += c;
        }
    }
    if (!teil.empty()) teile.push_back(std::move(teil));
    return teile;
}

// A path ending in a separator gives an empty text, whereas pfadTeile would give the last folder.
std::string letzterPfadteil(std::string_view pfad)
{
    const auto p = pfad.find_last_of("/\\");
    return std::string(p == std::string_view::npos ? pfad : pfad.substr(p + 1));
}

// Each part is looked up in the folder found for the one before: "Sounds\Kick.wav" can lead to
// "sounds/KICK.WAV".
std::optional<fs::path> findeDatendatei(const fs::path& ordner, std::string_view name)
{
    const std::vector<std::string> teile = pfadTeile(name);
    if (teile.empty()) return std::nullopt;
    fs::path aktuell = ordner;
    for (const std::string& teil : teile) {
        std::error_code ec;
        const fs::path genau = aktuell / teil;
        if (fs::exists(genau, ec)) {
            aktuell = genau;
            continue;
        }
        std::vector<fs::path> treffer;
        // A folder that cannot be read sets ec, which ends the loop; without matches the result is
        // then nothing.
        for (fs::directory_iterator it(aktuell, ec), ende; !ec && it != ende; it.increment(ec))
            if (equalsIgnoreCase(it->path().filename().string(), teil)) treffer.push_back(it->path());
        if (treffer.empty()) return std::nullopt;
        // Directory order is unspecified; sorting makes the choice repeatable when names differ in
        // case alone.
        std::sort(treffer.begin(), treffer.end());
        aktuell = treffer.front();
    }
    return aktuell;
}

std::string anwendungsTitel(const std::optional<std::string>& option, const fs::path& programmPfad)
{
    if (option && !option->empty()) return *option;
    if (const auto datei = findeDatendatei(programmPfad, "title")) {
        std::string zeile;
        if (DateiLesen(datei->string(), zeile) && !zeile.empty()) {
            // zeile holds the whole file until here. Without a newline find gives npos, which
            // erase would reject by throwing; the file's size erases nothing.
            zeile.erase(std::min(zeile.find('\n'), zeile.size()));
            // A byte-order mark written by an editor is not part of the title.
            if (zeile.rfind("\xEF\xBB\xBF", 0) == 0) zeile.erase(0, 3);
            const auto anfang = zeile.find_first_not_of(" \t\r");
            const auto ende = zeile.find_last_not_of(" \t\r");
            // A blank first line falls through to the default title, even if later lines hold
            // text.
            if (anfang != std::string::npos) return textFromFile(zeile.substr(anfang, ende - anfang + 1));
        }
    }
    return "Brixa Zelo3";
}

bool dateiLoeschen(const fs::path& pfad)
{
    const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    for (;;) {
        std::error_code ec;
        // symlink_status looks at a link itself, so a dangling link still counts as present and is
        // removed.
        if (!fs::exists(fs::symlink_status(pfad, ec))) return true;
        fs::permissions(pfad, fs::perms::owner_write, fs::perm_options::add | fs::perm_options::nofollow, ec);
        fs::remove(pfad, ec);
        if (!fs::exists(fs::symlink_status(pfad, ec))) return true;
        // Tested after an attempt, so at least one is made; pauses of 20 ms allow about 40 within
        // the limit.
        if (std::chrono::steady_clock::now() >= ende) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The clock's starting point is arbitrary, so values are useful as differences; changing the
// system time does not disturb them.
std::int64_t millisekunden()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace zelo
