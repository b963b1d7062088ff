#pragma once

#include <array>
#include <span>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/scenefile/asset_path.hpp"
#include "platform/scenefile/enum_names.hpp"

namespace engine {

enum class PrimitiveMesh { None, Cube, Sphere, Cylinder, Capsule, Plane, Quad, File };

inline EnumNameList EnumNames(PrimitiveMesh) {
    static constexpr std::array<const char*, 8> names{"none", "cube", "sphere", "cylinder", "capsule", "plane", "quad", "file"};
    return names;
}

// The shape a renderer draws: a built-in primitive or a glTF file under the content
// folder. In a scene file it is one string: "cube", "sphere", "cylinder", "capsule",
// "plane", "quad" (any letter case), or a path ending in .gltf or .glb; null is none.
struct MeshSource {
    PrimitiveMesh primitive = PrimitiveMesh::Cube;
    AssetPath file;  // when primitive is File

    static MeshSource Primitive(PrimitiveMesh p) { return {p, {}}; }
    static MeshSource FromFile(std::string path) { return {PrimitiveMesh::File, {std::move(path)}}; }
    bool isFile() const { return primitive == PrimitiveMesh::File; }
    bool operator==(const MeshSource&) const = default;
};

// What a surface is made of: drawing gives each its own small variation of the colour
// (grain for wood, patches for ground and leaves, ripples and gloss for water, a shine
// for metal), so shapes of one colour still read as what they are.
enum class MeshMaterial { Plain, Ground, Wood, Water, Leaves, Stone, Metal };

inline std::span<const char* const> EnumNames(MeshMaterial) {
    static constexpr std::array<const char*, 7> names{"Plain", "Ground", "Wood", "Water", "Leaves", "Stone", "Metal"};
    return names;
}

// Draws a mesh with one material: a colour, an optional texture and what it is made of.
class MeshRenderer : public Component {
public:
    MeshSource mesh;
    Color color;         // multiplies the texture; white by default
    AssetPath texture;   // an image under the content folder; none by default
    MeshMaterial material = MeshMaterial::Plain;

    static void Describe(TypeBuilder<MeshRenderer>& type);

};

}  // namespace engine
