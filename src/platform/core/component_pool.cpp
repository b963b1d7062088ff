/*
 * Hands out small blocks by size class, each class with its own free list and current chunk.
 * Allocate takes the last freed block first, then the next piece of the chunk, and starts a new
 * chunk when that runs out. Free must get the size given to Allocate, since blocks carry no header
 * to tell it.
 */
#include "platform/core/component_pool.hpp"

#include <array>
#include <new>
#include <vector>

#include "platform/core/ref.hpp"

namespace engine::component_pool {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;  // larger components come from the heap
constexpr std::size_t kChunk = 64 * 1024;

// Lives in the first bytes of a freed block, so the list needs no memory of its own.
struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* bump = nullptr;
    char* end = nullptr;
};

struct Pool {
    std::array<SizeClass, kLargest / kGrain + 1> classes;
    std::vector<char*> chunks;  // kept for the life of the program
};

Pool& ThePool() {
    static Pool* pool = new Pool;  // never destroyed: components may outlive static destructors
    return *pool;
}

}  // namespace

void* Allocate(std::size_t size) {
    if (!kPooled || size > kLargest) return ::operator new(size);
    // Rounds up to whole grains: 40 bytes give index 3 and a block of 48.
    const std::size_t index = (size + kGrain - 1) / kGrain;
    const std::size_t block = index * kGrain;
    SizeClass& c = ThePool().classes[index];
    if (FreeBlock* f = c.free) {
        c.free = f->next;
        return f;
    }
    if (c.bump == nullptr || c.end - c.bump < static_cast<std::ptrdiff_t>(block)) {
        // Cut to whole blocks: for 48 bytes, 1365 blocks or 65520 bytes.
        const std::size_t bytes = kChunk / block * block;
        char* chunk = static_cast<char*>(::operator new(bytes, std::align_val_t{64}));
        ThePool().chunks.push_back(chunk);
        c.bump = chunk;
        c.end = chunk + bytes;
    }
    void* p = c.bump;
    c.bump += block;
    return p;
}

void Free(void* p, std::size_t size) {
    if (!p) return;
    if (!kPooled || size > kLargest) return ::operator delete(p);
    SizeClass& c = ThePool().classes[(size + kGrain - 1) / kGrain];
    auto* f = static_cast<FreeBlock*>(p);
    f->next = c.free;
    c.free = f;
}

}  // namespace engine::component_pool

namespace engine {

// The flag and its reference counts share one pool block.
AliveFlag NewAliveFlag() { return std::allocate_shared<bool>(component_pool::Allocator<bool>(), true); }

}  // namespace engine
