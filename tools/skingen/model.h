// The screen description read from data/: objects, scenes and fonts.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace skingen {

struct ObjectDef {
    int number = 0;
    std::string name;
    std::vector<std::string> scenes;
    std::string type;
    int x = 0, y = 0, w = 0, h = 0; // 1280 x 960 layout
    std::map<std::string, std::string> keys;

    std::string key(const std::string& k, const std::string& fallback = {}) const {
        auto it = keys.find(k);
        return it == keys.end() ? fallback : it->second;
    }
    bool inScene(const std::string& s) const;
    // Types 4 to 7 and 9 have passive, active and second active looks.
    bool hasLooks() const;
};

struct SceneDef {
    std::string name;
    int bit = 0;
    bool full = false;
    bool objectsOnly = false; // no picture: its objects live in the pictures of their other scenes
    std::string background; // full: background picture; overlay: overlay picture
    std::string active;     // full only
};

struct FontDef {
    int slot = 0;
    bool bold = false;
    int size = 8;
    int offsetX = 0, offsetY = 0, value3 = 0;
};

struct Model {
    std::vector<ObjectDef> objects;
    // Objects the code addresses that no scene of this skin has (scenes "-"): named in the
    // header of object numbers only, absent from every data file and picture.
    std::vector<ObjectDef> sceneless;
    std::vector<SceneDef> scenes;
    std::vector<FontDef> fonts;

    const SceneDef* scene(const std::string& name) const;
    int sceneBits(const ObjectDef& o) const;
    // Which source picture holds the object's cut-outs: 0 the full-screen scene's active
    // picture, 1 the overlay picture; decided from the scene bits as the program does.
    int sourcePicture(const ObjectDef& o) const;
};

// Throws std::runtime_error with file and line on a malformed line.
Model loadModel(const std::string& dataDir);

int typeNumber(const std::string& keyword);

} // namespace skingen
