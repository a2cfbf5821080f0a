#pragma once
// The folder rules of the Linux platform: the per-user folder (`WindowsPfad`), a private
// temporary folder, free space of a file system, data files found regardless of case, and
// paths split at both "/" and "\" (names made on Windows keep their backslashes).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelo {

// $XDG_CONFIG_HOME/zelo/ (default ~/.config/zelo/), with a trailing "/"; created when missing.
// Empty when neither variable gives an absolute folder.
std::string windowsPfad();
// The same rule for given values of XDG_CONFIG_HOME and HOME (either may be null).
std::string windowsPfadFuer(const char* xdgConfigHome, const char* home);

// A folder only the user can enter (mode 0700): "$XDG_RUNTIME_DIR/zelo" when that folder
// exists, else "<temp>/zelo-<uid>". An existing folder of that name must be a real folder owned
// by the user (never a symbolic link); its mode is set to 0700. Returns an empty path when no
// such folder can be had.
std::filesystem::path privaterNutzerOrdner();
// The program's temporary files: a folder of the same kind inside privaterNutzerOrdner, one
// for each configuration folder (windowsPfad), so that programs running with different
// settings have their own files.
std::filesystem::path privaterTempOrdner();
std::filesystem::path privaterTempOrdnerIn(const std::filesystem::path& eltern, const std::string& name);

// Free bytes for the user on the file system holding path; -1 when it cannot be asked.
std::int64_t freierPlatz(const std::filesystem::path& pfad);

// The parts of a path, split at "/" and "\"; empty parts are dropped.
std::vector<std::string> pfadTeile(std::string_view pfad);
// The part after the last "/" or "\" (the whole text when there is none).
std::string letzterPfadteil(std::string_view pfad);

// A data file below folder: each part of name is taken by its exact name when it exists,
// else by the first entry of its folder (sorted) equal to it ignoring case. Nothing when
// a part is not there.
std::optional<std::filesystem::path> findeDatendatei(const std::filesystem::path& ordner, std::string_view name);

// The application title that chooses the edition: the --title option, else the first line of
// the file "title" in the program folder, else "Brixa Zelo3".
std::string anwendungsTitel(const std::optional<std::string>& option, const std::filesystem::path& programmPfad);

// Deletes a file, making it writable first; retries while it still exists, up to 800 ms.
// True when the file is gone.
bool dateiLoeschen(const std::filesystem::path& pfad);

// Milliseconds of a steady clock (the program's timing base).
std::int64_t millisekunden();

}  // namespace zelo
