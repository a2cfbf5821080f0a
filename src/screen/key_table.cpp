#include "screen/key_table.h"

#include "screen/data_file.h"
#include "screen/number_text.h"

namespace zelo {

namespace {

// Fields of one line: separated by commas; a field in double quotes keeps its commas and
// blanks, anything after its closing quote up to the next comma is ignored.
void splitFields(const std::string& line, std::vector<std::string>& fields)
{
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= n) break;
        std::string field;
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            const std::size_t stop = close == std::string::npos ? n : close;
            field = line.substr(i + 1, stop - i - 1);
            i = close == std::string::npos ? n : close + 1;
            const std::size_t comma = line.find(',', i);
            i = comma == std::string::npos ? n : comma + 1;
        } else {
            const std::size_t comma = line.find(',', i);
            const std::size_t stop = comma == std::string::npos ? n : comma;
            field = trimBlanks(line.substr(i, stop - i));
            i = comma == std::string::npos ? n : comma + 1;
        }
        fields.push_back(std::move(field));
    }
}

}  // namespace

void readKeyTable(const std::vector<std::string>& lines, TextNummernTabelle& TextNummern)
{
    std::vector<std::string> fields;
    for (const auto& line : lines) splitFields(line, fields);
    for (std::size_t k = 0; k + 1 < fields.size(); k += 2)
        TextNummern.emplace(fields[k], numberValue(fields[k + 1]));  // a present key keeps its number
}

}  // namespace zelo
