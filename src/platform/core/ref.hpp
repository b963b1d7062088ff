#pragma once

#include <memory>
#include <type_traits>

namespace engine {

// Shared flag that an object or component clears when it is removed.
using AliveFlag = std::shared_ptr<bool>;
// A new flag, set (from the component pool).
AliveFlag NewAliveFlag();

// A weak handle to an object or component: reads as empty once its target is removed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target, std::shared_ptr<const bool> alive) : target_(target), alive_(std::move(alive)) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : target_(other.get()), alive_(other.aliveFlag()) {}

    T* get() const { return (alive_ && *alive_) ? target_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }
    void reset() { target_ = nullptr; alive_.reset(); }

    // The raw pointer it was made from, even after removal; only for identity (remapping).
    T* identity() const { return target_; }
    const std::shared_ptr<const bool>& aliveFlag() const { return alive_; }

    template <class U>
    bool operator==(const Ref<U>& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* target_ = nullptr;
    std::shared_ptr<const bool> alive_;
};

// A handle to an object or component, or an empty one for null.
template <class T>
Ref<T> RefOf(T* target) {
    if (!target) return Ref<T>();
    if constexpr (requires { target->template refAs<T>(); })
        return target->template refAs<T>();
    else
        return target->ref();
}

}  // namespace engine
