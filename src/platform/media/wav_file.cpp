#include "platform/media/wav_file.hpp"

#include <array>
#include <fstream>

namespace engine {

namespace {

std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool ReadExactly(std::istream& in, unsigned char* out, std::size_t n) {
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

}  // namespace

std::optional<WavInfo> ReadWavInfo(std::istream& in, std::string& error) {
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    in.seekg(0, std::ios::beg);
    if (!in || fileSize < 0) {
        error = "cannot read the file";
        return std::nullopt;
    }

    std::array<unsigned char, 12> riff{};
    if (!ReadExactly(in, riff.data(), riff.size()) || std::string_view(reinterpret_cast<char*>(riff.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(riff.data() + 8), 4) != "WAVE") {
        error = "not a WAV file (no RIFF/WAVE header)";
        return std::nullopt;
    }

    WavInfo info;
    bool haveFormat = false, haveData = false;
    std::streamoff pos = 12;
    while (pos + 8 <= fileSize && !(haveFormat && haveData)) {
        std::array<unsigned char, 8> header{};
        in.seekg(pos);
        if (!ReadExactly(in, header.data(), header.size())) break;
        const std::string id(reinterpret_cast<char*>(header.data()), 4);
        const std::uint64_t size = U32(header.data() + 4);
        const std::streamoff body = pos + 8;
        const std::uint64_t present = static_cast<std::uint64_t>(fileSize - body);

        if (id == "fmt ") {
            if (size < 16 || size > present) {
                error = "the fmt chunk is " + std::to_string(size) + " bytes; expected at least 16 inside the file";
                return std::nullopt;
            }
            std::array<unsigned char, 16> fmt{};
            if (!ReadExactly(in, fmt.data(), fmt.size())) {
                error = "the fmt chunk is cut short";
                return std::nullopt;
            }
            info.format = U16(fmt.data());
            info.channels = U16(fmt.data() + 2);
            info.sampleRate = static_cast<int>(U32(fmt.data() + 4) & 0x7fffffff);
            info.blockAlign = U16(fmt.data() + 12);
            info.bitsPerSample = U16(fmt.data() + 14);
            haveFormat = true;
        } else if (id == "data") {
            info.dataBytes = size <= present ? size : present;
            haveData = true;
        }
        pos = body + static_cast<std::streamoff>(size + (size & 1));  // chunks are padded to even sizes
    }

    if (!haveFormat) {
        error = "no fmt chunk";
        return std::nullopt;
    }
    if (!haveData) {
        error = "no data chunk";
        return std::nullopt;
    }
    if (info.format != 1 && info.format != 3 && info.format != 0xFFFE) {
        error = "unsupported encoding " + std::to_string(info.format) + " (only PCM and floating point are read)";
        return std::nullopt;
    }
    if (info.channels == 0 || info.sampleRate == 0 || info.bitsPerSample == 0) {
        error = "the fmt chunk gives " + std::to_string(info.channels) + " channels, " + std::to_string(info.sampleRate) +
                " frames per second and " + std::to_string(info.bitsPerSample) + " bits per sample; none may be 0";
        return std::nullopt;
    }
    const int expectedAlign = info.channels * ((info.bitsPerSample + 7) / 8);
    if (info.blockAlign != expectedAlign) {
        error = "the fmt chunk gives " + std::to_string(info.blockAlign) + " bytes per frame; " +
                std::to_string(info.channels) + " channels of " + std::to_string(info.bitsPerSample) + " bits take " +
                std::to_string(expectedAlign);
        return std::nullopt;
    }
    const std::uint64_t frames = info.dataBytes / static_cast<std::uint64_t>(info.blockAlign);
    info.seconds = static_cast<double>(frames) / info.sampleRate;
    return info;
}

std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = std::filesystem::exists(file, ec) ? "not a regular file" : "no such file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return std::nullopt;
    }
    return ReadWavInfo(in, error);
}

}  // namespace engine
