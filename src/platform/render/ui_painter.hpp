#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/glyph_atlas.hpp"
#include "platform/render/render_assets.hpp"
#include "platform/render/ui_batch.hpp"
#include "platform/ui/ui_layout.hpp"

namespace engine {

class Engine;
class GameObject;
class Image;
class Text;

// Draws every active root canvas, lowest sortingOrder first (scene order among equals),
// each element after its parent and earlier siblings: images (picture or plain colour,
// filled, tiled, aspect kept) and text (size, colour, alignment, rich text), tinted by
// the state of the control they belong to and faded by their canvas groups. Sliders and
// on-screen sticks are drawn through the images of their parts. Needs a current OpenGL
// context.
class UiPainter {
public:
    UiPainter();
    ~UiPainter();
    bool Init(std::string& error);

    void Draw(Engine& engine, RenderAssets& assets, int width, int height);

private:
    struct Frame;
    void DrawImage(Frame& f, const Image& image, const Mat4& toScreen, const UiRect& rect, Color color);
    void DrawRounded(const Image& image, const Mat4& toScreen, const UiRect& rect, Color color,
                     const std::function<Vec2(Vec2)>& uvAt, bool pressed);
    void DrawText(Frame& f, const Text& text, const Mat4& toScreen, const UiRect& rect, Color color, float alpha);

    UiBatch batch_;
    std::unique_ptr<GlyphAtlas> atlas_;
    UiLayout fallbackLayout_;  // when the engine runs no UI service
};

}  // namespace engine
