// The objects' lifecycle: creation, activation, the hook lists, destruction.
#include "engine/core/runtime.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/tween.h"

namespace engine {

// Builds the object with its Transform and registers it; without a parent it becomes a root of the
// active scene. The Transform's lifecycle flags are set by hand, so it never passes through Awake,
// OnEnable or Start. Activation comes last, once the parent link is in place.
GameObject* Runtime::CreateObject(std::string name, Transform* parent) {
    auto go = std::make_shared<GameObject>(std::move(name));
    GameObject* raw = go.get();
    objects_.emplace(raw->GetInstanceID(), go);
    raw->scene_ = parent ? parent->gameObject()->scene() : active_;
    auto t = std::make_shared<Transform>();
    raw->transform_ = t.get();
    t->gameObject_ = raw;
    t->SetName(raw->name());
    t->awoken_ = true;
    t->onEnableCalled_ = true;
    t->started_ = true;
    raw->components_.push_back(std::move(t));
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
    }
    raw->UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
    return raw;
}

GameObject* Runtime::FindObject(int instanceId) const {
    auto it = objects_.find(instanceId);
    return it == objects_.end() ? nullptr : it->second.get();
}

void Runtime::BeginBuild() { ++buildDepth_; }

// Closes one level of a build; only the outermost call activates what was queued, and a call with
// no build open does nothing.
void Runtime::EndBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    // Every creation of the build runs before any start; parents come before children.
    std::vector<GameObject*> pending;
    // Swapped out first, so a build opened by one of the callbacks below fills a fresh list.
    pending.swap(pendingActivate_);
    std::vector<int> ids;
    ids.reserve(pending.size());
    for (GameObject* go : pending) ids.push_back(go->GetInstanceID());
    for (int id : ids) {
        // Looked up again by id because an earlier activation may have destroyed this object.
        GameObject* go = FindObject(id);
        if (go && go->activeInHierarchy() && !go->destroyRequested()) ActivateComponents(go);
    }
}

void Runtime::OnActivated(GameObject* go) {
    if (building()) {
        pendingActivate_.push_back(go);
        return;
    }
    ActivateComponents(go);
}

void Runtime::ActivateComponents(GameObject* go) {
    // Components may be added by these callbacks; index by position.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        // Checked on each turn, since a callback may have deactivated the object; the rest then
        // wait for its next activation.
        if (!go->activeInHierarchy()) return;
        if (c->destroyRequested()) continue;
        if (!c->awoken_)
            AwakeComponent(c);
        else if (c->enabled_)
            EnableComponent(c);
    }
}

void Runtime::AwakeComponent(Component* c) {
    if (c->awoken_) return;
    // Set before the call, so Awake runs once even if it leads back here. A disabled component
    // still awakes; its OnEnable waits until it is enabled.
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && !c->destroyRequested() && c->gameObject_->activeInHierarchy()) EnableComponent(c);
}

// onEnableCalled_ pairs OnEnable with OnDisable: it is set here, cleared in DisableComponent, and
// each returns early if its half is already done.
void Runtime::EnableComponent(Component* c) {
    if (c->onEnableCalled_ || !c->awoken_) return;
    c->onEnableCalled_ = true;
    c->OnEnable();
    if (!c->onEnableCalled_) return;  // disabled from inside OnEnable
    // The first enabling only queues the component; FlushStarts adds it to the hook lists after
    // Start, so no update hook comes before that. Later enablings join the lists directly.
    // startPending_ keeps a component switched off and on again while waiting from being queued
    // twice.
    if (!c->started_) {
        if (!c->startPending_) {
            c->startPending_ = true;
            pendingStart_.push_back(c);
        }
    } else {
        AddToHookLists(c);
    }
}

void Runtime::DisableComponent(Component* c) {
    if (!c->onEnableCalled_) return;
    c->onEnableCalled_ = false;
    RemoveFromHookLists(c);
    c->OnDisable();
}

void Runtime::OnDeactivated(GameObject* go) {
    for (size_t i = 0; i < go->components_.size(); ++i) DisableComponent(go->components_[i].get());
    StopRoutinesOf(go->GetInstanceID());
}

void Runtime::AddToHookLists(Component* c) {
    // The order must match the HookList values, since both index hookLists_.
    static constexpr uint8_t bits[kHookListCount] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
    for (int l = 0; l < kHookListCount; ++l) {
        if (!(c->hooks_ & bits[l]) || c->hookSlot_[l] >= 0) continue;
        // The position is remembered so removal needs no search; a negative slot means the
        // component is not in that list.
        c->hookSlot_[l] = static_cast<int>(hookLists_[l].size());
        hookLists_[l].push_back(c);
    }
}

void Runtime::RemoveFromHookLists(Component* c) {
    for (int l = 0; l < kHookListCount; ++l) {
        if (c->hookSlot_[l] < 0) continue;
        // Nulled rather than erased, so the other slots stay right and a pass over the list keeps
        // its place. CompactHookLists closes the gaps at the end of the frame.
        hookLists_[l][static_cast<size_t>(c->hookSlot_[l])] = nullptr;
        c->hookSlot_[l] = -1;
        hookListDirty_[l] = true;
    }
}

void Runtime::CompactHookLists() {
    for (int l = 0; l < kHookListCount; ++l) {
        if (!hookListDirty_[l]) continue;
        auto& list = hookLists_[l];
        size_t w = 0;
        // Moves live entries down in order and renumbers them: [A, null, C] becomes [A, C], and
        // C's slot goes from 2 to 1.
        for (size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[w] = list[r];
            list[w]->hookSlot_[l] = static_cast<int>(w);
            ++w;
        }
        list.resize(w);
        hookListDirty_[l] = false;
    }
}

void Runtime::FlushStarts() {
    // Start may enable further components, which land in the emptied list and are started in the
    // next turn of this loop.
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            if (!c) continue;
            c->startPending_ = false;
            // A component switched off before its turn is dropped here; with startPending_
            // cleared, the next EnableComponent queues it again.
            if (c->started_ || !c->onEnableCalled_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
            // Start may have disabled the component; it then joins the lists when next enabled.
            if (c->onEnableCalled_) AddToHookLists(c);
        }
    }
}

namespace {
template <void (Component::*Hook)()>
void RunList(const std::vector<Component*>& v) {
    // Hooks may disable others (their slot turns null) or add more (called from the next frame).
    const size_t n = v.size();
    // Indexed rather than iterated, because a hook that adds a component may make the vector
    // reallocate.
    for (size_t i = 0; i < n; ++i)
        if (Component* c = v[i]) (c->*Hook)();
}
}  // namespace

void Runtime::RunHookList(HookList list) {
    switch (list) {
        case kListUpdate: RunList<&Component::Update>(hookLists_[list]); break;
        case kListFixed: RunList<&Component::FixedUpdate>(hookLists_[list]); break;
        case kListLate: RunList<&Component::LateUpdate>(hookLists_[list]); break;
        default: break;
    }
}


// --- destruction ---------------------------------------------------------------

void Runtime::DestroyRoots(const Scene* onlyScene) {
    // Gathered first, because destroying an object erases it from objects_.
    std::vector<GameObject*> roots;
    for (auto& [id, o] : objects_)
        if (!o->transform()->parent() && (!onlyScene || o->scene_ == onlyScene)) roots.push_back(o.get());
    // All trees are disabled before the first is destroyed, so OnDisable handlers still find the
    // other roots in place.
    for (GameObject* r : roots) DisableTree(r);
    for (GameObject* r : roots)
        if (FindObject(r->GetInstanceID())) DestroyObjectTree(r);
}

// Queues the target for FlushDestroys. Without a delay it is marked at once, which blocks further
// requests and keeps it from being activated; with one it stays unmarked and usable until its
// time. At game time 5, a delay of 2 falls due at 7.
void Runtime::RequestDestroy(Object* target, float delay) {
    if (!target || target->destroyRequested_ || target->destroyed_) return;
    if (dynamic_cast<Transform*>(target)) {
        Log::Error("Destroying a Transform is not allowed; destroy its object instead.");
        return;
    }
    if (delay <= 0) target->destroyRequested_ = true;
    pendingDestroy_.push_back({target->weak_from_this(), gameTime_ + std::max(0.0f, delay)});
}

void Runtime::FlushDestroys() {
    if (pendingDestroy_.empty()) return;
    std::vector<std::shared_ptr<Object>> due;
    std::vector<PendingDestroy> later;
    for (auto& p : pendingDestroy_) {
        auto s = p.target.lock();
        if (!s || s->destroyed_) continue;
        if (p.at <= gameTime_ + kTimeEpsilon)
            due.push_back(std::move(s));
        else
            later.push_back(p);
    }
    // Put back before anything is destroyed, so requests made by OnDisable or OnDestroy handlers
    // are kept for the next flush.
    pendingDestroy_.swap(later);
    for (auto& o : due) {
        o->destroyRequested_ = true;
        if (!o->destroyed_) DestroyNow(o.get());
    }
}

void Runtime::DestroyImmediate(Object* target) {
    if (!target || target->destroyed_) return;
    if (dynamic_cast<Transform*>(target)) {
        Log::Error("Destroying a Transform is not allowed; destroy its object instead.");
        return;
    }
    target->destroyRequested_ = true;
    DestroyNow(target);
}

void Runtime::DestroyNow(Object* target) {
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        DisableTree(go);
        // An OnDisable handler may already have destroyed the object.
        if (!go->destroyed_) DestroyObjectTree(go);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        DestroyComponent(c);
    }
}

void Runtime::DisableTree(GameObject* go) {
    if (go->activeInHierarchy_) {
        // Cleared before the callbacks, so they see the object as inactive and a nested call does
        // not deactivate it twice.
        go->activeInHierarchy_ = false;
        OnDeactivated(go);
    }
    // A copy, because the callbacks may change the list of children.
    std::vector<Transform*> kids = go->transform_->children();
    for (Transform* k : kids) DisableTree(k->gameObject());
}

void Runtime::DestroyObjectTree(GameObject* go) {
    auto keep = go->shared_from_this();  // alive until this returns
    go->destroyRequested_ = true;
    StopRoutinesOf(go->GetInstanceID());
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed_) continue;
        c->destroyRequested_ = true;
        DisableComponent(c);
        // A component that never awoke gets no OnDestroy. The Transform is marked awoken but is
        // left out by type.
        if (c->awoken_ && !dynamic_cast<Transform*>(c)) c->OnDestroy();
        c->destroyed_ = true;
        // Nulled in place so FlushStarts skips it.
        if (c->startPending_) std::replace(pendingStart_.begin(), pendingStart_.end(), c, (Component*)nullptr);
        for (System* s : systems_) s->OnComponentDestroyed(c);
    }
    // A destroyed component can start no routine and take no delayed call, so one pass over each
    // list stops and cancels what all of them left.
    StopAndCancelForComponentsOf(go);
    // Copied, since each child takes itself out of this object's children_ as it goes. Components
    // of the parent are torn down before those of its children, but the children leave objects_
    // first.
    std::vector<Transform*> kids = go->transform_->children();
    for (Transform* k : kids) DestroyObjectTree(k->gameObject());
    for (System* s : systems_) s->OnObjectDestroyed(go);
    if (const int n = Tweens::Kill(go, false))
        Log::Warning(std::to_string(n) + " tween(s) stopped: their target '" + go->name() + "' was destroyed.");
    if (Transform* p = go->transform_->parent_) {
        auto& s = p->children_;
        s.erase(std::find(s.begin(), s.end(), go->transform_));
        go->transform_->parent_ = nullptr;
    }
    go->destroyed_ = true;
    objects_.erase(go->GetInstanceID());
}

void Runtime::DestroyComponent(Component* c) {
    if (c->destroyed_) return;
    // Holds the component alive past its removal from components_ at the end.
    auto keep = c->shared_from_this();
    c->destroyRequested_ = true;
    DisableComponent(c);
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    if (c->startPending_) std::replace(pendingStart_.begin(), pendingStart_.end(), c, (Component*)nullptr);
    StopRoutinesStartedBy(c->GetInstanceID());
    CancelInvokes(c, {}, true);
    if (const int n = Tweens::Kill(c, false))
        Log::Warning(std::to_string(n) + " tween(s) stopped: their target '" + c->name() + "' was destroyed.");
    for (System* s : systems_) s->OnComponentDestroyed(c);
    if (GameObject* go = c->gameObject_) {
        std::erase_if(go->components_, [c](const std::shared_ptr<Component>& p) { return p.get() == c; });
    }
}

void Runtime::MarkPersistent(GameObject* go) {
    if (go->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects; '" + go->name() + "' is kept with its root.");
        go = go->transform()->root()->gameObject();
    }
    // Moves the whole tree, so a DestroyRoots call limited to another scene passes it by.
    go->SetSceneRecursive(persistent_.get());
}

}  // namespace engine
