// Draws every picture of one colour bitmap set.
#pragma once

#include "layout.h"
#include "model.h"

#include <QColor>

#include <string>

namespace skingen {

// Writes the pictures of one layout into dir (the set folder, e.g. .../grafiki).
void renderSet(const Model& m, const Layout& layout, const std::string& dir);

// The colour of sound group g (0..12): its button, its blocks and its list items.
QColor groupColour(int g);

} // namespace skingen
