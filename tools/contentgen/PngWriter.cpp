/*
 * Assembles a PNG in memory: signature, header chunk, one image data chunk and an end chunk.
 * Encode puts a filter byte before each pixel row, Zlib wraps those rows in stored blocks with a
 * checksum, and Chunk adds the length and CRC.
 */
#include "tools/contentgen/PngWriter.h"

#include <array>

namespace ContentGen {

namespace {

const std::array<uint32_t, 256>& CrcTable() {
    // Built once, on the first call, then shared by all later ones.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t Crc(const std::string& bytes, size_t from) {
    uint32_t c = 0xffffffffu;
    for (size_t i = from; i < bytes.size(); ++i)
        c = CrcTable()[(c ^ uint8_t(bytes[i])) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void PutBig32(std::string& out, uint32_t v) {
    // PNG integers go high byte first: 258 becomes 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((v >> shift) & 0xff));
}

void Chunk(std::string& png, const char* type, const std::string& data) {
    // The length covers the data alone, while the CRC also covers the type, so an empty chunk
    // still has a CRC to write.
    PutBig32(png, uint32_t(data.size()));
    std::string body = type;
    body += data;
    png += body;
    PutBig32(png, Crc(body, 0));
}

// A zlib stream of stored deflate blocks.
std::string Zlib(const std::string& raw) {
    std::string out = "\x78\x01";
    size_t at = 0;
    // Runs at least once, so empty input still yields a final block.
    do {
        // A stored block's length has 16 bits: 70000 bytes become blocks of 65535 and 4465.
        size_t n = std::min<size_t>(65535, raw.size() - at);
        bool last = at + n == raw.size();
        out.push_back(char(last ? 1 : 0));
        // Length, then its complement, both low byte first: 5 gives 05 00 FA FF.
        out.push_back(char(n & 0xff));
        out.push_back(char(n >> 8));
        out.push_back(char(~n & 0xff));
        out.push_back(char((~n >> 8) & 0xff));
        out.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes, not of the blocks.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(out, (b << 16) | a);
    return out;
}

}  // namespace

// The pixel buffer's size is not checked against width and height.
std::string PngWriter::Encode(int width, int height, const std::vector<uint8_t>& rgba) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBig32(header, uint32_t(width));
    PutBig32(header, uint32_t(height));
    header +=
        std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, deflate, no filter, no interlace
    Chunk(png, "IHDR", header);
    std::string raw;
    raw.reserve(size_t(height) * (size_t(width) * 4 + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        raw.append(reinterpret_cast<const char*>(rgba.data()) + size_t(y) * size_t(width) * 4,
                   size_t(width) * 4);
    }
    Chunk(png, "IDAT", Zlib(raw));
    Chunk(png, "IEND", "");
    return png;
}

}  // namespace ContentGen
