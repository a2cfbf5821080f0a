#pragma once
// Left-overs of a killed process: our own temporary files in a folder, known by their name,
// regular, owned by this user and last written before this process began (a file still being
// written by a living process is newer). Any thread; touches only the file system.

#include <string>
#include <string_view>

namespace zelo {

// Whether a file name has the form the safe file writer gives its temporary files:
// the target's name + ".tmp" + six letters or digits.
bool IstSichereAusgabeTemp(std::string_view name);

// Removes each such left-over in `ordner` (not below it) whose name `passt` accepts.
// Returns how many were removed.
int VerwaisteEntfernen(const std::string& ordner, bool (*passt)(std::string_view name));

}  // namespace zelo
