/*
 * Holds one waiting capture request for a backend and turns raw RGBA pixels into a complete PNG in
 * memory. Request checks and stores a job, the backend collects it through TakeJob, and Finish
 * logs the outcome before emitting Captured. Encoding shares no state with that: EncodePng puts a
 * filter byte before each row, compresses the rows through Deflate, and wraps the result as a zlib
 * stream inside PNG chunks. WritePng passes the finished bytes on to an atomic file write.
 */
#include "engine/services/ScreenCapture.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/services/Files.h"

namespace torvane {

namespace fs = std::filesystem;

bool ScreenCapture::Request(const fs::path& file, int sizeFactor) {
    if (file.empty()) {
        Log::Error("Screen capture refused: no file name");
        return false;
    }
    if (sizeFactor < 1 || sizeFactor > kMaxSizeFactor) {
        Log::Errorf("Screen capture refused: size factor {} is outside 1..{}", sizeFactor, kMaxSizeFactor);
        return false;
    }
    // A bare name such as "shot.png" has no parent path, so the current folder is checked in its
    // place.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    // With `ec`, a failed lookup counts as a missing folder instead of throwing.
    if (!fs::is_directory(folder, ec)) {
        Log::Errorf("Screen capture refused: folder {} does not exist", folder.string());
        return false;
    }
    pending_ = Job{file, sizeFactor};
    return true;
}

std::optional<ScreenCapture::Job> ScreenCapture::TakeJob() {
    // Moving out of an optional leaves it engaged with a moved-from value, so without the reset
    // Pending() would stay true.
    auto job = std::move(pending_);
    pending_.reset();
    return job;
}

void ScreenCapture::Finish(const Job& job, bool written, const std::string& error) {
    if (written)
        Log::Infof("Screen captured to {}", job.File.string());
    else
        Log::Errorf("Screen capture to {} failed: {}", job.File.string(), error);
    Captured.Emit(job.File, written);
}

namespace {

// Table-driven CRC-32, least significant bit first. Inverting on entry and on exit lets a caller
// pass an earlier result as `crc` to continue over more data.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Deflate bits go out least significant first; Huffman codes most significant first.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void Bits(std::uint32_t value, int count) {
        // `value` must have no bits set above `count`, or they would spill into the next field.
        // Fewer than 8 bits wait here between calls: after Deflate's two header writes, acc_ is 3
        // and used_ is 3.
        acc_ |= static_cast<std::uint64_t>(value) << used_;
        used_ += count;
        while (used_ >= 8) {
            out_.push_back(static_cast<char>(acc_ & 0xFF));
            acc_ >>= 8;
            used_ -= 8;
        }
    }
    void Code(std::uint32_t code, int length) {
        std::uint32_t reversed = 0;
        // Bits sends the low bit first, so the code is mirrored: 0000001 in 7 bits becomes
        // 1000000.
        for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Bits(reversed, length);
    }
    void Flush() {
        if (used_ > 0) out_.push_back(static_cast<char>(acc_ & 0xFF));
        acc_ = 0;
        used_ = 0;
    }

private:
    std::string& out_;
    std::uint64_t acc_ = 0;
    int used_ = 0;
};

// Literal/length symbols with the fixed Huffman table.
void Symbol(BitWriter& w, int s) {
    // For example, literal 65 becomes 0x30 + 65 = 0x71 in 8 bits.
    if (s < 144) w.Code(0x30 + s, 8);
    else if (s < 256) w.Code(0x190 + (s - 144), 9);
    else if (s < 280) w.Code(s - 256, 7);
    else w.Code(0xC0 + (s - 280), 8);
}

// Takes lengths 3..258 and distances 1..32768; anything smaller would run the searches below index
// 0. Each value is sent as the largest base not above it, plus the remainder in extra bits. Length
// 20 at distance 4 picks base 19, so symbol 269 with remainder 1 in 2 bits, then distance code 3
// with no extra bits.
void Match(BitWriter& w, int length, int distance) {
    static constexpr int kLenBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int kLenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr int kDistBase[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                        33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr int kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    int li = 28;
    while (kLenBase[li] > length) --li;
    Symbol(w, 257 + li);
    w.Bits(static_cast<std::uint32_t>(length - kLenBase[li]), kLenExtra[li]);
    int di = 29;
    while (kDistBase[di] > distance) --di;
    w.Code(static_cast<std::uint32_t>(di), 5);
    w.Bits(static_cast<std::uint32_t>(distance - kDistBase[di]), kDistExtra[di]);
}

// One fixed-Huffman block that copies from one pixel back or one row up.
std::string Deflate(const std::string& data, int rowBytes) {
    std::string out;
    BitWriter w(out);
    w.Bits(1, 1);  // final block
    w.Bits(1, 2);  // fixed codes
    const int n = static_cast<int>(data.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data());
    const int distances[] = {4, rowBytes};
    int i = 0;
    while (i < n) {
        int bestLen = 0, bestDist = 0;
        for (int d : distances) {
            // Deflate reaches back at most 32768 bytes, and never before the start of the data.
            // From a width of 8192 a row takes 32769 bytes, so only the one-pixel distance
            // remains.
            if (d <= 0 || d > 32768 || i < d) continue;
            const int limit = std::min(258, n - i);
            int len = 0;
            while (len < limit && p[i + len] == p[i + len - d]) ++len;
            // A tie keeps the earlier distance, 4. Matches may overlap their own output: one
            // opaque, flat row of 100 pixels is 401 bytes, sent as 5 literals and then matches of
            // 258 and 138.
            if (len > bestLen) {
                bestLen = len;
                bestDist = d;
            }
        }
        if (bestLen >= 3) {
            Match(w, bestLen, bestDist);
            i += bestLen;
        } else {
            Symbol(w, p[i]);
            ++i;
        }
    }
    // The end-of-block symbol must come before Flush, which pads the last byte with zero bits.
    Symbol(w, 256);
    w.Flush();
    return out;
}

// Big-endian, as both PNG fields and the zlib checksum require.
void Put32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the body alone, while the CRC covers the type and the body. `type` must supply
// four characters.
void Chunk(std::string& png, const char* type, const std::string& body) {
    Put32(png, static_cast<std::uint32_t>(body.size()));
    std::string typed(type, 4);
    typed += body;
    png += typed;
    Put32(png, Crc32(reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size()));
}

}  // namespace

std::string EncodePng(int width, int height, std::span<const std::uint8_t> rgba) {
    // Returns an empty string for bad sizes or too few pixels; surplus bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return {};
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::string raw;
    raw.reserve((stride + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.append(reinterpret_cast<const char*>(rgba.data() + y * stride), stride);
    }
    // Adler-32, reduced every 5552 bytes: the most that cannot overflow.
    std::uint32_t a = 1, b = 0;
    for (std::size_t i = 0; i < raw.size();) {
        const std::size_t end = std::min(raw.size(), i + 5552);
        for (; i < end; ++i) {
            a += static_cast<unsigned char>(raw[i]);
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    std::string z = "\x78\x01";
    z += Deflate(raw, static_cast<int>(stride + 1));
    // The checksum covers the uncompressed rows, filter bytes included, not Deflate's output.
    Put32(z, (b << 16) | a);

    std::string header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    // The explicit length is needed because the literal contains zero bytes, where a plain
    // conversion would stop.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

std::error_code WritePng(const fs::path& file, int width, int height, std::span<const std::uint8_t> rgba) {
    const std::string png = EncodePng(width, height, rgba);
    // Bad input is reported before the file is touched.
    if (png.empty()) return std::make_error_code(std::errc::invalid_argument);
    return Files::WriteFileAtomic(file, png);
}

}  // namespace torvane
