#pragma once
// The archive encoding of saved games and high scores: little-endian integers and
// length-prefixed strings. Reading is bounded: running out of data or a string longer
// than any real name or path raises ArchiveError.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace puzzle {

// No name or path the program writes comes near this; a longer string means a damaged file.
inline constexpr std::size_t kMaxArchiveString = 4096;

class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ArchiveWriter {
public:
    void U8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void U64(std::uint64_t v);
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    // UTF-8 text: length prefix in its shortest form, then the Windows-1252 bytes, or the
    // 16-bit form when the code page lacks a character.
    void String(std::string_view s);

    const std::string& Bytes() const { return bytes_; }

private:
    // Lengths from firstWide on take the 32-bit (or 64-bit) form.
    void Length(std::uint64_t n, std::uint64_t firstWide);
    std::string bytes_;
};

class ArchiveReader {
public:
    explicit ArchiveReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::uint64_t U64();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    // UTF-8 from single-byte (Windows-1252) strings and from 16-bit strings (the 0xFF
    // 0xFFFE marker) alike.
    std::string String();

    std::size_t Remaining() const { return bytes_.size() - at_; }
    std::size_t Offset() const { return at_; }

private:
    const unsigned char* Take(std::size_t n);
    std::uint64_t Length();

    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace puzzle
