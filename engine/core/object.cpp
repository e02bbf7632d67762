/*
 * Implements the object tree: components sit on game objects, and transforms link those objects
 * into parents and children. Setters store local values and mark the subtree stale; world values
 * are recomputed when read, parents first. Being active flows down the same tree, and each change
 * is reported to the current Runtime. Coroutines, delayed calls, object creation and destruction
 * are passed to that Runtime as well, so one must be current before they are used.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <deque>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
// Both constructors draw from this one counter, so objects and components share a single sequence
// of ids.
int g_nextInstanceId = 1;
}

Object::Object() : id_(g_nextInstanceId++) {}
Object::Object(std::string name) : id_(g_nextInstanceId++), name_(std::move(name)) {}
Object::~Object() = default;

// --- Component -------------------------------------------------------------

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::tag() const {
    // The method returns a reference, so a component without an object needs an empty string that
    // outlives the call.
    static const std::string kNone;
    return gameObject_ ? gameObject_->tag() : kNone;
}

bool Component::CompareTag(std::string_view t) const { return gameObject_ && gameObject_->CompareTag(t); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The flag is stored in any case, but the Runtime hears of it only for an awoken component on
    // an active object. Otherwise the new value simply waits in enabled_.
    if (!gameObject_ || !awoken_ || !gameObject_->activeInHierarchy() || destroyed()) return;
    if (value)
        Runtime::Current().EnableComponent(this);
    else
        Runtime::Current().DisableComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyed();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // After release the coroutine frame is this function's to pass on or destroy.
    auto h = routine.release();
    if (!h) return {};
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyRequested()) {
        Log::Error("Coroutine '" + name() + "' couldn't be started because the game object '" +
                   (gameObject_ ? gameObject_->name() : std::string("?")) + "' is inactive.");
        // A refused start must free the frame here, since the Routine has given it up; the caller
        // gets a default handle.
        h.destroy();
        return {};
    }
    return Runtime::Current().StartRoutine(h, h.promise(), gameObject_->GetInstanceID(), GetInstanceID(), false,
                                           nullptr);
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    if (handle.record()) Runtime::Current().StopRoutine(handle.record());
}

void Component::StopAllCoroutines() { Runtime::Current().StopRoutinesStartedBy(this); }

void Component::Invoke(std::string name, float seconds, std::function<void()> call) {
    Runtime::Current().AddInvoke(this, std::move(name), seconds, 0.0f, std::move(call));
}

void Component::InvokeRepeating(std::string name, float seconds, float repeat, std::function<void()> call) {
    Runtime::Current().AddInvoke(this, std::move(name), seconds, repeat, std::move(call));
}

void Component::CancelInvoke(std::string_view name) { Runtime::Current().CancelInvokes(this, name, false); }
void Component::CancelInvoke() { Runtime::Current().CancelInvokes(this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return Runtime::Current().HasInvoke(this, name); }

// --- Transform -------------------------------------------------------------

namespace {
uint64_t g_transformChanges = 1;  // stamps of transform changes, never reused
}

// A dirty transform's descendants are dirty too (cleaning one cleans its parents first), so marking
// stops where it meets one: a skeleton posed from the root out marks each bone once.
void Transform::MarkDirty() {
    // Stamped before the early return in MarkTreeDirty, so a second change to an already dirty
    // transform still gets a new stamp. Descendants are not stamped; worldVersion finds this value
    // by walking up.
    changedAt_ = ++g_transformChanges;
    MarkTreeDirty();
}

void Transform::MarkTreeDirty() {
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkTreeDirty();
}

// The newest stamp on the path to the root. With an own stamp of 5 and a parent's of 9 the result
// is 9. Stamps only grow, so a change to this transform or an ancestor raises it, and a caller can
// compare it with a remembered value.
uint64_t Transform::worldVersion() const {
    uint64_t v = changedAt_;
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->changedAt_);
    return v;
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    // Read right to left: scale, then rotate, then move. Another order would let the scale stretch
    // the offset from the parent.
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1), localScale_);
    // The parent's getters bring the parent up to date first, and so on up to a clean ancestor or
    // the root. That keeps the rule MarkTreeDirty depends on: a clean transform has no dirty
    // ancestor.
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        // Scales multiply axis by axis and ignore rotation; only the matrix holds the skew of a
        // turned child under an uneven scale.
        lossyScale_ = parent_->lossyScale() * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    // Normalising on each store keeps repeated Rotate calls from drifting away from unit length.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}

Vec3 Transform::position() const {
    UpdateWorld();
    return Vec3(world_[3]);
}
Quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vec3 Transform::lossyScale() const {
    UpdateWorld();
    return lossyScale_;
}

void Transform::SetPosition(const Vec3& p) {
    // Solves parent * local = world. Under an unturned, unscaled parent at (10, 0, 0), a world
    // point of (12, 0, 0) is stored as (2, 0, 0).
    if (parent_)
        localPosition_ = Vec3(glm::inverse(parent_->localToWorldMatrix()) * Vec4(p, 1));
    else
        localPosition_ = p;
    MarkDirty();
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetRotation(q);
    SetPosition(p);
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(p, 1));
}

// Multiplied on the right, so the turn is about the transform's own axes, not the parent's.
void Transform::Rotate(const Vec3& e) { SetLocalRotation(localRotation_ * math::Euler(e)); }

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    const Vec3 d = target - position();
    // A target at this very position has no direction, so the rotation stays as it is.
    if (glm::length(d) > 1e-6f) SetRotation(math::LookRotation(d, up));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Follows a path such as "Arm/Hand" one level of direct children at a time; the first child with
// the name wins, with no return to try a later twin. A trailing slash is ignored, because the rest
// of the path is then empty.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // Still at the start means the path was empty, which counts as not found.
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

// Depth first: a match deep under the first child comes before a second child that has the name
// itself.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->gameObject()->name() == name) return c;
        if (Transform* d = c->FindDeep(name)) return d;
    }
    return nullptr;
}

// A transform counts as its own child here; SetParent needs that to refuse making an object its
// own parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the removal, so the index refers to the list without this transform. With
    // three siblings an index of 3 becomes 2, the end, which is how SetAsLastSibling works.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount());
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Cannot parent '" + gameObject()->name() + "' under its own descendant.");
        return;
    }
    // World values must be read while the old parent is still linked, since they are computed
    // through it.
    const Vec3 wp = position();
    const Quat wr = rotation();
    const Vec3 ws = lossyScale();
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::find(s.begin(), s.end(), this));
    }
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        // The whole subtree moves to the new parent's scene. Detaching to no parent leaves the
        // scene as it was.
        gameObject()->SetSceneRecursive(newParent->gameObject()->scene());
    }
    // Without this the local values stay, and the object moves to wherever they lie under the new
    // parent.
    if (worldPositionStays) {
        if (parent_) {
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            localPosition_ = Vec3(glm::inverse(parent_->localToWorldMatrix()) * Vec4(wp, 1));
            const Vec3 ps = parent_->lossyScale();
            // World scale 2 under a parent scale of 4 stores 0.5. An axis the parent flattens to 0
            // can't be divided out and gets 0.
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localRotation_ = wr;
            localPosition_ = wp;
            localScale_ = ws;
        }
    }
    // Comes before the activity update, so that callbacks it sets off read world values from the
    // new parent.
    MarkDirty();
    GameObject* go = gameObject();
    go->UpdateActiveInHierarchy(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
}

// --- GameObject ------------------------------------------------------------

GameObject::GameObject(std::string name) : Object(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Runtime::Current().CreateObject(std::move(name), parent);
}

void GameObject::Destroy(Object* target, float delaySeconds) {
    if (target) Runtime::Current().RequestDestroy(target, delaySeconds);
}

void GameObject::DontDestroyOnLoad(GameObject* root) {
    if (root) Runtime::Current().MarkPersistent(root);
}

GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    // The walk goes on after a match, so the test on found is what keeps the first one. Inactive
    // objects and those already asked to be destroyed are passed over.
    Runtime::Current().ForEachObject([&](GameObject* g) {
        if (!found && g->activeInHierarchy() && !g->destroyRequested() && g->name() == name) found = g;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    Runtime::Current().ForEachObject([&](GameObject* g) {
        if (!found && g->activeInHierarchy() && !g->destroyRequested() && g->tag() == tag) found = g;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Runtime::Current().ForEachObject([&](GameObject* g) {
        if (g->activeInHierarchy() && !g->destroyRequested() && g->tag() == tag) out.push_back(g);
    });
    return out;
}

bool GameObject::persistent() const {
    return Runtime::HasCurrent() && scene_ == Runtime::Current().persistentScene();
}

void GameObject::SetTag(std::string t) {
    // Setting the same tag again leaves the Runtime's tag stamp alone.
    if (tag_ == t) return;
    tag_ = std::move(t);
    if (Runtime::HasCurrent()) ++Runtime::Current().tagStamp_;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    const Transform* p = transform_->parent();
    // Under an inactive parent only activeSelf_ changes; the object comes on later, when the
    // parent does.
    UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = activeSelf_ && parentActive && !destroyed();
    // No change here means the children's input is unchanged too, so the walk can stop.
    if (now == activeInHierarchy_) return;
    // Set before the Runtime is told, so code run from there already sees the new state.
    activeInHierarchy_ = now;
    Runtime& rt = Runtime::Current();
    if (now) {
        everActivated_ = true;
        rt.OnActivated(this);
    } else {
        rt.OnDeactivated(this);
    }
    // Callbacks may reparent children; walk a snapshot. One snapshot buffer per depth of the walk,
    // kept for the next one, so switching a warm tree on or off allocates nothing.
    static std::deque<std::vector<Transform*>> snapshots;
    static size_t depth = 0;
    if (snapshots.size() <= depth) snapshots.emplace_back();
    // This reference is held while deeper calls append buffers. A deque keeps references valid
    // when it grows at the end; a vector would not.
    std::vector<Transform*>& kids = snapshots[depth];
    kids.assign(transform_->children().begin(), transform_->children().end());
    ++depth;
    for (size_t i = 0; i < kids.size(); ++i) {
        Transform* c = kids[i];
        // A child that a callback moved elsewhere is skipped, as SetParent has already updated it.
        // The member is passed instead of now because a callback may have switched this object
        // again.
        if (c->parent() == transform_) c->gameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
    }
    --depth;
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (Transform* c : transform_->children()) c->gameObject()->SetSceneRecursive(s);
}

void GameObject::Attach(std::shared_ptr<Component> c) {
    // Owner and name are filled in before the component can awake, so its start-up code can use
    // both.
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->SetName(name());
    components_.push_back(std::move(c));
    // The first Transform attached becomes the object's transform; later ones don't replace it.
    if (auto* t = dynamic_cast<Transform*>(raw); t && !transform_) transform_ = t;
    if (Runtime::HasCurrent()) {
        Runtime& rt = Runtime::Current();
        // On an inactive object nothing is awoken yet; that is left to the OnActivated call when
        // the object comes on.
        if (activeInHierarchy_) {
            if (rt.building())
                rt.OnActivated(this);  // queued until the build ends
            else
                rt.AwakeComponent(raw);
        }
    }
}

}  // namespace engine
