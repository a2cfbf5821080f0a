#pragma once
// The catalog's rules for a sample's two names when the user renames it. Plain text in,
// catalog fields out; called on the main thread by whoever asked the user for the names.

#include <string>

#include "base/settings_store.h"
#include "library/catalog.h"

namespace zelo {

// A catalog name from the user: trimmed, at most 250 bytes (never half a UTF-8 character), a
// double quote becomes an apostrophe and a line break a space (catalog fields have no escape).
std::string KatalogName(const std::string& text);

// The entry takes the two names; the catalog counts as changed.
void Umbenennen(SampleInfo& eintrag, const std::string& text1, const std::string& text2, Einstellungen& einstellungen);

}  // namespace zelo
