/*
 * Reads, writes and describes the mesh renderer's scene-file fields. Read turns a JSON value into
 * a MeshSource by trying null, then the built-in shape names, then a glTF path, and MeshJson makes
 * the reverse choice for Write. Describe binds the component's field names to its members.
 */
#include "platform/media/mesh_renderer.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "platform/media/media_codecs.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine::codec {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, so each character goes in as an unsigned char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// Assigns `out` only on success, so a refused value leaves the old mesh in place.
bool Codec<MeshSource>::Read(const Json& v, MeshSource& out, FieldReadContext& c, FieldError& e) {
    if (v.is_null()) {
        out = MeshSource::Primitive(PrimitiveMesh::None);
        return true;
    }
    std::string text;
    if (!ReadString(v, text, e)) {
        e.message = "expected " + name() + ", got " + DescribeJson(v);
        return false;
    }
    const std::string lower = Lower(text);
    const auto names = EnumNames(PrimitiveMesh{});
    for (std::size_t i = 1; i + 1 < names.size(); ++i) {  // "none" and "file" are not written as names
        if (lower == names[i]) {
            // The position in the name list doubles as the enum value, so both must keep one
            // order: "Sphere" matches index 2, PrimitiveMesh::Sphere.
            out = MeshSource::Primitive(static_cast<PrimitiveMesh>(i));
            return true;
        }
    }
    // The extension is tested in lower case, but the path keeps its own spelling: "Tree.GLB"
    // passes and is stored as written.
    if (!EndsWith(lower, ".gltf") && !EndsWith(lower, ".glb")) {
        e.message = "expected " + name() + ", got \"" + text + "\"";
        return false;
    }
    if (!c.CheckAssetPath(text, e)) return false;
    out = MeshSource::FromFile(std::move(text));
    return true;
}

static Json MeshJson(const MeshSource& v) {
    if (v.primitive == PrimitiveMesh::None) return nullptr;
    if (v.isFile()) return v.file.path;
    return EnumNames(PrimitiveMesh{})[static_cast<std::size_t>(v.primitive)];
}

void Codec<MeshSource>::Write(const MeshSource& v, FieldWriteContext&, Json& out) { out = MeshJson(v); }

}  // namespace engine::codec

namespace engine {

SPROUT_REGISTER_TYPE(MeshRenderer, Component, "MeshRenderer");

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& type) {
    type.Field("mesh", &MeshRenderer::mesh)
        .Field("color", &MeshRenderer::color)
        .Field("texture", &MeshRenderer::texture)
        .Field("material", &MeshRenderer::material);
}

}  // namespace engine
