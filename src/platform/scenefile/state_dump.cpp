/*
 * Turns the live scene into ordered JSON. Capture builds one DumpPaths for the whole dump and
 * hands it down through ObjectJson and ComponentJson, where the registered field writers call back
 * into it to name the objects they refer to. Values are first stored as they are and then rounded
 * in place by RoundNumbers, which needs to be told which of them are angles. The key order is the
 * order of assignment in these functions.
 */
#include "platform/scenefile/state_dump.hpp"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace engine {

namespace {

using OrderedJson = StateDump::OrderedJson;

constexpr double kZeroBelow = 1e-6;
constexpr double kWholeLimit = 1e15;  // beyond this a double's integer part is not exact enough to matter

OrderedJson RoundedNumber(double v, bool angle) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    if (std::fabs(v) < kZeroBelow) return 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    double r = std::strtod(text, nullptr);
    // Tested after rounding, since 359.99999 only becomes 360 through the six digits; 359.999
    // stays as it is.
    if (angle && r == 360.0) return 0;
    if (std::fabs(r) < kWholeLimit && r == std::floor(r)) return static_cast<std::int64_t>(r);
    return r;
}

std::string ReadableTypeName(const Component& c) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the pointer must release it with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? name.get() : typeid(c).name();
}

class DumpPaths : public FieldWriteContext {
public:
    DumpPaths(const Scene& scene, const std::vector<std::string>& templateNames)
        : scene_(scene), templateNames_(templateNames) {}

    // Removed targets read as null, just like missing ones, so a dump does not name an object that
    // is on its way out.
    Json ObjectPath(const GameObject* o) override {
        if (!o || o->isRemoved()) return nullptr;
        if (!o->isTemplate()) return o->path();
        // Inside a template: the template's name, then the names below its root.
        std::string below;
        // Climbs to the root while putting each name in front: for Barrel under Gun in the
        // template Tank, below grows from "/Barrel" to "/Gun/Barrel", and the result is
        // "Tank/Gun/Barrel". The loop ends with t at the root, whose own name is left to
        // TemplateName.
        const Transform* t = &o->transform();
        for (; t->parent(); t = t->parent()) below = "/" + t->gameObject().name() + below;
        return TemplateName(t->gameObject()) + below;
    }

private:
    std::string TemplateName(const GameObject& root) const {
        for (const std::string& name : templateNames_)
            if (scene_.FindTemplate(name) == &root) return name;
        return root.name();
    }

    const Scene& scene_;
    const std::vector<std::string>& templateNames_;
};

OrderedJson Vec3Json(Vec3 v) { return OrderedJson::array({v.x, v.y, v.z}); }

OrderedJson Vec2Json(Vec2 v) { return OrderedJson::array({v.x, v.y}); }

// A UI rectangle: its layout, and its own turn (lines are rectangles stretched and turned).
OrderedJson RectJson(const RectLayout& r, const Transform& t) {
    OrderedJson out = OrderedJson::object();
    out["anchorMin"] = Vec2Json(r.anchorMin);
    out["anchorMax"] = Vec2Json(r.anchorMax);
    out["pivot"] = Vec2Json(r.pivot);
    out["anchoredPosition"] = Vec2Json(r.anchoredPosition);
    out["sizeDelta"] = Vec2Json(r.sizeDelta);
    // Rotation has to be added after this call. Rounded as a plain number, 359.99999 would turn
    // into the integer 360, and the angle pass skips integers, so it would never become 0.
    StateDump::RoundNumbers(out);
    out["rotation"] = Vec3Json(t.localEulerAngles());
    StateDump::RoundNumbers(out["rotation"], true);
    return out;
}

OrderedJson ComponentJson(const Component& c, DumpPaths& paths) {
    OrderedJson out = OrderedJson::object();
    const TypeInfo* type = TypeRegistry::Global().Of(c);
    out["type"] = type ? type->name : ReadableTypeName(c);
    out["enabled"] = static_cast<bool>(c.enabled);
    if (!type) return out;
    type->ForEachField([&](const FieldInfo& f) {
        // The two names skipped were already written above and must not be overwritten by a field.
        // A field without writeTo is left out because FieldInfo::write calls it unconditionally.
        if (f.name == "type" || f.name == "enabled" || !f.writeTo) return;
        OrderedJson value = OrderedJson(f.write(c, paths));
        StateDump::RoundNumbers(value, f.kind == FieldKind::Rotation);
        // Base fields arrive first, so a derived field of the same name replaces the value but
        // keeps the earlier position.
        out[f.name] = std::move(value);
    });
    return out;
}

OrderedJson ObjectJson(const GameObject& o, DumpPaths& paths) {
    const Transform& t = o.transform();
    OrderedJson out = OrderedJson::object();
    out["path"] = o.path();
    out["active"] = o.activeSelf();
    out["activeInHierarchy"] = o.activeInHierarchy();
    out["tag"] = o.tag();
    out["layer"] = o.layer();
    out["position"] = Vec3Json(t.position());
    out["rotation"] = Vec3Json(t.eulerAngles());
    out["scale"] = Vec3Json(t.localScale());
    StateDump::RoundNumbers(out["position"]);
    StateDump::RoundNumbers(out["rotation"], true);
    StateDump::RoundNumbers(out["scale"]);
    if (o.rect) out["rect"] = RectJson(*o.rect, t);
    OrderedJson components = OrderedJson::array();
    for (const auto& c : o.components())
        if (!c->isRemoved()) components.push_back(ComponentJson(*c, paths));
    out["components"] = std::move(components);
    return out;
}

}  // namespace

void StateDump::RoundNumbers(OrderedJson& value, bool angles) {
    if (value.is_number_float()) {
        value = RoundedNumber(value.get<double>(), angles);
    } else if (value.is_array() || value.is_object()) {
        for (auto& item : value) RoundNumbers(item, angles);
    }
}

StateDump::OrderedJson StateDump::Capture(Engine& engine) const {
    const Scene& scene = engine.scene();
    DumpPaths paths(scene, templateNames);
    OrderedJson out = OrderedJson::object();
    out["frame"] = engine.time().frameCount();
    out["time"] = RoundedNumber(engine.time().timeAsDouble(), false);
    out["scene"] = scene.name();
    OrderedJson objects = OrderedJson::array();
    scene.ForEachObject([&](GameObject& o) {
        if (!o.isRemoved()) objects.push_back(ObjectJson(o, paths));
    });
    out["objects"] = std::move(objects);
    return out;
}

std::string StateDump::Line(Engine& engine) const {
    // An indent of -1 gives the single line; the replace handler substitutes invalid UTF-8 in
    // names or strings, where the default handler would throw.
    return Capture(engine).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace engine
