#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Engine;

// The scene's state as one JSON object:
//   {"frame", "time", "scene", "objects": [{"path", "active", "activeInHierarchy", "tag",
//    "layer", "position", "rotation", "scale", "components": [{"type", "enabled", FIELD...}]}]}
// Objects come depth-first in scene order; position and rotation (Euler degrees) are
// world values, scale is local; fields come through the type registry, references as
// the target's path (a template's path is its template name) or null.
//
// Numbers are rounded to 6 significant digits, magnitudes below 1e-6 read 0, whole
// numbers have no fraction and angles of 360 read 0, so that dumps stay stable and
// readable. Not-a-number and infinities read "nan", "inf", "-inf".
class StateDump {
public:
    using OrderedJson = nlohmann::ordered_json;

    // Names under which templates may be kept in the scene (the scene file's templates
    // and the template files); a template root is named after the first that finds it,
    // or after its own object name.
    std::vector<std::string> templateNames;

    OrderedJson Capture(Engine& engine) const;
    std::string Line(Engine& engine) const;  // Capture as one line, without the newline

    // The rounding described above, applied to every number in `value`.
    static void RoundNumbers(OrderedJson& value, bool angles = false);
};

}  // namespace engine
