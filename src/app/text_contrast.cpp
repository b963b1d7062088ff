#include "app/text_contrast.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/rich_text.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_rect.hpp"

namespace app {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

double Channel(float c) {
    const double v = std::clamp(static_cast<double>(c), 0.0, 1.0);
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(Color c) { return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b); }

Color Over(Color top, Color below) {
    const float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// The opacity an object's groups give its subtree, from the opacity above it: alphas
// multiply, and a group that ignores its parents starts afresh. Groups on hidden
// objects count too, since a text is checked as it would show.
float GroupAlphaBelow(const GameObject& object, float above) {
    float own = 1;
    bool fresh = false;
    for (const auto& component : object.components())
        if (auto* g = dynamic_cast<const engine::CanvasGroup*>(component.get()); g && g->enabled) {
            own *= std::clamp(g->alpha, 0.0f, 1.0f);
            fresh = fresh || g->ignoreParentGroups;
        }
    return fresh ? own : above * own;
}

// What lies behind a point: every colour between `low` and `high` (the same colour when
// the plates there are opaque).
struct Backdrop {
    Color low{0, 0, 0, 1};
    Color high{1, 1, 1, 1};
    bool Known() const {
        return std::abs(low.r - high.r) + std::abs(low.g - high.g) + std::abs(low.b - high.b) < 0.02f;
    }
};

// An image drawn at a place of the canvas.
struct Plate {
    engine::UiRect rect;  // canvas units, from the canvas centre
    Color color;
    bool picture = false;
};

Backdrop Behind(const std::vector<Plate>& plates, Vec2 point) {
    Backdrop b;
    for (const Plate& p : plates) {
        if (!p.rect.Contains(point) || p.color.a <= 0) continue;
        if (p.picture) {
            // Any colour of the picture, tinted.
            b.low = Over(Color{0, 0, 0, p.color.a}, b.low);
            b.high = Over(p.color, b.high);
        } else {
            b.low = Over(p.color, b.low);
            b.high = Over(p.color, b.high);
        }
    }
    return b;
}

// The worst contrast of `ink` against `surround` (or the backdrop itself): the surround
// laid over each colour the backdrop can show, the glyphs over the surround.
double WorstContrast(Color ink, const Color* surround, const Backdrop& b) {
    double worst = 21;
    const int samples = b.Known() ? 1 : 33;
    for (int i = 0; i < samples; ++i) {
        const Color below = samples == 1 ? b.low : Mix(b.low, b.high, static_cast<float>(i) / (samples - 1));
        const Color against = surround ? Over(*surround, below) : below;
        worst = std::min(worst, ContrastRatio(Over(ink, against), against));
    }
    return worst;
}

// The colour an image is drawn in: a control's normal tint applies to its target.
Color DrawnColor(const GameObject& object, const engine::Image& image) {
    Color c = image.color;
    for (const auto& component : object.components())
        if (auto* s = dynamic_cast<const engine::Selectable*>(component.get()))
            if (s->enabled && s->transition == engine::SelectableTransition::ColorTint &&
                s->TargetGraphic() == &image)
                c = Times(c, s->normalColor);
    return c;
}

class Walker {
public:
    Walker(std::string prefix, std::vector<ContrastProblem>& out) : prefix_(std::move(prefix)), out_(out) {}

    // `pivot`: the object's pivot in canvas units; `rect`: its rectangle around the pivot;
    // `alpha`: the opacity of the groups above the object.
    void Visit(const GameObject& object, Vec2 pivot, const engine::UiRect& rect, std::vector<Plate> behind,
               float alpha = 1) {
        const engine::UiRect placed{pivot + rect.min, pivot + rect.max};
        alpha = GroupAlphaBelow(object, alpha);
        for (const auto& component : object.components())
            if (auto* image = dynamic_cast<const engine::Image*>(component.get()); image && image->enabled)
                behind.push_back({placed, Faded(DrawnColor(object, *image), alpha), !image->sprite.path.empty()});
        for (const auto& component : object.components())
            if (auto* text = dynamic_cast<const engine::Text*>(component.get()); text && text->color.a * alpha > 0)
                Check(object, *text, Behind(behind, placed.centre()), alpha);
        for (const engine::Transform* childTransform : object.transform().children()) {
            const GameObject& child = childTransform->gameObject();
            if (!child.rect) continue;  // not placed on the canvas
            const engine::RectPlacement p = engine::PlaceRect(rect, *child.rect);
            Visit(child, pivot + p.pivotPosition, p.rect, behind, alpha);
            // What the child draws lies behind its later siblings while it shows.
            if (child.activeSelf()) Collect(child, pivot + p.pivotPosition, p.rect, behind, alpha);
        }
    }

private:
    // The images of a subtree that show whenever its root does.
    void Collect(const GameObject& object, Vec2 pivot, const engine::UiRect& rect, std::vector<Plate>& out,
                 float alpha) {
        const engine::UiRect placed{pivot + rect.min, pivot + rect.max};
        alpha = GroupAlphaBelow(object, alpha);
        for (const auto& component : object.components())
            if (auto* image = dynamic_cast<const engine::Image*>(component.get()); image && image->enabled)
                out.push_back({placed, Faded(DrawnColor(object, *image), alpha), !image->sprite.path.empty()});
        for (const engine::Transform* childTransform : object.transform().children()) {
            const GameObject& child = childTransform->gameObject();
            if (!child.rect || !child.activeSelf()) continue;
            const engine::RectPlacement p = engine::PlaceRect(rect, *child.rect);
            Collect(child, pivot + p.pivotPosition, p.rect, out, alpha);
        }
    }

    // The glyphs, their outline and their shadow fade with the text's groups.
    void Check(const GameObject& object, const engine::Text& text, const Backdrop& backdrop, float alpha) {
        const bool bold = text.fontStyle == engine::FontStyle::Bold || text.fontStyle == engine::FontStyle::BoldAndItalic;
        const double needed = text.fontSize >= 64 || (bold && text.fontSize >= 48) ? kLargeContrast : kBodyContrast;
        // The base colour and every colour the shipped markup names.
        std::vector<Color> inks{Faded(text.color, alpha)};
        for (const engine::TextRun& run : engine::ParseRichText(text.text, text.richText))
            if (run.color) inks.push_back(Faded(*run.color, alpha));
        const Color outline = Faded(text.outlineColor, alpha);
        const Color shadow = Faded(text.shadowColor, alpha);
        double worst = 21;
        for (const Color& ink : inks) {
            // The glyphs stand against their outline, or their shadow.
            if (text.HasOutline()) {
                worst = std::min(worst, WorstContrast(ink, &outline, backdrop));
            } else if (text.HasShadow()) {
                worst = std::min(worst, WorstContrast(ink, &shadow, backdrop));
            } else {
                worst = std::min(worst, WorstContrast(ink, nullptr, backdrop));
            }
        }
        if (worst + 1e-9 >= needed) return;
        ContrastProblem p;
        p.where = prefix_ + object.path();
        p.text = text.text;
        p.ratio = worst;
        p.needed = needed;
        p.over3dView = !backdrop.Known() && !text.HasOutline() && !text.HasShadow();
        out_.push_back(std::move(p));
    }

    std::string prefix_;
    std::vector<ContrastProblem>& out_;
};

bool HoldsText(const GameObject& object) {
    if (object.GetComponent<engine::Text>()) return true;
    for (const engine::Transform* child : object.transform().children())
        if (HoldsText(child->gameObject())) return true;
    return false;
}

// Root canvases: a Canvas with no Canvas above it.
void VisitCanvases(const GameObject& object, Walker& walker) {
    if (const auto* canvas = object.GetComponent<engine::Canvas>()) {
        const Vec2 size = canvas->referenceResolution;
        walker.Visit(object, Vec2(0, 0), engine::UiRect{-size * 0.5f, size * 0.5f}, {});
        return;
    }
    for (const engine::Transform* child : object.transform().children()) VisitCanvases(child->gameObject(), walker);
}

}  // namespace

double ContrastRatio(Color a, Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string ContrastProblem::ToString() const {
    char ratios[96];
    std::snprintf(ratios, sizeof ratios, "contrast %.2f:1, needs %.1f:1", ratio, needed);
    std::string s = where + " (\"" + text + "\"): " + ratios;
    if (over3dView) s += "; it is drawn over the 3D view: give it an outline, a shadow or a plate";
    return s;
}

std::vector<ContrastProblem> CheckTextContrast(const engine::Scene& scene) {
    std::vector<ContrastProblem> problems;
    Walker walker(scene.name() + ": ", problems);
    for (const GameObject* root : scene.rootObjects()) VisitCanvases(*root, walker);
    // A template is drawn wherever it is cloned: on its own, over the 3D view, in the
    // size its layout gives it on a reference canvas.
    for (const std::string& name : scene.TemplateNames()) {
        const GameObject* root = scene.FindTemplate(name);
        if (!root || !HoldsText(*root)) continue;
        Walker inTemplate(scene.name() + ": template " + name + ": ", problems);
        if (root->GetComponent<engine::Canvas>()) {
            VisitCanvases(*root, inTemplate);
        } else if (root->rect) {
            const engine::UiRect canvas{Vec2(-540, -960), Vec2(540, 960)};
            const engine::RectPlacement p = engine::PlaceRect(canvas, *root->rect);
            inTemplate.Visit(*root, p.pivotPosition, p.rect, {});
        }
    }
    return problems;
}

}  // namespace app
