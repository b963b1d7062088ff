#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/collision.hpp"

namespace engine {

class Collider;
class Component;
class GameObject;
class RigidBody;

// Which pairs of colliders touch, step by step, and the enter, stay and exit events
// that follow. The world reports each touching pair during a step; the tracker then
// compares with the step before and hands the events to the components of both sides
// (the collider's object, and its body's object when that is another one).
class ContactTracker {
public:
    struct Side {
        Collider* collider = nullptr;
        RigidBody* body = nullptr;
    };
    struct Pair {
        std::uint64_t key = 0;
        Side a, b;  // a has the lower collider id
        bool trigger = false;
        Collision seenByA;  // contacts with normals toward a
        std::uint64_t touchedStep = 0;
        bool entered = false;
    };

    void BeginStep();
    // Reports that a and b touch in this step; ids order the pair and must be unique per
    // collider. The first report of a pair in a step clears its contacts and sets
    // `first`; the caller adds the contacts to pair.seenByA. The reference holds until
    // the next Touch.
    // `hint` is where the caller last found the pair (kNoHint at first); it is updated.
    Pair& Touch(std::uint32_t idA, const Side& a, std::uint32_t idB, const Side& b, bool trigger, bool& first,
                std::uint32_t& hint);
    static constexpr std::uint32_t kNoHint = 0xFFFFFFFFu;
    // Pairs reported in this step enter or stay; the others of the last step exit.
    void EndStep();
    // Hands the events of the step to the components. Stops when the tracker is cleared
    // from inside an event (the scene was replaced).
    void Deliver();

    // A collider leaves for good: its pairs end now, and the other sides get their exit.
    void Drop(const Collider& collider);
    // A body leaves; pairs keep their colliders but no longer name it.
    void ForgetBody(const RigidBody& body);
    void Clear();

    std::size_t pairCount() const { return active_.size(); }

private:
    enum class Kind { Enter, Stay, Exit };
    struct Event {
        Kind kind;
        std::uint32_t index;  // a pair for enter and stay, an entry of exits_ for exit
    };
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Open addressing from pair keys to pool indices.
    std::uint32_t Find(std::uint64_t key) const;
    void Insert(std::uint64_t key, std::uint32_t index);
    void Erase(std::uint64_t key);
    void Grow();
    std::uint32_t NewPair(std::uint64_t key);
    void FreePair(std::uint32_t index);

    void DeliverPair(const Pair& p, Kind kind, bool toA, bool toB);
    template <class Fn> bool ForEachReceiver(const Side& side, Fn&& fn);
    const Collision& SeenByB(const Pair& p);

    std::vector<Pair> pool_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint64_t> keys_;     // 0 marks an empty slot
    std::vector<std::uint32_t> values_;
    std::size_t used_ = 0;
    std::vector<std::uint32_t> active_;   // in the order pairs first touched
    std::vector<std::uint32_t> touched_;  // reported in this step, in report order
    std::vector<Pair> exits_;
    std::vector<Event> events_;
    Collision scratch_;
    std::uint64_t step_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
