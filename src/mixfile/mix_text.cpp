/*
 * Writes and reads length-prefixed strings; the reader tolerates a misplaced end byte and strips
 * the terminators before converting the text.
 */
#include "mixfile/mix_text.h"

#include "base/text.h"

namespace zelo {

void MixTextSchreiben(ByteSchreiber& datei, std::string_view text)
{
    if (text.size() > kMixTextMaxLaenge) text = text.substr(0, kMixTextMaxLaenge);
    datei.i16(static_cast<std::int16_t>(text.size() + 2));
    datei.bytes(text);
    datei.u8(0x00);
    datei.u8(0x01);
}

std::string MixTextLesen(DateiLeser& datei)
{
    // As unsigned, a negative length such as -1 becomes 65535 and fails the limit check.
    const auto laenge = static_cast<std::uint16_t>(datei.i16());
    if (datei.fehler() || laenge >= kMixTextGrenze) return {};
    std::string s = datei.text(laenge);
    if (datei.fehler()) return {};
    // A missing end byte is looked for over a few more bytes.
    if (s.empty() || s.back() != '\x01') {
        for (int i = 0; i < 141 && !datei.amEnde(); ++i) {
            const auto b = static_cast<char>(datei.u8());
            s.push_back(b);
            if (b == '\x01') break;
        }
    }
    if (!s.empty() && s.back() == '\x01') s.pop_back();
    // One 0x00 is removed at most, so those inside the text survive this step.
    if (!s.empty() && s.back() == '\x00') s.pop_back();
    return textFromFile(s);
}

}  // namespace zelo
