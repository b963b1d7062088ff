#pragma once

#include <span>

#include "platform/scenefile/asset_path.hpp"
#include "platform/scenefile/enum_names.hpp"
#include "platform/ui/graphic.hpp"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
inline EnumNameList EnumNames(ImageType) {
    static constexpr const char* names[] = {"Simple", "Sliced", "Tiled", "Filled"};
    return names;
}

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
inline EnumNameList EnumNames(FillMethod) {
    static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
    return names;
}

// A picture stretched over its rectangle, tinted by color. Without a sprite it is a
// plain rectangle of the colour. Filled images show fillAmount (0..1) of the picture.
// A simple image may round its corners (cornerRadius canvas units) and cast a soft
// shadow below it (shadowSize canvas units; a pressed control's shadow draws in).
class Image : public Graphic {
public:
    AssetPath sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float cornerRadius = 0;
    float shadowSize = 0;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

    static void Describe(TypeBuilder<Image>& type);

private:
    float fillAmount_ = 1;
};

}  // namespace engine
