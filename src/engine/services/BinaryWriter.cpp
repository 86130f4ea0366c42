/*
 * Appends values byte by byte, lowest first, so the result does not depend on the machine's byte
 * order. WriteString puts its length through Write7BitEncodedInt before the raw bytes.
 */
#include "engine/services/BinaryWriter.h"

#include <stdexcept>

namespace torvane {

void BinaryWriter::WriteInt16(std::int16_t value) {
    const auto u = static_cast<std::uint16_t>(value);
    WriteByte(static_cast<std::uint8_t>(u & 0xFF));
    WriteByte(static_cast<std::uint8_t>(u >> 8));
}

void BinaryWriter::WriteInt32(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) WriteByte(static_cast<std::uint8_t>((u >> shift) & 0xFF));
}

void BinaryWriter::Write7BitEncodedInt(std::uint32_t value) {
    while (value >= 0x80) {
        // The cast keeps the low eight bits and the OR marks that more follow: 300 becomes AC,
        // then 02 (hex).
        WriteByte(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    WriteByte(static_cast<std::uint8_t>(value));
}

void BinaryWriter::WriteString(std::string_view utf8) {
    // A reader refuses lengths above the 32-bit signed range, so never write one.
    if (utf8.size() > 0x7FFFFFFFu) throw std::length_error("string too long for a 7-bit length prefix");
    Write7BitEncodedInt(static_cast<std::uint32_t>(utf8.size()));
    WriteBytes(utf8);
}

}  // namespace torvane
