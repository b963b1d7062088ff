/*
 * WavBytes appends pieces to a string, and the appending calls return the object, so chunks can be
 * chained in any order, wrong ones included. Wav() chains the usual order from one WavSpec. The
 * pieces are not checked against each other; str() only fills in the RIFF size, and WriteTo()
 * saves what str() gives.
 */
#pragma once

// Builds small WAV files byte by byte, well formed or broken on purpose.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine::test {

struct WavSpec {
    int format = 1;
    int channels = 1;
    int sampleRate = 100;
    int bits = 16;
    std::uint32_t frames = 50;
    int blockAlign = -1;  // -1: channels * bytes per sample
};

class WavBytes {
public:
    WavBytes& Text(std::string_view s) {
        bytes_.append(s);
        return *this;
    }
    // Low byte first, as WAV stores its numbers: 0x0102 is appended as 02 01.
    WavBytes& U16(std::uint16_t v) {
        bytes_ += static_cast<char>(v & 0xff);
        bytes_ += static_cast<char>(v >> 8);
        return *this;
    }
    WavBytes& U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>((v >> (8 * i)) & 0xff);
        return *this;
    }
    WavBytes& Zeros(std::size_t n) {
        bytes_.append(n, '\0');
        return *this;
    }
    WavBytes& Riff() { return Text("RIFF").U32(0).Text("WAVE"); }  // size patched in str()
    WavBytes& Fmt(const WavSpec& s) {
        // Bits are rounded up to whole bytes, so 24-bit stereo gives 2 * 3 = 6. Any value from 0
        // up, even a wrong one, is written as given.
        const int align = s.blockAlign >= 0 ? s.blockAlign : s.channels * ((s.bits + 7) / 8);
        return Text("fmt ")
            .U32(16)
            .U16(static_cast<std::uint16_t>(s.format))
            .U16(static_cast<std::uint16_t>(s.channels))
            .U32(static_cast<std::uint32_t>(s.sampleRate))
            .U32(static_cast<std::uint32_t>(s.sampleRate * align))
            .U16(static_cast<std::uint16_t>(align))
            .U16(static_cast<std::uint16_t>(s.bits));
    }
    // A data chunk that says `claimed` bytes and holds `present` of them.
    WavBytes& Data(std::uint32_t claimed, std::uint32_t present) { return Text("data").U32(claimed).Zeros(present); }
    WavBytes& Data(const WavSpec& s) {
        const int align = s.blockAlign >= 0 ? s.blockAlign : s.channels * ((s.bits + 7) / 8);
        const std::uint32_t n = s.frames * static_cast<std::uint32_t>(align);
        return Data(n, n);
    }
    // An odd size gets a padding byte that the size field does not count: a size of 7 appends 4 +
    // 4 + 7 + 1 = 16 bytes.
    WavBytes& Chunk(std::string_view id, std::uint32_t size) {
        Text(id).U32(size).Zeros(size);
        if (size & 1) Zeros(1);
        return *this;
    }

    std::string str() const {
        // The size goes into a copy, so more chunks can be appended after a call. It leaves out
        // the first 8 bytes, the id and the size field itself, and the length check keeps the
        // writes to bytes 4 to 7 in range.
        std::string out = bytes_;
        if (out.size() >= 8 && out.compare(0, 4, "RIFF") == 0) {
            const auto size = static_cast<std::uint32_t>(out.size() - 8);
            for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((size >> (8 * i)) & 0xff);
        }
        return out;
    }
    void WriteTo(const std::filesystem::path& file) const {
        // Makes folders such as "sounds" on the way, as opening a file for writing does not.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << str();
    }

private:
    std::string bytes_;
};

inline WavBytes Wav(const WavSpec& spec) {
    WavBytes b;
    b.Riff().Fmt(spec).Data(spec);
    return b;
}

}  // namespace engine::test
