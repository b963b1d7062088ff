/*
 * Lexical checks that give a refusal reason as text, or an empty string to accept: one takes a
 * whole content path segment by segment, the other a single file name, and both share the control
 * character test.
 */
#include "platform/scenefile/asset_path.hpp"

namespace engine {

namespace {

bool IsControl(char c) {
    // A plain char may be signed, so without the cast a UTF-8 byte such as 0xC3 would turn
    // negative and count as below 0x20.
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

}  // namespace

std::string AssetPathProblem(std::string_view path) {
    if (path.empty()) return "an asset path may not be empty (use null for none)";
    if (path.front() == '/') return "an asset path is relative to the content folder and may not start with '/'";
    for (char c : path) {
        if (c == '\\') return "an asset path separates folders with '/', not '\\'";
        if (c == ':') return "an asset path may not contain ':' (drive letters and addresses are not allowed)";
        if (IsControl(c)) return "an asset path may not contain control characters";
    }
    std::size_t start = 0;
    while (true) {
        // For "a//b" the second pass starts at 2 and finds a slash there, giving an empty segment.
        // For "a/" it starts at 2, the end of the text, where substr is still valid and also
        // empty.
        std::size_t slash = path.find('/', start);
        std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty()) return "an asset path may not have an empty segment ('//' or a trailing '/')";
        if (segment == "..") return "an asset path may not use '..'; it must stay inside the content folder";
        if (segment == ".") return "an asset path may not use '.' segments";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

std::string FileNameProblem(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name == "." || name == "..") return "'.' and '..' are not names";
    for (char c : name) {
        if (c == '/' || c == '\\') return "a name may not contain '/' or '\\'";
        if (c == ':') return "a name may not contain ':'";
        if (IsControl(c)) return "a name may not contain control characters";
    }
    return {};
}

}  // namespace engine
