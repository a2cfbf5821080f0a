#pragma once
// Maps whose text keys compare without regard to case, as every key, name and command does.

#include <map>
#include <string>

#include "base/text.h"

namespace zelo {

struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            const char x = asciiLower(a[i]), y = asciiLower(b[i]);
            if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        }
        return a.size() < b.size();
    }
};

template <typename V>
using CaseMap = std::map<std::string, V, CaseInsensitiveLess>;

}  // namespace zelo
