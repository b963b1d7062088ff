#pragma once

#include <cstddef>

namespace engine {

// Where components live: blocks of a few sizes carved from large chunks, so that the
// components of a scene lie close together in memory rather than between the objects,
// names and flags made beside them, and a frame pass over them reads memory in order.
// Freed blocks are reused for the next component of their size. Not thread safe: the
// engine makes and removes components on its one thread. Sanitizer builds take every
// component from the heap, so that the checker still sees each one.
namespace component_pool {

void* Allocate(std::size_t size);
void Free(void* p, std::size_t size);

}  // namespace component_pool
}  // namespace engine
