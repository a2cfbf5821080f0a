/*
 * Turns text lines into font cells and serves them by slot and layout index. Reader and lookup
 * share one slot vector that grows only once a complete group has arrived, so asking beyond the
 * last filled slot yields an empty font.
 */
#include "screen/fonts_file.h"

#include <limits>

#include "screen/line_reader.h"
#include "screen/number_text.h"
#include "base/arith.h"
#include "base/text.h"

namespace zelo {

namespace {

// round(number(line)) as a 16-bit field; a value that does not fit leaves the field at 0.
std::int16_t shortValue(const std::string& line)
{
    const double v = numberValue(line);
    // Written as a negation so that NaN, which fails both comparisons, is rejected too. 40000
    // passes here and becomes 0 at the 16-bit check.
    if (!(v > -1e12 && v < 1e12)) return 0;
    const auto r = roundEven(v);
    if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max()) return 0;
    return static_cast<std::int16_t>(r);
}

}  // namespace

const Schrift& SchriftTabelle::schrift(int slot, int layoutIndex) const
{
    // Static, so the returned reference outlives the call.
    static const Schrift leer;
    if (slot < 0 || static_cast<std::size_t>(slot) >= Schriften.size() || layoutIndex < 0 || layoutIndex >= kLayouts)
        return leer;
    return Schriften[static_cast<std::size_t>(slot)][static_cast<std::size_t>(layoutIndex)];
}

void readFontsFile(const std::vector<std::string>& lines, SchriftTabelle& schriften, const ObjektTabelle& objekte,
                   const DataMessageSink& sink, const std::string& fileName)
{
    LineReader reader(lines, fileName, objekte, sink);
    int unused = 0;
    int slot = 0, index = 0;
    for (;;) {
        std::array<std::string, 6> group;
        for (auto& line : group)
            if (!reader.ReadLine(line, unused)) return;
        if (slot >= SchriftTabelle::kMaxSlots) return;
        // Slots rise one at a time; a new row's cells hold defaults until their groups arrive.
        if (schriften.Schriften.size() <= static_cast<std::size_t>(slot)) schriften.Schriften.resize(static_cast<std::size_t>(slot) + 1);
        Schrift& cell = schriften.Schriften[static_cast<std::size_t>(slot)][static_cast<std::size_t>(index)];
        cell.Name = group[0];
        cell.Fett = equalsIgnoreCase(group[1], "bold");
        cell.Groesse = shortValue(group[2]);
        cell.VersatzX = shortValue(group[3]);
        cell.VersatzY = shortValue(group[4]);
        cell.Wert3 = shortValue(group[5]);
        // Counting groups from 0, group 12 lands in slot 1, index 2.
        if (++index == SchriftTabelle::kLayouts) {
            index = 0;
            ++slot;
        }
    }
}

}  // namespace zelo
