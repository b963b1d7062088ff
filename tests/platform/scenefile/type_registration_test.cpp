/*
 * Checks how component types get into a TypeRegistry, from a queue or by hand. Small types that
 * derive from one another are wrapped by a helper into queue entries, and RegisterTypes works
 * through the queue so that a base is registered before the types built on it. A base that cannot
 * be found and a name claimed by two types both end in a logic_error, and a type refused for its
 * base leaves no entry behind.
 */
#include "platform/scenefile/type_registration.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace engine {
namespace {

struct Animal : Component {
    int legs = 0;
    static void Describe(TypeBuilder<Animal>& type) { type.Field("legs", &Animal::legs); }
};
struct Dog : Animal {
    Ref<Animal> friendOf;
    static void Describe(TypeBuilder<Dog>& type) { type.Field("friendOf", &Dog::friendOf); }
};
// Stray has no Describe of its own, so it stands for a type that registers without fields.
struct Stray : Animal {};

// Packs a type into a queue entry with two callbacks: the first registers name and base, the
// second also describes the fields. Both call Register for the same type and name, so repeating
// that has to be harmless.
template <class T, class Base>
QueuedType Queued(const char* name, const char* baseName) {
    using RB = typename TypeRegistration<T, Base>::RegistryBase;
    return QueuedType{name, typeid(T), typeid(RB), baseName,
                      [](TypeRegistry& r, const std::string& n) { r.Register<T, RB>(n); },
                      [](TypeRegistry& r, const std::string& n) {
                          auto b = r.Register<T, RB>(n);
                          if constexpr (SelfDescribing<T>) T::Describe(b);
                      }};
}

TEST(TypeRegistration, RegistersBasesFirstWhateverTheQueueOrder) {
    TypeRegistry registry;
    // Dog is queued ahead of its base on purpose; taken in queue order, it would fail for want of
    // Animal.
    std::vector<QueuedType> queue = {Queued<Dog, Animal>("Dog", "Animal"), Queued<Animal, Component>("Animal", "Component")};
    RegisterTypes(registry, queue);
    const TypeInfo* dog = registry.Find("Dog");
    ASSERT_NE(dog, nullptr);
    ASSERT_NE(dog->base, nullptr);
    EXPECT_EQ(dog->base->name, "Animal");
    // "legs" is declared by Animal, so finding it through Dog shows that the lookup covers
    // inherited fields.
    EXPECT_NE(dog->FindField("legs"), nullptr);
    EXPECT_NE(dog->FindField("friendOf"), nullptr);
    // A second pass over the same queue changes nothing.
    RegisterTypes(registry, queue);
    EXPECT_EQ(registry.All().size(), 2u);
}

TEST(TypeRegistration, UnregisteredBaseIsAnErrorNamingBoth) {
    TypeRegistry registry;
    // Animal is neither queued nor registered, so no ordering can help. The error can name it
    // because the entry carries the base's name as text.
    std::vector<QueuedType> queue = {Queued<Stray, Animal>("Stray", "Animal")};
    try {
        RegisterTypes(registry, queue);
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "type Stray: its base Animal is not a registered type");
    }
    EXPECT_EQ(registry.Find("Stray"), nullptr);
}

// Registering by hand with a base nobody registered is the same error, not a silent
// missing base.
TEST(TypeRegistration, ARegistrationByHandNeedsItsBaseToo) {
    TypeRegistry registry;
    try {
        registry.Register<Stray, Animal>("Stray");
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        // Register is given the base as a C++ type without a name, so this message cannot say
        // which base it was.
        EXPECT_STREQ(e.what(), "type Stray: its base is not a registered type");
    }
    EXPECT_EQ(registry.Find("Stray"), nullptr);
    registry.Register<Animal>("Animal");
    // The same call succeeds once Animal is there: the refused attempt left nothing that would get
    // in the way.
    const TypeInfo& stray = registry.Register<Stray, Animal>("Stray").info();
    EXPECT_EQ(stray.base, registry.Find("Animal"));
}

TEST(TypeRegistration, SameNameTwiceIsAnError) {
    TypeRegistry registry;
    // Two different C++ types claim one name. That is an error, unlike a second pass with the same
    // type under the same name, which changes nothing.
    std::vector<QueuedType> queue = {Queued<Animal, Component>("Animal", "Component"),
                                     Queued<Stray, Component>("Animal", "Component")};
    EXPECT_THROW(RegisterTypes(registry, queue), std::logic_error);
}

}  // namespace
}  // namespace engine
