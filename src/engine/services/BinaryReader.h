#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace torvane {

// Thrown when bytes cannot be read as asked: past the end, a malformed string
// length, text that is not UTF-8. Offset() is where the failed read began, so
// a damaged file can be reported by position.
class BinaryReadError : public std::runtime_error {
public:
    BinaryReadError(std::size_t offset, const std::string& what);
    std::size_t Offset() const { return offset_; }

private:
    std::size_t offset_;
};

// Reads little-endian values from a byte buffer it does not own (the bytes
// must outlive it): the reading half of the save-file toolkit. Every read
// either succeeds whole or throws BinaryReadError and leaves the position
// where the failed read began. A length is checked against the bytes left
// before anything is allocated, so a hostile count cannot exhaust memory.
class BinaryReader {
public:
    explicit BinaryReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t ReadByte();
    // Any non-zero byte is true.
    bool ReadBool() { return ReadByte() != 0; }
    std::int16_t ReadInt16();
    std::int32_t ReadInt32();
    // At most five bytes; a value above the 32-bit signed range is an error.
    std::int32_t Read7BitEncodedInt();
    // A 7-bit-encoded byte length, then that many bytes of valid UTF-8.
    std::string ReadString();

    std::size_t Offset() const { return pos_; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }

private:
    // Throws unless `count` more bytes are there.
    void Need(std::size_t count, std::size_t at) const;

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code
// points above U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace torvane
