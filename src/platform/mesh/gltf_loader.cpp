#include "platform/mesh/gltf_loader.hpp"

#include <algorithm>
#include <cstring>
#include <functional>

#include <tiny_gltf.h>

#include "platform/core/regular_file.hpp"

namespace engine {

namespace {

// Pictures are left to the renderer's material; skip decoding them.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

// Reads an accessor's elements as floats (normalised integers scaled to 0..1), checking
// every offset against its buffer.
class AccessorReader {
public:
    AccessorReader(const tinygltf::Model& model, std::string& error) : model_(model), error_(error) {}

    bool Floats(int index, int components, std::vector<float>& out, const char* what) {
        const tinygltf::Accessor* a = Check(index, what);
        if (!a) return false;
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a->type)) != components)
            return Fail(std::string(what) + " has " + std::to_string(a->type) + " components per element, expected " +
                        std::to_string(components));
        out.resize(a->count * static_cast<std::size_t>(components));
        return Each(
            *a,
            [&](const unsigned char* p, std::size_t i) {
                for (int c = 0; c < components; ++c) {
                    float v = 0;
                    switch (a->componentType) {
                        case TINYGLTF_COMPONENT_TYPE_FLOAT:
                            std::memcpy(&v, p + c * 4, 4);
                            break;
                        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                            v = p[c] / 255.0f;
                            break;
                        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                            std::uint16_t s;
                            std::memcpy(&s, p + c * 2, 2);
                            v = s / 65535.0f;
                            break;
                        }
                        default:
                            return false;
                    }
                    out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = v;
                }
                return true;
            },
            what);
    }

    bool Indices(int index, std::vector<std::uint32_t>& out) {
        const tinygltf::Accessor* a = Check(index, "indices");
        if (!a) return false;
        out.resize(a->count);
        return Each(
            *a,
            [&](const unsigned char* p, std::size_t i) {
                switch (a->componentType) {
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                        out[i] = p[0];
                        return true;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        std::uint16_t s;
                        std::memcpy(&s, p, 2);
                        out[i] = s;
                        return true;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
                        std::memcpy(&out[i], p, 4);
                        return true;
                    default:
                        return false;
                }
            },
            "indices");
    }

private:
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    const tinygltf::Accessor* Check(int index, const char* what) {
        if (index < 0 || static_cast<std::size_t>(index) >= model_.accessors.size()) {
            Fail(std::string(what) + " names accessor " + std::to_string(index) + ", which does not exist");
            return nullptr;
        }
        const tinygltf::Accessor& a = model_.accessors[static_cast<std::size_t>(index)];
        if (a.sparse.isSparse) {
            Fail(std::string(what) + ": sparse accessors are not supported");
            return nullptr;
        }
        return &a;
    }

    template <class F>
    bool Each(const tinygltf::Accessor& a, F&& f, const char* what) {
        if (a.count == 0) return true;
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model_.bufferViews.size())
            return Fail(std::string(what) + ": accessor has no valid buffer view");
        const tinygltf::BufferView& view = model_.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model_.buffers.size())
            return Fail(std::string(what) + ": buffer view names no valid buffer");
        const auto& data = model_.buffers[static_cast<std::size_t>(view.buffer)].data;
        int stride = a.ByteStride(view);
        int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)) *
                   tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        if (stride <= 0 || size <= 0) return Fail(std::string(what) + ": accessor has an unknown element type");
        std::size_t start = view.byteOffset + a.byteOffset;
        std::size_t last = start + (a.count - 1) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(size);
        if (a.count > data.size() || last > data.size() || last > view.byteOffset + view.byteLength || last < start)
            return Fail(std::string(what) + ": accessor reaches past the end of its buffer");
        for (std::size_t i = 0; i < a.count; ++i)
            if (!f(data.data() + start + i * static_cast<std::size_t>(stride), i))
                return Fail(std::string(what) + ": unsupported component type " + std::to_string(a.componentType));
        return true;
    }

    const tinygltf::Model& model_;
    std::string& error_;
};

Mat4 NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        Mat4 m(1.0f);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(node.matrix[static_cast<std::size_t>(c * 4 + r)]);
        return m;
    }
    Vec3 t(0.0f), s(1.0f);
    Quat q = QuatIdentity();
    if (node.translation.size() == 3) t = Vec3(node.translation[0], node.translation[1], node.translation[2]);
    if (node.scale.size() == 3) s = Vec3(node.scale[0], node.scale[1], node.scale[2]);
    if (node.rotation.size() == 4)
        q = Quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                 static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
    return TRS(t, q, s);
}

bool AddPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& prim, const Mat4& transform, MeshData& out,
                  std::string& error) {
    if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) return true;  // points and lines: nothing to fill
    auto position = prim.attributes.find("POSITION");
    if (position == prim.attributes.end()) return true;
    AccessorReader reader(model, error);
    std::vector<float> p, n, uv;
    if (!reader.Floats(position->second, 3, p, "POSITION")) return false;
    if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end())
        if (!reader.Floats(it->second, 3, n, "NORMAL")) return false;
    if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end())
        if (!reader.Floats(it->second, 2, uv, "TEXCOORD_0")) return false;
    const std::size_t count = p.size() / 3;
    if (!n.empty() && n.size() != p.size()) return (error = "NORMAL and POSITION differ in count", false);
    if (!uv.empty() && uv.size() / 2 != count) return (error = "TEXCOORD_0 and POSITION differ in count", false);
    std::vector<std::uint32_t> indices;
    if (prim.indices >= 0) {
        if (!reader.Indices(prim.indices, indices)) return false;
    } else {
        indices.resize(count);
        for (std::size_t i = 0; i < count; ++i) indices[i] = static_cast<std::uint32_t>(i);
    }
    if (indices.size() % 3 != 0) return (error = "a triangle list whose index count is not a multiple of 3", false);
    for (std::uint32_t i : indices)
        if (i >= count)
            return (error = "index " + std::to_string(i) + " is past the " + std::to_string(count) + " vertices",
                    false);

    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    for (std::size_t i = 0; i < count; ++i) {
        Vec3 pos = Vec3(transform * Vec4(p[i * 3], p[i * 3 + 1], p[i * 3 + 2], 1));
        out.positions.push_back(Vec3(-pos.x, pos.y, pos.z));
        Vec3 normal(0.0f);
        if (!n.empty()) {
            normal = normalMatrix * Vec3(n[i * 3], n[i * 3 + 1], n[i * 3 + 2]);
            float len = glm::length(normal);
            normal = len > 0 ? normal / len : Vec3(0, 1, 0);
            normal.x = -normal.x;
        }
        out.normals.push_back(normal);
        out.uvs.push_back(uv.empty() ? Vec2(0, 0) : Vec2(uv[i * 2], 1 - uv[i * 2 + 1]));
    }
    // Mirroring turns the winding; swap two corners of each triangle to turn it back.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        out.indices.push_back(base + indices[t]);
        out.indices.push_back(base + indices[t + 2]);
        out.indices.push_back(base + indices[t + 1]);
    }
    if (n.empty()) {
        // Face normals, summed at shared corners.
        for (std::size_t t = out.indices.size() - indices.size(); t + 2 < out.indices.size(); t += 3) {
            std::uint32_t a = out.indices[t], b = out.indices[t + 1], c = out.indices[t + 2];
            Vec3 face = glm::cross(out.positions[b] - out.positions[a], out.positions[c] - out.positions[a]);
            out.normals[a] += face;
            out.normals[b] += face;
            out.normals[c] += face;
        }
        for (std::size_t i = base; i < out.normals.size(); ++i) {
            float len = glm::length(out.normals[i]);
            out.normals[i] = len > 0 ? out.normals[i] / len : Vec3(0, 1, 0);
        }
    }
    return true;
}

constexpr std::size_t kMaxGltfBytes = 256u << 20;

bool BufferFileExists(const std::string& file, void* folder) {
    std::string ignored;
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) &&
           ResolvesInside(*static_cast<const std::filesystem::path*>(folder), file, ignored);
}

// No "~" or "$VARIABLE" expansion: a URI names a file beside the glTF file.
std::string KeepPath(const std::string& path, void*) { return path; }

bool ReadBufferFile(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* folder) {
    std::string why, bytes;
    if (!ResolvesInside(*static_cast<const std::filesystem::path*>(folder), file, why) ||
        ReadRegularFile(file, kMaxGltfBytes, bytes, why) != FileRead::Read) {
        if (err) *err += file + ": " + why;
        return false;
    }
    out->assign(bytes.begin(), bytes.end());
    return true;
}

bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed";
    return false;
}

}  // namespace

std::optional<MeshData> LoadGltfMesh(const std::filesystem::path& file, std::string& error) {
    std::string bytes, why;
    switch (ReadRegularFile(file, kMaxGltfBytes, bytes, why)) {
        case FileRead::Read: break;
        case FileRead::Missing: error = "no such file"; return std::nullopt;
        case FileRead::Failed: error = "cannot be read (" + why + ")"; return std::nullopt;
    }
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(SkipImage, nullptr);
    // Buffers in files of their own are read the same way, from the glTF file's folder only.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    loader.SetFsCallbacks({BufferFileExists, KeepPath, ReadBufferFile, RefuseWrite,
                           const_cast<std::filesystem::path*>(&folder)});
    tinygltf::Model model;
    std::string err, warn;
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto size = static_cast<unsigned int>(bytes.size());
    bool ok = ext == ".glb"
                  ? loader.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                                size, folder.string())
                  : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(), size, folder.string());
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        std::replace(err.begin(), err.end(), '\n', ' ');
        error = "not a glTF 2.0 file that can be read" + (err.empty() ? std::string() : " (" + err + ")");
        return std::nullopt;
    }

    MeshData mesh;
    std::vector<int> roots;
    if (model.defaultScene >= 0 && static_cast<std::size_t>(model.defaultScene) < model.scenes.size())
        roots = model.scenes[static_cast<std::size_t>(model.defaultScene)].nodes;
    else if (!model.scenes.empty())
        roots = model.scenes.front().nodes;
    else {
        std::vector<bool> isChild(model.nodes.size(), false);
        for (const auto& node : model.nodes)
            for (int c : node.children)
                if (c >= 0 && static_cast<std::size_t>(c) < isChild.size()) isChild[static_cast<std::size_t>(c)] = true;
        for (std::size_t i = 0; i < model.nodes.size(); ++i)
            if (!isChild[i]) roots.push_back(static_cast<int>(i));
    }

    std::vector<bool> visited(model.nodes.size(), false);
    std::function<bool(int, const Mat4&)> visit = [&](int index, const Mat4& parent) {
        if (index < 0 || static_cast<std::size_t>(index) >= model.nodes.size()) {
            error = "a scene names node " + std::to_string(index) + ", which does not exist";
            return false;
        }
        if (visited[static_cast<std::size_t>(index)]) {
            error = "node " + std::to_string(index) + " appears twice in the node tree";
            return false;
        }
        visited[static_cast<std::size_t>(index)] = true;
        const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(index)];
        Mat4 m = parent * NodeMatrix(node);
        if (node.mesh >= 0) {
            if (static_cast<std::size_t>(node.mesh) >= model.meshes.size()) {
                error = "node " + std::to_string(index) + " names mesh " + std::to_string(node.mesh) +
                        ", which does not exist";
                return false;
            }
            for (const auto& prim : model.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
                std::string problem;
                if (!AddPrimitive(model, prim, m, mesh, problem)) {
                    error = "mesh " + std::to_string(node.mesh) + ": " + problem;
                    return false;
                }
            }
        }
        for (int child : node.children)
            if (!visit(child, m)) return false;
        return true;
    };
    for (int root : roots)
        if (!visit(root, Mat4(1.0f))) return std::nullopt;
    if (mesh.empty()) {
        error = "holds no triangles";
        return std::nullopt;
    }
    return mesh;
}

}  // namespace engine
