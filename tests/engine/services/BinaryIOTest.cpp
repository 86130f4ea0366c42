#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/services/BinaryReader.h"
#include "engine/services/BinaryWriter.h"

namespace torvane {
namespace {

std::string Hex(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) out += fmt::format("{:02X}", c);
    return out;
}

TEST(BinaryWriter, WritesLittleEndianValues) {
    BinaryWriter w;
    w.WriteInt16(-2);
    w.WriteInt16(0x1234);
    w.WriteInt32(0x0A0B0C0D);
    w.WriteInt32(-1);
    w.WriteBool(true);
    w.WriteBool(false);
    w.WriteByte(0xE8);
    EXPECT_EQ(Hex(w.Bytes()), "FEFF34120D0C0B0AFFFFFFFF0100E8");
}

TEST(BinaryIO, StringLengthsUseSevenBitGroups) {
    struct Case {
        std::size_t Length;
        const char* Prefix;
    };
    const Case cases[] = {{0, "00"}, {1, "01"}, {127, "7F"}, {128, "8001"}, {200, "C801"}, {300, "AC02"}, {16384, "808001"}};
    for (const auto& c : cases) {
        const std::string text(c.Length, 'x');
        BinaryWriter w;
        w.WriteString(text);
        const std::string prefix = Hex(w.Bytes().substr(0, w.Size() - c.Length));
        EXPECT_EQ(prefix, c.Prefix) << c.Length;
        BinaryReader r(w.Bytes());
        EXPECT_EQ(r.ReadString(), text) << c.Length;
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

TEST(BinaryIO, RoundTripsEveryKindIncludingExtremes) {
    BinaryWriter w;
    w.WriteInt16(-32768);
    w.WriteInt32(-2147483647 - 1);
    w.WriteInt32(2147483647);
    w.WriteString("Grüße, 世界");
    w.Write7BitEncodedInt(0x7FFFFFFF);
    BinaryReader r(w.Bytes());
    EXPECT_EQ(r.ReadInt16(), -32768);
    EXPECT_EQ(r.ReadInt32(), -2147483647 - 1);
    EXPECT_EQ(r.ReadInt32(), 2147483647);
    EXPECT_EQ(r.ReadString(), "Grüße, 世界");
    EXPECT_EQ(r.Read7BitEncodedInt(), 0x7FFFFFFF);
}

TEST(BinaryReader, AnyNonZeroByteIsTrue) {
    const std::string bytes{"\x00\x01\x02\xFF", 4};
    BinaryReader r(bytes);
    EXPECT_FALSE(r.ReadBool());
    EXPECT_TRUE(r.ReadBool());
    EXPECT_TRUE(r.ReadBool());
    EXPECT_TRUE(r.ReadBool());
}

// The error names the byte where the failed read (or the string's text) began.
TEST(BinaryReader, ReadingPastTheEndNamesTheOffset) {
    struct Case {
        const char* Name;
        std::string Bytes;
        void (*Read)(BinaryReader&);
        std::size_t Offset;
    };
    const Case cases[] = {
        {"int32 short by one", std::string("\x01\x02\x03", 3), [](BinaryReader& r) { r.ReadInt32(); }, 0},
        {"int16 on empty", "", [](BinaryReader& r) { r.ReadInt16(); }, 0},
        {"byte after the end", "\x05",
         [](BinaryReader& r) {
             r.ReadByte();
             r.ReadByte();
         },
         1},
        {"string text cut",
         std::string("\x05"
                     "abc",
                     4),
         [](BinaryReader& r) { r.ReadString(); }, 1},
        {"huge string length", std::string("\xFF\xFF\xFF\xFF\x07", 5),
         [](BinaryReader& r) { r.ReadString(); }, 5},
        {"length prefix cut", std::string("\x80\x80", 2), [](BinaryReader& r) { r.ReadString(); }, 0},
    };
    for (const auto& c : cases) {
        BinaryReader r(c.Bytes);
        try {
            c.Read(r);
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const BinaryReadError& e) {
            EXPECT_EQ(e.Offset(), c.Offset) << c.Name;
            EXPECT_NE(std::string(e.what()).find("byte " + std::to_string(c.Offset)), std::string::npos)
                << c.Name << ": " << e.what();
        }
    }
}

TEST(BinaryReader, FailedReadLeavesThePositionAtItsStart) {
    const std::string bytes{"\x01\x02\x03\x04\x05\x06", 6};
    BinaryReader r(bytes);
    r.ReadInt32();
    EXPECT_THROW(r.ReadInt32(), BinaryReadError);
    EXPECT_EQ(r.Offset(), 4u);
    EXPECT_EQ(r.ReadInt16(), 0x0605);
}

TEST(BinaryReader, RefusesMalformedLengthsAndText) {
    const std::pair<const char*, std::string> cases[] = {
        {"six length bytes", std::string("\x80\x80\x80\x80\x80\x01", 6)},
        {"length above int32", std::string("\xFF\xFF\xFF\xFF\x0F", 5)},
        {"lone continuation byte", std::string("\x01\x80", 2)},
        {"overlong slash", std::string("\x02\xC0\xAF", 3)},
        {"surrogate half", std::string("\x03\xED\xA0\x80", 4)},
        {"above U+10FFFF", std::string("\x04\xF4\x90\x80\x80", 5)},
        {"cut sequence", std::string("\x02\xE2\x82", 3)},
    };
    for (const auto& [name, bytes] : cases) {
        BinaryReader r(bytes);
        EXPECT_THROW(r.ReadString(), BinaryReadError) << name;
        EXPECT_EQ(r.Offset(), 0u) << name;
    }
}

}  // namespace
}  // namespace torvane
