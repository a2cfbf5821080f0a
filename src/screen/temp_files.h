#pragma once
// The six temporary files "_s_mall1.tmp" .. "_s_mall6.tmp", fixed when the texts load.
// They belong in the user's private folder (privaterTempOrdner of the shell, mode 0700) so
// that no one else can plant or read them.

#include <array>
#include <filesystem>
#include <string>

namespace zelo {

// The six names folder/"_s_mall<n>.tmp"; a file of that name left from an earlier run is
// removed (a symbolic link of that name is removed, never followed).
std::array<std::filesystem::path, 6> tempDateien(const std::filesystem::path& folder);

}  // namespace zelo
