#include "mixfile/bytes.h"

#include <algorithm>
#include <cstring>

namespace zelo {

void ByteSchreiber::i32An(std::size_t pos, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) daten_[pos + static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

DateiLeser::DateiLeser(std::FILE* datei) : datei_(datei), puffer_(65536)
{
    if (datei_ && std::fseek(datei_, 0, SEEK_END) == 0) {
        const long g = std::ftell(datei_);
        groesse_ = g > 0 ? g : 0;
        std::fseek(datei_, 0, SEEK_SET);
    } else {
        fehler_ = true;
    }
}

bool DateiLeser::seek(std::int64_t pos)
{
    if (fehler_ || pos < 0 || pos > groesse_) {
        fehler_ = true;
        return false;
    }
    pos_ = pos;
    return true;
}

bool DateiLeser::fuellen()
{
    if (std::fseek(datei_, static_cast<long>(pos_), SEEK_SET) != 0) return false;
    pufferStart_ = pos_;
    pufferLaenge_ = std::fread(puffer_.data(), 1, puffer_.size(), datei_);
    return pufferLaenge_ > 0;
}

bool DateiLeser::lesen(void* ziel, std::size_t n)
{
    if (fehler_ || static_cast<std::int64_t>(n) > groesse_ - pos_) {
        fehler_ = true;
        return false;
    }
    auto* out = static_cast<unsigned char*>(ziel);
    while (n > 0) {
        if (pos_ < pufferStart_ || pos_ >= pufferStart_ + static_cast<std::int64_t>(pufferLaenge_)) {
            if (!fuellen()) {
                fehler_ = true;
                return false;
            }
        }
        const std::size_t ab = static_cast<std::size_t>(pos_ - pufferStart_);
        const std::size_t k = std::min(n, pufferLaenge_ - ab);
        std::memcpy(out, puffer_.data() + ab, k);
        out += k;
        n -= k;
        pos_ += static_cast<std::int64_t>(k);
    }
    return true;
}

bool DateiLeser::ueberspringen(std::int64_t n)
{
    if (n < 0) {
        fehler_ = true;
        return false;
    }
    return seek(pos_ + n);
}

std::uint8_t DateiLeser::u8()
{
    unsigned char b[1] = {0};
    return lesen(b, 1) ? b[0] : 0;
}

std::int16_t DateiLeser::i16()
{
    unsigned char b[2] = {0, 0};
    if (!lesen(b, 2)) return 0;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}

std::int32_t DateiLeser::i32()
{
    unsigned char b[4] = {0, 0, 0, 0};
    if (!lesen(b, 4)) return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                     (static_cast<std::uint32_t>(b[2]) << 16) |
                                     (static_cast<std::uint32_t>(b[3]) << 24));
}

std::string DateiLeser::text(std::size_t n)
{
    if (fehler_ || static_cast<std::int64_t>(n) > groesse_ - pos_) {
        fehler_ = true;
        return {};
    }
    std::string s(n, '\0');
    if (n > 0 && !lesen(s.data(), n)) return {};
    return s;
}

}  // namespace zelo
