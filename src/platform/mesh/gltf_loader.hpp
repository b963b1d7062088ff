#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/mesh/mesh_data.hpp"

namespace engine {

// The triangles of a glTF 2.0 file (.gltf with its buffers, or .glb) as one mesh: every
// triangle primitive of every mesh node of its default scene (or of all root nodes when
// it names none), placed by the node transforms. glTF's right-handed frame becomes the
// engine's left-handed one by mirroring x. Missing normals are computed from the faces;
// missing texture coordinates read as 0. Materials and pictures in the file are not
// read: the renderer's own colour and texture apply.
//
// Null with the reason in `error` when the file is missing, does not parse, points
// outside its buffers, or holds no triangles.
std::optional<MeshData> LoadGltfMesh(const std::filesystem::path& file, std::string& error);

}  // namespace engine
