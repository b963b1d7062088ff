/*
 * Describes component types at run time, so that scene files, clones and state dumps can handle a
 * component through a plain Component reference. Registering a type creates its TypeInfo and
 * returns a builder, whose calls wrap member pointers, getters, setters and methods in closures
 * stored as fields, operations and rules. A field's closures go through the Codec picked at
 * compile time by the value's type; reference codecs turn to the read context, the write context
 * or the clone map. The closures cast statically to the registered type, so a TypeInfo may be used
 * only with components of that type or derived from it.
 */
#pragma once

#include <array>
#include <deque>
#include <concepts>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/scenefile/action_arg.hpp"
#include "platform/scenefile/action_list.hpp"
#include "platform/scenefile/asset_path.hpp"
#include "platform/scenefile/enum_names.hpp"

namespace engine {

// Declared only: codecs build and take apart values in .cpp files, so that a component's
// .cpp with its description compiles without the JSON library.
using Json = nlohmann::json;
class TypeInfo;

// A problem found while reading a value; `where` is a JSON pointer below the field.
struct FieldError {
    std::string where;
    std::string message;
};

// What reading a field needs from the loader: references, templates, asset paths, actions.
class FieldReadContext {
public:
    virtual ~FieldReadContext() = default;
    // {"ref": ID} or {"template": NAME}; null gives nullptr without error.
    virtual bool ResolveObject(const Json& v, GameObject*& out, FieldError& error) = 0;
    // {"ref": ID, "component": TYPE}; the component must be of `expected` or derived from it.
    virtual bool ResolveComponent(const Json& v, const TypeInfo& expected, Component*& out, FieldError& error) = 0;
    virtual bool CheckAssetPath(const std::string& path, FieldError& error) = 0;
    virtual bool ReadActions(const Json& v, ActionList& out, FieldError& error) = 0;
};

// Pointers from a template to its clone, for remapping references inside the copy.
struct CloneMap {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    GameObject* Map(GameObject* o) const;
    Component* Map(Component* c) const;
};

// How a reference reads in a state dump.
class FieldWriteContext {
public:
    virtual ~FieldWriteContext() = default;
    // Returning Json by value is legal while the type is only declared, but code that calls or
    // defines this needs the full JSON header.
    virtual Json ObjectPath(const GameObject* o) = 0;
};

// Taken from the codec's `kind`, except Actions, which TypeBuilder::Actions sets by hand because
// action lists have no codec.
enum class FieldKind { Bool, Int, Float, String, Asset, Enum, Vec2, Vec3, Vec4, Color, Rotation,
                       ObjectRef, ComponentRef, Array, Actions };

struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::string typeName;  // for messages: "float", "reference to a Text component"
    // False means refused, with the reason in the error. A plain field is read straight into the
    // member; a property reaches its setter only after a successful read.
    std::function<bool(Component&, const Json&, FieldReadContext&, FieldError&)> read;
    // Fills `out` instead of returning a Json, because the closures stored here are written in
    // this header, where a Json cannot be built.
    std::function<void(const Component&, FieldWriteContext&, Json& out)> writeTo;
    std::function<void(const Component& from, Component& to, const CloneMap&)> copy;

    // The value as dumps show it.
    Json write(const Component& c, FieldWriteContext& ctx) const;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // std::type_index has no default constructor, so typeid(void) marks "no component type".
    std::type_index argComponentType = typeid(void);  // for ArgKind::Component
    // Reads only the part of the argument that `arg` names; with ArgKind::None the argument is
    // ignored.
    std::function<void(Component&, const ActionArg&)> invoke;
};

class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;
    std::type_index type = typeid(void);
    // Also empty for a type without a default constructor. Test it before use: calling an empty
    // std::function throws.
    std::function<std::unique_ptr<Component>()> factory;  // empty for abstract types
    // Own entries (base ones live on base). Deques: entries never move once added.
    std::deque<FieldInfo> fields;
    std::deque<OperationInfo> operations;

    // Adds an entry, or replaces the one of the same name in place.
    void Put(FieldInfo field);
    void Put(OperationInfo operation);
    std::function<bool(const Component&)> isInstance;
    // Rules over several fields, or past them (the component's place in the scene, what
    // its references point at), checked once every field of a scene file has read
    // cleanly: a message refuses the component, located at `field` (at the component
    // itself when empty).
    struct Rule {
        std::string field;
        std::function<std::string(const Component&)> check;
    };
    // Rules are appended and have no name to be replaced by, so adding the same one twice keeps
    // both.
    std::vector<Rule> rules;

    bool IsA(const TypeInfo& other) const;
    const FieldInfo* FindField(std::string_view name) const;          // own or inherited
    const OperationInfo* FindOperation(std::string_view name) const;  // own or inherited
    // Base fields first, then own.
    void ForEachField(const std::function<void(const FieldInfo&)>& f) const;
};

// Declared ahead because Register returns it; Register's body stands below the class, where
// TypeBuilder is complete.
template <class T> class TypeBuilder;

// Every component type the scene files, clones and state dumps know.
class TypeRegistry {
public:
    static TypeRegistry& Global();

    // Without a Base, typeid(void) is passed on as the base type. The builder returned refers to
    // the registry's own TypeInfo, so chained calls fill that entry in place.
    template <class T, class Base = void>
    TypeBuilder<T> Register(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Of(const Component& c) const;
    template <class T> const TypeInfo* Of() const { return OfIndex(typeid(T)); }
    const TypeInfo* OfIndex(std::type_index t) const;
    std::vector<const TypeInfo*> All() const;

private:
    TypeInfo& Add(std::string name, std::type_index type, std::type_index base);
    // Held by pointer so that a TypeInfo keeps its address while the vector grows: both maps,
    // `base` links and builders point straight at it.
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// ---- Value codecs -----------------------------------------------------------------

// Enums read and write by name (enum_names.hpp).
template <class T> struct IsRef : std::false_type {};
// Target exists only in this specialisation, so check `value` before naming it.
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using Item = T; };

namespace codec {

bool ReadBool(const Json& v, bool& out, FieldError& e);
bool ReadInt(const Json& v, int& out, FieldError& e);
bool ReadFloat(const Json& v, float& out, FieldError& e);
bool ReadString(const Json& v, std::string& out, FieldError& e);
// Fills `out` as a run of floats: callers pass the address of `x`, which relies on the components
// lying side by side in declaration order. Fixed-size types pass the same number for both counts.
bool ReadFloats(const Json& v, float* out, int minCount, int count, FieldError& e);
// The span holds names but no numbers, so an enumerator's value has to match its position: in
// {"a", "b", "c"}, "c" goes with 2.
bool ReadEnum(const Json& v, int& out, std::span<const char* const> names, FieldError& e);
std::string DescribeJson(const Json& v);

// Taking values apart and building them, for the codecs' templates.
bool IsNull(const Json& v);
bool IsArray(const Json& v);
std::size_t Size(const Json& v);
const Json& At(const Json& v, std::size_t i);
void SetArray(Json& out);      // an empty array
// Use the reference before the next Append to the same array, which may move the items as it
// grows. The vector codec does so by writing each item fully before adding another.
Json& Append(Json& array);     // a new null item at the end
void WriteEnum(int value, std::span<const char* const> names, Json& out);
// Lets the codec templates write a reference without touching the Json that ObjectPath returns by
// value, which would need the full type here.
void WriteObjectPath(FieldWriteContext& c, const GameObject* o, Json& out);
void WriteActions(const ActionList& list, FieldWriteContext& c, Json& out);

// Left undefined, so describing a member of an unsupported type fails to compile. A specialisation
// supplies `kind`, `name()`, Read, Write and Copy with the same parameters throughout, contexts
// included even where ignored, so that fields and the vector codec can call any of them alike.
template <class M>
struct Codec;

template <> struct Codec<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static std::string name() { return "bool"; }
    static bool Read(const Json& v, bool& out, FieldReadContext&, FieldError& e) { return ReadBool(v, out, e); }
    // Only declared, as for the other plain values: assigning to a Json needs its full definition,
    // which this header does not have.
    static void Write(const bool& v, FieldWriteContext&, Json& out);
    static void Copy(const bool& from, bool& to, const CloneMap&) { to = from; }
};
template <> struct Codec<int> {
    static constexpr FieldKind kind = FieldKind::Int;
    static std::string name() { return "integer"; }
    static bool Read(const Json& v, int& out, FieldReadContext&, FieldError& e) { return ReadInt(v, out, e); }
    static void Write(const int& v, FieldWriteContext&, Json& out);
    static void Copy(const int& from, int& to, const CloneMap&) { to = from; }
};
template <> struct Codec<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static std::string name() { return "number"; }
    static bool Read(const Json& v, float& out, FieldReadContext&, FieldError& e) { return ReadFloat(v, out, e); }
    static void Write(const float& v, FieldWriteContext&, Json& out);
    static void Copy(const float& from, float& to, const CloneMap&) { to = from; }
};
template <> struct Codec<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static std::string name() { return "string"; }
    static bool Read(const Json& v, std::string& out, FieldReadContext&, FieldError& e) { return ReadString(v, out, e); }
    static void Write(const std::string& v, FieldWriteContext&, Json& out);
    static void Copy(const std::string& from, std::string& to, const CloneMap&) { to = from; }
};
template <> struct Codec<AssetPath> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static std::string name() { return "asset path"; }
    static bool Read(const Json& v, AssetPath& out, FieldReadContext& c, FieldError& e) {
        // Null means "no asset": the path is emptied and the context is not asked to check it.
        if (IsNull(v)) {
            out.path.clear();
            return true;
        }
        // The order matters: the check looks at out.path, so the string must be in it first, and a
        // value that is not a string never gets that far.
        return ReadString(v, out.path, e) && c.CheckAssetPath(out.path, e);
    }
    static void Write(const AssetPath& v, FieldWriteContext&, Json& out);
    static void Copy(const AssetPath& from, AssetPath& to, const CloneMap&) { to = from; }
};
template <> struct Codec<Vec2> {
    static constexpr FieldKind kind = FieldKind::Vec2;
    static std::string name() { return "array of 2 numbers"; }
    static bool Read(const Json& v, Vec2& out, FieldReadContext&, FieldError& e) { return ReadFloats(v, &out.x, 2, 2, e); }
    static void Write(const Vec2& v, FieldWriteContext&, Json& out);
    static void Copy(const Vec2& from, Vec2& to, const CloneMap&) { to = from; }
};
template <> struct Codec<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
    static std::string name() { return "array of 3 numbers"; }
    static bool Read(const Json& v, Vec3& out, FieldReadContext&, FieldError& e) { return ReadFloats(v, &out.x, 3, 3, e); }
    static void Write(const Vec3& v, FieldWriteContext&, Json& out);
    static void Copy(const Vec3& from, Vec3& to, const CloneMap&) { to = from; }
};
template <> struct Codec<Vec4> {
    static constexpr FieldKind kind = FieldKind::Vec4;
    static std::string name() { return "array of 4 numbers"; }
    static bool Read(const Json& v, Vec4& out, FieldReadContext&, FieldError& e) { return ReadFloats(v, &out.x, 4, 4, e); }
    static void Write(const Vec4& v, FieldWriteContext&, Json& out);
    static void Copy(const Vec4& from, Vec4& to, const CloneMap&) { to = from; }
};
template <> struct Codec<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static std::string name() { return "colour (array of 3 or 4 numbers from 0 to 1)"; }
    static bool Read(const Json& v, Color& out, FieldReadContext&, FieldError& e);
    static void Write(const Color& v, FieldWriteContext&, Json& out);
    static void Copy(const Color& from, Color& to, const CloneMap&) { to = from; }
};
template <> struct Codec<Quat> {
    static constexpr FieldKind kind = FieldKind::Rotation;
    static std::string name() { return "rotation (array of 3 Euler angles in degrees)"; }
    static bool Read(const Json& v, Quat& out, FieldReadContext&, FieldError& e) {
        // Read into a temporary, since the file holds three angles and the member a quaternion; a
        // bad value leaves the old rotation in place.
        Vec3 deg(0.0f);
        if (!ReadFloats(v, &deg.x, 3, 3, e)) return false;
        out = Euler(deg);
        return true;
    }
    static void Write(const Quat& v, FieldWriteContext&, Json& out);
    static void Copy(const Quat& from, Quat& to, const CloneMap&) { to = from; }
};

template <NamedEnum E> struct Codec<E> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static std::string name() {
        std::string n = "one of";
        // E{} only selects the EnumNames overload; its value is not looked at. Names "a" and "b"
        // give: one of "a" "b".
        for (const char* s : EnumNames(E{})) n += std::string(" \"") + s + "\"";
        return n;
    }
    static bool Read(const Json& v, E& out, FieldReadContext&, FieldError& e) {
        // ReadEnum is an ordinary function shared by all enums, so it works on an int; the cast
        // back happens only once the name has been accepted.
        int i = 0;
        if (!ReadEnum(v, i, EnumNames(E{}), e)) return false;
        out = static_cast<E>(i);
        return true;
    }
    static void Write(const E& v, FieldWriteContext&, Json& out) {
        WriteEnum(static_cast<int>(v), EnumNames(E{}), out);
    }
    static void Copy(const E& from, E& to, const CloneMap&) { to = from; }
};

template <> struct Codec<Ref<GameObject>> {
    static constexpr FieldKind kind = FieldKind::ObjectRef;
    static std::string name() { return "object reference"; }
    static bool Read(const Json& v, Ref<GameObject>& out, FieldReadContext& c, FieldError& e) {
        GameObject* o = nullptr;
        // A null in the file succeeds and leaves `o` null, so RefOf has to accept a null pointer
        // here.
        if (!c.ResolveObject(v, o, e)) return false;
        out = RefOf(o);
        return true;
    }
    static void Write(const Ref<GameObject>& v, FieldWriteContext& c, Json& out) { WriteObjectPath(c, v.get(), out); }
    static void Copy(const Ref<GameObject>& from, Ref<GameObject>& to, const CloneMap& m) {
        // Goes through the map instead of assigning: a plain copy would leave the clone referring
        // to objects inside its template.
        GameObject* o = from.get();
        GameObject* mapped = m.Map(o);
        to = RefOf(mapped);
    }
};

// May return null for a type that was not registered; both callers below test for it.
const TypeInfo* RegisteredTypeOf(std::type_index t);

// T must be a complete type wherever this codec is chosen, since the constraint cannot see the
// bases of a class that is only declared.
template <class T> requires std::derived_from<T, Component>
struct Codec<Ref<T>> {
    static constexpr FieldKind kind = FieldKind::ComponentRef;
    static std::string name() {
        // Runs while a field is being described and the text is then stored, so the target's name
        // appears only if that type was registered earlier; otherwise the general wording stays.
        const TypeInfo* t = RegisteredTypeOf(typeid(T));
        return t ? "reference to a " + t->name + " component" : std::string("reference to a component");
    }
    static bool Read(const Json& v, Ref<T>& out, FieldReadContext& c, FieldError& e) {
        // Looked up at each read, not when the field is described, so two types may refer to each
        // other whichever registers first.
        const TypeInfo* expected = RegisteredTypeOf(typeid(T));
        if (!expected) {
            e.message = "component type is not registered";
            return false;
        }
        Component* comp = nullptr;
        if (!c.ResolveComponent(v, *expected, comp, e)) return false;
        // ResolveComponent answers for the type, so the cast just turns the pointer into a T*.
        // Null stays null and gives an empty reference.
        T* t = comp ? dynamic_cast<T*>(comp) : nullptr;
        out = RefOf(t);
        return true;
    }
    static void Write(const Ref<T>& v, FieldWriteContext& c, Json& out) {
        // The dump shows the path of the object that owns the component, so references to two
        // components of one object read the same.
        T* t = v.get();
        WriteObjectPath(c, t ? &t->gameObject() : nullptr, out);
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const CloneMap& m) {
        T* t = from.get();
        // The map deals in Component pointers, hence the way up to Component and back down to T. A
        // null target skips the map.
        T* mapped = t ? dynamic_cast<T*>(m.Map(static_cast<Component*>(t))) : nullptr;
        to = RefOf(mapped);
    }
};

// Works item by item through the item's own codec, so vectors can nest. std::vector<bool> does not
// compile here, because its items are proxies that cannot bind to bool&.
template <class Item> struct Codec<std::vector<Item>> {
    static constexpr FieldKind kind = FieldKind::Array;
    // Nests with the type: a vector of vectors of int is "array of array of integer".
    static std::string name() { return "array of " + Codec<Item>::name(); }
    static bool Read(const Json& v, std::vector<Item>& out, FieldReadContext& c, FieldError& e) {
        if (IsNull(v)) {
            out.clear();
            return true;
        }
        if (!IsArray(v)) {
            e.message = "expected " + name() + ", got " + DescribeJson(v);
            return false;
        }
        // Items are read into a fresh list that replaces the member only when all have succeeded,
        // so an error in the last item still leaves the old list whole. Item must be default
        // constructible.
        std::vector<Item> items(Size(v));
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!Codec<Item>::Read(At(v, i), items[i], c, e)) {
                // Each level puts its index in front as the error travels outwards: item 2 of an
                // inner list, itself item 0 of the outer one, becomes "/2" and then "/0/2".
                e.where = "/" + std::to_string(i) + e.where;
                return false;
            }
        }
        out = std::move(items);
        return true;
    }
    static void Write(const std::vector<Item>& v, FieldWriteContext& c, Json& out) {
        // Done before the loop so that an empty vector is dumped as an empty array, not as
        // whatever `out` held.
        SetArray(out);
        for (const auto& item : v) Codec<Item>::Write(item, c, Append(out));
    }
    static void Copy(const std::vector<Item>& from, std::vector<Item>& to, const CloneMap& m) {
        // Drops surplus items the clone already had. Copying one by one, not by vector assignment,
        // lets references inside the items be remapped.
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) Codec<Item>::Copy(from[i], to[i], m);
    }
};

}  // namespace codec

// False when only the undefined primary template matches. It looks at the outermost type alone: a
// vector passes even if its item type has no codec, and the error then comes when the codec's
// functions are used.
template <class T>
concept HasCodec = requires { codec::Codec<T>::kind; };

// Describes one component type: its fields and the operations action lists may call.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        using C = codec::Codec<M>;
        FieldInfo f;
        f.name = std::move(name);
        f.kind = C::kind;
        f.typeName = C::name();
        // Captures the member pointer by value and nothing of the builder, so the closure outlives
        // the registration chain. The cast is unchecked: `c` must really be a T.
        f.read = [member](Component& c, const Json& v, FieldReadContext& ctx, FieldError& e) {
            return C::Read(v, static_cast<T&>(c).*member, ctx, e);
        };
        f.writeTo = [member](const Component& c, FieldWriteContext& ctx, Json& out) {
            C::Write(static_cast<const T&>(c).*member, ctx, out);
        };
        f.copy = [member](const Component& from, Component& to, const CloneMap& m) {
            C::Copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, m);
        };
        info_.Put(std::move(f));
        return *this;
    }

    // A field whose writes run logic: read and written through a getter and a setter.
    template <class V>
    TypeBuilder& Property(std::string name, V (T::*getter)() const, void (T::*setter)(V)) {
        using M = std::remove_cvref_t<V>;
        using C = codec::Codec<M>;
        // V is deduced from the getter and the setter together, so they must agree exactly: a
        // getter returning float does not pair with a setter taking const float&.
        FieldInfo f;
        f.name = std::move(name);
        f.kind = C::kind;
        f.typeName = C::name();
        f.read = [getter, setter](Component& c, const Json& v, FieldReadContext& ctx, FieldError& e) {
            // Starts from the current value, so any part the codec leaves alone keeps what the
            // getter gave. The setter is not called if reading fails.
            M value = (static_cast<T&>(c).*getter)();
            if (!C::Read(v, value, ctx, e)) return false;
            (static_cast<T&>(c).*setter)(value);
            return true;
        };
        f.writeTo = [getter](const Component& c, FieldWriteContext& ctx, Json& out) {
            C::Write((static_cast<const T&>(c).*getter)(), ctx, out);
        };
        f.copy = [getter, setter](const Component& from, Component& to, const CloneMap& m) {
            // References are remapped in a local value first, so the clone's setter runs once,
            // with the final value.
            M value = (static_cast<T&>(to).*getter)();
            C::Copy((static_cast<const T&>(from).*getter)(), value, m);
            (static_cast<T&>(to).*setter)(value);
        };
        info_.Put(std::move(f));
        return *this;
    }

    // A value the program keeps (process-wide state, for example): dumps show it, scene
    // files may not set it, and clones leave it alone.
    template <class V>
    TypeBuilder& ReadOnly(std::string name, V (T::*getter)() const) {
        using M = std::remove_cvref_t<V>;
        using C = codec::Codec<M>;
        FieldInfo f;
        f.name = std::move(name);
        f.kind = C::kind;
        f.typeName = C::name();
        // Keeps its own copy of the name for the message: `f` is moved into the registry below,
        // and the parameter has already been moved from.
        f.read = [name = f.name](Component&, const Json&, FieldReadContext&, FieldError& e) {
            e.message = "'" + name + "' is kept by the program (dumps show it) and cannot be set in a scene file";
            return false;
        };
        f.writeTo = [getter](const Component& c, FieldWriteContext& ctx, Json& out) {
            C::Write((static_cast<const T&>(c).*getter)(), ctx, out);
        };
        // A function that does nothing, not an empty std::function, which would throw when a clone
        // calls it.
        f.copy = [](const Component&, Component&, const CloneMap&) {};
        info_.Put(std::move(f));
        return *this;
    }

    TypeBuilder& Actions(std::string name, ActionList T::*member);

    // `check(component)` returns what is wrong with the component as a scene file set it
    // up, or an empty string; the loader reports it at `field` (empty: the component).
    template <class F>
    TypeBuilder& Rule(std::string field, F check) {
        // The wrapper gives the check a T, so rules are written against the concrete type. `check`
        // is copied into the closure and must not hold references to things that die after
        // registration.
        info_.rules.push_back({std::move(field), [check](const Component& c) -> std::string {
                                   return check(static_cast<const T&>(c));
                               }});
        return *this;
    }

    TypeBuilder& Op(std::string name, void (T::*fn)()) {
        OperationInfo op;
        op.name = std::move(name);
        op.invoke = [fn](Component& c, const ActionArg&) { (static_cast<T&>(c).*fn)(); };
        info_.Put(std::move(op));
        return *this;
    }
    template <class A>
    TypeBuilder& Op(std::string name, void (T::*fn)(A));

    TypeInfo& info() { return info_; }

private:
    TypeInfo& info_;
};

template <class T, class Base>
TypeBuilder<T> TypeRegistry::Register(std::string name) {
    // Every static_cast from Component in the builder's closures rests on this.
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo& info = Add(std::move(name), typeid(T), typeid(Base));
    // With `if constexpr` the lambda is not compiled at all for types that cannot be made; their
    // factory stays empty.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.factory = [] {
            auto component = std::make_unique<T>();
            // BindSteps needs the concrete type as its template argument, and that is lost once
            // the pointer is returned as a Component. A component made without this factory has
            // not had the call.
            component->template BindSteps<T>();
            return component;
        };
    // Also true for classes derived from T, unlike a comparison of typeid values.
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    return TypeBuilder<T>(info);
}


template <class T>
TypeBuilder<T>& TypeBuilder<T>::Actions(std::string name, ActionList T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldKind::Actions;
    f.typeName = "action list";
    // The context reads the list, since its entries name objects and components that only the
    // loader can find.
    f.read = [member](Component& c, const Json& v, FieldReadContext& ctx, FieldError& e) {
        return ctx.ReadActions(v, static_cast<T&>(c).*member, e);
    };
    f.writeTo = [member](const Component& c, FieldWriteContext& ctx, Json& out) {
        codec::WriteActions(static_cast<const T&>(c).*member, ctx, out);
    };
    // CopyFrom takes the map because action arguments can hold object and component references,
    // which have to lead to the clone's own parts.
    f.copy = [member](const Component& from, Component& to, const CloneMap& m) {
        (static_cast<T&>(to).*member).CopyFrom(static_cast<const T&>(from).*member, m);
    };
    info_.Put(std::move(f));
    return *this;
}

template <class T>
template <class A>
TypeBuilder<T>& TypeBuilder<T>::Op(std::string name, void (T::*fn)(A)) {
    using V = std::remove_cvref_t<A>;
    // V is the parameter without const and reference, so std::string and const std::string& both
    // become a String operation. The match is otherwise exact: a double or long parameter ends at
    // the static_assert, not at Float or Int.
    OperationInfo op;
    op.name = std::move(name);
    if constexpr (std::is_same_v<V, bool>) {
        op.arg = ArgKind::Bool;
        op.invoke = [fn](Component& c, const ActionArg& a) { (static_cast<T&>(c).*fn)(a.b); };
    } else if constexpr (std::is_same_v<V, int>) {
        op.arg = ArgKind::Int;
        op.invoke = [fn](Component& c, const ActionArg& a) { (static_cast<T&>(c).*fn)(a.i); };
    } else if constexpr (std::is_same_v<V, float>) {
        op.arg = ArgKind::Float;
        op.invoke = [fn](Component& c, const ActionArg& a) { (static_cast<T&>(c).*fn)(a.f); };
    } else if constexpr (std::is_same_v<V, std::string>) {
        op.arg = ArgKind::String;
        op.invoke = [fn](Component& c, const ActionArg& a) { (static_cast<T&>(c).*fn)(a.s); };
    } else if constexpr (std::is_same_v<V, GameObject*>) {
        op.arg = ArgKind::Object;
        // The reference is resolved when the operation runs, not when the action was read, so the
        // method must be ready for a null object.
        op.invoke = [fn](Component& c, const ActionArg& a) { (static_cast<T&>(c).*fn)(a.object.get()); };
    } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<Component, std::remove_pointer_t<V>>) {
        using Target = std::remove_pointer_t<V>;
        op.arg = ArgKind::Component;
        // Recorded because the argument itself carries only a general Component; this is where the
        // type the method wants can be found.
        op.argComponentType = typeid(Target);
        // The cast gives null both for an empty reference and for a component of another type, so
        // the method must accept null.
        op.invoke = [fn](Component& c, const ActionArg& a) {
            (static_cast<T&>(c).*fn)(dynamic_cast<Target*>(a.component.get()));
        };
    } else {
        // The condition depends on V so that it fails only when this branch is really chosen; a
        // plain `false` could be rejected even if no operation used it.
        static_assert(sizeof(V) == 0, "operations take no argument or one bool, int, float, string, object or component");
    }
    info_.Put(std::move(op));
    return *this;
}

}  // namespace engine
