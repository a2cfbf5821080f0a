#pragma once
// Little-endian byte building and a bounded, buffered file reader. Every read is checked
// against the bytes left in the file; a read past the end fails and leaves the reader in
// its failed state, so a damaged file can never make us read or allocate beyond it.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zelo {

class ByteSchreiber {
public:
    void u8(std::uint8_t v) { daten_.push_back(static_cast<char>(v)); }
    void i16(std::int16_t v) { roh(static_cast<std::uint16_t>(v), 2); }
    void i32(std::int32_t v) { roh(static_cast<std::uint32_t>(v), 4); }
    void bytes(std::string_view b) { daten_.append(b); }
    // Overwrites four bytes at an earlier position (the section size).
    void i32An(std::size_t pos, std::int32_t v);
    std::size_t pos() const { return daten_.size(); }
    const std::string& daten() const { return daten_; }
    std::string& daten() { return daten_; }

private:
    void roh(std::uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i) daten_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    std::string daten_;
};

class DateiLeser {
public:
    // The reader does not own the stream.
    explicit DateiLeser(std::FILE* datei);

    std::int64_t groesse() const { return groesse_; }
    std::int64_t pos() const { return pos_; }
    std::int64_t rest() const { return fehler_ ? 0 : groesse_ - pos_; }
    bool fehler() const { return fehler_; }
    bool amEnde() const { return pos_ >= groesse_; }

    bool seek(std::int64_t pos);
    bool lesen(void* ziel, std::size_t n);
    bool ueberspringen(std::int64_t n);
    std::uint8_t u8();
    std::int16_t i16();
    std::int32_t i32();
    // n bytes as text; fails when fewer are left.
    std::string text(std::size_t n);

private:
    bool fuellen();
    std::FILE* datei_;
    std::int64_t groesse_ = 0;
    std::int64_t pos_ = 0;
    std::int64_t pufferStart_ = 0;
    std::size_t pufferLaenge_ = 0;
    bool fehler_ = false;
    std::vector<unsigned char> puffer_;
};

}  // namespace zelo
