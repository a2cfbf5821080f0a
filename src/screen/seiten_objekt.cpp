/*
 * Looks up object numbers and names in two separate maps and keeps the highest object number,
 * which melde only raises and only for numbers in range.
 */
#include "screen/seiten_objekt.h"

namespace zelo {

std::optional<int> ObjektTabelle::nummer(std::string_view name) const
{
    const auto it = Namenstabelle.find(name);
    if (it == Namenstabelle.end()) return std::nullopt;
    return it->second;
}

std::string ObjektTabelle::name(int n) const
{
    const auto it = Nummerntabelle.find(n);
    return it == Nummerntabelle.end() ? std::string() : it->second;
}

void ObjektTabelle::melde(int n)
{
    if (gueltig(n) && n > HoechsteObjektnummer) HoechsteObjektnummer = n;
}

}  // namespace zelo
