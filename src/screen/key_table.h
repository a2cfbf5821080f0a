#pragma once
// The key table "k6inf": which numbered text slot each language-file key fills.

#include <string>
#include <vector>

#include "screen/case_map.h"

namespace zelo {

// key text -> slot number (kept as read; the slot is round(value)). Keys ignore case.
using TextNummernTabelle = CaseMap<double>;

// Records of two fields, key and slot number, separated by commas or line ends; a field may
// stand in double quotes (then it may hold commas). Each record adds key -> number(slot);
// a key already present keeps its first number. An unfinished last record is dropped.
void readKeyTable(const std::vector<std::string>& lines, TextNummernTabelle& TextNummern);

}  // namespace zelo
