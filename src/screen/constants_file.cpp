/*
 * Turns the line pairs of the constants file into tables that map object names and numbers both
 * ways, reporting misplaced pairs to the sink while reading goes on.
 */
#include "screen/constants_file.h"

#include "screen/data_file.h"
#include "screen/number_text.h"
#include "base/arith.h"

namespace zelo {

void readConstantsFile(const std::vector<std::string>& lines, ObjektTabelle& objekte, const DataMessageSink& sink,
                       const std::string& fileName)
{
    std::string previousNumberLine;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        const std::string name = trimBlanks(lines[i]);
        if (name.empty() && i + 1 >= lines.size()) break;  // a blank last line is no pair
        const std::string numberLine = i + 1 < lines.size() ? lines[i + 1] : std::string();

        // A number where a name belongs: the pairs are out of step from here on.
        if (numberValue(name) > 10)
            report(sink, {"Fehler in pkonst: " + name + " " + previousNumberLine, fileName, static_cast<int>(i) + 1});
        previousNumberLine = numberLine;

        const double value = numberValue(numberLine);
        // The negated range also skips NaN and runs before the cast; the extra 0.5 admits
        // fractions that may still round to the highest number, which gueltig then checks.
        if (!(value >= 0 && value <= ObjektTabelle::kHoechsteNummer + 0.5)) continue;
        const int nummer = static_cast<int>(roundEven(value));
        if (!ObjektTabelle::gueltig(nummer)) continue;
        objekte.Namenstabelle.emplace(name, nummer);
        objekte.Nummerntabelle.emplace(nummer, name);
        objekte.melde(nummer);
        // Unlike the tables, the object keeps the last name read for its number.
        objekte.objekt(nummer)->Name = name;
    }
}

}  // namespace zelo
