#pragma once
// A file the user owns is never written in place: the bytes go to a temporary file in the
// same folder, which is flushed and renamed over the target only when every write worked.
// Renaming replaces a symbolic link at the target instead of writing through it.

#include <cstdint>
#include <string>
#include <string_view>

namespace zelo {

class SichereAusgabe {
public:
    explicit SichereAusgabe(std::string ziel);
    ~SichereAusgabe();  // an unfinished file is removed; the target stays as it was
    SichereAusgabe(const SichereAusgabe&) = delete;
    SichereAusgabe& operator=(const SichereAusgabe&) = delete;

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

}  // namespace zelo
