/*
 * Converts between the bytes of a WAV file and interleaved 16-bit samples. Read walks the chunks
 * in file order, remembers the format it meets and returns at the first data chunk, so the format
 * has to come before the samples. Numbers are put together and taken apart byte by byte, low byte
 * first, whatever the byte order of the machine.
 */
#include "platform/audio/WavFile.h"

namespace Platform {

namespace {

uint32_t Read32(std::string_view b, size_t at) {
    // The step through uint8_t matters where char is signed: a byte of 0xff would otherwise fill
    // the upper bits with ones.
    auto u = [&](size_t i) { return uint32_t(uint8_t(b[at + i])); };
    return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}
uint16_t Read16(std::string_view b, size_t at) {
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}

}  // namespace

std::optional<PcmData> WavFile::Read(std::string_view b, std::string& error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a WAV file";
        return std::nullopt;
    }
    int channels = 0, rate = 0, bits = 0;
    size_t at = 12;
    // Eight bytes must remain for the chunk's id and size, which also keeps the subtraction below
    // from wrapping.
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        size_t size = Read32(b, at + 4);
        size_t body = at + 8;
        if (size > b.size() - body)
            size = b.size() - body;  // tolerate a truncated last chunk
        // The size is tested after the clamp, so a format chunk cut short is passed over rather
        // than read beyond the end.
        if (id == "fmt " && size >= 16) {
            if (Read16(b, body) != 1) {
                error = "WAV is not PCM";
                return std::nullopt;
            }
            channels = Read16(b, body + 2);
            rate = int(Read32(b, body + 4));
            bits = Read16(b, body + 14);
        } else if (id == "data") {
            if (channels < 1 || channels > 8 || rate < 1 || (bits != 8 && bits != 16)) {
                error = "WAV format unsupported (need 8- or 16-bit PCM before the data)";
                return std::nullopt;
            }
            PcmData pcm;
            pcm.frequency = rate;
            pcm.channels = channels;
            if (bits == 16) {
                pcm.samples.resize(size / 2);
                for (size_t i = 0; i < pcm.samples.size(); ++i)
                    pcm.samples[i] = int16_t(Read16(b, body + 2 * i));
            } else {
                pcm.samples.resize(size);
                // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
                // and 255 becomes 32512.
                for (size_t i = 0; i < size; ++i)
                    pcm.samples[i] = int16_t((int(uint8_t(b[body + i])) - 128) * 256);
            }
            // Drops an incomplete last frame: 7 stereo samples become 6.
            pcm.samples.resize(pcm.samples.size() - pcm.samples.size() % size_t(channels));
            return pcm;
        }
        // Chunks start at even offsets, so one of odd size has a pad byte: a body at 20 with size
        // 5 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    error = "WAV has no data chunk";
    return std::nullopt;
}

std::string WavFile::Write(const PcmData& pcm) {
    std::string out;
    uint32_t dataSize = uint32_t(pcm.samples.size() * 2);
    out += "RIFF";
    // The size of all that follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // chunk's header, then the samples.
    Put32(out, 36 + dataSize);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, uint16_t(pcm.channels));
    Put32(out, uint32_t(pcm.frequency));
    Put32(out, uint32_t(pcm.frequency * pcm.channels * 2));
    Put16(out, uint16_t(pcm.channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataSize);
    for (int16_t s : pcm.samples)
        Put16(out, uint16_t(s));
    return out;
}

}  // namespace Platform
