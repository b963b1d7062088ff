/*
 * Turns a .gltf or .glb file into one MeshData with every node's transform applied, x mirrored and
 * v flipped. LoadGltfMesh reads the file for ReadGltfMesh, which separates a GLB's binary chunk,
 * parses the JSON and gives both to a GltfFile. CollectMeshes then walks the node tree, and
 * AddPrimitive fetches vertices and indices through GltfFile's accessor and buffer lookups and
 * appends them to the shared mesh. The first failure puts its place and reason in the caller's
 * error string and ends the load, so a partial mesh is not returned.
 */
#include "platform/mesh/gltf_loader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/regular_file.hpp"

namespace engine {

namespace {

using nlohmann::json;

// The whole file, and the buffers it reads, at most.
constexpr std::size_t kMaxGltfBytes = 256u << 20;

// The vertices of one mesh, at the most.
constexpr std::size_t kMaxVertices = 1u << 24;

constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;   // "BIN\0"

// Starts from the highest byte, so the value is read as little-endian on any host: the bytes 67 6C
// 54 46 give 0x46546C67. The caller must make sure that four bytes are there.
std::uint32_t ReadU32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// A .glb file's JSON chunk and its binary chunk (empty when it has none).
bool SplitGlb(std::string_view bytes, std::string_view& text, std::optional<std::string_view>& bin,
              std::string& error) {
    // The file header takes 12 bytes and the first chunk's header 8, so at 20 bytes the reads of
    // the version and the length stay inside the data.
    if (bytes.size() < 20) return (error = "GLB: shorter than its header (" + std::to_string(bytes.size()) + " bytes)", false);
    if (std::uint32_t version = ReadU32(bytes, 4); version != 2)
        return (error = "GLB: version " + std::to_string(version) + ", not 2", false);
    // The chunk walk is bounded by this length, not by the size of the file, so bytes after the
    // declared end are ignored.
    const std::uint64_t length = ReadU32(bytes, 8);
    if (length > bytes.size())
        return (error = "GLB: the header gives a length of " + std::to_string(length) + " bytes, the file has " +
                        std::to_string(bytes.size()),
                false);
    bool found = false;
    std::size_t at = 12;
    // Stops when no full chunk header is left. A declared length of 12 never enters the loop and
    // ends in the "no JSON chunk" error.
    for (int chunk = 0; at + 8 <= length; ++chunk) {
        const std::uint64_t size = ReadU32(bytes, at);
        const std::uint32_t type = ReadU32(bytes, at + 4);
        // The loop condition guarantees at + 8 <= length, so the subtraction cannot wrap. With a
        // length of 100, a chunk at 12 may hold up to 80 bytes.
        if (size > length - at - 8)
            return (error = "GLB: chunk " + std::to_string(chunk) + " of " + std::to_string(size) +
                            " bytes reaches past the end of the file",
                    false);
        std::string_view data = bytes.substr(at + 8, static_cast<std::size_t>(size));
        if (chunk == 0) {
            if (type != kJsonChunk) return (error = "GLB: the first chunk is not JSON", false);
            text = data;
            found = true;
        } else if (chunk == 1 && type == kBinChunk) {
            // Only the second chunk can be the binary one; other chunks are stepped over. `bin`
            // stays unset without it, which lets Buffer tell a missing chunk from an empty one.
            bin = data;
        }
        at += 8 + static_cast<std::size_t>(size);
    }
    if (!found) return (error = "GLB: no JSON chunk", false);
    return true;
}

// Standard base64 with padding; false on any other character.
bool DecodeBase64(std::string_view in, std::string& out) {
    auto digit = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    while (!in.empty() && in.back() == '=') in.remove_suffix(1);
    out.clear();
    out.reserve(in.size() * 3 / 4);
    // Collects six bits per character and emits three bytes after every fourth: "TWFu" is 19, 22,
    // 5 and 46, which pack into 0x4D616E, the bytes of "Man".
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : in) {
        int d = digit(c);
        if (d < 0) return false;
        bits = bits << 6 | static_cast<std::uint32_t>(d);
        if (++count == 4) {
            out += static_cast<char>(bits >> 16 & 0xFF);
            out += static_cast<char>(bits >> 8 & 0xFF);
            out += static_cast<char>(bits & 0xFF);
            bits = 0;
            count = 0;
        }
    }
    // One character left over holds 6 bits, too few for a byte. Two hold 12 bits and give one
    // byte: "TQ" is 19 and 16, packed as 1232, and 1232 >> 4 is 77, "M". Three hold 18 bits and
    // give two bytes, with the lowest 2 bits dropped.
    if (count == 1) return false;
    if (count == 2) out += static_cast<char>(bits >> 4 & 0xFF);
    if (count == 3) {
        out += static_cast<char>(bits >> 10 & 0xFF);
        out += static_cast<char>(bits >> 2 & 0xFF);
    }
    return true;
}

// "%20" and the like in a relative URI; false on a broken escape.
bool DecodePercent(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // Both hex digits must be there: "a%20" passes with i = 1, as 3 is less than 4, but "a%2"
        // fails.
        if (i + 2 >= in.size()) return false;
        int value = 0;
        for (std::size_t k = i + 1; k <= i + 2; ++k) {
            char c = in[k];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) return false;
            value = value * 16 + d;
        }
        out += static_cast<char>(value);
        // Steps over the two digits; the loop's own increment steps over the percent sign.
        i += 2;
    }
    return true;
}

// Builds the place names used in error messages, such as "nodes[4]".
std::string Item(const char* array, std::uint64_t index) { return std::string(array) + "[" + std::to_string(index) + "]"; }

// One accessor's elements, located and checked against its buffer view and buffer.
struct AccessorData {
    // Points into a string owned by GltfFile. Reading another buffer may grow the vector that
    // holds those strings and move a short one, so the elements must be copied out before the next
    // Accessor call.
    const char* bytes = nullptr;
    std::size_t count = 0;
    // Distance in bytes from the start of one element to the start of the next, gaps included.
    std::size_t stride = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;
};

// Accessor takes a null result as proof that the code is unknown. A type added here therefore
// needs a matching size in ComponentSize and a case in Component.
const char* ComponentName(int type) {
    switch (type) {
        case 5120: return "byte";
        case 5121: return "unsigned byte";
        case 5122: return "short";
        case 5123: return "unsigned short";
        case 5125: return "unsigned int";
        case 5126: return "float";
        default: return nullptr;
    }
}

// The default covers the two four-byte types, 5125 and 5126, so a code must have passed
// ComponentName before it comes here.
std::size_t ComponentSize(int type) {
    switch (type) {
        case 5120: case 5121: return 1;
        case 5122: case 5123: return 2;
        default: return 4;
    }
}

// Returns 0 for an unknown name, a count no real type has, so Accessor can treat a missing and a
// misspelt type alike.
int ComponentsOf(const std::string& type) {
    static const std::pair<const char*, int> kTypes[] = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4},
                                                         {"MAT2", 4},   {"MAT3", 9}, {"MAT4", 16}};
    for (const auto& [name, n] : kTypes)
        if (type == name) return n;
    return 0;
}

// The parsed file: every lookup checks what it finds and says where it went wrong.
class GltfFile {
public:
    // The binary chunk is held as a view and the error as a reference, so the file's bytes and the
    // caller's string must both outlive this object.
    GltfFile(json doc, std::optional<std::string_view> bin, std::filesystem::path folder, std::string& error)
        : doc_(std::move(doc)), bin_(bin), folder_(std::move(folder)), error_(error) {}

    // The result is always false, so that a check can end in `return Fail(...)`. Methods that
    // return a pointer call it and then return null themselves.
    bool Fail(const std::string& where, const std::string& what) {
        error_ = where + ": " + what;
        return false;
    }

    // The object at doc[array][index]; null (with the error set) when there is none.
    const json* Element(const char* array, std::uint64_t index, const std::string& from) {
        auto it = doc_.find(array);
        // The index is compared at its full 64 bits before the cast below, so a huge value from
        // the file is refused and not cut short.
        if (it == doc_.end() || !it->is_array() || index >= it->size()) {
            Fail(from, "there is no " + Item(array, index));
            return nullptr;
        }
        const json& e = (*it)[static_cast<std::size_t>(index)];
        if (!e.is_object()) {
            Fail(Item(array, index), "not an object");
            return nullptr;
        }
        return &e;
    }

    // A whole number at obj[key] >= 0: `fallback` when absent, an error when anything else.
    bool Index(const json& obj, const char* key, std::optional<std::uint64_t>& out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        // The JSON library stores a parsed whole number as unsigned only when it has no minus
        // sign, so -1, 3.0 and "3" all end in the error.
        if (it->is_number_unsigned()) {
            out = it->get<std::uint64_t>();
            return true;
        }
        return Fail(where + "." + key, "not a whole number of at least 0");
    }

    // Index succeeds without setting the value when the key is absent; here that case becomes an
    // error too.
    bool Required(const json& obj, const char* key, std::uint64_t& out, const std::string& where) {
        std::optional<std::uint64_t> v;
        if (!Index(obj, key, v, where)) return false;
        if (!v) return Fail(where, std::string("has no ") + key);
        out = *v;
        return true;
    }

    // An array of `n` numbers at obj[key]; untouched when absent.
    bool Numbers(const json& obj, const char* key, std::size_t n, float* out, const std::string& where) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_array() || it->size() != n)
            return Fail(where + "." + key, "not an array of " + std::to_string(n) + " numbers");
        for (std::size_t i = 0; i < n; ++i) {
            const json& v = (*it)[i];
            if (!v.is_number()) return Fail(where + "." + key, "not an array of " + std::to_string(n) + " numbers");
            double d = v.get<double>();
            // Converting a double beyond float's range is undefined, so it is tested first: 1e39
            // is a valid double but is refused.
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                return Fail(where + "." + key, "holds a number out of range");
            out[i] = static_cast<float>(d);
        }
        return true;
    }

    const json& doc() const { return doc_; }

    // The bytes of buffers[index], read once.
    const std::string* Buffer(std::uint64_t index, const std::string& from) {
        const json* b = Element("buffers", index, from);
        if (!b) return nullptr;
        // Element has already found this index in the JSON array, so the vector never grows past
        // the number of buffers the file lists. Entries stay unset until their bytes have been
        // read and checked, and a failed read leaves them so.
        if (buffers_.size() <= index) buffers_.resize(static_cast<std::size_t>(index) + 1);
        auto& slot = buffers_[static_cast<std::size_t>(index)];
        if (slot) return &*slot;
        const std::string where = Item("buffers", index);
        std::uint64_t byteLength = 0;
        if (!Required(*b, "byteLength", byteLength, where)) return nullptr;
        std::string data;
        auto uri = b->find("uri");
        if (uri == b->end()) {
            // A buffer without a uri stands for the GLB's binary chunk, which is copied so that
            // all buffers are owned in the same way.
            if (index != 0 || !bin_) {
                Fail(where, "has no uri, and only the first buffer of a .glb file may leave it out");
                return nullptr;
            }
            data.assign(bin_->data(), bin_->size());
        } else if (!uri->is_string()) {
            Fail(where + ".uri", "not a string");
            return nullptr;
        } else if (!Load(uri->get<std::string>(), where, data)) {
            return nullptr;
        }
        // Extra bytes are accepted, because a GLB's binary chunk may be padded and so be a little
        // longer than byteLength.
        if (data.size() < byteLength) {
            Fail(where, "holds " + std::to_string(data.size()) + " bytes, fewer than its byteLength of " +
                            std::to_string(byteLength));
            return nullptr;
        }
        // This test comes before every addition to loadedBytes_, so the total never passes the
        // limit and the subtraction cannot wrap. With 200 MiB loaded, another 56 MiB still fits.
        if (data.size() > kMaxGltfBytes - loadedBytes_) {
            Fail(where, "the buffers together are larger than " + ByteSize(kMaxGltfBytes));
            return nullptr;
        }
        loadedBytes_ += data.size();
        slot = std::move(data);
        return &*slot;
    }

    // accessors[index], checked to lie inside its buffer view and buffer.
    bool Accessor(std::uint64_t index, const std::string& from, AccessorData& out) {
        // Follows the chain from accessor to buffer view to buffer and checks each link before
        // relying on it. `out` is filled only after the whole range is known to fit, so a failure
        // leaves it as it was.
        const json* a = Element("accessors", index, from);
        if (!a) return false;
        const std::string where = Item("accessors", index);
        if (a->contains("sparse")) return Fail(where, "sparse accessors are not read");
        std::uint64_t componentType = 0, count = 0, viewIndex = 0;
        std::optional<std::uint64_t> offset;
        if (!Required(*a, "componentType", componentType, where) || !Required(*a, "count", count, where) ||
            !Index(*a, "byteOffset", offset, where))
            return false;
        // The upper bound comes first so that the cast to int cannot change the value into one
        // that looks valid.
        if (componentType > 0xFFFF || !ComponentName(static_cast<int>(componentType)))
            return Fail(where + ".componentType", std::to_string(componentType) + " is not a glTF component type");
        auto type = a->find("type");
        const int components = type != a->end() && type->is_string() ? ComponentsOf(type->get<std::string>()) : 0;
        if (components == 0) return Fail(where + ".type", "not one of SCALAR, VEC2, VEC3, VEC4, MAT2, MAT3, MAT4");
        bool normalized = false;
        if (auto n = a->find("normalized"); n != a->end()) {
            if (!n->is_boolean()) return Fail(where + ".normalized", "not true or false");
            normalized = n->get<bool>();
        }
        // The range check below computes count - 1, which would wrap for 0.
        if (count == 0) return Fail(where + ".count", "must be at least 1");
        if (!a->contains("bufferView")) return Fail(where, "has no bufferView (accessors filled with zeros are not read)");
        if (!Required(*a, "bufferView", viewIndex, where)) return false;

        const json* v = Element("bufferViews", viewIndex, where + ".bufferView");
        if (!v) return false;
        const std::string viewWhere = Item("bufferViews", viewIndex);
        std::uint64_t bufferIndex = 0, viewLength = 0;
        std::optional<std::uint64_t> viewOffset, viewStride;
        if (!Required(*v, "buffer", bufferIndex, viewWhere) || !Required(*v, "byteLength", viewLength, viewWhere) ||
            !Index(*v, "byteOffset", viewOffset, viewWhere) || !Index(*v, "byteStride", viewStride, viewWhere))
            return false;
        if (viewStride && (*viewStride < 4 || *viewStride > 252 || *viewStride % 4 != 0))
            return Fail(viewWhere + ".byteStride", "must be a multiple of 4 from 4 to 252");
        const std::string* buffer = Buffer(bufferIndex, viewWhere + ".buffer");
        if (!buffer) return false;
        const std::uint64_t viewStart = viewOffset.value_or(0);
        // The order of the tests matters: the subtraction is valid only once viewStart is known to
        // lie within the buffer.
        if (viewStart > buffer->size() || viewLength > buffer->size() - viewStart)
            return Fail(viewWhere, "reaches byte " + std::to_string(viewStart + viewLength) + " of " +
                                       Item("buffers", bufferIndex) + ", which has " + std::to_string(buffer->size()));

        // A VEC3 of floats takes 4 * 3 = 12 bytes, which is also the stride when the view gives
        // none. With a stride of 32, three of them need 2 * 32 + 12 = 76 bytes, as no gap has to
        // follow the last one.
        const std::uint64_t element = ComponentSize(static_cast<int>(componentType)) * static_cast<std::uint64_t>(components);
        const std::uint64_t stride = viewStride.value_or(element);
        const std::uint64_t start = offset.value_or(0);
        // count <= viewLength keeps the product below from overflowing.
        if (count > viewLength || start > viewLength || (count - 1) * stride + element > viewLength - start)
            return Fail(where, std::to_string(count) + " elements from byte " + std::to_string(start) +
                                   " reach past the end of " + viewWhere + ", which has " + std::to_string(viewLength));
        out.bytes = buffer->data() + viewStart + start;
        out.count = static_cast<std::size_t>(count);
        out.stride = static_cast<std::size_t>(stride);
        out.componentType = static_cast<int>(componentType);
        out.components = components;
        out.normalized = normalized;
        return true;
    }

private:
    bool Load(const std::string& uri, const std::string& where, std::string& out) {
        if (uri.rfind("data:", 0) == 0) {
            // The payload starts after the first comma. Any media type may stand before ";base64",
            // since only the encoding matters here.
            auto comma = uri.find(',');
            if (comma == std::string::npos || !std::string_view(uri).substr(0, comma).ends_with(";base64"))
                return Fail(where + ".uri", "a data: URI that is not base64");
            if (!DecodeBase64(std::string_view(uri).substr(comma + 1), out))
                return Fail(where + ".uri", "its base64 data holds a character that is not base64");
            return true;
        }
        std::string path;
        // Escapes are decoded before the path is checked, so that "%2Fdata.bin" is judged as
        // "/data.bin" and refused like any absolute path.
        if (!DecodePercent(uri, path)) return Fail(where + ".uri", "a broken %-escape");
        const auto slash = path.find('/');
        // A colon ahead of the first slash marks a scheme such as "http:" or a drive letter and is
        // refused. In "parts/a:b.bin" it comes after the slash and is part of a file name.
        const auto colon = path.find(':');
        if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos ||
            (colon != std::string::npos && (slash == std::string::npos || colon < slash)))
            return Fail(where + ".uri", "'" + uri + "' is not a file beside the glTF file (nor a data: URI)");
        const std::filesystem::path file = folder_ / path;
        std::string why;
        if (!ResolvesInside(folder_, file, why)) return Fail(where + ".uri", "'" + uri + "': " + why);
        switch (ReadRegularFile(file, kMaxGltfBytes, out, why)) {
            case FileRead::Read: return true;
            case FileRead::Missing: return Fail(where + ".uri", "'" + uri + "': no such file");
            case FileRead::Failed: break;
        }
        return Fail(where + ".uri", "'" + uri + "' cannot be read (" + why + ")");
    }

    json doc_;
    std::optional<std::string_view> bin_;
    std::filesystem::path folder_;
    std::string& error_;
    // Runs parallel to the JSON's buffers array. Accessor data points into these strings, so they
    // stay here as long as the loader works.
    std::vector<std::optional<std::string>> buffers_;
    std::size_t loadedBytes_ = 0;
};

// One component as a float, as glTF reads it: normalised integers to 0..1 (or -1..1).
float Component(const char* p, int type, bool normalized) {
    switch (type) {
        case 5126: {
            float v;
            // Accessor offsets are not checked for alignment, so the bytes are copied and not read
            // through a float pointer. The wider integer cases below do the same.
            std::memcpy(&v, p, 4);
            return v;
        }
        case 5121: {
            auto v = static_cast<unsigned char>(*p);
            return normalized ? v / 255.0f : v;
        }
        case 5120: {
            auto v = static_cast<signed char>(*p);
            // The signed range reaches one step further below zero: -128 / 127 is about -1.008 and
            // is clamped to -1. Shorts need the same clamp for -32768.
            return normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case 5123: {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0f : v;
        }
        case 5122: {
            std::int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0f, -1.0f) : v;
        }
        default: {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return static_cast<float>(v);
        }
    }
}

// Reads a vertex attribute: `components` per element, float, or normalised unsigned
// bytes and shorts where `allowNormalized`.
bool Attribute(GltfFile& gltf, const json& attributes, const char* name, int components, bool allowNormalized,
               const std::string& where, std::vector<float>& out) {
    auto it = attributes.find(name);
    // An absent attribute counts as success and leaves `out` empty, which is how AddPrimitive
    // knows that normals or texture coordinates were not given.
    if (it == attributes.end()) return true;
    const std::string at = where + ".attributes." + name;
    if (!it->is_number_unsigned()) return gltf.Fail(at, "not an accessor index");
    AccessorData a;
    if (!gltf.Accessor(it->get<std::uint64_t>(), at, a)) return false;
    // Integers must be both allowed by the caller and marked as normalized; plain integer
    // positions or coordinates are refused.
    const bool typeOk = a.componentType == 5126 ||
                        (allowNormalized && a.normalized && (a.componentType == 5121 || a.componentType == 5123));
    if (!typeOk)
        return gltf.Fail(at, std::string("accessor of ") + (a.normalized ? "normalized " : "") +
                                 ComponentName(a.componentType) + "s; " + name + " takes float" +
                                 (allowNormalized ? ", or normalized unsigned byte or short" : ""));
    if (a.components != components)
        return gltf.Fail(at, "accessor of " + std::to_string(a.components) + " components per element; " + name +
                                 " takes " + std::to_string(components));
    const std::size_t size = ComponentSize(a.componentType);
    out.resize(a.count * static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < components; ++c) {
            // The output is packed whatever the stride in the file. For a VEC3 of floats,
            // component 1 of element 2 is read at byte 2 * stride + 4 and stored at out[7].
            float v = Component(a.bytes + i * a.stride + static_cast<std::size_t>(c) * size, a.componentType, a.normalized);
            // A float accessor can hold NaN or infinity, which would spread through the transforms
            // and normals computed later.
            if (!std::isfinite(v)) return gltf.Fail(at, "element " + std::to_string(i) + " is not a finite number");
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = v;
        }
    return true;
}

// Widens all three index types to 32 bits. It does not know the vertex count, so the caller must
// compare the indices with it before using them.
bool Indices(GltfFile& gltf, std::uint64_t index, const std::string& where, std::vector<std::uint32_t>& out) {
    AccessorData a;
    if (!gltf.Accessor(index, where, a)) return false;
    if (a.components != 1 || a.normalized || (a.componentType != 5121 && a.componentType != 5123 && a.componentType != 5125))
        return gltf.Fail(where, std::string("accessor of ") + (a.normalized ? "normalized " : "") +
                                    ComponentName(a.componentType) + (a.components != 1 ? " vectors" : "s") +
                                    "; indices take single unsigned bytes, shorts or ints");
    out.resize(a.count);
    for (std::size_t i = 0; i < a.count; ++i) {
        const char* p = a.bytes + i * a.stride;
        if (a.componentType == 5121) {
            out[i] = static_cast<unsigned char>(*p);
        } else if (a.componentType == 5123) {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            out[i] = v;
        } else {
            std::memcpy(&out[i], p, 4);
        }
    }
    return true;
}

bool AddPrimitive(GltfFile& gltf, const json& prim, const std::string& where, const Mat4& transform, MeshData& out) {
    if (!prim.is_object()) return gltf.Fail(where, "not an object");
    std::optional<std::uint64_t> mode, indexAccessor;
    if (!gltf.Index(prim, "mode", mode, where) || !gltf.Index(prim, "indices", indexAccessor, where)) return false;
    if (mode && *mode > 6) return gltf.Fail(where + ".mode", std::to_string(*mode) + " is not a glTF primitive mode");
    // A missing mode means triangles, which is mode 4. The other valid modes return success, so
    // the rest of the mesh still loads.
    if (mode && *mode != 4) return true;  // points, lines and strips: nothing to collide with or fill
    auto attributes = prim.find("attributes");
    if (attributes == prim.end() || !attributes->is_object()) return gltf.Fail(where, "has no attributes object");
    // Without positions there is nothing to place, so the primitive is skipped and not reported as
    // an error.
    if (!attributes->contains("POSITION")) return true;
    std::vector<float> p, n, uv;
    if (!Attribute(gltf, *attributes, "POSITION", 3, false, where, p) ||
        !Attribute(gltf, *attributes, "NORMAL", 3, false, where, n) ||
        !Attribute(gltf, *attributes, "TEXCOORD_0", 2, true, where, uv))
        return false;
    const std::size_t count = p.size() / 3;
    if (!n.empty() && n.size() != p.size()) return gltf.Fail(where, "NORMAL and POSITION differ in count");
    if (!uv.empty() && uv.size() / 2 != count) return gltf.Fail(where, "TEXCOORD_0 and POSITION differ in count");
    std::vector<std::uint32_t> indices;
    if (indexAccessor) {
        if (!Indices(gltf, *indexAccessor, where + ".indices", indices)) return false;
    } else {
        // Without an index accessor every three vertices in a row form a triangle. Writing out 0,
        // 1, 2 and so on lets both kinds share the code below.
        indices.resize(count);
        for (std::size_t i = 0; i < count; ++i) indices[i] = static_cast<std::uint32_t>(i);
    }
    if (indices.size() % 3 != 0)
        return gltf.Fail(where, std::to_string(indices.size()) + " indices, not a multiple of 3 for a triangle list");
    // All indices are checked before anything is appended, because they later address the output's
    // positions and normals directly.
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= count)
            return gltf.Fail(where + ".indices", "index " + std::to_string(indices[i]) + " (element " +
                                                     std::to_string(i) + ") is past the " + std::to_string(count) +
                                                     " vertices");

    // The limit covers the whole mesh, not one primitive. Every earlier primitive passed this same
    // test, so neither subtraction can wrap, and vertex numbers stay well within 32 bits.
    if (count > kMaxVertices - out.positions.size() || indices.size() > 3 * kMaxVertices - out.indices.size())
        return gltf.Fail(where, "the mesh would hold more than " + std::to_string(kMaxVertices) + " vertices");
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale. With
    // a scale of (2, 1, 1), the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A primitive's indices count from its own first vertex: with 100 vertices already stored, its
    // index 5 becomes 105.
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    for (std::size_t i = 0; i < count; ++i) {
        Vec3 pos = Vec3(transform * Vec4(p[i * 3], p[i * 3 + 1], p[i * 3 + 2], 1));
        // Finite inputs can still overflow when multiplied by a very large node scale.
        if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z))
            return gltf.Fail(where, "vertex " + std::to_string(i) + " lands out of range once its node is placed");
        out.positions.push_back(Vec3(-pos.x, pos.y, pos.z));
        // Stays zero when the file gives no normals, as the face normals are later added on top of
        // it.
        Vec3 normal(0.0f);
        if (!n.empty()) {
            normal = normalMatrix * Vec3(n[i * 3], n[i * 3 + 1], n[i * 3 + 2]);
            float len = glm::length(normal);
            // A zero or non-finite length, for instance from a node scaled to 0, cannot be divided
            // by, so the normal falls back to straight up.
            normal = len > 0 && std::isfinite(len) ? normal / len : Vec3(0, 1, 0);
            normal.x = -normal.x;
        }
        out.normals.push_back(normal);
        // Turns v over, so 0.25 becomes 0.75. An entry is added even without coordinates, which
        // keeps positions, normals and uvs equal in length.
        out.uvs.push_back(uv.empty() ? Vec2(0, 0) : Vec2(uv[i * 2], 1 - uv[i * 2 + 1]));
    }
    // Mirroring turns the winding; swap two corners of each triangle to turn it back.
    const std::size_t firstIndex = out.indices.size();
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        out.indices.push_back(base + indices[t]);
        out.indices.push_back(base + indices[t + 2]);
        out.indices.push_back(base + indices[t + 1]);
    }
    if (n.empty()) {
        // Face normals, summed at shared corners.
        for (std::size_t t = firstIndex; t + 2 < out.indices.size(); t += 3) {
            std::uint32_t a = out.indices[t], b = out.indices[t + 1], c = out.indices[t + 2];
            // Positions are already mirrored and corners already swapped, so this normal needs no
            // sign change of its own. Its length is twice the triangle's area, so larger faces
            // weigh more: legs of 2 and 3 at a right angle give 6.
            Vec3 face = glm::cross(out.positions[b] - out.positions[a], out.positions[c] - out.positions[a]);
            out.normals[a] += face;
            out.normals[b] += face;
            out.normals[c] += face;
        }
        // Starts at this primitive's first vertex, leaving earlier normals alone. A vertex that no
        // triangle uses still has a zero sum and gets the upward normal.
        for (std::size_t i = base; i < out.normals.size(); ++i) {
            float len = glm::length(out.normals[i]);
            out.normals[i] = len > 0 && std::isfinite(len) ? out.normals[i] / len : Vec3(0, 1, 0);
        }
    }
    return true;
}

bool NodeMatrix(GltfFile& gltf, const json& node, const std::string& where, Mat4& out) {
    // A matrix takes precedence over translation, rotation and scale. Testing for the key first
    // matters, because Numbers leaves `m` unset when it is absent.
    if (node.contains("matrix")) {
        float m[16];
        if (!gltf.Numbers(node, "matrix", 16, m, where)) return false;
        // The file lists the matrix column by column, and glm's first subscript is the column too:
        // m[12], m[13] and m[14] hold the translation and land in out[3].
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) out[c][r] = m[c * 4 + r];
        return true;
    }
    // The defaults form the identity, so a node may give any subset of the three.
    float t[3] = {0, 0, 0}, s[3] = {1, 1, 1}, q[4] = {0, 0, 0, 1};
    if (!gltf.Numbers(node, "translation", 3, t, where) || !gltf.Numbers(node, "rotation", 4, q, where) ||
        !gltf.Numbers(node, "scale", 3, s, where))
        return false;
    // The file stores a quaternion as x, y, z, w, while the constructor here takes w first.
    out = TRS(Vec3(t[0], t[1], t[2]), Quat(q[3], q[0], q[1], q[2]), Vec3(s[0], s[1], s[2]));
    return true;
}

// The indices in doc[key] of `obj`: an array of whole numbers, or nothing.
bool IndexList(GltfFile& gltf, const json& obj, const char* key, const std::string& where,
               std::vector<std::uint64_t>& out) {
    // Callers reuse one vector for many nodes, so an absent key must leave it empty and not
    // holding the last node's children.
    out.clear();
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_array()) return gltf.Fail(where + "." + key, "not an array of indices");
    for (const json& v : *it) {
        if (!v.is_number_unsigned()) return gltf.Fail(where + "." + key, "not an array of indices");
        out.push_back(v.get<std::uint64_t>());
    }
    return true;
}

bool CollectMeshes(GltfFile& gltf, MeshData& mesh) {
    const json& doc = gltf.doc();
    auto nodesIt = doc.find("nodes");
    const std::size_t nodeCount = nodesIt != doc.end() && nodesIt->is_array() ? nodesIt->size() : 0;
    if (nodesIt != doc.end() && !nodesIt->is_array()) return gltf.Fail("nodes", "not an array");

    std::vector<std::uint64_t> roots;
    std::optional<std::uint64_t> scene;
    if (!gltf.Index(doc, "scene", scene, "the file")) return false;
    auto scenes = doc.find("scenes");
    if (scene || (scenes != doc.end() && scenes->is_array() && !scenes->empty())) {
        // A file that lists scenes but names none to show gets the first one.
        const std::uint64_t index = scene.value_or(0);
        const json* s = gltf.Element("scenes", index, "scene");
        if (!s || !IndexList(gltf, *s, "nodes", Item("scenes", index), roots)) return false;
    } else {
        // With no scenes, the roots are the nodes that no other node lists as a child: for 0 -> 1
        // -> 2 that is only 0. Nodes that form a closed loop have no root and are never visited.
        std::vector<bool> isChild(nodeCount, false);
        std::vector<std::uint64_t> children;
        for (std::size_t i = 0; i < nodeCount; ++i) {
            const json& node = (*nodesIt)[i];
            if (!node.is_object()) return gltf.Fail(Item("nodes", i), "not an object");
            if (!IndexList(gltf, node, "children", Item("nodes", i), children)) return false;
            for (std::uint64_t c : children)
                if (c < nodeCount) isChild[static_cast<std::size_t>(c)] = true;
        }
        for (std::size_t i = 0; i < nodeCount; ++i)
            if (!isChild[i]) roots.push_back(i);
    }

    // Depth first with a stack of its own: a deep node tree in a file cannot overflow ours.
    std::vector<bool> visited(nodeCount, false);
    // Each entry holds a node still to visit and the combined matrix of its ancestors, which is
    // the identity for a root.
    std::vector<std::pair<std::uint64_t, Mat4>> todo;
    // Pushed in reverse, so that popping from the back visits the nodes in file order.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) todo.emplace_back(*it, Mat4(1.0f));
    std::vector<std::uint64_t> children;
    while (!todo.empty()) {
        // `auto` copies the entry, which must happen before pop_back destroys it.
        auto [index, parent] = todo.back();
        todo.pop_back();
        const json* node = gltf.Element("nodes", index, "the node tree");
        if (!node) return false;
        const std::string where = Item("nodes", index);
        // A node may have only one parent, and this test also ends the walk when children form a
        // loop. The index is known to be in range, because Element has just found it.
        if (visited[static_cast<std::size_t>(index)]) return gltf.Fail(where, "appears twice in the node tree");
        visited[static_cast<std::size_t>(index)] = true;
        Mat4 local(1.0f);
        if (!NodeMatrix(gltf, *node, where, local)) return false;
        // The parent stands on the left, so a vertex goes through the node's own transform first
        // and then through its ancestors'.
        const Mat4 m = parent * local;
        std::optional<std::uint64_t> meshIndex;
        if (!gltf.Index(*node, "mesh", meshIndex, where)) return false;
        if (meshIndex) {
            const json* gltfMesh = gltf.Element("meshes", *meshIndex, where + ".mesh");
            if (!gltfMesh) return false;
            const std::string meshWhere = Item("meshes", *meshIndex);
            auto prims = gltfMesh->find("primitives");
            if (prims == gltfMesh->end() || !prims->is_array()) return gltf.Fail(meshWhere, "has no primitives array");
            // A mesh used by several nodes is added once for each, with that node's matrix baked
            // into its vertices.
            for (std::size_t i = 0; i < prims->size(); ++i)
                if (!AddPrimitive(gltf, (*prims)[i], meshWhere + "." + Item("primitives", i), m, mesh)) return false;
        }
        if (!IndexList(gltf, *node, "children", where, children)) return false;
        for (auto it = children.rbegin(); it != children.rend(); ++it) todo.emplace_back(*it, m);
    }
    return true;
}

}  // namespace

// `text` and `bin` are views into `bytes`, which must stay valid during the call. The returned
// mesh owns its data and does not refer to them.
std::optional<MeshData> ReadGltfMesh(std::string_view bytes, const std::filesystem::path& folder, std::string& error) {
    std::string_view text = bytes;
    std::optional<std::string_view> bin;
    // The contents decide the format, not a file extension: without the GLB magic, all the bytes
    // are parsed as JSON.
    if (bytes.size() >= 4 && ReadU32(bytes, 0) == kGlbMagic && !SplitGlb(bytes, text, bin, error)) return std::nullopt;
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {  // parse_error, and out_of_range for a number too large
        std::string what = e.what();
        // Cuts the library's tag from the front of its message, so
        // "[json.exception.parse_error.101] parse error at ..." becomes "parse error at ...".
        if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what.erase(0, close + 2);
        error = "not glTF: the JSON does not parse (" + what + ")";
        return std::nullopt;
    }
    if (!doc.is_object()) return (error = "not glTF: the JSON is not an object", std::nullopt);
    MeshData mesh;
    try {
        const json* version = nullptr;
        if (auto asset = doc.find("asset"); asset != doc.end() && asset->is_object())
            if (auto v = asset->find("version"); v != asset->end() && v->is_string()) version = &*v;
        if (!version) return (error = "not glTF: asset.version is missing", std::nullopt);
        // The dot is part of the test: "2.0" and "2.1" pass, "20" does not. `version` points into
        // `doc`, so it must be used before the document is moved into the loader.
        if (const std::string v = version->get<std::string>(); v.rfind("2.", 0) != 0)
            return (error = "asset.version is \"" + v + "\"; only glTF 2.x is read", std::nullopt);
        GltfFile gltf(std::move(doc), bin, folder, error);
        if (!CollectMeshes(gltf, mesh)) return std::nullopt;
    } catch (const json::exception& e) {  // every lookup checks its types; this is the last guard
        error = std::string("malformed glTF (") + e.what() + ")";
        return std::nullopt;
    }
    // A file with only points or lines, or with no nodes, gets this far without an error, so the
    // empty result is reported here.
    if (mesh.empty()) return (error = "holds no triangles", std::nullopt);
    return mesh;
}

std::optional<MeshData> LoadGltfMesh(const std::filesystem::path& file, std::string& error) {
    std::string bytes, why;
    switch (ReadRegularFile(file, kMaxGltfBytes, bytes, why)) {
        case FileRead::Read: break;
        case FileRead::Missing: error = "no such file"; return std::nullopt;
        case FileRead::Failed: error = "cannot be read (" + why + ")"; return std::nullopt;
    }
    // A bare file name has no parent path, so "." stands in and the buffers beside it are looked
    // up in the working directory.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    return ReadGltfMesh(bytes, folder, error);
}

}  // namespace engine
