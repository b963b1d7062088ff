/*
 * Answers what the groups over an object add up to. The three queries share one walk from the
 * object up its parents and differ in what they gather and when they stop.
 */
#include "platform/ui/canvas_group.hpp"

#include "platform/core/game_object.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(CanvasGroup, Component, "CanvasGroup");

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& type) {
    type.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .Op("SetAlpha", &CanvasGroup::SetAlpha)
        .Op("SetInteractable", &CanvasGroup::SetInteractable)
        .Op("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
}

namespace {

// Calls f on each counting group from `object` up; f returns false to stop.
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        // Inactivity excludes only live objects; groups on objects that are not live still count.
        if (o.isLive() && !o.activeInHierarchy()) continue;
        bool stop = false;
        for (const auto& c : o.components()) {
            auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (!g || !g->enabled || g->isRemoved()) continue;
            if (!f(*g)) return;
            // Takes effect after the loop, so other groups on the same object still count.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

// Alphas are clamped before multiplying: 0.5 under 0.5 gives 0.25, and no group gives 1.
float GroupAlpha(const GameObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= Clamp01(g.alpha);
        return true;
    });
    return alpha;
}

// The first non-interactable group ends the walk, so the last value assigned is the answer for all
// visited groups.
bool GroupsAllowInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        allowed = g.interactable;
        return allowed;
    });
    return allowed;
}

bool GroupsBlockRaycasts(const GameObject& object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        blocks = g.blocksRaycasts;
        return blocks;
    });
    return blocks;
}

}  // namespace engine
