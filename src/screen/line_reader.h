#pragma once
// `ReadLine`: the shared line reader of the layout, font and page files.

#include <cstddef>
#include <string>
#include <vector>

#include "screen/data_message.h"
#include "screen/seiten_objekt.h"

namespace zelo {

class LineReader {
public:
    // `fileName` names the file in messages ("k_640", "fonts", "seiten").
    LineReader(std::vector<std::string> lines, std::string fileName, const ObjektTabelle& objekte,
               DataMessageSink sink);

    // The next useful line: the text before the first "(" (the rest is a comment), trimmed;
    // empty lines are skipped. When that text names an object of "pkonst", `nummer` is set to
    // its number, else `nummer` keeps its value. A line holding "[" and "]" whose name is not
    // in "pkonst" reports "Eintrag in Seitendatei: <name> kann nicht in pkonst gefunden werden".
    // Returns false (and clears `out`) at the end of the file.
    bool ReadLine(std::string& out, int& nummer);

    bool atEnd() const;
    int lineNumber() const { return static_cast<int>(pos_); }  // 1-based line of the last result
    const std::string& fileName() const { return fileName_; }

private:
    std::vector<std::string> lines_;
    std::string fileName_;
    const ObjektTabelle& objekte_;
    DataMessageSink sink_;
    std::size_t pos_ = 0;
};

}  // namespace zelo
