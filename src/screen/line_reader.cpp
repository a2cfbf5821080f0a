/*
 * Hands out the useful lines of a file one at a time through a cursor that has already moved past
 * the line just read, so it doubles as that line's 1-based number. The object table is held by
 * reference and must outlive the reader.
 */
#include "screen/line_reader.h"

#include "screen/data_file.h"

namespace zelo {

LineReader::LineReader(std::vector<std::string> lines, std::string fileName, const ObjektTabelle& objekte,
                       DataMessageSink sink)
    : lines_(std::move(lines)), fileName_(std::move(fileName)), objekte_(objekte), sink_(std::move(sink))
{
}

bool LineReader::ReadLine(std::string& out, int& nummer)
{
    while (pos_ < lines_.size()) {
        const std::string& raw = lines_[pos_++];
        std::string result = trimBlanks(beforeComment(raw));
        if (result.empty()) continue;
        const auto found = objekte_.nummer(result);
        if (found) nummer = *found;
        if (!found && raw.find('[') != std::string::npos && raw.find(']') != std::string::npos)
            report(sink_, {"Eintrag in Seitendatei: " + result + " kann nicht in pkonst gefunden werden", fileName_,
                           lineNumber()});
        out = std::move(result);
        return true;
    }
    out.clear();
    return false;
}

bool LineReader::atEnd() const
{
    // Looks ahead without moving the cursor, so remaining lines that hold only blanks or comments
    // count as the end.
    for (std::size_t i = pos_; i < lines_.size(); ++i)
        if (!trimBlanks(beforeComment(lines_[i])).empty()) return false;
    return true;
}

}  // namespace zelo
