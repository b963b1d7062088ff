#pragma once

#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {
class Scene;
}

namespace app {

// The contrast ratio of two opaque colours, 1 (the same) to 21 (black on white), from
// their relative luminance in sRGB.
double ContrastRatio(engine::Color a, engine::Color b);

// A text that a player could not read well.
struct ContrastProblem {
    std::string where;   // "VizGarden: Manager/Canvas/Objective", or "template Icon: Icon/Name"
    std::string text;    // what it says in the scene file
    double ratio = 1;    // the worst contrast found
    double needed = 4.5;
    bool over3dView = false;  // nothing opaque lies behind it
    std::string ToString() const;
};

// Body text needs 4.5:1 against what is behind it; large titles (fontSize 64 canvas
// units and up, or 48 and up in bold) 3:1.
constexpr double kBodyContrast = 4.5;
constexpr double kLargeContrast = 3.0;

// Checks every Text of the scene's canvases and of its templates, hidden ones included
// (but not one in a clear colour, which is never drawn),
// against the UI colours drawn behind its centre: the images of its own object and its
// ancestors, and those under earlier siblings (of it and of each ancestor) that show
// whenever the text does. Rectangles are placed for each canvas's reference resolution.
// Where the images behind are not opaque, the 3D view shows through: every colour it
// could show is tried, so text over the view passes only with an outline or shadow of
// enough contrast, or a plate. An outline or shadow is what the glyphs stand against,
// and is checked in place of the background. Button images count in their normal tint;
// pictures (sprites) count as any colour. A canvas group's alpha fades everything under
// it, the text and its plates, as the window draws them.
std::vector<ContrastProblem> CheckTextContrast(const engine::Scene& scene);

}  // namespace app
