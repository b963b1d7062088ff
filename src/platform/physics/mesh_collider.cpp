/*
 * Turns a mesh source into triangles and hands them out in a ColliderShape. shape() finds the
 * source in use and calls Load only when it differs from the last one, so failures are remembered
 * as well as results. Built-in shapes stay in memory once made, while files are shared through
 * weak references. RestoreShape puts given triangles in place of the loaded ones.
 */
#include "platform/physics/mesh_collider.hpp"

#include <map>

#include "platform/core/engine.hpp"
#include "platform/media/content_folder.hpp"
#include "platform/media/media_codecs.hpp"
#include "platform/mesh/gltf_loader.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(MeshCollider, Collider, "MeshCollider");

void MeshCollider::Describe(TypeBuilder<MeshCollider>& type) {
    type.Field("mesh", &MeshCollider::mesh)
        .Field("convex", &MeshCollider::convex);
}

namespace {

std::shared_ptr<const MeshData> Primitive(PrimitiveMesh p) {
    static std::map<PrimitiveMesh, std::shared_ptr<const MeshData>> made;
    auto& slot = made[p];
    if (!slot) {
        const PrimitiveShape shapes[] = {PrimitiveShape::Cube,    PrimitiveShape::Sphere, PrimitiveShape::Cylinder,
                                         PrimitiveShape::Capsule, PrimitiveShape::Plane,  PrimitiveShape::Quad};
        // The table starts at enum value 1: value 1 picks shapes[0], the cube. Its order must
        // match PrimitiveMesh, and None must be ruled out before the call, as Load does.
        slot = std::make_shared<const MeshData>(MakePrimitive(shapes[static_cast<int>(p) - 1]));
    }
    return slot;
}

// Files already loaded, shared while some collider uses them.
std::shared_ptr<const MeshData> LoadFile(Engine& engine, const std::string& path, std::string& error) {
    static std::map<std::filesystem::path, std::weak_ptr<const MeshData>> loaded;
    ContentFolder* content = ContentFolder::Of(engine);
    if (!content) {
        error = "there is no content folder to load '" + path + "' from";
        return nullptr;
    }
    std::filesystem::path file;
    if (!content->Resolve(path, file, error)) return nullptr;
    // A new path gets an empty entry and an unused file an expired one; lock() gives null for
    // both, and the file is read. A file still in use is not read again, even if it changed on
    // disk.
    if (auto known = loaded[file].lock()) return known;
    std::optional<MeshData> mesh = LoadGltfMesh(file, error);
    if (!mesh) {
        error = "'" + path + "': " + error;
        return nullptr;
    }
    auto shared = std::make_shared<const MeshData>(std::move(*mesh));
    loaded[file] = shared;
    return shared;
}

}  // namespace

MeshSource MeshCollider::source() const {
    if (mesh.primitive != PrimitiveMesh::None) return mesh;
    if (const MeshRenderer* renderer = GetComponent<MeshRenderer>()) return renderer->mesh;
    return mesh;
}

void MeshCollider::Load(const MeshSource& from) const {
    // Set before the outcome is known, so a mesh that fails is not tried again at every shape()
    // call.
    loaded_ = true;
    loadedFrom_ = from;
    triangles_.reset();
    loadError_.clear();
    if (from.primitive == PrimitiveMesh::None) {
        loadError_ = "has no mesh (set its mesh, or give the object a MeshRenderer with one)";
    } else if (from.isFile()) {
        triangles_ = LoadFile(engine(), from.file.path, loadError_);
        if (!triangles_) loadError_ = "cannot use the mesh " + loadError_;
    } else {
        triangles_ = Primitive(from.primitive);
    }
    // Empty meshes become null, so callers have a single case to test.
    if (triangles_ && triangles_->empty()) {
        triangles_.reset();
        loadError_ = "has a mesh without triangles";
    }
}

ColliderShape MeshCollider::shape() const {
    if (MeshSource now = source(); !loaded_ || now != loadedFrom_) Load(now);
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.center = center;
    s.mesh = triangles_;
    s.convex = convex;
    return s;
}

std::string MeshCollider::ShapeProblem() const {
    // Called first because it brings both triangles_ and loadError_ up to date.
    ColliderShape s = shape();
    if (!s.mesh) return loadError_;
    return CenterProblem();
}

void MeshCollider::RestoreShape(const ColliderShape& s) {
    center = s.center;
    convex = s.convex;
    // Keeps the restored triangles until the mesh is changed again.
    loaded_ = true;
    loadedFrom_ = source();
    // A shape saved without triangles gets the built-in cube, so the restored collider still has a
    // mesh.
    triangles_ = s.mesh ? s.mesh : Primitive(PrimitiveMesh::Cube);
    loadError_.clear();
}

}  // namespace engine
