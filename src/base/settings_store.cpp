#include "base/settings_store.h"

#include "base/text.h"

namespace zelo {

namespace {

struct Entry {
    std::size_t start = std::string::npos;  // first byte of the name
    std::size_t valueStart = 0;
    std::size_t valueEnd = 0;               // first byte of the end marker
    bool found() const { return start != std::string::npos; }
};

Entry locate(const std::string& text, std::string_view name)
{
    Entry e;
    std::string key(name);
    key += SettingsStore::kNameEnd;
    const std::size_t s = findIgnoreCase(text, key);
    if (s == std::string::npos) return e;
    const std::size_t end = text.find(SettingsStore::kValueEnd, s + key.size());
    if (end == std::string::npos) return e;  // a cut entry reads as absent
    e.start = s;
    e.valueStart = s + key.size();
    e.valueEnd = end;
    return e;
}

}  // namespace

std::string SettingsStore::read(std::string_view name) const
{
    const Entry e = locate(text_, name);
    if (!e.found()) return {};
    return text_.substr(e.valueStart, e.valueEnd - e.valueStart);
}

void SettingsStore::set(std::string_view name, std::string_view value)
{
    // Setting the value a name already reads as (an absent name reads as empty) changes nothing.
    if (equalsIgnoreCase(read(name), value)) return;
    const Entry e = locate(text_, name);
    if (e.found()) text_.erase(e.start, e.valueEnd + kValueEnd.size() - e.start);
    text_ += name;
    text_ += kNameEnd;
    text_ += value;
    text_ += kValueEnd;
}

void SettingsStore::setDefault(std::string_view name, std::string_view value)
{
    std::string key(name);
    key += kNameEnd;
    if (findIgnoreCase(text_, key) != std::string::npos) return;
    text_ += key;
    text_ += value;
    text_ += kValueEnd;
}

}  // namespace zelo
