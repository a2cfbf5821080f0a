#pragma once
// Reading the program's text data files: found by exact name first, then by a name that
// matches ignoring case in the same folder; read as lines, a missing file as no lines.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelo {

// The path of `name` in `folder`: the exact name when it exists, else the first entry of
// the folder (in sorted order) whose name equals `name` ignoring case; nothing when neither.
std::optional<std::filesystem::path> findDataFile(const std::filesystem::path& folder, const std::string& name);

// One text file as lines without their line ends ("\n" or "\r\n"). A line that is not valid
// UTF-8 is taken as Windows-1252; a UTF-8 byte order mark at the start is dropped. A missing
// or unreadable file gives no lines.
std::vector<std::string> readDataLines(const std::filesystem::path& file);

// findDataFile + readDataLines; no lines when the file is not there.
std::vector<std::string> readDataFile(const std::filesystem::path& folder, const std::string& name);

// Whole-text helpers the readers share: spaces and tabs off both ends; the text before the
// first "(" (the rest of a line is a comment).
std::string trimBlanks(const std::string& s);
std::string beforeComment(const std::string& s);

}  // namespace zelo
