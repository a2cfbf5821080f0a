#include "screen/data_file.h"

#include <system_error>

#include "base/platform.h"
#include "base/sichere_datei.h"
#include "base/text.h"

namespace zelo {

namespace fs = std::filesystem;

std::optional<fs::path> findDataFile(const fs::path& folder, const std::string& name)
{
    // The shell's lookup: exact name first, then the first (sorted) case-insensitive match.
    const auto found = findeDatendatei(folder, name);
    std::error_code ec;
    if (!found || !fs::is_regular_file(*found, ec)) return std::nullopt;
    return found;
}

std::vector<std::string> readDataLines(const fs::path& file)
{
    std::vector<std::string> lines;
    // Only a regular file is read: a pipe or device under the name would stall the start.
    std::string content;
    if (!DateiLesen(file.string(), content)) return lines;
    // Editors on this platform may put a UTF-8 byte order mark first; it is no part of the
    // first line (which is a key in the language file).
    std::size_t start = content.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = content.size();
        std::string_view line(content.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(textFromFile(line));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> readDataFile(const fs::path& folder, const std::string& name)
{
    const auto path = findDataFile(folder, name);
    if (!path) return {};
    return readDataLines(*path);
}

std::string trimBlanks(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

std::string beforeComment(const std::string& s)
{
    const auto p = s.find('(');
    return p == std::string::npos ? s : s.substr(0, p);
}

}  // namespace zelo
