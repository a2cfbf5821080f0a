#pragma once
// The string sorter the group lists use: keys go in one by one, a start sorts them, and each
// ASortOut gives the input position of the next key in sorted order. Equal keys keep their
// input order.

#include <string>
#include <vector>

namespace zelo {

class StringSortierer {
public:
    void ASortInit();
    void ASortIn(std::string key);
    // Byte order of the keys with letters compared without regard to case.
    void ASortStart();
    // The second ordering: like ASortStart, but runs of digits compare by their value, so
    // "Loop 2" comes before "Loop 10".
    void ASortStart2();
    // 0-based input position of the next key; -1 when all were given out.
    int ASortOut();
    std::size_t size() const { return keys_.size(); }

private:
    std::vector<std::string> keys_;
    std::vector<int> order_;
    std::size_t next_ = 0;
};

}  // namespace zelo
