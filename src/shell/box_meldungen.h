#pragma once
// Messages of the data layers (numbered texts and literal words) shown in the program's
// message box: the texts are looked up, the buttons and icon become the box's style bits.

#include <functional>
#include <string>

#include "arrangement/meldung.h"
#include "shell/message_box.h"

namespace zelo {

// The style bits of a message: buttons (0 OK, 1 OK/Cancel, 4 Yes/No) plus the icon.
int meldungsStil(const Meldung& m);

class BoxMeldungen : public Meldungen {
public:
    BoxMeldungen(std::function<std::string(int)> text, MeldungsFunktion box)
        : text_(std::move(text)), box_(std::move(box))
    {
    }
    int Zeigen(const Meldung& m) override;
    // The prompt as the user reads it.
    std::string prompt(const Meldung& m) const;

private:
    std::function<std::string(int)> text_;
    MeldungsFunktion box_;
};

}  // namespace zelo
