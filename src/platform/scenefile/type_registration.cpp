/*
 * Collects type registrations made during static initialisation and later applies them to a
 * registry. RegisterTypes works in two phases over the same entries: add for all of them, then
 * describe.
 */
#include "platform/scenefile/type_registration.hpp"

#include <stdexcept>
#include <vector>

namespace engine {
namespace {

// A local static is built on first use, so registrations from other files can queue before this
// file's own statics are initialised.
std::vector<QueuedType>& Queue() {
    static std::vector<QueuedType> queue;
    return queue;
}

}  // namespace

void QueueType(QueuedType type) { Queue().push_back(std::move(type)); }

// The queue is not emptied; a repeated call is harmless because registered types are filtered out.
void RegisterQueuedTypes() { RegisterTypes(TypeRegistry::Global(), Queue()); }

void RegisterTypes(TypeRegistry& registry, std::span<const QueuedType> types) {
    std::vector<const QueuedType*> pending;
    for (const auto& q : types)
        if (!registry.OfIndex(q.type)) pending.push_back(&q);

    std::vector<const QueuedType*> added;
    bool progress = true;
    // Each pass adds the types whose base is known. With C on B, B on A, and A queued last, the
    // passes add A, then B, then C. A pass that adds nothing ends the loop and leaves the
    // unresolved types in pending.
    while (!pending.empty() && progress) {
        progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            const QueuedType& q = **it;
            if (q.base == typeid(void) || registry.OfIndex(q.base)) {
                // Checked before add because TypeRegistry::Add would silently point the name at
                // the newer type.
                if (registry.Find(q.name))
                    throw std::logic_error("type " + q.name + ": the name is registered twice");
                q.add(registry, q.name);
                added.push_back(&q);
                it = pending.erase(it);
                progress = true;
            } else {
                ++it;
            }
        }
    }
    if (!pending.empty())
        throw std::logic_error("type " + pending.front()->name + ": its base " + pending.front()->baseName +
                               " is not a registered type");
    for (const QueuedType* q : added) q->describe(registry, q->name);
}

}  // namespace engine
