#pragma once
// A named-settings text: entries written name + "#°_#" + value + "%°_%", nothing between
// entries. Names compare without regard to case. Two stores exist: the installation's
// settings (kept with the sample catalog) and the arrangement's (kept in the mix file).

#include <string>
#include <string_view>

namespace zelo {

class SettingsStore {
public:
    static constexpr std::string_view kNameEnd = "#°_#";
    static constexpr std::string_view kValueEnd = "%°_%";

    SettingsStore() = default;
    explicit SettingsStore(std::string text) : text_(std::move(text)) {}

    // The value of name, or an empty text when the name is absent or its entry has no end marker.
    std::string read(std::string_view name) const;
    // Sets the value; an entry that changes moves to the end of the store.
    void set(std::string_view name, std::string_view value);
    // Adds the entry only when the name is absent.
    void setDefault(std::string_view name, std::string_view value);

    const std::string& text() const { return text_; }
    void replace(std::string text) { text_ = std::move(text); }
    void clear() { text_.clear(); }

private:
    std::string text_;
};

// The installation's settings: every set marks the catalog as changed, so it is written
// at the end of the program.
class Einstellungen {
public:
    std::string WertLesen(std::string_view name) const { return store.read(name); }
    void WertSetzen(std::string_view name, std::string_view value)
    {
        GeaendertFlag = true;
        store.set(name, value);
    }
    void WertVorgeben(std::string_view name, std::string_view value) { store.setDefault(name, value); }

    SettingsStore store;
    bool GeaendertFlag = false;
};

// The arrangement's settings, written with every mix.
class MixEinstellungen {
public:
    std::string MixWertLesen(std::string_view name) const { return store.read(name); }
    void MixWertSetzen(std::string_view name, std::string_view value) { store.set(name, value); }
    void MixWertVorgeben(std::string_view name, std::string_view value) { store.setDefault(name, value); }

    SettingsStore store;
};

}  // namespace zelo
