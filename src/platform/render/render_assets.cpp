/*
 * Loads what the painters ask for on first use and hands out plain pointers to objects it goes on
 * owning. Mesh, Texture and Font each look in a map first and put in an empty entry before
 * loading, so a failure is remembered as null and not retried. Resolve turns a content path into a
 * file, and Report keeps the log to one error per subject. Picture names skip Resolve and go to
 * PictureFonts.
 */
#include "platform/render/render_assets.hpp"

#include "platform/core/engine.hpp"
#include "platform/media/content_folder.hpp"
#include "platform/mesh/gltf_loader.hpp"
#include "platform/render/image_data.hpp"
#include "platform/scenefile/picture_name.hpp"

namespace engine {

namespace {

// No value means the source is not a built-in shape, which sends Mesh on to look for a file.
std::optional<PrimitiveShape> ShapeOf(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Cube:
            return PrimitiveShape::Cube;
        case PrimitiveMesh::Sphere:
            return PrimitiveShape::Sphere;
        case PrimitiveMesh::Cylinder:
            return PrimitiveShape::Cylinder;
        case PrimitiveMesh::Capsule:
            return PrimitiveShape::Capsule;
        case PrimitiveMesh::Plane:
            return PrimitiveShape::Plane;
        case PrimitiveMesh::Quad:
            return PrimitiveShape::Quad;
        default:
            return std::nullopt;
    }
}

}  // namespace

RenderAssets::RenderAssets() = default;
RenderAssets::~RenderAssets() = default;

// Only the first problem for a given `what` is logged; a later, different problem under the same
// text is dropped.
void RenderAssets::Report(Engine& engine, const std::string& what, const std::string& problem) {
    if (reported_.insert(what).second) engine.log().Error(what + ": " + problem);
}

// Reports its own failures under the asset path, so callers just give up without adding a message.
// `file` is meant for use only after true.
bool RenderAssets::Resolve(Engine& engine, const std::string& assetPath, std::filesystem::path& file) {
    ContentFolder* content = ContentFolder::Of(engine);
    std::string error;
    if (!content) {
        Report(engine, assetPath, "there is no content folder to load it from");
        return false;
    }
    if (!content->Resolve(assetPath, file, error)) {
        Report(engine, assetPath, error);
        return false;
    }
    return true;
}

const GpuMesh* RenderAssets::Mesh(Engine& engine, const MeshSource& source) {
    if (auto shape = ShapeOf(source.primitive)) {
        // The shape's enum value is the index into primitives_, which has six slots; a new shape
        // needs a larger array as well as a case in ShapeOf.
        auto& slot = primitives_[static_cast<int>(*shape)];
        if (!slot) slot = std::make_unique<GpuMesh>(MakePrimitive(*shape));
        return slot.get();
    }
    if (!source.isFile() || source.file.path.empty()) return nullptr;
    const std::string& path = source.file.path;
    if (auto it = meshes_.find(path); it != meshes_.end()) return it->second.get();
    // Adds the null entry before anything can fail, so an early return below still marks this path
    // as tried. The reference stays good because std::map does not move its elements on insertion.
    auto& slot = meshes_[path];
    std::filesystem::path file;
    if (!Resolve(engine, path, file)) return nullptr;
    std::string error;
    if (auto data = LoadGltfMesh(file, error))
        slot = std::make_unique<GpuMesh>(*data);
    else
        Report(engine, file.string(), error + "; renderers using it draw nothing");
    return slot.get();
}

const GpuTexture* RenderAssets::Texture(Engine& engine, const AssetPath& path) {
    if (path.path.empty()) return nullptr;
    if (auto it = textures_.find(path.path); it != textures_.end()) return it->second.get();
    auto& slot = textures_[path.path];
    if (IsPictureName(path.path)) {
        // The folder must be set before Draw, which picks its fallback by it. Once it is set,
        // later calls leave it alone.
        if (const ContentFolder* content = ContentFolder::Of(engine); content && pictures_.files().content.empty())
            pictures_.SetContent(content->root());
        if (auto image = pictures_.Draw(path.path, engine.log())) slot = std::make_unique<GpuTexture>(*image);
        return slot.get();
    }
    std::filesystem::path file;
    if (!Resolve(engine, path.path, file)) return nullptr;
    std::string error;
    if (auto image = LoadImageFile(file, error))
        slot = std::make_unique<GpuTexture>(*image);
    else
        Report(engine, file.string(), error + "; what uses it is drawn in its colour alone");
    return slot.get();
}

// When the bold file fails, the regular one is returned through a second call; that call passes
// false, so it cannot recurse further.
const FontFace* RenderAssets::DefaultFont(Engine& engine, bool bold) {
    const std::string file = bold ? kDefaultBoldFont : kDefaultFont;
    auto [it, added] = fonts_.try_emplace(file);
    if (added) {
        std::string error;
        it->second = FontFace::Load(file, error);
        if (!it->second)
            Report(engine, file,
                   error + (bold ? "; bold text is drawn in the regular cut"
                                 : "; text is not drawn (install fonts-dejavu-core)"));
    }
    if (!it->second && bold) return DefaultFont(engine, false);
    return it->second.get();
}

const FontFace* RenderAssets::Font(Engine& engine, const AssetPath& path, bool bold) {
    if (path.path.empty()) return DefaultFont(engine, bold);
    // The prefix keeps content fonts apart from the default fonts, which share this map under
    // their absolute paths.
    const std::string key = "content:" + path.path;
    auto [it, added] = fonts_.try_emplace(key);
    if (added) {
        std::filesystem::path file;
        if (Resolve(engine, path.path, file)) {
            std::string error;
            it->second = FontFace::Load(file, error);
            if (!it->second) Report(engine, file.string(), error + "; the default font is used instead");
        }
    }
    // A content font that failed stays null in the map, so each later request for it comes
    // straight here and gets the default in the weight asked for.
    return it->second ? it->second.get() : DefaultFont(engine, bold);
}

}  // namespace engine
