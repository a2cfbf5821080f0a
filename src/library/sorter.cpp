#include "library/sorter.h"

#include <algorithm>
#include <numeric>

#include "base/text.h"

namespace zelo {

namespace {

int compareFolded(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int compareNatural(const std::string& a, const std::string& b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && a[ie] == '0') ++ie;
            while (je < b.size() && b[je] == '0') ++je;
            std::size_t ia = ie, jb = je;
            while (ia < a.size() && isDigit(a[ia])) ++ia;
            while (jb < b.size() && isDigit(b[jb])) ++jb;
            const std::size_t la = ia - ie, lb = jb - je;
            if (la != lb) return la < lb ? -1 : 1;
            const int c = a.compare(ie, la, b, je, lb);
            if (c != 0) return c < 0 ? -1 : 1;
            i = ia;
            j = jb;
            continue;
        }
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[j]));
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    const bool aEnd = i >= a.size(), bEnd = j >= b.size();
    return aEnd && bEnd ? 0 : (aEnd ? -1 : 1);
}

}  // namespace

void StringSortierer::ASortInit() { next_ = 0; }

void StringSortierer::ASortIn(std::string key)
{
    if (!order_.empty()) {
        // A new batch after a finished one.
        keys_.clear();
        order_.clear();
    }
    keys_.push_back(std::move(key));
}

void StringSortierer::ASortStart()
{
    order_.resize(keys_.size());
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(),
                     [this](int a, int b) { return compareFolded(keys_[static_cast<std::size_t>(a)], keys_[static_cast<std::size_t>(b)]) < 0; });
    next_ = 0;
}

void StringSortierer::ASortStart2()
{
    order_.resize(keys_.size());
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(),
                     [this](int a, int b) { return compareNatural(keys_[static_cast<std::size_t>(a)], keys_[static_cast<std::size_t>(b)]) < 0; });
    next_ = 0;
}

int StringSortierer::ASortOut()
{
    if (next_ >= order_.size()) return -1;
    return order_[next_++];
}

}  // namespace zelo
