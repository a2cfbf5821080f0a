// Writers of the text data files: "pkonst", "seiten", "k_640".."k_1280", "fonts".
#pragma once

#include "model.h"

#include <string>

namespace skingen {

std::string pkonstText(const Model& m);
std::string seitenText(const Model& m);
std::string layoutFileText(const Model& m);
std::string fontsText(const Model& m);

// Writes text to path only when it differs, so unchanged files keep their time stamps.
void writeText(const std::string& path, const std::string& text);

} // namespace skingen
