#pragma once
// Writing a file the user owns without ever leaving it half-written: the bytes go to a
// temporary file in the same folder, which is flushed to disk and renamed over the target.

#include <string>
#include <string_view>

namespace zelo {

// True when every step succeeded. On failure the previous file at pfad is untouched and no
// temporary file is left behind.
bool DateiSicherSchreiben(const std::string& pfad, std::string_view inhalt);

// The whole file, or false when it cannot be read.
bool DateiLesen(const std::string& pfad, std::string& inhalt);

}  // namespace zelo
