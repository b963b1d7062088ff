// Laying out a button's label and a caption line as the window does each frame: shaped
// through the font (HarfBuzz where the build has it), against the same layout with fixed
// advances and no font at all.

#include <benchmark/benchmark.h>

#include "platform/render/font_face.hpp"
#include "platform/render/render_assets.hpp"
#include "platform/render/rich_text.hpp"
#include "ratio_report.hpp"

namespace {

using namespace engine;

// Passes measuring and shaping on to a real font face. It holds only a reference, so the face must
// outlive it, and the bool argument makes no difference to the result.
class FaceMetrics : public FontMetrics {
public:
    explicit FaceMetrics(const FontFace& face) : face_(face) {}
    FontLineMetrics Line(bool, float px) override { return face_.Line(px); }
    std::vector<ShapedGlyph> Shape(std::u32string_view text, bool, float px) override { return face_.Shape(text, px); }

private:
    const FontFace& face_;
};

class FixedMetrics : public FontMetrics {
public:
    // All measures scale with the pixel size: at 36 px these are 32.4 and -10.8, and each
    // character advances 19.8.
    FontLineMetrics Line(bool, float px) override { return {0.9f * px, -0.3f * px, 0}; }
    float Advance(char32_t, bool, float px) override { return 0.55f * px; }
};

const char* const kTexts[] = {"Settings", "Walk around the garden and listen to the birds by the pond."};

void Lay(benchmark::State& state, FontMetrics& metrics) {
    // Parsed before the loop, so only the layout is timed.
    const std::vector<TextRun> runs = ParseRichText(kTexts[state.range(0)], true);
    TextLayoutStyle style;
    style.box = UiRect{{0, 0}, {900, 110}};
    style.fontPx = 36;
    for (auto _ : state) benchmark::DoNotOptimize(LayOutText(runs, style, metrics));
}

void BM_LayOutShaped(benchmark::State& state) {
    std::string error;
    // Static because the library may call this function several times while it settles on an
    // iteration count, and the font is then loaded just once.
    static auto face = FontFace::Load(RenderAssets::kDefaultFont, error);
    if (!face) {
        state.SkipWithError(error.c_str());
        return;
    }
    FaceMetrics metrics(*face);
    Lay(state, metrics);
    state.SetLabel(FontFace::Backend());
}

void BM_LayOutFixed(benchmark::State& state) {
    FixedMetrics metrics;
    Lay(state, metrics);
}

BENCHMARK(BM_LayOutShaped)->Arg(0)->Arg(1);
BENCHMARK(BM_LayOutFixed)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, [](const bench::RatioReporter& r) {
        // These names must match the registered functions and their Arg values, which form the
        // part after the slash.
        r.PrintRatio("BM_LayOutShaped/0", "BM_LayOutFixed/0", "a button's label");
        r.PrintRatio("BM_LayOutShaped/1", "BM_LayOutFixed/1", "a caption line");
    });
}
