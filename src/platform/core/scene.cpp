/*
 * Owns the scene's objects and takes them and their components through their life. Objects are
 * made detached in store_, join the tree through Attach, and get their components created once
 * they are active in the hierarchy. Components then wait in pendingStart_ for RunPendingStarts,
 * after which UpdateSteps enters them in the step lists. Remove only notes a due time;
 * ProcessDueRemovals later runs the hooks and frees what is due. The start queue and the tracked
 * sets hold raw pointers, so a component must leave them before it is freed.
 */
#include "platform/core/scene.hpp"

#include <algorithm>

#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"

namespace engine {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Scene::~Scene() = default;

// The store holds pointers, so the returned reference stays good while the store grows.
// storeIndex_ lets RemoveNow find the entry without a search.
GameObject& Scene::CreateDetached(std::string name) {
    store_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *store_.back();
    o.storeIndex_ = store_.size() - 1;
    return o;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    GameObject& o = CreateDetached(std::move(name));
    Attach(o, parent, false);
    return o;
}

// Attach ignores templates, so the object does not go live and its components are not created.
GameObject& Scene::CreateTemplateObject(std::string name) {
    GameObject& o = CreateDetached(std::move(name));
    o.template_ = true;
    return o;
}

void Scene::AddTemplate(const std::string& name, GameObject& root) {
    for (auto& [n, r] : templates_)
        if (n == name) {
            r = &root;
            return;
        }
    templates_.emplace_back(name, &root);
}

std::vector<std::string> Scene::TemplateNames() const {
    std::vector<std::string> names;
    for (const auto& entry : templates_) names.push_back(entry.first);
    return names;
}

GameObject* Scene::FindTemplate(std::string_view name) const {
    for (const auto& [n, r] : templates_)
        if (n == name) return r;
    return nullptr;
}

// Brings a detached subtree into the scene; objects already live and templates are left as they
// are. The world pose is read before the parent changes, since it follows from the chain of
// parents.
void Scene::Attach(GameObject& root, Transform* parent, bool worldPositionStays) {
    if (root.live_ || root.template_) return;
    if (parent && !parent->gameObject().live_) {
        engine_->log().Error("object '" + root.name() + "': cannot attach under '" + parent->gameObject().path() +
                             "', which is not in the scene");
        return;
    }
    Vec3 worldPos = root.transform_.position();
    Quat worldRot = root.transform_.rotation();
    root.transform_.Detach();
    if (parent) root.transform_.Attach(parent, -1);
    else roots_.push_back(&root);
    if (worldPositionStays) root.transform_.SetPositionAndRotation(worldPos, worldRot);
    std::vector<GameObject*> subtree;
    struct Walk {
        static void Mark(GameObject& o) {
            o.live_ = true;
            for (Transform* c : o.transform().children()) Mark(c->gameObject());
        }
    };
    // The whole subtree must be live first, since UpdateActiveInHierarchy counts only live objects
    // as active.
    Walk::Mark(root);
    root.transform_.Touch();
    UpdateActiveInHierarchy(root);
}

// Works in two passes: first the flags of the whole subtree are brought up to date, then the
// components of newly active objects are created. Creation hooks therefore do not see a
// half-updated subtree.
void Scene::UpdateActiveInHierarchy(GameObject& object) {
    std::vector<GameObject*> activated;
    struct Walk {
        static void Update(Scene& scene, GameObject& o, bool parentActive, std::vector<GameObject*>& activated) {
            bool now = o.live_ && !o.removed_ && o.activeSelf_ && parentActive;
            if (now && !o.activeInHierarchy_) activated.push_back(&o);
            o.activeInHierarchy_ = now;
            for (std::size_t i = 0; i < o.components_.size(); ++i) {
                Component& c = *o.components_[i];
                if (c.ownerActive_ == now) continue;
                c.ownerActive_ = now;
                if (!c.created_) continue;
                scene.UpdateSteps(c);
                if (ChangeWatcher* watcher = scene.engine_->changeWatcher()) watcher->ActivityChanged(c);
            }
            for (Transform* c : o.transform().children()) Update(scene, c->gameObject(), now, activated);
        }
    };
    Transform* parent = object.transform_.parent();
    Walk::Update(*this, object, parent ? parent->gameObject().activeInHierarchy_ : true, activated);
    // While the scene is being built only the flags are set; StartBuilt creates the components.
    if (building_) return;
    for (GameObject* o : activated) {
        if (!o->activeInHierarchy_) continue;  // an earlier creation step turned it off again
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.created_ && !c.removed_) CreateComponent(c);
        }
    }
}

// Compares what the component should be doing with what it is doing, so a call without a change
// does nothing. started_ is part of the test, which keeps components out of the step lists until
// they are started.
void Scene::UpdateSteps(Component& c) {
    const bool want = c.created_ && c.started_ && !c.removed_ && c.ownerActive_ && c.enabled;
    if (want == c.stepping_) return;
    if (!want) return LeaveSteps(c);
    c.stepping_ = true;
    if (c.stepHooks_ & kStepsPhysics) physicsSteps_.Join(c);
    if (c.stepHooks_ & kStepsFrame) frameSteps_.Join(c);
    if (c.stepHooks_ & kStepsLateFrame) lateFrameSteps_.Join(c);
}

void Scene::LeaveSteps(Component& c) {
    if (!c.stepping_) return;
    c.stepping_ = false;
    if (c.stepHooks_ & kStepsPhysics) physicsSteps_.Leave(c);
    if (c.stepHooks_ & kStepsFrame) frameSteps_.Leave(c);
    if (c.stepHooks_ & kStepsLateFrame) lateFrameSteps_.Leave(c);
}

// The entry is set to null instead of erased, so the indexes held by the other components stay
// right.
void Scene::DropPendingStart(Component& c) {
    if (!c.pendingStart_) return;
    if (c.pendingIndex_ < pendingStart_.size() && pendingStart_[c.pendingIndex_] == &c)
        pendingStart_[c.pendingIndex_] = nullptr;
    c.pendingStart_ = false;
}

std::uint32_t Scene::TrackedQuery() {
    static std::uint32_t next = 0;
    return next++;
}

// Finds the set for a query, or builds it on first use from the components already created; Track
// adds later ones. The sets are held by pointer, so the returned reference survives further sets
// being added.
Scene::TrackedSet& Scene::SetFor(std::uint32_t query, bool (*is)(Component&)) {
    for (auto& set : tracked_)
        if (set->query == query) return *set;
    auto set = std::make_unique<TrackedSet>();
    set->query = query;
    set->is = is;
    // Components made before the first call.
    ForEachObject([&](GameObject& o) {
        for (auto& c : o.components_)
            if (c->created_ && !c->removed_ && is(*c)) set->items.emplace_back(c->order_, c.get());
    });
    // Untrack searches by order_, so the items must be sorted. Track keeps them so by appending,
    // as order_ only grows.
    std::sort(set->items.begin(), set->items.end());
    tracked_.push_back(std::move(set));
    return *tracked_.back();
}

void Scene::Track(Component& c) {
    if (Camera* camera = c.As<Camera>()) cameras_.push_back(camera);
    for (auto& set : tracked_)
        if (set->is(c)) set->items.emplace_back(c.order_, &c);
}

// A set gets a null hole instead of losing the entry, so positions in it do not shift, and the
// order_ left in the hole keeps the binary search working. Compact closes the holes.
void Scene::Untrack(Component& c) {
    if (Camera* camera = c.As<Camera>()) std::erase(cameras_, camera);
    for (auto& set : tracked_) {
        auto it = std::lower_bound(set->items.begin(), set->items.end(), c.order_,
                                   [](const auto& e, std::uint64_t o) { return e.first < o; });
        if (it != set->items.end() && it->first == c.order_ && it->second == &c) {
            it->second = nullptr;
            ++set->holes;
        }
    }
}

void Scene::Compact(TrackedSet& set) {
    std::erase_if(set.items, [](const auto& e) { return e.second == nullptr; });
    set.holes = 0;
}

// Parents come before their children, and siblings follow their list order. With A holding B and
// C, the chains A, B and A, C part at index 1, and A's children decide. An object does not come
// before itself.
bool Scene::InSceneOrder(const GameObject& a, const GameObject& b) {
    // The chains from the roots down; they part below their last common ancestor.
    auto chain = [](const GameObject& o) {
        std::vector<const Transform*> up;
        for (const Transform* t = &o.transform(); t; t = t->parent()) up.push_back(t);
        return std::vector<const Transform*>(up.rbegin(), up.rend());
    };
    std::vector<const Transform*> ca = chain(a), cb = chain(b);
    std::size_t i = 0;
    while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
    if (i == ca.size() || i == cb.size()) return ca.size() < cb.size();  // an ancestor comes first
    const Transform* parent = i > 0 ? ca[i - 1] : nullptr;
    if (parent) {
        for (const Transform* child : parent->children()) {
            if (child == ca[i]) return true;
            if (child == cb[i]) return false;
        }
        return false;
    }
    for (const GameObject* root : a.scene().rootObjects()) {
        if (&root->transform() == ca[0]) return true;
        if (&root->transform() == cb[0]) return false;
    }
    return false;
}

// created_ is set first, so a nested call for the same component returns at once. Order and
// tracking come before OnCreate, so the hook can already find the component through a tracked set.
void Scene::CreateComponent(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    c.order_ = nextOrder_++;
    Track(c);
    engine_->NotifyCreated(c);
    c.OnCreate();
    // OnCreate may have marked the component as removed, and then it must not be queued.
    if (!c.started_ && !c.pendingStart_ && !c.removed_) {
        c.pendingStart_ = true;
        c.pendingIndex_ = static_cast<std::uint32_t>(pendingStart_.size());
        pendingStart_.push_back(&c);
    }
}

// Creates the components that UpdateActiveInHierarchy held back. building_ is cleared first, so
// objects that the creation hooks activate get their components at once. The order is copied
// beforehand because those hooks may change the tree.
void Scene::StartBuilt() {
    building_ = false;
    std::vector<GameObject*> order;
    ForEachObject([&](GameObject& o) { order.push_back(&o); });
    for (GameObject* o : order) {
        if (!o->activeInHierarchy_ || o->removed_) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.created_ && !c.removed_) CreateComponent(c);
        }
    }
}

void Scene::RunPendingStarts() {
    // Start steps may queue more components; those start in the same pass.
    pendingKeep_.clear();
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        if (c->removed_ || c->started_) {
            c->pendingStart_ = false;
            continue;
        }
        if (!c->isActiveAndEnabled()) {
            // The place in pendingKeep_, which becomes pendingStart_ after the loop.
            c->pendingIndex_ = static_cast<std::uint32_t>(pendingKeep_.size());
            pendingKeep_.push_back(c);
            continue;
        }
        // Taken off the queue and marked before the hook runs, so nothing the hook sets off starts
        // the component a second time.
        c->pendingStart_ = false;
        pendingStart_[i] = nullptr;
        c->started_ = true;
        c->OnStart();
        // Comes after OnStart, so a component that disabled itself there ends up in no step list.
        UpdateSteps(*c);
    }
    // Components queued by the start steps above were started in this pass, or kept.
    pendingStart_.swap(pendingKeep_);
    pendingKeep_.clear();
}

// found is tested inside the visitor as well, so the first match stands even if the visit goes on
// after a false.
GameObject* Scene::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    for (GameObject* root : roots_) {
        root->VisitDepthFirst(false, [&](const GameObject& o) {
            if (!found && o.tag_ == tag && !o.removed_) found = const_cast<GameObject*>(&o);
            return !found;
        });
        if (found) break;
    }
    return found;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (GameObject* root : roots_)
        root->VisitDepthFirst(false, [&](const GameObject& o) {
            if (o.tag_ == tag && !o.removed_) found.push_back(const_cast<GameObject*>(&o));
            return true;
        });
    return found;
}

// "A/B/C" looks for a root named A and asks its transform for "B/C"; if that fails, the next root
// of the same name is tried. Whether the object is active is not tested here but in Find.
GameObject* Scene::FindByPath(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name() != first || root->removed_) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* o = FindByPath(nameOrPath);
        return o && o->activeInHierarchy_ ? o : nullptr;
    }
    GameObject* found = nullptr;
    for (GameObject* root : roots_) {
        root->VisitDepthFirst(false, [&](const GameObject& o) {
            if (!found && o.name_ == nameOrPath && !o.removed_) found = const_cast<GameObject*>(&o);
            return !found;
        });
        if (found) break;
    }
    return found;
}

// A negative removalDue_ means not queued yet, so an object is listed once. The earliest time
// wins: with 15 noted, a call that comes to 13 moves the removal forward, and one that comes to 20
// changes nothing.
void Scene::Remove(GameObject& object, float delay) {
    if (object.removed_) return;
    if (delay < 0) {
        engine_->log().Error("object '" + object.path() + "': negative removal delay " + std::to_string(delay) +
                             "; removing it at the end of this frame");
        delay = 0;
    }
    double due = engine_->time().timeAsDouble() + delay;
    if (object.removalDue_ < 0) removals_.push_back(object.ref());
    if (object.removalDue_ < 0 || due < object.removalDue_) object.removalDue_ = due;
}

void Scene::Remove(Component& component, float delay) {
    if (component.removed_) return;
    if (delay < 0) {
        engine_->log().Error("object '" + component.gameObject().path() + "': negative removal delay " +
                             std::to_string(delay) + " for a component; removing it at the end of this frame");
        delay = 0;
    }
    double due = engine_->time().timeAsDouble() + delay;
    if (component.removalDue_ < 0) componentRemovals_.push_back(component.ref());
    if (component.removalDue_ < 0 || due < component.removalDue_) component.removalDue_ = due;
}

// Due entries are gathered before any hook runs, because hooks may call Remove and add to these
// lists. What they add waits for the next call, even with no delay.
void Scene::ProcessDueRemovals() {
    const double now = engine_->time().timeAsDouble();
    // Refs, not pointers: removing one object may destroy another that is also due.
    std::vector<Ref<GameObject>> dueObjects;
    std::erase_if(removals_, [&](const Ref<GameObject>& r) {
        GameObject* o = r.get();
        if (!o || o->removed_) return true;
        if (o->removalDue_ <= now) {
            dueObjects.push_back(r);
            return true;
        }
        return false;
    });
    std::vector<Ref<Component>> dueComponents;
    std::erase_if(componentRemovals_, [&](const Ref<Component>& r) {
        Component* c = r.get();
        if (!c || c->removed_) return true;
        if (c->removalDue_ <= now) {
            dueComponents.push_back(r);
            return true;
        }
        return false;
    });
    for (const auto& r : dueObjects)
        if (GameObject* o = r.get(); o && !o->removed_) RemoveNow(*o);
    for (const auto& r : dueComponents)
        if (Component* c = r.get()) RemoveComponentNow(*c);
}

// removed_ is set before the hook, so a removal asked for within it is ignored. The scheduler and
// the lists must let go of the component before it is erased from its owner.
void Scene::RemoveComponentNow(Component& c) {
    if (c.removed_) return;
    c.removed_ = true;
    if (c.created_) {
        c.OnRemove();
        engine_->NotifyRemoving(c);
    }
    engine_->scheduler().StopAll(c);
    LeaveSteps(c);
    if (c.created_) Untrack(c);
    DropPendingStart(c);
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

// Removes an object and everything below it at once. With teardown set, the hooks run and handles
// go empty, but unlinking and freeing are left to DestroyAll.
void Scene::RemoveNow(GameObject& root, bool teardown) {
    // The scratch list of the last removal, kept (a hook that removes objects of its own
    // gets a fresh one).
    std::vector<GameObject*> subtree = std::move(subtreeScratch_);
    subtree.clear();
    struct Walk {
        static void Collect(GameObject& o, std::vector<GameObject*>& out) {
            out.push_back(&o);
            for (Transform* c : o.transform().children()) Collect(c->gameObject(), out);
        }
    };
    Walk::Collect(root, subtree);
    // The whole subtree is marked before the first hook, so a hook sees all of it as removed and
    // further Remove calls on it do nothing.
    for (GameObject* o : subtree) {
        o->removed_ = true;
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) c->removed_ = true;
    }
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.created_) {
                c.OnRemove();
                engine_->NotifyRemoving(c);
            }
            engine_->scheduler().StopAll(c);
            LeaveSteps(c);
            if (c.created_ && !teardown) Untrack(c);
            DropPendingStart(c);
        }
    }
    if (teardown) {
        // The whole scene goes next: unlinking and freeing one by one would cost the
        // length of the root list per root.
        for (GameObject* o : subtree) {
            *o->alive_ = false;
            // The objects are still allocated here, so the flags are cleared by hand to make each
            // Ref read as empty.
            for (auto& c : o->components_) *c->alive_ = false;
        }
        subtreeScratch_ = std::move(subtree);
        return;
    }
    Unlink(root);
    // The list has parents first, so going backwards frees children before their parents.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        std::size_t index = o->storeIndex_;
        if (index >= store_.size() || store_[index].get() != o) continue;
        // The last entry moves into the gap, so nothing is shifted: in a store of 5, removing
        // index 1 puts entry 4 there and sets its storeIndex_ to 1.
        if (index != store_.size() - 1) {
            std::swap(store_[index], store_.back());
            store_[index]->storeIndex_ = index;
        }
        store_.pop_back();
    }
    subtreeScratch_ = std::move(subtree);
}

void Scene::Unlink(GameObject& object) {
    if (object.transform_.parent()) object.transform_.Detach();
    else std::erase(roots_, &object);
}

// Works on a copy of the roots, since hooks may change roots_. The hooks all run before store_ is
// cleared, so one can still reach objects of another root.
void Scene::DestroyAll() {
    std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots)
        if (!r->removed_) RemoveNow(*r, true);
    roots_.clear();
    cameras_.clear();
    tracked_.clear();
    physicsSteps_.Clear();
    frameSteps_.Clear();
    lateFrameSteps_.Clear();
    pendingStart_.clear();
    removals_.clear();
    componentRemovals_.clear();
    store_.clear();
    templates_.clear();
}

// Moves an object to another parent, to the root list or to another place among its siblings. An
// object outside the scene that goes under a live parent is handed to Attach, which also updates
// its activity and creates components.
void Scene::Reparent(GameObject& object, Transform* parent, int index, bool worldPositionStays) {
    Transform& t = object.transform_;
    if (parent == t.parent() && index < 0) return;
    // A cycle would cut the subtree off from the roots and make the recursive walks endless.
    if (parent && parent->IsChildOf(t)) {
        engine_->log().Error("object '" + object.path() + "': cannot become a child of its own descendant '" +
                             parent->gameObject().path() + "'");
        return;
    }
    bool parentLive = parent ? parent->gameObject().live_ : object.live_;
    bool parentTemplate = parent && parent->gameObject().template_;
    if (object.live_ && parent && !parentLive) {
        engine_->log().Error("object '" + object.path() + "': cannot move under '" + parent->gameObject().path() +
                             "', which is not in the scene");
        return;
    }
    if (object.template_ != parentTemplate && parent) {
        engine_->log().Error("object '" + object.path() + "': templates and scene objects cannot be mixed");
        return;
    }
    if (!object.live_ && parentLive && parent) {
        Attach(object, parent, worldPositionStays);
        return;
    }
    ++orderVersion_;
    Vec3 worldPos = t.position();
    Quat worldRot = t.rotation();
    Vec3 worldScale = t.lossyScale();
    const std::uint64_t versionBefore = t.worldVersion();
    if (t.parent()) t.Detach();
    else if (object.live_) std::erase(roots_, &object);
    if (parent) t.Attach(parent, index);
    else if (object.live_) {
        // The index counts after the object has left the list: with roots A, B, C, moving A to 2
        // gives B, C, A. An index out of range means the end.
        if (index < 0 || index > static_cast<int>(roots_.size())) roots_.push_back(&object);
        else roots_.insert(roots_.begin() + index, &object);
    }
    if (worldPositionStays) {
        t.SetPositionAndRotation(worldPos, worldRot);
        // Local scale is world scale over parent scale on each axis: 2 under a parent of 4 gives
        // 0.5. Where the parent's scale is nearly zero, the world value is kept to avoid the
        // division.
        Vec3 parentScale = parent ? parent->lossyScale() : Vec3(1);
        Vec3 s = worldScale;
        for (int i = 0; i < 3; ++i)
            if (std::abs(parentScale[i]) > 1e-12f) s[i] = worldScale[i] / parentScale[i];
        t.SetLocalScale(s);
    }
    // The world version is a sum over the chain of parents: under another chain it could
    // come out at a value it had before, so it is set past the old one.
    const std::uint64_t above = t.worldVersion() - t.version_;
    // With 12 before, 5 above and 4 of its own, the sum would be 9, so version_ becomes 7 and the
    // sum is 12 again before Touch().
    if (t.version_ + above <= versionBefore) t.version_ = versionBefore - above;
    t.Touch();
    // The new parent may be active where the old one was not, or the reverse, so flags, steps and
    // creation have to follow.
    if (object.live_) UpdateActiveInHierarchy(object);
}

}  // namespace engine
