/*
 * Converts between WAV bytes and interleaved 16-bit samples. FromWav walks the RIFF chunks, keeps
 * the format from "fmt " and builds the clip as soon as it reaches "data", so the format has to
 * come first. ToWav does the reverse: a fixed 44-byte header, then the samples. Both use helpers
 * that work byte by byte in little-endian order, so the host's byte order and the alignment of the
 * input do not matter.
 */
#include "platform/scene/AudioClip.h"

#include <cstring>

namespace Platform {

namespace {

// The caller makes sure four bytes exist at `at`. Going through uint8_t stops a signed char such
// as 0xFF from spreading its sign over the higher bytes.
uint32_t Read32(std::string_view b, size_t at) {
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

AudioClip::AudioClip(int frequency, int channels, std::vector<int16_t> samples)
    : frequency_(frequency), channels_(channels), samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view b, std::string& error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a WAV file";
        return nullptr;
    }
    int channels = 0, rate = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        size_t size = Read32(b, at + 4);
        size_t body = at + 8;
        // The loop condition keeps `body` within `b`, so this subtraction cannot wrap.
        if (size > b.size() - body)
            size = b.size() - body;  // tolerate a truncated last chunk
        if (id == "fmt " && size >= 16) {
            if (Read16(b, body) != 1) {
                error = "WAV is not PCM";
                return nullptr;
            }
            channels = Read16(b, body + 2);
            rate = int(Read32(b, body + 4));
            bits = Read16(b, body + 14);
        } else if (id == "data") {
            if (channels < 1 || channels > 8 || rate < 1 || (bits != 8 && bits != 16)) {
                error = "WAV format unsupported (need 8- or 16-bit PCM before the data)";
                return nullptr;
            }
            std::vector<int16_t> samples;
            if (bits == 16) {
                samples.resize(size / 2);
                for (size_t i = 0; i < samples.size(); ++i)
                    samples[i] = int16_t(Read16(b, body + 2 * i));
            } else {
                samples.resize(size);
                // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and
                // 255 becomes 32512.
                for (size_t i = 0; i < size; ++i)
                    samples[i] = int16_t((int(uint8_t(b[body + i])) - 128) << 8);
            }
            // Drops an incomplete last frame: 7 stereo samples become 6.
            samples.resize(samples.size() - samples.size() % size_t(channels));
            return std::make_shared<AudioClip>(rate, channels, std::move(samples));
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    error = "WAV has no data chunk";
    return nullptr;
}

std::string AudioClip::ToWav() const {
    std::string out;
    uint32_t dataSize = uint32_t(samples_.size() * 2);
    out += "RIFF";
    // Counts what follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // header, then the samples.
    Put32(out, 36 + dataSize);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, uint16_t(channels_));
    Put32(out, uint32_t(frequency_));
    Put32(out, uint32_t(frequency_ * channels_ * 2));
    Put16(out, uint16_t(channels_ * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataSize);
    for (int16_t s : samples_)
        Put16(out, uint16_t(s));
    return out;
}

std::string AudioClip::Name() const {
    std::string name = Path();
    // The folder goes first, so a dot in a folder name is not taken for the extension.
    if (auto slash = name.rfind('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos)
        name = name.substr(0, dot);
    return name;
}

}  // namespace Platform
