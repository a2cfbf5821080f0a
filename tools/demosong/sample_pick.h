#pragma once
// Choosing library samples for the demo song by sound group and name, the same way on every
// build: the choice depends only on the catalog's content, never on order of reading or time.

#include <string_view>

#include "library/catalog.h"

namespace zelo::demosong {

// The library sample of `gruppe` whose name starts with `name` (case ignored) and whose length
// fits a span of `spanTakte` bars best: the longest loop that divides the span evenly, then
// the lowest sample number. When no name matches, any sample of the group is taken by the same
// rule. 0 when the group has no sample that fits the span at all.
int pickSample(const Katalog& katalog, int gruppe, std::string_view name, int spanTakte);
// The same choice among the samples whose name matches only; 0 when none does. `name` may
// hold alternatives separated by "|": the first one that matches a sample is taken.
int pickNamedSample(const Katalog& katalog, int gruppe, std::string_view name, int spanTakte);

}  // namespace zelo::demosong
