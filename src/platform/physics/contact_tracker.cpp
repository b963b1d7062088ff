/*
 * Remembers which collider pairs touch from step to step and turns the differences into enter,
 * stay and exit events. Within a step, BeginStep comes first, then a Touch for each touching pair,
 * then EndStep, which builds the event list that Deliver hands to components. Pairs live in pool_
 * and are named by index in the other lists, with a hash table leading from key to index. Handlers
 * run in the middle of delivery and may change this state, so generation_ tells the loops when
 * Clear has emptied it.
 */
#include "platform/physics/contact_tracker.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"

namespace engine {

namespace {
// The mask keeps the low bits, which in a pair key come from the second id alone; the mixing lets
// the first id affect them too. The mask must be a power of two minus one.
std::size_t Slot(std::uint64_t key, std::size_t mask) {
    key ^= key >> 29;
    key *= 0xBF58476D1CE4E5B9ull;
    key ^= key >> 32;
    return static_cast<std::size_t>(key) & mask;
}
}  // namespace

// ---- Pair table ---------------------------------------------------------------------

std::uint32_t ContactTracker::Find(std::uint64_t key) const {
    if (keys_.empty()) return kNone;
    const std::size_t mask = keys_.size() - 1;
    // Key 0 marks an empty slot and ends the search. Insert keeps at least half the slots empty,
    // so the loop always finds an end.
    for (std::size_t i = Slot(key, mask);; i = (i + 1) & mask) {
        if (keys_[i] == key) return values_[i];
        if (keys_[i] == 0) return kNone;
    }
}

void ContactTracker::Insert(std::uint64_t key, std::uint32_t index) {
    // Grows before the table is more than half full: 64 slots take 32 keys, and the 33rd doubles
    // the table. The key must not be present yet, as duplicates are not looked for.
    if ((used_ + 1) * 2 > keys_.size()) Grow();
    const std::size_t mask = keys_.size() - 1;
    std::size_t i = Slot(key, mask);
    while (keys_[i] != 0) i = (i + 1) & mask;
    keys_[i] = key;
    values_[i] = index;
    ++used_;
}

void ContactTracker::Erase(std::uint64_t key) {
    if (keys_.empty()) return;
    const std::size_t mask = keys_.size() - 1;
    std::size_t i = Slot(key, mask);
    while (keys_[i] != key) {
        if (keys_[i] == 0) return;
        i = (i + 1) & mask;
    }
    // Backward shift keeps every probe chain unbroken without tombstones.
    for (std::size_t j = (i + 1) & mask; keys_[j] != 0; j = (j + 1) & mask) {
        std::size_t home = Slot(keys_[j], mask);
        // True when the entry's home lies after the gap i, up to j, counting around the end; such
        // an entry is still reachable and stays. With 64 slots, i = 62 and j = 1, home 63 stays
        // but home 60 moves into the gap.
        bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (between) continue;
        keys_[i] = keys_[j];
        values_[i] = values_[j];
        i = j;
    }
    keys_[i] = 0;
    --used_;
}

void ContactTracker::Grow() {
    std::vector<std::uint64_t> keys = std::move(keys_);
    std::vector<std::uint32_t> values = std::move(values_);
    // Starting at 64 and doubling keeps the size a power of two, as the masks require. Every key
    // is inserted again because its slot depends on the size.
    const std::size_t size = std::max<std::size_t>(64, keys.size() * 2);
    keys_.assign(size, 0);
    values_.assign(size, kNone);
    used_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] != 0) Insert(keys[i], values[i]);
}

std::uint32_t ContactTracker::NewPair(std::uint64_t key) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(pool_.size());
        pool_.emplace_back();
    }
    Pair& p = pool_[index];
    p.key = key;
    // A reused slot may have been touched in this very step before Drop freed it; without the
    // reset, Touch would take the new pair for one already filled in.
    p.touchedStep = 0;
    p.entered = false;
    Insert(key, index);
    active_.push_back(index);
    return index;
}

// The key is erased from the table before it is zeroed, since Erase needs it. Zeroing also makes
// old hints to this slot fail. The caller has to take the index out of active_ itself.
void ContactTracker::FreePair(std::uint32_t index) {
    Erase(pool_[index].key);
    pool_[index].key = 0;
    free_.push_back(index);
}

// ---- Steps --------------------------------------------------------------------------

void ContactTracker::BeginStep() {
    ++step_;
    touched_.clear();
}

ContactTracker::Pair& ContactTracker::Touch(std::uint32_t idA, const Side& a, std::uint32_t idB, const Side& b,
                                            bool trigger, bool& first, std::uint32_t& hint) {
    // The order of the ids is part of the key, so (1, 2) and (2, 1) are different pairs and
    // callers must keep one order. Both ids being 0 would give the empty-slot key.
    const std::uint64_t key = (static_cast<std::uint64_t>(idA) << 32) | idB;
    // The caller's hint skips the table search when it still names this pair; the key comparison
    // rejects a slot that was freed or reused.
    std::uint32_t index = hint < pool_.size() && pool_[hint].key == key ? hint : Find(key);
    if (index == kNone) index = NewPair(key);
    hint = index;
    Pair& p = pool_[index];
    first = p.touchedStep != step_;
    // Only the first touch in a step resets the contact data, so later touches of the same pair
    // can add to what earlier ones gathered.
    if (first) {
        p.touchedStep = step_;
        p.a = a;
        p.b = b;
        p.trigger = trigger;
        p.seenByA.collider = b.collider;
        p.seenByA.gameObject = &b.collider->gameObject();
        p.seenByA.rigidbody = b.body;
        p.seenByA.contacts.clear();
        p.seenByA.relativeVelocity = Vec3(0.0f);
        p.seenByA.impulse = Vec3(0.0f);
        touched_.push_back(index);
    }
    return p;
}

void ContactTracker::EndStep() {
    events_.clear();
    exits_.clear();
    for (std::uint32_t i : touched_) {
        Pair& p = pool_[i];
        // Enter and Stay events carry an index into pool_, Exit events one into exits_. All
        // touches are listed before the exits.
        events_.push_back({p.entered ? Kind::Stay : Kind::Enter, i});
        p.entered = true;
    }
    // Compacts active_ in place while walking it; `kept` never passes the read position, so no
    // unread index is overwritten.
    std::size_t kept = 0;
    for (std::uint32_t i : active_) {
        Pair& p = pool_[i];
        if (p.touchedStep == step_) {
            active_[kept++] = i;
            continue;
        }
        events_.push_back({Kind::Exit, static_cast<std::uint32_t>(exits_.size())});
        // Copied because FreePair gives the slot back, while the exit is delivered later.
        exits_.push_back(p);
        exits_.back().seenByA.contacts.clear();
        FreePair(i);
    }
    active_.resize(kept);
}

void ContactTracker::Deliver() {
    const std::uint64_t generation = generation_;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event e = events_[i];
        const Pair& p = e.kind == Kind::Exit ? exits_[e.index] : pool_[e.index];
        DeliverPair(p, e.kind, true, true);
        // A handler that led to Clear has emptied the lists, so nothing of this delivery may be
        // read again.
        if (generation != generation_) return;
    }
}

template <class Fn>
bool ContactTracker::ForEachReceiver(const Side& side, Fn&& fn) {
    const std::uint64_t generation = generation_;
    GameObject* objects[2] = {&side.collider->gameObject(), nullptr};
    // A collider on a child of its body's object is heard on both objects; when they are the same
    // object, it is visited once.
    if (side.body && &side.body->gameObject() != objects[0]) objects[1] = &side.body->gameObject();
    for (GameObject* o : objects) {
        if (!o || !o->activeInHierarchy()) continue;
        const auto& list = o->components();
        const std::size_t count = list.size();  // components added by a handler wait for the next event
        // Checking the current size as well guards the index if a handler shortens the list.
        for (std::size_t i = 0; i < count && i < list.size(); ++i) {
            Component* c = list[i].get();
            // The side's own collider and body have nothing to do with their events.
            if (c == side.collider || c == side.body || !c->isActiveAndEnabled()) continue;
            fn(*c);
            // False tells DeliverPair that its pair is gone and the other side must not be
            // visited.
            if (generation != generation_) return false;
        }
    }
    return true;
}

// Only A's view is stored; B's is derived here by swapping the colliders and negating the
// directions. The result sits in scratch_ and lasts until the next call.
const Collision& ContactTracker::SeenByB(const Pair& p) {
    scratch_.collider = p.a.collider;
    scratch_.gameObject = &p.a.collider->gameObject();
    scratch_.rigidbody = p.a.body;
    scratch_.relativeVelocity = -p.seenByA.relativeVelocity;
    scratch_.impulse = -p.seenByA.impulse;
    scratch_.contacts.resize(p.seenByA.contacts.size());
    for (std::size_t i = 0; i < p.seenByA.contacts.size(); ++i) {
        const ContactPoint& c = p.seenByA.contacts[i];
        // The point and separation are the same from both sides; a normal of (0, 1, 0) becomes (0,
        // -1, 0).
        scratch_.contacts[i] = {c.point, -c.normal, c.separation, c.otherCollider, c.thisCollider};
    }
    return scratch_;
}

void ContactTracker::DeliverPair(const Pair& p, Kind kind, bool toA, bool toB) {
    Collider& a = *p.a.collider;
    Collider& b = *p.b.collider;
    if (p.trigger) {
        auto call = [kind](Component& c, Collider& other) {
            switch (kind) {
                case Kind::Enter: c.OnTriggerEnter(other); break;
                case Kind::Stay: c.OnTriggerStay(other); break;
                case Kind::Exit: c.OnTriggerExit(other); break;
            }
        };
        if (toA && !ForEachReceiver(p.a, [&](Component& c) { call(c, b); })) return;
        if (toB) ForEachReceiver(p.b, [&](Component& c) { call(c, a); });
        return;
    }
    auto call = [kind](Component& c, const Collision& seen) {
        switch (kind) {
            case Kind::Enter: c.OnCollisionEnter(seen); break;
            case Kind::Stay: c.OnCollisionStay(seen); break;
            case Kind::Exit: c.OnCollisionExit(seen); break;
        }
    };
    if (toA && !ForEachReceiver(p.a, [&](Component& c) { call(c, p.seenByA); })) return;
    if (toB) {
        const Collision* seen = nullptr;
        ForEachReceiver(p.b, [&](Component& c) {
            // Built at the first receiver, so a B side without listeners costs no copying, and
            // further receivers share it.
            if (!seen) seen = &SeenByB(p);
            call(c, *seen);
        });
    }
}

// ---- Departures ---------------------------------------------------------------------

void ContactTracker::Drop(const Collider& collider) {
    auto involves = [&](std::uint32_t i) { return pool_[i].a.collider == &collider || pool_[i].b.collider == &collider; };
    std::erase_if(touched_, involves);
    // Exit events are left out because their index belongs to exits_, and `involves` would look up
    // an unrelated pair in pool_.
    std::erase_if(events_, [&](const Event& e) { return e.kind != Kind::Exit && involves(e.index); });
    std::vector<Pair> ended;
    std::size_t kept = 0;
    for (std::uint32_t i : active_) {
        if (!involves(i)) {
            active_[kept++] = i;
            continue;
        }
        // The pairs are copied and freed first, and handlers run only after active_ is whole
        // again, as they may call back into the tracker.
        ended.push_back(pool_[i]);
        ended.back().seenByA.contacts.clear();
        FreePair(i);
    }
    active_.resize(kept);
    // Pairs that had not been delivered as entered yet end without an exit.
    const std::uint64_t generation = generation_;
    for (const Pair& p : ended) {
        if (!p.entered) continue;
        // Only the other side hears of the exit: when the departing collider is A, toA is false
        // and toB is true.
        DeliverPair(p, Kind::Exit, p.a.collider != &collider, p.b.collider != &collider);
        if (generation != generation_) return;
    }
}

// Keeps the pairs but removes pointers to the body. seenByA names B's body, so it is cleared only
// in that case; B's view is made from p.a.body when needed.
void ContactTracker::ForgetBody(const RigidBody& body) {
    auto forget = [&](Pair& p) {
        if (p.a.body == &body) p.a.body = nullptr;
        if (p.b.body == &body) {
            p.b.body = nullptr;
            p.seenByA.rigidbody = nullptr;
        }
    };
    for (std::uint32_t i : active_) forget(pool_[i]);
    for (Pair& p : exits_) forget(p);
}

void ContactTracker::Clear() {
    // Stops any delivery loop still on the stack. The pairs vanish without exit events, and step_
    // keeps counting.
    ++generation_;
    pool_.clear();
    free_.clear();
    keys_.clear();
    values_.clear();
    used_ = 0;
    active_.clear();
    touched_.clear();
    exits_.clear();
    events_.clear();
}

}  // namespace engine
