#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace torvane {

// Builds a little-endian byte buffer: the writing half of the save-file
// toolkit. Owned by whoever is writing (SaveLoadManager, torvane-save); the
// bytes go to disk in one piece afterwards, so nothing here touches a file.
class BinaryWriter {
public:
    void WriteByte(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    // One byte: 1 for true, 0 for false.
    void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
    void WriteInt16(std::int16_t value);
    void WriteInt32(std::int32_t value);
    // Seven bits per byte, least significant group first, the high bit set on
    // every byte but the last (the form string lengths use).
    void Write7BitEncodedInt(std::uint32_t value);
    // The byte length as a 7-bit-encoded integer, then the bytes with no
    // terminator. The text is written as given: callers pass UTF-8.
    void WriteString(std::string_view utf8);
    void WriteBytes(std::string_view raw) { bytes_.append(raw); }

    const std::string& Bytes() const { return bytes_; }
    std::string TakeBytes() { return std::move(bytes_); }
    std::size_t Size() const { return bytes_.size(); }

private:
    std::string bytes_;
};

}  // namespace torvane
