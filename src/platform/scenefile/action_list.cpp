/*
 * Runs the calls bound to an event, writes them out as JSON and copies them between cloned
 * objects. Invoke resolves each action's target and component at the moment of the call, so
 * actions whose target or component has gone are skipped and the rest still run. One nesting count
 * is shared by all lists, which is how a cycle through several of them is stopped.
 */
#include "platform/scenefile/action_list.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace engine {

namespace {

// Action lists running one inside the other: a list whose actions end up running it
// again (a button that clicks itself, two sliders that set each other) stops here.
int invokeDepth = 0;

std::string Describe(const Action& a) {
    const GameObject* target = a.target.get();
    std::string text = target ? "'" + target->path() + "'" : std::string("a removed object");
    if (a.component) text += " " + a.component->name;
    return text + "." + (a.operation ? a.operation->name : a.objectOperation);
}

}  // namespace

bool ActionList::IsObjectOperation(std::string_view name, ArgKind& arg) {
    if (name == "SetActive") {
        arg = ArgKind::Bool;
        return true;
    }
    return false;
}

void ActionList::Invoke(std::optional<float> value) const {
    if (actions.empty()) return;
    if (invokeDepth >= kMaxDepth) {
        const Action& first = actions.front();
        // The log is reached through the target's engine, so a list whose first target is gone is
        // refused without a message.
        if (GameObject* target = first.target.get())
            target->engine().log().Error("action lists ran inside each other " + std::to_string(kMaxDepth) +
                                         " levels deep; not running the list that starts with " + Describe(first));
        return;
    }
    // Counts down again on every way out of the function, an exception included, so the limit
    // stays right for later events.
    struct Depth {
        Depth() { ++invokeDepth; }
        ~Depth() { --invokeDepth; }
    } depth;
    // Copy first: an action may change the list it came from.
    std::vector<Action> run = actions;
    for (const Action& a : run) {
        // Looked up inside the loop, as an earlier action of this run may have removed the target.
        GameObject* target = a.target.get();
        if (!target || target->isRemoved()) continue;
        if (!a.component) {
            if (a.objectOperation == "SetActive") target->SetActive(a.arg.b);
            continue;
        }
        Component* comp = nullptr;
        for (const auto& c : target->components())
            if (!c->isRemoved() && a.component->isInstance(*c)) {
                comp = c.get();
                break;
            }
        if (!comp || !a.operation) continue;
        // A slider event of 0.7 reaches a float operation as 0.7 only if the action has no
        // argument of its own; with one, or without an event value, a.arg is passed.
        if (!a.hasArg && a.operation->arg == ArgKind::Float && value) {
            ActionArg dynamic;
            dynamic.kind = ArgKind::Float;
            dynamic.f = *value;
            a.operation->invoke(*comp, dynamic);
        } else {
            a.operation->invoke(*comp, a.arg);
        }
    }
}

void codec::WriteActions(const ActionList& actions, FieldWriteContext& ctx, Json& list) {
    list = Json::array();
    for (const Action& a : actions.actions) {
        Json entry;
        entry["target"] = ctx.ObjectPath(a.target.get());
        if (a.component) entry["component"] = a.component->name;
        entry["call"] = a.operation ? a.operation->name : a.objectOperation;
        if (a.hasArg) {
            switch (a.arg.kind) {
                case ArgKind::None: break;
                case ArgKind::Bool: entry["arg"] = a.arg.b; break;
                case ArgKind::Int: entry["arg"] = a.arg.i; break;
                case ArgKind::Float: entry["arg"] = a.arg.f; break;
                case ArgKind::String: entry["arg"] = a.arg.s; break;
                case ArgKind::Object: entry["arg"] = ctx.ObjectPath(a.arg.object.get()); break;
                case ArgKind::Component: {
                    Component* c = a.arg.component.get();
                    // A component argument is written as the path of the object that owns it.
                    entry["arg"] = ctx.ObjectPath(c ? &c->gameObject() : nullptr);
                    break;
                }
            }
        }
        list.push_back(std::move(entry));
    }
}

void ActionList::CopyFrom(const ActionList& from, const CloneMap& map) {
    actions = from.actions;
    for (Action& a : actions) {
        // Where the map gives no counterpart the copied reference stays, so an action aimed
        // outside the cloned objects keeps its target.
        if (GameObject* t = map.Map(a.target.get())) a.target = t->ref();
        if (GameObject* o = map.Map(a.arg.object.get())) a.arg.object = o->ref();
        if (Component* c = map.Map(a.arg.component.get())) a.arg.component = c->ref();
    }
}

}  // namespace engine
