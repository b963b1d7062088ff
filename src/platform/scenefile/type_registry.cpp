/*
 * Holds the descriptions of component types and the codecs that move field values to and from
 * JSON. TypeRegistry owns the TypeInfo objects and finds them by name or C++ type; each links to
 * its base, and lookups walk that chain. Codec readers return false and fill a FieldError on a
 * mismatch, with the message built by DescribeJson, while writers go through FieldInfo::write. A
 * base must be registered before the types derived from it.
 */
#include "platform/scenefile/type_registry.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {

// Objects outside the map come back unchanged, so a clone's references into its own tree move to
// the copies while references to anything else keep their target.
GameObject* CloneMap::Map(GameObject* o) const {
    if (!o) return nullptr;
    auto it = objects.find(o);
    return it == objects.end() ? o : it->second;
}

Component* CloneMap::Map(Component* c) const {
    if (!c) return nullptr;
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
}

// A field of the same name is replaced where it stands, so describing a type again neither
// duplicates entries nor changes their order.
void TypeInfo::Put(FieldInfo field) {
    for (auto& f : fields)
        if (f.name == field.name) {
            f = std::move(field);
            return;
        }
    fields.push_back(std::move(field));
}

void TypeInfo::Put(OperationInfo operation) {
    for (auto& op : operations)
        if (op.name == operation.name) {
            op = std::move(operation);
            return;
        }
    operations.push_back(std::move(operation));
}

// A type counts as being itself. Comparing addresses is enough because Add keeps one TypeInfo for
// each C++ type.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Searches from the derived type upwards, so a field redeclared in a derived type hides the one in
// its base.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& op : t->operations)
            if (op.name == n) return &op;
    return nullptr;
}

// Base fields come first, the reverse of FindField. A name declared in both is visited twice, the
// derived one last.
void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& f) const {
    if (base) base->ForEachField(f);
    for (const auto& field : fields) f(field);
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type, std::type_index base) {
    // Registering again adds to the description in place: action lists hold pointers
    // into it, which must stay valid.
    if (auto it = byType_.find(type); it != byType_.end()) return *it->second;
    // types_ owns the object through a unique_ptr, so the raw pointers in both maps and in derived
    // types' base stay valid when the vector grows.
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    // typeid(void) marks a type without a registered base. An unknown base throws before the maps
    // are touched, leaving the registry as it was.
    if (base != typeid(void)) {
        auto b = byType_.find(base);
        if (b == byType_.end())
            throw std::logic_error("type " + info->name + ": its base is not a registered type");
        info->base = b->second;
    }
    TypeInfo* raw = info.get();
    byName_[raw->name] = raw;
    byType_.emplace(type, raw);
    types_.push_back(std::move(info));
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::OfIndex(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

// typeid on the reference gives the object's dynamic type. The match is exact: an unregistered
// class derived from a registered one yields null, not its base.
const TypeInfo* TypeRegistry::Of(const Component& c) const { return OfIndex(typeid(c)); }

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> all;
    for (const auto& t : types_) all.push_back(t.get());
    return all;
}

// Out starts as null, so that is the result if the writer sets nothing. Callers must check that
// writeTo is set.
Json FieldInfo::write(const Component& c, FieldWriteContext& ctx) const {
    Json out;
    writeTo(c, ctx, out);
    return out;
}

namespace codec {

bool IsNull(const Json& v) { return v.is_null(); }
bool IsArray(const Json& v) { return v.is_array(); }
std::size_t Size(const Json& v) { return v.size(); }
const Json& At(const Json& v, std::size_t i) { return v[i]; }
void SetArray(Json& out) { out = Json::array(); }
// The returned reference is good only until the next Append, which may move the array's elements.
Json& Append(Json& array) {
    array.push_back(nullptr);
    return array.back();
}

// The sign is tested before the index is used, because a negative value cast to size_t becomes
// huge. With three names, 1 writes the second name, while 5 or -1 is written as the bare number.
void WriteEnum(int value, std::span<const char* const> names, Json& out) {
    auto i = static_cast<std::size_t>(value);
    if (value >= 0 && i < names.size())
        out = names[i];
    else
        out = value;
}

void WriteObjectPath(FieldWriteContext& c, const GameObject* o, Json& out) { out = c.ObjectPath(o); }

void Codec<bool>::Write(const bool& v, FieldWriteContext&, Json& out) { out = v; }
void Codec<int>::Write(const int& v, FieldWriteContext&, Json& out) { out = v; }
void Codec<float>::Write(const float& v, FieldWriteContext&, Json& out) { out = v; }
void Codec<std::string>::Write(const std::string& v, FieldWriteContext&, Json& out) { out = v; }
// An empty path is written as null, so no asset looks the same as a missing reference.
void Codec<AssetPath>::Write(const AssetPath& v, FieldWriteContext&, Json& out) {
    out = v.path.empty() ? Json(nullptr) : Json(v.path);
}
void Codec<Vec2>::Write(const Vec2& v, FieldWriteContext&, Json& out) { out = Json::array({v.x, v.y}); }
void Codec<Vec3>::Write(const Vec3& v, FieldWriteContext&, Json& out) { out = Json::array({v.x, v.y, v.z}); }
void Codec<Vec4>::Write(const Vec4& v, FieldWriteContext&, Json& out) { out = Json::array({v.x, v.y, v.z, v.w}); }
void Codec<Color>::Write(const Color& v, FieldWriteContext&, Json& out) { out = Json::array({v.r, v.g, v.b, v.a}); }
// Written as three Euler angles, not as the four components of the quaternion.
void Codec<Quat>::Write(const Quat& v, FieldWriteContext&, Json& out) {
    Vec3 d = EulerAngles(v);
    out = Json::array({d.x, d.y, d.z});
}

}  // namespace codec

namespace codec {

const TypeInfo* RegisteredTypeOf(std::type_index t) { return TypeRegistry::Global().OfIndex(t); }

std::string DescribeJson(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            // Dumping a non-finite number would print null, which would make the message
            // misleading.
            if (!std::isfinite(v.get<double>())) return "a non-finite number";
            return "the number " + v.dump();
        case Json::value_t::string: {
            std::string s = v.get<std::string>();
            if (s.size() > 40) {
                // Cut on a character boundary: dump() throws on a broken UTF-8 sequence.
                std::size_t end = 40;
                while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
                // The limit counts bytes. If a three-byte character occupies bytes 39 to 41, end
                // moves back from 40 to 39 and the whole character is dropped.
                s = s.substr(0, end) + "...";
            }
            return "the string " + Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        case Json::value_t::array: return "an array of " + std::to_string(v.size());
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

// Strictly booleans: 0, 1 and "true" are refused.
bool ReadBool(const Json& v, bool& out, FieldError& e) {
    if (!v.is_boolean()) {
        e.message = "expected true or false, got " + DescribeJson(v);
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool ReadInt(const Json& v, int& out, FieldError& e) {
    if (v.is_number_integer() || v.is_number_unsigned()) {
        // Unsigned values are compared as unsigned, since 18446744073709551615 read as a signed
        // 64-bit number would be -1 and pass the range test.
        if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                   : (v.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                      v.get<std::int64_t>() > std::numeric_limits<int>::max())) {
            e.message = "integer " + v.dump() + " is out of range";
            return false;
        }
        out = static_cast<int>(v.get<std::int64_t>());
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Whole numbers written as fractions are accepted: 3.0 and 1e3 pass, 2.5 falls through to
        // the error. The range is tested before the cast because converting an out-of-range double
        // to int is undefined.
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(d);
            return true;
        }
    }
    e.message = "expected an integer, got " + DescribeJson(v);
    return false;
}

bool ReadFloat(const Json& v, float& out, FieldError& e) {
    if (!v.is_number()) {
        e.message = "expected a number, got " + DescribeJson(v);
        return false;
    }
    double d = v.get<double>();
    if (!std::isfinite(d)) {
        e.message = "expected a finite number, got " + DescribeJson(v);
        return false;
    }
    if (std::abs(d) > std::numeric_limits<float>::max()) {
        e.message = "number " + v.dump() + " is out of range";
        return false;
    }
    // A real zero passes, but 1e-50 would silently turn into 0 and is refused. 1e-40 still fits as
    // a subnormal float.
    if (d != 0 && static_cast<float>(d) == 0) {
        e.message = "number " + v.dump() + " is out of range (too small for a float: it would become 0)";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool ReadString(const Json& v, std::string& out, FieldError& e) {
    if (!v.is_string()) {
        e.message = "expected a string, got " + DescribeJson(v);
        return false;
    }
    out = v.get<std::string>();
    return true;
}

// The caller provides room for count floats. Elements the array does not give keep their previous
// contents, which lets a caller preset defaults; a failure part way leaves the earlier ones
// already written.
bool ReadFloats(const Json& v, float* out, int minCount, int count, FieldError& e) {
    std::string expected = minCount == count ? "an array of " + std::to_string(count) + " numbers"
                                             : "an array of " + std::to_string(minCount) + " or " +
                                                   std::to_string(count) + " numbers";
    if (!v.is_array() || static_cast<int>(v.size()) < minCount || static_cast<int>(v.size()) > count) {
        e.message = "expected " + expected + ", got " + DescribeJson(v);
        return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!ReadFloat(v[i], out[i], e)) {
            // The index goes in front of any deeper location, so a bad third element is reported
            // at "/2".
            e.where = "/" + std::to_string(i) + e.where;
            return false;
        }
    }
    return true;
}

// The result is the position in names, so the list must follow the order of the enumerators,
// counted from 0. The match is case-sensitive, and numbers are refused.
bool ReadEnum(const Json& v, int& out, std::span<const char* const> names, FieldError& e) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (s == names[i]) {
                out = static_cast<int>(i);
                return true;
            }
    }
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) list += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
    e.message = "expected one of " + list + ", got " + DescribeJson(v);
    return false;
}

}  // namespace codec

bool codec::Codec<Color>::Read(const Json& v, Color& out, FieldReadContext&, FieldError& e) {
    // Preset to 1 so that an array of three gives full alpha: [1, 0.5, 0] reads as 1, 0.5, 0, 1.
    // Working on a local copy leaves out untouched if a later channel fails.
    float c[4] = {1, 1, 1, 1};
    if (!ReadFloats(v, c, 3, 4, e)) return false;
    for (int i = 0; i < 4; ++i)
        if (c[i] < 0 || c[i] > 1) {
            e.where = "/" + std::to_string(i);
            e.message = "colour channel " + Json(c[i]).dump() + " is outside 0..1";
            return false;
        }
    out = Color{c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace engine
