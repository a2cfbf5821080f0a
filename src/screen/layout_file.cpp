/*
 * Picks a layout file name by width and writes the file's scaled coordinates into the object
 * table. A name line selects the object, and up to ten values after it are stored by position.
 * Records are told apart by line count alone, so values are consumed even when no object takes
 * them.
 */
#include "screen/layout_file.h"

#include <cstdint>
#include <limits>

#include "screen/line_reader.h"
#include "screen/number_text.h"
#include "base/arith.h"

namespace zelo {

std::string layoutFileName(int layoutBreite)
{
    switch (layoutBreite) {
    case 640: case 800: case 1024: case 1152: case 1280: return "k_" + std::to_string(layoutBreite);
    default: return "k_1280";
    }
}

long long scaleLayoutValue(long long f, int umrechnungsfaktor)
{
    // With factor 20, f = 3 gives 78 / 40 = 1; a product of 62 gives 80 / 40 = 2.
    return (f * umrechnungsfaktor + 18) / 40;  // C++ division truncates toward zero, as wanted
}

void readLayoutFile(const std::vector<std::string>& lines, const std::string& fileName, int umrechnungsfaktor,
                    ObjektTabelle& objekte, const DataMessageSink& sink)
{
    LineReader reader(lines, fileName, objekte, sink);
    std::string name, value;
    int unused = 0;
    while (reader.ReadLine(name, unused)) {
        // Only reported: the line is still used as a name.
        if (numberValue(name) > 10)
            report(sink, {"Fehler in " + fileName + ":     " + name, fileName, reader.lineNumber()});
        const int nummer = objekte.nummer(name).value_or(0);
        objekte.melde(nummer);
        SeitenObjekt* objekt = objekte.objekt(nummer);
        for (int k = 0; k < 10; ++k) {
            if (!reader.ReadLine(value, unused)) break;
            const double v = numberValue(value);
            // Values beyond what a coordinate can hold are skipped like any failing step.
            if (!(v > -1e12 && v < 1e12)) continue;
            const long long c = scaleLayoutValue(roundEven(v), umrechnungsfaktor);
            // Skipping still advances k, so later values keep their positions and this coordinate
            // its previous value.
            if (c < std::numeric_limits<std::int16_t>::min() || c > std::numeric_limits<std::int16_t>::max()) continue;
            if (objekt) objekt->Koordinaten[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(c);
        }
    }
}

}  // namespace zelo
