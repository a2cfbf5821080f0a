#pragma once
// The six temporary files "_s_mall1.tmp" .. "_s_mall6.tmp", fixed when the texts load.
// They live in a private folder of the user (mode 0700) so that no one else can plant or
// read them.

#include <array>
#include <filesystem>
#include <string>

namespace zelo {

// "$XDG_RUNTIME_DIR/zelo" when that variable names an existing folder, else
// "<system temp>/zelo-<uid>". Created with mode 0700 when missing; an existing one must be a
// real folder (not a symbolic link) owned by the user, and is set to 0700. Empty path when
// no such folder can be had.
std::filesystem::path privateTempFolder();

// Same rule below a given parent (used by privateTempFolder and by tests).
std::filesystem::path privateTempFolderIn(const std::filesystem::path& parent, const std::string& name);

// The six names folder/"_s_mall<n>.tmp"; a file of that name left from an earlier run is
// removed (a symbolic link of that name is removed, never followed).
std::array<std::filesystem::path, 6> tempDateien(const std::filesystem::path& folder);

}  // namespace zelo
