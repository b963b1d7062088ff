/*
 * Routes the replaced operators through two allocating helpers that report to AllocationCounter
 * before taking memory with malloc or aligned_alloc. Measure resets the count, switches counting
 * on around a piece of work and returns the total. The state is static and unsynchronised, so
 * measuring is meant for one thread and cannot be nested.
 */
#pragma once

// Replaces the global operator new and delete of the program that includes this header
// (include it in exactly one file), counting heap allocations while counting is on.

#include <cstdlib>
#include <new>

namespace sprout_test {

struct AllocationCounter {
    static inline bool counting = false;
    static inline bool paused = false;      // set by a hook that allocates itself
    static inline long count = 0;
    static inline void (*onAllocation)() = nullptr;  // called for each counted allocation

    static void Count() {
        if (!counting || paused) return;
        ++count;
        // A hook that allocates must set paused around its work, or its own allocation would come
        // back here and call it again without end.
        if (onAllocation) onAllocation();
    }
    // Counts the allocations `work` makes.
    template <class F>
    static long Measure(F&& work) {
        count = 0;
        counting = true;
        work();
        counting = false;
        return count;
    }
};

inline void* CountedAllocate(std::size_t size) {
    AllocationCounter::Count();
    // operator new must return a non-null pointer even for size 0, where malloc may return null,
    // so at least one byte is requested.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

inline void* CountedAllocateAligned(std::size_t size, std::align_val_t align) {
    AllocationCounter::Count();
    auto a = static_cast<std::size_t>(align);
    // aligned_alloc takes sizes that are multiples of the alignment: 100 bytes at 64 become 128.
    // Size 0 stays 0 here and is raised to one full alignment below.
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}

}  // namespace sprout_test

void* operator new(std::size_t size) { return sprout_test::CountedAllocate(size); }
void* operator new[](std::size_t size) { return sprout_test::CountedAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The helper reports failure by throwing, which this form must turn into null.
    try {
        return sprout_test::CountedAllocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return sprout_test::CountedAllocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return sprout_test::CountedAllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) {
    return sprout_test::CountedAllocateAligned(size, align);
}
// Memory from malloc and from aligned_alloc is both released by free, so every form of delete can
// do the same.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
