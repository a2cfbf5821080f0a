#pragma once
// The name of a new saved sample file: folder + stem + a number + ".wav", the number formatted
// with at least three digits ("001" ... "999", then "1000", "1001" ...). Counting starts at 1 and
// goes on until a name is free, so a save never takes the name of a file that exists. The free
// name is taken by creating an empty file under it (the folder is made when missing), so two
// programs saving at once get different numbers; the save writes over it, or removes it with
// `SpeicherNameFreigeben` when it fails.
//
// Threads: the main thread (it only asks the file system).

#include <string>

namespace zelo {

struct SpeicherName {
    std::string pfad;    // folder + stem + digits + ".wav"
    std::string ziffern; // the digits alone ("001"), for a sample name of the same number
    int nummer = 0;
    bool reserviert = false;  // the empty file under `pfad` was created for this save
};

// `ordner` ends with "/" (or is empty for the current folder).
SpeicherName NaechsterSpeicherName(const std::string& ordner, const std::string& stamm);
// Removes the reserved file when the save did not write into it (it is still empty).
void SpeicherNameFreigeben(const SpeicherName& name);

}  // namespace zelo
