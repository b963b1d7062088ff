#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/media/mesh_renderer.hpp"
#include "platform/render/font_face.hpp"
#include "platform/render/gpu_mesh.hpp"
#include "platform/render/gpu_texture.hpp"
#include "platform/render/picture_fonts.hpp"

namespace engine {

class Engine;
class Log;

// The meshes, pictures and fonts drawing needs, loaded on first use and kept. A file
// that cannot be used logs one error naming it, once; its users then go without it.
// Needs a current OpenGL context for its whole life.
class RenderAssets {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    RenderAssets();
    ~RenderAssets();

    // Null for no mesh, or one that cannot be loaded.
    const GpuMesh* Mesh(Engine& engine, const MeshSource& source);
    // Null for an empty path, or a picture that cannot be loaded. "emoji:NAME" and
    // "icon:NAME" are drawn from their fonts (PictureFonts).
    const GpuTexture* Texture(Engine& engine, const AssetPath& path);
    // A font under the content folder, or the default one for an empty path (bold picks
    // the default's bold cut). A font that cannot be loaded falls back to the default;
    // null only when the default cannot be loaded either.
    const FontFace* Font(Engine& engine, const AssetPath& path, bool bold);

private:
    bool Resolve(Engine& engine, const std::string& assetPath, std::filesystem::path& file);
    void Report(Engine& engine, const std::string& what, const std::string& problem);
    const FontFace* DefaultFont(Engine& engine, bool bold);

    std::unique_ptr<GpuMesh> primitives_[6];
    std::map<std::string, std::unique_ptr<GpuMesh>> meshes_;       // null: failed
    std::map<std::string, std::unique_ptr<GpuTexture>> textures_;  // null: failed
    std::map<std::string, std::unique_ptr<FontFace>> fonts_;       // null: failed
    std::set<std::string> reported_;
    PictureFonts pictures_;
};

}  // namespace engine
