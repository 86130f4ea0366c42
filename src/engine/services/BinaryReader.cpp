/*
 * Decodes integers and strings from a byte view by moving one position forward. The fixed-size
 * reads call Need before touching a byte, so a short buffer throws with the position unmoved. The
 * variable-length reads move as they go, so they remember their start and put it back before
 * throwing. ReadString builds on Read7BitEncodedInt and IsValidUtf8.
 */
#include "engine/services/BinaryReader.h"

#include <fmt/format.h>

namespace torvane {

BinaryReadError::BinaryReadError(std::size_t offset, const std::string& what)
    : std::runtime_error(what), offset_(offset) {}

void BinaryReader::Need(std::size_t count, std::size_t at) const {
    // The position never passes the end, so this cannot wrap; comparing against what is left also
    // avoids overflow in a sum with a huge count.
    const std::size_t left = bytes_.size() - pos_;
    if (count > left)
        throw BinaryReadError(at, fmt::format("unexpected end of data at byte {}: needed {} byte{}, {} left",
                                              at, count, count == 1 ? "" : "s", left));
}

std::uint8_t BinaryReader::ReadByte() {
    Need(1, pos_);
    return static_cast<std::uint8_t>(bytes_[pos_++]);
}

std::int16_t BinaryReader::ReadInt16() {
    Need(2, pos_);
    // Going through an unsigned byte stops a signed char from spreading its sign bit: bytes 34 12
    // (hex) give 0x1234.
    const auto b0 = static_cast<std::uint8_t>(bytes_[pos_]);
    const auto b1 = static_cast<std::uint8_t>(bytes_[pos_ + 1]);
    pos_ += 2;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b0 | (b1 << 8)));
}

std::int32_t BinaryReader::ReadInt32() {
    Need(4, pos_);
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return static_cast<std::int32_t>(u);
}

std::int32_t BinaryReader::Read7BitEncodedInt() {
    const std::size_t start = pos_;
    std::uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        if (pos_ >= bytes_.size()) {
            pos_ = start;
            // With the position back at the start exactly i bytes are left, so asking for i + 1
            // always throws.
            Need(static_cast<std::size_t>(i) + 1, start);
        }
        const auto b = static_cast<std::uint8_t>(bytes_[pos_++]);
        // The fifth byte may only hold the top bits of a non-negative int32.
        if (i == 4 && b > 0x07) {
            pos_ = start;
            throw BinaryReadError(start, fmt::format("malformed 7-bit length at byte {}", start));
        }
        // Each byte adds seven bits, lowest group first: AC 02 (hex) gives 0x2C + (2 << 7) = 300.
        value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) return static_cast<std::int32_t>(value);
    }
    pos_ = start;
    throw BinaryReadError(start, fmt::format("malformed 7-bit length at byte {}", start));
}

std::string BinaryReader::ReadString() {
    const std::size_t start = pos_;
    // The decoded length is never negative, so the cast cannot turn it into a huge size.
    const auto length = static_cast<std::size_t>(Read7BitEncodedInt());
    const std::size_t textAt = pos_;
    if (length > Remaining()) {
        const std::size_t left = Remaining();
        // Back to before the length prefix, not just before the text, so the string fails as a
        // whole.
        pos_ = start;
        throw BinaryReadError(
            textAt, fmt::format("unexpected end of data at byte {}: string of {} bytes, {} left", textAt,
                                length, left));
    }
    std::string_view text = bytes_.substr(textAt, length);
    if (!IsValidUtf8(text)) {
        pos_ = start;
        throw BinaryReadError(textAt, fmt::format("string at byte {} is not valid UTF-8", textAt));
    }
    pos_ = textAt + length;
    return std::string(text);
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and its continuation bytes must all fit before the loop below indexes
        // them.
        if (n - i <= static_cast<std::size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<std::uint8_t>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point that needs each number of extra bytes: C0 80 decodes to 0, below
        // 0x80, so it is refused as overlong.
        static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

}  // namespace torvane
