// The animator's pictures: the pictures its keys call up (the file names the editions' settings
// "Bild1".. name) and one backdrop per visual style, in the style's folder.
#pragma once

#include <string>

namespace skingen {

// Writes dir/<picture>.bmp and dir/<style>/backdrop.bmp (dir: the program folder's "animator").
void writeAnimatorPictures(const std::string& dir);

} // namespace skingen
