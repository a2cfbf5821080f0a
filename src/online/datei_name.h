#pragma once
// File names taken from download addresses. A name that lands in one of our folders must be a
// plain, visible file name: no path, no way out of the folder, nothing a command line would
// read as an option.
//
// Threads: any; pure functions.

#include <string>

namespace zelo::online {

// The percent-decoded last path segment of an http(s) address (the query and fragment are not
// part of it); empty when the address is not http(s) or the name is empty, "." or "..",
// contains "/", "\" or a control character, or starts with "." or "-".
std::string DateiNameAusAdresse(const std::string& adresse);

// Whether a name ends in one of the sound types a drop takes: .wav, .mp3, .ogg or .flac (any case).
bool IstKlangDatei(const std::string& name);

// Whether an address starts with "http" in any case (a web item of a drop).
bool IstWebAdresse(const std::string& text);

}  // namespace zelo::online
