#pragma once
// Whole files of the user. A file is never written in place: the bytes go to a temporary file
// in the same folder (created exclusively, so never through a link planted under its name),
// which is flushed to disk and renamed over the target only when every step worked. Renaming
// replaces a symbolic link at the target instead of writing through it. On any failure the
// previous file at the target is untouched and the temporary file is removed.

#include <cstdio>
#include <string>
#include <string_view>

namespace zelo {

class SichereAusgabe {
public:
    // The new file gets the permission bits of ErsatzRechte(ziel).
    explicit SichereAusgabe(std::string ziel);
    ~SichereAusgabe();  // an unfinished file is removed; the target stays as it was
    SichereAusgabe(const SichereAusgabe&) = delete;
    SichereAusgabe& operator=(const SichereAusgabe&) = delete;

    // False once any step has failed; nothing more is written then.
    bool offen() const { return fd_ >= 0 && ok_; }
    bool schreiben(std::string_view daten);
    // Flush, close and rename over the target. False when any step failed.
    bool abschliessen();

private:
    std::string ziel_;
    std::string temp_;
    int fd_ = -1;
    bool ok_ = false;
};

// The permission bits for a new file that will take the place of `ziel`: those (rwx of user,
// group, others) of the regular file there, or of the file a link there leads to; for a new
// target 0666 less the process's umask, as for any file the user creates.
unsigned ErsatzRechte(const std::string& ziel);

// The whole of inhalt as the new file at pfad in one call, through a SichereAusgabe.
// True when every step succeeded.
bool DateiSicherSchreiben(const std::string& pfad, std::string_view inhalt);

// Opens a file of data for reading: read only, and only a regular file. The open itself never
// waits (O_NONBLOCK), so a FIFO or device under the name is refused instead of hanging.
// Returns the descriptor (close-on-exec, blocking reads) or -1.
int DatenDateiOeffnen(const std::string& pfad);
// The same as a stream for reading ("rb"); nullptr when it cannot be opened.
std::FILE* DatenDateiStrom(const std::string& pfad);

// The whole file, or false when it cannot be read (or is not a regular file).
bool DateiLesen(const std::string& pfad, std::string& inhalt);

}  // namespace zelo
