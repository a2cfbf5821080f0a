// Writer of the header of named object numbers ("screen/objekte.h" in the build tree), so the
// program addresses every screen object by its name from data/objects.txt.
#pragma once

#include "model.h"

#include <string>

namespace skingen {

std::string objekteHeaderText(const Model& m);

}  // namespace skingen
