/*
 * Turns the active canvases into batched triangles, back to front. Draw sorts the canvases,
 * records the tint of each enabled control's target graphic, then walks each canvas and passes its
 * images and texts, with their final colour, to DrawImage or DrawText. Both convert corners to
 * screen pixels through the element's matrix and append to one shared UiBatch, so the order of
 * calls is the order of painting. Init must have succeeded first, because DrawText needs the glyph
 * atlas it creates.
 */
#include "platform/render/ui_painter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/render/text_layout.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kItalicSlant = 0.2f;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Vec2 ToScreen(const Mat4& m, Vec2 p) { return Vec2(m * Vec4(p, 0, 1)); }

// Font measures for layout: the regular and the bold face.
class FacePair : public FontMetrics {
public:
    FacePair(const FontFace& regular, const FontFace& bold) : regular_(regular), bold_(bold) {}
    FontLineMetrics Line(bool bold, float px) override { return Face(bold).Line(px); }
    std::vector<ShapedGlyph> Shape(std::u32string_view text, bool bold, float px) override {
        return Face(bold).Shape(text, px);
    }
    const FontFace& Face(bool bold) const { return bold ? bold_ : regular_; }

private:
    // Held by reference, so both faces must outlive the pair; DrawText builds one on its stack for
    // a single text.
    const FontFace& regular_;
    const FontFace& bold_;
};

// The point where a ray from `centre` at `angle` leaves the rectangle.
Vec2 RayToEdge(const UiRect& r, Vec2 centre, float angle) {
    // Takes the nearest of the sides the ray heads for: from (50, 50) in a 100 by 100 rectangle at
    // (0, 0), angle 0 gives t = 50 and the point (100, 50). The 1e-6 margin matters when the
    // centre sits on a corner: cos(pi / 2) in floats is a hair off zero, and a tiny negative d.x
    // at the left edge would otherwise give t = 0 and collapse the point onto the centre.
    Vec2 d(std::cos(angle), std::sin(angle));
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (r.max.x - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.min.x - centre.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.max.y - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.min.y - centre.y) / d.y);
    if (t > 1e29f) t = 0;
    return centre + d * std::max(0.0f, t);
}

}  // namespace

// State of one Draw call. The maps are keyed by raw pointers into the scene, so a Frame must not
// outlive the call.
struct UiPainter::Frame {
    Engine& engine;
    RenderAssets& assets;
    std::unordered_map<const Graphic*, Color> tints;
    std::unordered_map<const Graphic*, const Selectable*> controls;  // a control's target graphic
};

UiPainter::UiPainter() = default;
UiPainter::~UiPainter() = default;

bool UiPainter::Init(std::string& error) {
    if (!batch_.Init(error)) return false;
    atlas_ = std::make_unique<GlyphAtlas>();
    return true;
}

void UiPainter::Draw(Engine& engine, RenderAssets& assets, int width, int height) {
    UiSystem* ui = UiSystem::Of(engine);
    const UiLayout& layout = ui ? ui->layout() : fallbackLayout_;

    std::vector<Canvas*> canvases;
    if (ui) ui->layout().CollectKnownRootCanvases(engine, canvases);
    else canvases = UiLayout::RootCanvases(engine);
    std::erase_if(canvases, [](Canvas* c) { return !c->enabled || !c->gameObject().activeInHierarchy(); });
    if (canvases.empty()) return;
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    Frame f{engine, assets, {}, {}};
    for (Selectable* s : engine.scene().ActiveOf<Selectable>())
        if (s->enabled)
            if (Graphic* g = s->TargetGraphic()) {
                // If two enabled controls share a target graphic, the one visited later decides
                // both its tint and its pressed state.
                f.tints[g] = s->TintColor();
                f.controls[g] = s;
            }

    batch_.Begin(width, height);
    for (Canvas* canvas : canvases) {
        layout.VisitCanvas(engine, canvas->gameObject(), false,
                           [&](const GameObject& o, const Mat4& m, const UiRect& r) {
                               // An invisible object draws nothing; its subtree is still
                               // visited, for a group below that ignores its parents.
                               const float alpha = GroupAlpha(o);
                               if (alpha <= 0) return true;
                               for (const auto& c : o.components()) {
                                   auto* g = dynamic_cast<const Graphic*>(c.get());
                                   if (!g || !g->enabled || g->isRemoved()) continue;
                                   // The final colour is built by multiplication: a graphic alpha
                                   // of 0.8 with a tint alpha of 0.5 under a group alpha of 0.5 is
                                   // drawn at 0.2.
                                   Color color = g->color;
                                   if (auto t = f.tints.find(g); t != f.tints.end()) color = Multiply(color, t->second);
                                   color.a *= alpha;
                                   // A label of a control that cannot be used fades with it.
                                   if (auto* label = dynamic_cast<const Text*>(g))
                                       if (const auto* s = label->gameObject().GetComponentInParent<Selectable>();
                                           s && s->enabled && s->transition == SelectableTransition::ColorTint &&
                                           !s->IsInteractable())
                                           color.a *= s->disabledColor.a;
                                   if (auto* image = dynamic_cast<const Image*>(g))
                                       DrawImage(f, *image, m, r, color);
                                   else if (auto* text = dynamic_cast<const Text*>(g))
                                       DrawText(f, *text, m, r, color, alpha);
                               }
                               return true;
                           });
    }
    batch_.Flush();
}

// Fits the rectangle first, then takes one of four routes: a plain quad, a rounded plate, a
// shortened bar or a fan of triangles. uvAt and quad capture r by reference, so they see it after
// the aspect fit.
void UiPainter::DrawImage(Frame& f, const Image& image, const Mat4& m, const UiRect& rect, Color color) {
    const GpuTexture* texture = f.assets.Texture(f.engine, image.sprite);
    batch_.SetTexture(texture ? texture->id() : batch_.whiteTexture(), false);

    UiRect r = rect;
    if (texture && image.preserveAspect && texture->height() > 0 && r.height() > 0) {
        // Shrinks the side that is too long and keeps the centre: a 200 by 100 picture (want = 2)
        // in a 100 by 100 rectangle keeps half.x = 50, sets half.y = 25 and ends up 100 by 50.
        float want = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
        Vec2 c = r.centre();
        Vec2 half = r.size() * 0.5f;
        if (r.width() / r.height() > want)
            half.x = half.y * want;
        else
            half.y = half.x / want;
        r = UiRect{c - half, c + half};
    }
    Vec2 uvMax(1, 1);
    if (texture && image.type == ImageType::Tiled) {
        // UVs run past 1 so that one texel covers one screen pixel: 100 units at s = 2 cover 200
        // pixels, so a texture 50 pixels wide gets uvMax.x = 4. The texture's wrap mode decides
        // what is sampled beyond 1.
        float s = glm::length(Vec3(m[0]));  // pixels per unit
        uvMax = r.size() * s / Vec2(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    }
    auto uvAt = [&](Vec2 p) {
        Vec2 t = r.size().x > 0 && r.size().y > 0 ? (p - r.min) / r.size() : Vec2(0, 0);
        return t * uvMax;
    };
    auto quad = [&](const UiRect& q) {
        std::array<Vec2, 4> p{Vec2(q.min.x, q.min.y), Vec2(q.min.x, q.max.y), Vec2(q.max.x, q.max.y),
                              Vec2(q.max.x, q.min.y)};
        // The UVs must be taken while p is still in layout units, as the next line overwrites it
        // with screen positions.
        std::array<Vec2, 4> uv{uvAt(p[0]), uvAt(p[1]), uvAt(p[2]), uvAt(p[3])};
        for (auto& v : p) v = ToScreen(m, v);
        batch_.Quad(p, uv, color);
    };

    // A completely filled image takes the same route as the other types, so shadow and rounded
    // corners apply to it too; past this block there are only partial fills.
    if (image.type != ImageType::Filled || image.fillAmount() >= 1) {
        if (image.shadowSize > 0 || image.cornerRadius > 0) {
            const auto control = f.controls.find(&image);
            const bool pressed = control != f.controls.end() && control->second->IsPressed() &&
                                 control->second->IsInteractable();
            DrawRounded(image, m, r, color, uvAt, pressed);
            return;
        }
        quad(r);
        return;
    }
    const float amount = Clamp01(image.fillAmount());
    if (amount <= 0) return;
    const int origin = image.fillOrigin;
    if (image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical) {
        UiRect q = r;
        // The bar keeps the UVs of the full rectangle, so the picture is cut off rather than
        // squeezed: with x from 0 to 200 and an amount of 0.25, w is 50, and origin 1 shows x from
        // 150 to 200 with u from 0.75 to 1. Any other origin grows from the min side.
        if (image.fillMethod == FillMethod::Horizontal) {
            float w = r.width() * amount;
            if (origin == 1)
                q.min.x = r.max.x - w;
            else
                q.max.x = r.min.x + w;
        } else {
            float h = r.height() * amount;
            if (origin == 1)
                q.min.y = r.max.y - h;
            else
                q.max.y = r.min.y + h;
        }
        quad(q);
        return;
    }

    // Radial fills: a fan around a centre, sweeping from the origin side.
    Vec2 centre = r.centre();
    float start = 0, sweep = 2 * kPi;
    if (image.fillMethod == FillMethod::Radial90) {
        const Vec2 corners[4] = {r.min, Vec2(r.min.x, r.max.y), r.max, Vec2(r.max.x, r.min.y)};
        // The fan turns about a corner, and start is the lower angle of the quarter turn that
        // faces inwards: for the top-left corner (origin 1) that is -pi / 2, straight down,
        // running up to 0. Clamping keeps an origin outside 0 to 3 from reading past the tables.
        centre = corners[std::clamp(origin, 0, 3)];
        start = std::array<float, 4>{0, -kPi / 2, kPi, kPi / 2}[static_cast<std::size_t>(std::clamp(origin, 0, 3))];
        sweep = kPi / 2;
    } else if (image.fillMethod == FillMethod::Radial180) {
        const Vec2 mids[4] = {Vec2(centre.x, r.min.y), Vec2(r.min.x, centre.y), Vec2(centre.x, r.max.y),
                              Vec2(r.max.x, centre.y)};
        centre = mids[std::clamp(origin, 0, 3)];
        start = std::array<float, 4>{0, kPi / 2, kPi, -kPi / 2}[static_cast<std::size_t>(std::clamp(origin, 0, 3))];
        sweep = kPi;
    } else {
        start = std::array<float, 4>{-kPi / 2, 0, kPi / 2, kPi}[static_cast<std::size_t>(std::clamp(origin, 0, 3))];
    }
    // Clockwise sweeps run towards smaller angles; Radial90/180 start at the edge that
    // clockwise filling leaves first.
    float direction = image.fillClockwise ? -1.0f : 1.0f;
    if (image.fillMethod != FillMethod::Radial360 && image.fillClockwise) start += sweep;
    const float total = sweep * amount;
    // Steps grow with the swept angle, at 96 for a whole turn: half of a Radial360 fill gets 48
    // steps of 3.75 degrees.
    const int steps = std::max(2, static_cast<int>(std::ceil(total / (2 * kPi) * 96)));
    Vec2 prev = RayToEdge(r, centre, start);
    for (int i = 1; i <= steps; ++i) {
        float a = start + direction * total * static_cast<float>(i) / static_cast<float>(steps);
        Vec2 next = RayToEdge(r, centre, a);
        // The winding of these triangles flips with fillClockwise, which works because
        // UiBatch::Flush turns face culling off.
        std::array<Vec2, 3> p{centre, prev, next};
        std::array<Vec2, 3> uv{uvAt(p[0]), uvAt(p[1]), uvAt(p[2])};
        for (auto& v : p) v = ToScreen(m, v);
        batch_.Triangle(p, uv, color);
        prev = next;
    }
}

// Expects DrawImage to have bound the texture already. Points stay in layout units, which uvAt
// needs, and become screen pixels only inside fan. The shadow is added before the plate, so the
// plate covers it.
void UiPainter::DrawRounded(const Image& image, const Mat4& m, const UiRect& r, Color color,
                            const std::function<Vec2(Vec2)>& uvAt, bool pressed) {
    // A rounded rectangle as a fan round its centre: each corner an arc of kArc steps.
    constexpr int kArc = 8;
    auto outline = [&](const UiRect& box, float radius, std::array<Vec2, 4 * (kArc + 1)>& points) {
        // Half the shorter side is the largest radius that fits: a 100 by 40 box asked for 30 gets
        // 20, which makes both ends half circles. A radius of 0 puts all nine points of an arc on
        // the corner itself.
        radius = std::clamp(radius, 0.0f, 0.5f * std::min(box.width(), box.height()));
        const Vec2 centres[4] = {Vec2(box.max.x - radius, box.max.y - radius), Vec2(box.min.x + radius, box.max.y - radius),
                                 Vec2(box.min.x + radius, box.min.y + radius), Vec2(box.max.x - radius, box.min.y + radius)};
        std::size_t n = 0;
        // Arcs run counter-clockwise from the top-right corner; the straight sides come from
        // joining the end of one arc to the start of the next.
        for (int corner = 0; corner < 4; ++corner)
            for (int k = 0; k <= kArc; ++k) {
                const float a = kPi / 2 * (static_cast<float>(corner) + static_cast<float>(k) / kArc);
                points[n++] = centres[corner] + Vec2(std::cos(a), std::sin(a)) * radius;
            }
    };
    // The bound texture (the picture, or plain white) laid over the plate r, or stretched
    // over `box` instead.
    auto fan = [&](const UiRect& box, float radius, Color c, bool stretched) {
        std::array<Vec2, 4 * (kArc + 1)> points;
        outline(box, radius, points);
        auto uv = [&](Vec2 p) {
            if (stretched && box.width() > 0 && box.height() > 0) p = r.min + (p - box.min) / box.size() * r.size();
            return uvAt(p);
        };
        const Vec2 centre = ToScreen(m, box.centre());
        const Vec2 centreUv = uv(box.centre());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec2 a = points[i], b = points[(i + 1) % points.size()];
            batch_.Triangle({centre, ToScreen(m, a), ToScreen(m, b)}, {centreUv, uv(a), uv(b)}, c);
        }
    };
    if (image.shadowSize > 0 && color.a > 0) {
        // Soft: layers growing outwards, each faint, below the plate and a little down.
        // A pressed control sits lower, so its shadow draws in.
        // A picture casts the shadow of its own shape, so that its clear parts (the
        // corners round an emoji) cast none; a plate without one, its rounded rectangle.
        constexpr int kLayers = 5;
        const float size = image.shadowSize * (pressed ? 0.35f : 1.0f);
        const Vec2 drop(0, -size * 0.45f);
        for (int layer = kLayers; layer >= 1; --layer) {
            const float grow = size * static_cast<float>(layer) / kLayers * 0.6f;
            const UiRect box{r.min + drop - Vec2(grow), r.max + drop + Vec2(grow * 0.5f, grow * 0.3f)};
            // Black times the texel leaves only the texture's alpha, which gives the shadow its
            // shape. Each layer has 0.22 * 2.2 / 5, about 0.097, of the plate's alpha, so where
            // all five overlap under an opaque plate they build up to roughly 0.4.
            fan(box, image.cornerRadius + grow, Color{0, 0, 0, 0.22f * color.a / kLayers * 2.2f}, true);
        }
    }
    fan(r, image.cornerRadius, color, false);
}

void UiPainter::DrawText(Frame& f, const Text& text, const Mat4& m, const UiRect& rect, Color color, float alpha) {
    if (text.text.empty() || color.a <= 0) return;
    const bool styleBold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
    const bool styleItalic = text.fontStyle == FontStyle::Italic || text.fontStyle == FontStyle::BoldAndItalic;
    const FontFace* regular = f.assets.Font(f.engine, text.font, false);
    const FontFace* bold = f.assets.Font(f.engine, text.font, true);
    // Bold is chosen glyph by glyph further down, so both faces are needed whatever the text's own
    // style is.
    if (!regular || !bold) return;

    // Lay out in screen pixels so glyphs are rendered at the size they show at.
    const float s = glm::length(Vec3(m[0]));
    // Written this way round so that NaN is refused too; s is a divisor further down.
    if (!(s > 0)) return;
    std::vector<TextRun> runs = ParseRichText(text.text, text.richText);
    for (TextRun& run : runs) {
        if (run.size) run.size = std::max(1.0f, std::round(*run.size * s));
        if (run.color) run.color->a *= alpha;  // colour tags still fade with their groups
    }
    TextLayoutStyle style;
    style.box = UiRect{rect.min * s, rect.max * s};
    style.fontPx = std::max(1.0f, std::round(static_cast<float>(text.fontSize) * s));
    style.color = color;
    style.bold = styleBold;
    style.italic = styleItalic;
    style.alignment = text.alignment;
    style.lineSpacing = text.lineSpacing;
    FacePair faces(*regular, *bold);
    TextBlock block = LayOutText(runs, style, faces);

    // The block is already in pixels while m still scales by s, so that scale is divided out
    // first: at s = 2 a glyph 30 pixels along goes back to 15 units, and m makes it 30 again, with
    // rotation and position added.
    const Mat4 toScreen = m * glm::scale(Mat4(1.0f), Vec3(1 / s, 1 / s, 1));
    // Every glyph's place in the atlas first: a full atlas is started afresh once, and
    // the whole text looked up again, so no pass draws from a cleared atlas.
    auto lookUp = [&](std::vector<const AtlasGlyph*>& found) {
        found.clear();
        for (const LaidGlyph& g : block.glyphs) {
            const int px = std::max(1, static_cast<int>(std::lround(g.px)));
            const AtlasGlyph* a = atlas_->Find(faces.Face(g.bold), g.glyph, px);
            if (!a) return false;
            found.push_back(a);
        }
        return true;
    };
    std::vector<const AtlasGlyph*> found;
    if (!lookUp(found)) {
        // Quads waiting in the batch hold UVs into the old atlas contents, so they must be drawn
        // before those are thrown away.
        batch_.Flush();
        atlas_->Clear();
        if (!lookUp(found)) return;  // larger than the whole atlas
    }
    batch_.SetTexture(atlas_->texture().id(), true);
    // One pass of every glyph, moved by `offset` screen pixels, in `tint` (null: its own).
    auto pass = [&](Vec2 offset, const Color* tint) {
        for (std::size_t i = 0; i < block.glyphs.size(); ++i) {
            const LaidGlyph& g = block.glyphs[i];
            const AtlasGlyph* a = found[i];
            if (a->width == 0) continue;
            const float x0 = g.origin.x + static_cast<float>(a->offsetX) + offset.x;
            // offsetY counts downwards from the baseline while y runs upwards: with the origin at
            // 100, an offsetY of -12 and a height of 15, top is 112 and bottom 97.
            const float top = g.origin.y - static_cast<float>(a->offsetY) + offset.y;
            const float x1 = x0 + static_cast<float>(a->width);
            const float bottom = top - static_cast<float>(a->height);
            const float slant = g.italic ? kItalicSlant : 0;
            const float baseline = g.origin.y + offset.y;
            // Italic is a shear about the baseline: 10 pixels above it a point moves 2 to the
            // right, 5 below it 1 to the left. The baseline includes the offset, so shadow and
            // outline copies lean exactly like the glyph.
            auto at = [&](float x, float y) { return ToScreen(toScreen, Vec2(x + slant * (y - baseline), y)); };
            Color c = g.color;
            // A glyph fainter than the text gets a fainter copy: with color.a at 0.8 and a glyph
            // alpha of 0.4, the tint's alpha is halved. The cap of 1 stops a stronger glyph from
            // exceeding the tint.
            if (tint) c = Color{tint->r, tint->g, tint->b, tint->a * std::min(1.0f, g.color.a / std::max(color.a, 1e-6f))};
            batch_.Quad({at(x0, bottom), at(x0, top), at(x1, top), at(x1, bottom)},
                        {Vec2(a->uvMin.x, a->uvMax.y), a->uvMin, Vec2(a->uvMax.x, a->uvMin.y), a->uvMax}, c);
        }
    };
    if (text.HasShadow()) {
        Color shadow = text.shadowColor;
        shadow.a *= alpha;
        pass(text.shadowOffset * s, &shadow);
    }
    if (text.HasOutline()) {
        // The glyphs stamped round a circle of the outline's width: rings of eight, one
        // more ring for each further two pixels, so wide outlines stay round and solid.
        Color outline = text.outlineColor;
        outline.a *= alpha;
        const float width = std::max(0.5f, text.outlineWidth * s);
        // A width of 5 gives 3 rings at radii of about 1.7, 3.3 and 5 with 8, 16 and 24 copies, 48
        // passes over the text. The limit of 4 rings caps this at 80.
        const int rings = std::clamp(static_cast<int>(std::ceil(width / 2)), 1, 4);
        for (int ring = 1; ring <= rings; ++ring) {
            const float radius = width * static_cast<float>(ring) / static_cast<float>(rings);
            const int steps = 8 * ring;
            for (int k = 0; k < steps; ++k) {
                const float angle = 2 * kPi * static_cast<float>(k) / static_cast<float>(steps);
                pass(Vec2(std::cos(angle), std::sin(angle)) * radius, &outline);
            }
        }
    }
    pass(Vec2(0, 0), nullptr);
}

}  // namespace engine
