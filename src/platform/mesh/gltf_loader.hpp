#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/mesh/mesh_data.hpp"

namespace engine {

// The triangles of a glTF 2.0 file (.gltf with its buffers in data: URIs or in files
// beside it, or .glb) as one mesh: every triangle primitive of every mesh node of its
// default scene (or of all root nodes when it names none), placed by the node
// transforms. glTF's right-handed frame becomes the engine's left-handed one by
// mirroring x. Missing normals are computed from the faces; missing texture coordinates
// read as 0. Materials, pictures, vertex colours and animations are not read: the
// renderer's own colour and texture apply.
//
// Null with the reason in `error` when the file is missing, is not glTF 2.0, names what
// it does not hold (an accessor, a buffer view, a node), points outside its buffers,
// uses a component type the attribute cannot have, or holds no triangles. The reason
// says where in the file: "accessors[2]: reaches byte 96 of bufferViews[1], which has 72".
std::optional<MeshData> LoadGltfMesh(const std::filesystem::path& file, std::string& error);

// The same from a file's bytes already read: buffers in files of their own are read from
// `folder`, and only from inside it.
std::optional<MeshData> ReadGltfMesh(std::string_view bytes, const std::filesystem::path& folder, std::string& error);

}  // namespace engine
