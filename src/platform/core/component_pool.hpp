#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Where components, objects and their alive flags live: blocks of a few sizes carved
// from large chunks, so that the components of a scene lie close together in memory
// rather than between the names and vectors made beside them, a frame pass over them
// reads memory in order, and a scene of many objects is made and freed without the
// heap's own bookkeeping (which, for a large scene, spends most of a teardown merging
// freed neighbours). Freed blocks are reused for the next block of their size. Not thread safe: the
// engine makes and removes components on its one thread. Sanitizer builds take every
// component from the heap, so that the checker still sees each one.
namespace component_pool {

void* Allocate(std::size_t size);
void Free(void* p, std::size_t size);

// For std::allocate_shared: single objects from the pool.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const { return true; }
};

// The small lists every object keeps (its components, a transform's children): from the
// pool too, so that making and freeing a large scene does not go through the heap for them.
template <class T>
using Vector = std::vector<T, Allocator<T>>;

}  // namespace component_pool
}  // namespace engine
