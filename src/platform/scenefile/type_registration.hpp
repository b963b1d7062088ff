#pragma once

#include <span>
#include <string>
#include <type_traits>
#include <typeindex>

#include "platform/scenefile/type_registry.hpp"

namespace engine {

// A component type that describes itself, queued at static initialisation by
// SPROUT_REGISTER_TYPE in the type's own .cpp; RegisterQueuedTypes registers it.
struct QueuedType {
    std::string name;
    std::type_index type;
    std::type_index base;      // typeid(void) for a direct Component
    std::string baseName;      // as written at the registration, for messages
    void (*add)(TypeRegistry&, const std::string& name);
    void (*describe)(TypeRegistry&, const std::string& name);
};

void QueueType(QueuedType type);

// Registers every queued type not registered yet: all of them first, bases before
// derived types, then their fields and operations, so that descriptions can name any
// type. A base that is neither registered nor queued throws std::logic_error naming
// both types.
void RegisterQueuedTypes();
// The same for a given list and registry.
void RegisterTypes(TypeRegistry& registry, std::span<const QueuedType> types);

template <class T>
concept SelfDescribing = requires(TypeBuilder<T>& builder) { T::Describe(builder); };

template <class T, class Base>
struct TypeRegistration {
    using RegistryBase = std::conditional_t<std::is_same_v<Base, Component>, void, Base>;

    TypeRegistration(const char* name, const char* baseName) {
        static_assert(std::is_base_of_v<Component, T>);
        static_assert(std::is_base_of_v<Base, T>);
        QueueType(QueuedType{
            name, typeid(T), typeid(RegistryBase), baseName,
            [](TypeRegistry& registry, const std::string& n) { registry.Register<T, RegistryBase>(n); },
            [](TypeRegistry& registry, const std::string& n) {
                // Registering again returns the builder of the description already there.
                TypeBuilder<T> builder = registry.Register<T, RegistryBase>(n);
                if constexpr (SelfDescribing<T>) T::Describe(builder);
            }});
    }
};

}  // namespace engine

#define SPROUT_TYPE_REGISTRATION_NAME2(line) sproutTypeRegistration_##line
#define SPROUT_TYPE_REGISTRATION_NAME(line) SPROUT_TYPE_REGISTRATION_NAME2(line)

// In a component's .cpp: SPROUT_REGISTER_TYPE(Coin, engine::Component, "Coin");
// registers the type under its scene-file name, with the fields its static
// Describe(engine::TypeBuilder<Coin>&) adds.
#define SPROUT_REGISTER_TYPE(Type, Base, Name)                                        \
    static const ::engine::TypeRegistration<Type, Base> SPROUT_TYPE_REGISTRATION_NAME( \
        __LINE__)(Name, #Base)
