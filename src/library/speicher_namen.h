#pragma once
// The name of a new saved sample file: folder + stem + a number + ".wav", the number formatted
// with at least three digits ("001" ... "999", then "1000", "1001" ...). Counting starts at 1 and
// goes on until a name is free, so a save never takes the name of a file that exists.
//
// Threads: the main thread (it only asks the file system).

#include <string>

namespace zelo {

struct SpeicherName {
    std::string pfad;    // folder + stem + digits + ".wav"
    std::string ziffern; // the digits alone ("001"), for a sample name of the same number
    int nummer = 0;
};

// `ordner` ends with "/" (or is empty for the current folder).
SpeicherName NaechsterSpeicherName(const std::string& ordner, const std::string& stamm);

}  // namespace zelo
