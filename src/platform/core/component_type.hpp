#pragma once

#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

// The identity of a component's own class, with the answers to "is it a T" for that
// class, each found once (by dynamic_cast) and then kept: the offset from the
// Component to its T part, which is fixed for a given class. Lookups by type then cost
// an array read instead of a walk over the class hierarchy with its name compares.
//
// T may be any class a component can be cast to: a component type or an interface.
class ComponentType {
public:
    // The record of a class; made the first time the class is seen.
    static const ComponentType& Of(const std::type_info& type);
    template <class T>
    static const ComponentType& Of() {
        static const ComponentType& type = Of(typeid(T));
        return type;
    }

    const std::type_info& info() const { return *info_; }

    // The T part of c, whose own class this is, or null.
    template <class T>
    T* Cast(Component* c) const;

private:
    explicit ComponentType(const std::type_info& info) : info_(&info) {}
    static constexpr std::int32_t kUnknown = 0x7FFFFFFF;
    static constexpr std::int32_t kNotA = 0x7FFFFFFE;
    // A dense number for each type lookups ask for.
    static std::uint32_t NextQuery();
    template <class T>
    static std::uint32_t QueryOf() {
        static const std::uint32_t query = NextQuery();
        return query;
    }
    void Learn(std::uint32_t query, std::int32_t answer) const;

    const std::type_info* info_;
    mutable std::vector<std::int32_t> answers_;  // by query: kUnknown, kNotA or the offset
};

template <class T>
T* ComponentType::Cast(Component* c) const {
    const std::uint32_t q = QueryOf<T>();
    if (q < answers_.size()) [[likely]] {
        const std::int32_t a = answers_[q];
        if (a == kNotA) return nullptr;
        if (a != kUnknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + a);  // NOLINT: a fixed offset
    }
    T* t = dynamic_cast<T*>(c);
    Learn(q, t ? static_cast<std::int32_t>(reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c))
               : kNotA);
    return t;
}

}  // namespace engine
