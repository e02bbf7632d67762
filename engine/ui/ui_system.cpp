/*
 * Lays out the UI tree, finds what lies under a point and sends pointer, scroll and text events to
 * components. A layout pass walks each root canvas, computes rects, clipping and group state from
 * parent to child, and records the elements in a draw list. Hit tests read that list backwards, so
 * pointer entry points refresh the layout before they cast. Events climb from the hit object to
 * the nearest ancestor with a matching handler. Scripted clicks go through the same press and
 * release path as real pointers.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/visual.h"

namespace engine {

namespace {
// The nearest object from start upwards with an active, enabled component implementing I.
template <class I>
GameObject* FindHandler(GameObject* start) {
    // The search starts at the hit object itself, so a hit on a button's label climbs to the
    // button. A null start gives null.
    for (Transform* t = start ? start->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject()->components())
            if (!c->destroyRequested() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return t->gameObject();
    }
    return nullptr;
}

// Calls f on every active, enabled handler I of go. It walks a copy of the list (handlers may add or
// destroy components); the copies are pooled per nesting depth so a drag allocates nothing per frame.
template <class I, class F>
void Execute(GameObject* go, F&& f) {
    if (!go) return;
    static std::vector<std::vector<std::weak_ptr<Component>>> pool;
    static size_t depth = 0;
    if (pool.size() <= depth) pool.resize(depth + 1);
    std::vector<std::weak_ptr<Component>>& list = pool[depth];
    list.clear();
    for (const auto& c : go->components())
        if (dynamic_cast<I*>(c.get())) list.push_back(c);
    // Raising the depth before the calls makes a nested Execute of the same instantiation take the
    // next list instead of clearing this one. The statics belong to one instantiation, so
    // different handler types do not share lists.
    ++depth;
    // Index, not reference: a nested call may grow the pool and move this list's storage.
    const size_t mine = depth - 1;
    for (size_t k = 0; k < pool[mine].size(); ++k) {
        // The lock keeps the component alive during its own call. The checks are repeated for each
        // entry because an earlier handler may have disabled or destroyed a later one.
        auto c = pool[mine][k].lock();
        if (!c || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        f(dynamic_cast<I*>(c.get()));
    }
    --depth;
    pool[mine].clear();
}

bool IsSelfOrAncestor(const GameObject* maybeAncestor, const GameObject* of) {
    // The first argument is the candidate ancestor, and an object counts as its own ancestor. A
    // null second argument gives false.
    for (const Transform* t = of ? of->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == maybeAncestor) return true;
    return false;
}
}  // namespace

UISystem::UISystem(Runtime& runtime) : runtime_(&runtime) { runtime.Provide(this); }
UISystem::~UISystem() { runtime_->Withdraw(this); }
UISystem* UISystem::Current() { return Runtime::CurrentSystem<UISystem>(); }

void UISystem::SetScreenSize(float width, float height) {
    // The negated comparisons also reject NaN. A refused size leaves the previous one in place, so
    // later divisions by the screen size do not take a bad value from here.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return;
    screen_ = Vec2(width, height);
    // Until the next layout pass Raycast finds nothing, because the stored rects belong to the old
    // size.
    listValid_ = false;
}

void UISystem::ShowDiagnostics(bool on) {
    showDiagnostics_ = on;
    listValid_ = false;
}

namespace {
// Whether the object is part of a UI tree: it or its parent has a rect (being destroyed or not).
// Layout caches only such objects' components and children.
bool HasRect(const GameObject* go) {
    if (!go) return false;
    for (const auto& c : go->components())
        if (dynamic_cast<const RectTransform*>(c.get()) || dynamic_cast<const Canvas*>(c.get())) return true;
    return false;
}
bool InUI(const GameObject* go) {
    if (!go) return false;
    const Transform* parent = go->transform() ? go->transform()->parent() : nullptr;
    return HasRect(go) || (parent && HasRect(parent->gameObject()));
}
}  // namespace

// Only a change to a UI tree throws the cached layout away: the world's other objects come and
// go all the time.
void UISystem::OnObjectDestroyed(GameObject* go) {
    if (!InUI(go)) return;
    // The new generation makes Refresh rebuild each cached node on its next visit. The lists are
    // emptied at once because they hold plain pointers, which would dangle if the object were
    // among them.
    ++gen_;
    listValid_ = false;
    drawList_.clear();
    canvases_.clear();
}
void UISystem::OnComponentDestroyed(Component* c) {
    // Focus is dropped before the UI test, so it goes whatever the object's place in the tree. The
    // field is not told to deactivate, since it is already being destroyed.
    if (focused_.get() == c) focused_.reset();
    if (!InUI(c->gameObject())) return;
    ++gen_;
    listValid_ = false;
    drawList_.clear();
    canvases_.clear();
}

// ---- layout --------------------------------------------------------------------------------

void UISystem::Refresh(RectTransform* rt) {
    // Rebuilds the cached component slots and child lists only when the generation, the component
    // count or the child order differs. Swapping one component for another keeps the count, but
    // the removal raises the generation through OnComponentDestroyed, so the cache is still
    // renewed.
    RectTransform::Node& n = rt->node_;
    GameObject* go = rt->gameObject();
    const auto& ch = rt->transform()->children();
    if (n.gen == gen_ && n.compCount == go->components().size() && n.childT.size() == ch.size() &&
        std::equal(ch.begin(), ch.end(), n.childT.begin())) {
        // A child may have become a UI element since (rare: plain objects under the UI).
        for (size_t i = 0; i < ch.size(); ++i)
            if (!n.childRT[i]) n.childRT[i] = ch[i]->gameObject()->GetComponent<RectTransform>();
        return;
    }
    // Every component slot back to none; the child lists keep their storage.
    auto childT = std::move(n.childT);
    auto childRT = std::move(n.childRT);
    n = RectTransform::Node{};
    n.childT = std::move(childT);
    n.childRT = std::move(childRT);
    n.gen = gen_;
    n.compCount = go->components().size();
    for (const auto& sp : go->components()) {
        Component* c = sp.get();
        if (c->destroyRequested()) continue;
        auto take = [c](auto*& slot) {
            using T = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
            // The slot's own type picks the cast, and the first matching component wins; a second
            // graphic on the same object is not cached.
            if (!slot) slot = dynamic_cast<T*>(c);
        };
        take(n.graphic);
        take(n.selectable);
        take(n.canvas);
        take(n.group);
        take(n.layout);
        take(n.element);
        take(n.fitter);
        take(n.scroll);
        take(n.mask);
        take(n.slider);
        take(n.input);
        take(n.outline);
        take(n.text);
    }
    // Gives the graphic a direct link back to its rect. Only the graphic that won the slot gets
    // it.
    if (n.graphic) n.graphic->rt_ = rt;
    n.childT.assign(ch.begin(), ch.end());
    n.childRT.resize(ch.size());
    for (size_t i = 0; i < ch.size(); ++i) n.childRT[i] = ch[i]->gameObject()->GetComponent<RectTransform>();
}

void UISystem::Layout() {
    // The stamp marks what this pass has already visited. Rects, tints and scroll links carry it,
    // so a value left over from an earlier pass can be told apart without resetting the objects.
    ++stamp_;
    layoutFrame_ = runtime_->frame();
    drawList_.clear();
    canvases_.clear();
    for (Canvas* c : Canvas::Enabled()) {
        if (!c->isActiveAndEnabled() || c->destroyRequested()) continue;
        if (c->diagnostic && !showDiagnostics_) continue;
        // A canvas below another active canvas is not a root of its own. Its elements are laid out
        // in the outer canvas's walk and take that canvas's scale and sort position.
        bool nested = false;
        for (Transform* t = c->transform()->parent(); t && !nested; t = t->parent())
            if (auto* pc = t->gameObject()->GetComponent<Canvas>(); pc && pc->isActiveAndEnabled()) nested = true;
        if (!nested) canvases_.push_back(c);
    }
    // Insertion sort: stable, and no allocation.
    for (size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        size_t j = i;
        // Lower sortingOrder comes first and is therefore drawn beneath; order_ settles ties.
        // Sorting orders 5, 0, 5 become 0, 5, 5, with the two fives placed by order_.
        while (j > 0 && (canvases_[j - 1]->sortingOrder > c->sortingOrder ||
                         (canvases_[j - 1]->sortingOrder == c->sortingOrder && canvases_[j - 1]->order_ > c->order_))) {
            canvases_[j] = canvases_[j - 1];
            --j;
        }
        canvases_[j] = c;
    }
    for (Canvas* c : canvases_) {
        RectTransform* rt = c->GetComponent<RectTransform>();
        if (!rt) rt = c->gameObject()->AddComponent<RectTransform>();
        Frame f;
        f.canvas = c;
        f.root = true;
        // drawBegin_ and drawEnd_ bound this canvas's part of the draw list, end excluded. Raycast
        // uses the range to search a single world-space canvas.
        c->drawBegin_ = static_cast<int>(drawList_.size());
        if (c->renderMode == RenderMode::ScreenSpaceOverlay) {
            float s = c->scaleMode == ScaleMode::ConstantPixelSize
                          ? c->scaleFactor
                          : CanvasScaleFor(screen_, c->referenceResolution, c->matchWidthOrHeight);
            // A zero, negative or non-finite scale falls back to 1, because the screen size is
            // divided by it below. On a 1920 by 1080 screen, a scale of 2 gives the root a local
            // area of 960 by 540.
            if (!(s > 0) || !std::isfinite(s)) s = 1;
            c->scale_ = s;
            rt->Stretch();
            f.parentLocal = {Vec2(0), screen_ / s};
            f.scale = Vec2(s);
        } else {
            c->scale_ = 1;
            rt->anchoredPosition = Vec2(0);  // the rect sits about the object's origin
            // With an empty parent area the anchors contribute nothing, so sizeDelta alone sets
            // the size of such a canvas.
            f.parentLocal = {Vec2(0), Vec2(0)};
        }
        LayoutNode(rt, f);
        c->drawEnd_ = static_cast<int>(drawList_.size());
    }
    listValid_ = true;
}

void UISystem::LayoutIfStale() {
    // A layout is reused only within the frame it was made in. Calls that need changes made
    // earlier in the same frame, such as PointerDown, use Layout directly.
    if (!listValid_ || layoutFrame_ != runtime_->frame()) Layout();
}

void UISystem::LayoutNode(RectTransform* rt, const Frame& parent) {
    Refresh(rt);
    RectTransform::Node& n = rt->node_;
    const Rect& pl = parent.parentLocal;

    // scratch_ is shared by all nodes, so it is refilled right before each use, and the recursion
    // starts only after Arrange is done with it. Each child is refreshed here because its element
    // slot is read before the walk reaches that child.
    auto collectChildren = [&] {
        scratch_.clear();
        for (RectTransform* c : n.childRT) {
            if (!c || !c->gameObject()->activeInHierarchy()) continue;
            Refresh(c);
            if (c->node_.element && c->node_.element->enabled() && c->node_.element->ignoreLayout) continue;
            scratch_.push_back(c);
        }
    };
    const bool hasLayout = n.layout && n.layout->enabled();

    AnchorResult placed = PlaceInParent(pl, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta);
    // A layout group takes precedence: text on the same object sets the fitted size only when
    // there is no enabled group.
    Text* fitText = hasLayout ? nullptr : n.text;
    if (n.fitter && n.fitter->enabled() && (hasLayout || fitText)) {
        Vec2 pref;
        if (hasLayout) {
            collectChildren();
            pref = n.layout->PreferredSize(placed.localRect, scratch_);
        } else {
            pref = fitText->preferredSize();
        }
        const bool fit[2] = {n.fitter->horizontalFit == ContentSizeFitter::FitMode::PreferredSize,
                             n.fitter->verticalFit == ContentSizeFitter::FitMode::PreferredSize};
        // Takes the share that the anchors already give away from the preferred size. In a parent
        // 200 wide, anchors 0 and 1 with a preferred width of 150 give a sizeDelta of -50. The
        // rect is then placed again, since the first placement used the old size.
        for (int a = 0; a < 2; ++a)
            if (fit[a]) rt->sizeDelta[a] = pref[a] - (rt->anchorMax[a] - rt->anchorMin[a]) * pl.size[a];
        placed = PlaceInParent(pl, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta);
    }
    // Holds only for content that a ScrollRect claimed earlier in this pass. The viewport must
    // also have been laid out in this pass, because its screen rect is the reference; otherwise
    // the content keeps its ordinary placement.
    if (rt->drivenStamp_ == stamp_ && rt->drivenBy_) {
        ScrollRect* sr = rt->drivenBy_;
        RectTransform* vp = sr->ResolvedViewport();
        if (vp && vp->stamp_ == stamp_ && parent.scale.x != 0 && parent.scale.y != 0) {
            const Rect vs = vp->screenRect();
            // Brings the viewport from root units into the space of the content's parent, so both
            // sizes can be compared. The scale test above prevents a division by zero.
            const Rect vpl{(vs.min - parent.origin) / parent.scale, vs.size / glm::abs(parent.scale)};
            const Vec2 over = glm::max(placed.size - vpl.size, Vec2(0));
            Vec2 desiredMin = placed.pivotPosition + placed.localRect.min;
            // A position of 0 aligns the left edges. With content 300 wide in a viewport of 100,
            // the overflow is 200, and a position of 0.25 moves the content 50 to the left.
            if (sr->horizontal) desiredMin.x = vpl.min.x - over.x * sr->pos_.x;
            // Vertically, 1 aligns the top edges and 0 the bottom edges when the content is
            // taller. Shorter content has no overflow, so it stays at the top for any position.
            if (sr->vertical) desiredMin.y = vpl.max().y + over.y * (1 - sr->pos_.y) - placed.size.y;
            // Solves the placement backwards: from the wanted minimum corner to the pivot, then to
            // the offset from the anchor point.
            rt->anchoredPosition = desiredMin + rt->pivot * placed.size - placed.anchorBase;
            sr->contentSize_ = placed.size;
            sr->viewportSize_ = vpl.size;
            sr->contentScale_ = parent.scale;
            placed = PlaceInParent(pl, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta);
        }
    }

    // A root takes the canvas scale as it is and ignores its own local scale; other elements
    // multiply theirs in.
    const Vec2 scale = parent.root ? parent.scale : parent.scale * rt->localScale();
    const Vec2 origin = parent.origin + parent.scale * placed.pivotPosition;
    rt->localRect_ = placed.localRect;
    rt->screenRect_ = Rect::MinMax(origin + scale * placed.localRect.min, origin + scale * placed.localRect.max());
    rt->origin_ = origin;
    rt->scale_ = scale;
    rt->parentOrigin_ = parent.origin;
    rt->parentScale_ = parent.scale;
    rt->anchorBase_ = placed.anchorBase;
    rt->canvas_ = parent.canvas;
    rt->stamp_ = stamp_;
    // The element takes the clip of its ancestors. Its own mask is applied further down, to the
    // frame for its children, so a mask does not clip its own graphic.
    rt->clipped_ = parent.hasClip;
    rt->clipRect_ = parent.clip;

    float alpha = parent.alpha;
    bool blocks = parent.blocks, interactable = parent.interactable;
    // Nested groups multiply their alpha, so 0.5 inside 0.5 gives 0.25, while one blocked or
    // non-interactable level is enough to switch the flag off. A group that ignores its parents
    // starts again from its own values, and its descendants inherit those.
    if (n.group && n.group->enabled()) {
        const float ga = std::clamp(n.group->alpha, 0.0f, 1.0f);
        if (n.group->ignoreParentGroups) {
            alpha = ga;
            blocks = n.group->blocksRaycasts;
            interactable = n.group->interactable;
        } else {
            alpha *= ga;
            blocks = blocks && n.group->blocksRaycasts;
            interactable = interactable && n.group->interactable;
        }
    }
    rt->alpha_ = alpha;
    rt->blocks_ = blocks;
    rt->interactable_ = interactable;
    rt->drawIndex_ = static_cast<int>(drawList_.size());
    // The element is listed before its children are visited, which is what puts parents beneath
    // children and earlier siblings beneath later ones.
    drawList_.push_back(rt);

    if (n.selectable && n.selectable->isActiveAndEnabled()) {
        if (Graphic* g = n.selectable->targetGraphic ? n.selectable->targetGraphic : n.graphic) {
            g->tint_ = n.selectable->TintFor(interactable);
            g->tintStamp_ = stamp_;
        }
    }
    // These run before the children are visited, so changes they make to child rects count in this
    // same pass.
    if (n.slider) n.slider->UpdateVisuals();
    if (n.input) n.input->UpdateVisuals();
    if (n.scroll && n.scroll->enabled() && n.scroll->content) {
        // The claim is renewed in each pass and read when the walk reaches the content, so the
        // content has to come after the scroll element.
        n.scroll->content->drivenBy_ = n.scroll;
        n.scroll->content->drivenStamp_ = stamp_;
    }

    Frame child;
    child.parentLocal = placed.localRect;
    child.origin = origin;
    child.scale = scale;
    child.hasClip = parent.hasClip;
    child.clip = parent.clip;
    if (n.mask && n.mask->enabled()) {
        // Nested masks only narrow the area: the child clip is the part shared by the inherited
        // clip and this rect.
        child.clip = parent.hasClip ? Rect::Intersect(parent.clip, rt->screenRect_) : rt->screenRect_;
        child.hasClip = true;
    }
    child.alpha = alpha;
    child.blocks = blocks;
    child.interactable = interactable;
    child.canvas = parent.canvas;

    if (hasLayout) {
        // Arrange gets the final local rect and must run before the loop below places the
        // children.
        collectChildren();
        n.layout->Arrange(placed.localRect, scratch_);
    }
    for (size_t i = 0; i < n.childRT.size(); ++i) {
        // Children with ignoreLayout were kept out of scratch_, but they are still laid out here
        // from their own anchors.
        RectTransform* c = n.childRT[i];
        if (c && c->gameObject()->activeInHierarchy()) LayoutNode(c, child);
    }
}

namespace {
// Alpha plays no part here: a fully transparent graphic still takes hits as long as raycastTarget
// is set.
bool Hittable(const RectTransform* rt) {
    const Graphic* g = rt->graphic();
    return g && g->raycastTarget && g->enabled() && rt->groupsBlockRaycasts() && !rt->screenRect().empty();
}
}  // namespace

RectTransform* UISystem::Raycast(Vec2 p) const {
    if (!listValid_) return nullptr;
    bool anyWorld = false;
    // The list runs from bottom to top, so walking it backwards meets the topmost element first.
    // An overlay hit returns at once and therefore wins over any world-space canvas.
    for (size_t i = drawList_.size(); i-- > 0;) {
        RectTransform* rt = drawList_[i];
        // Rects on these canvases are in canvas units, so they cannot be compared with a screen
        // point and wait for the second search.
        if (rt->canvas_ && rt->canvas_->renderMode != RenderMode::ScreenSpaceOverlay) {
            anyWorld = true;
            continue;
        }
        if (!Hittable(rt) || !rt->screenRect_.Contains(p)) continue;
        if (rt->clipped_ && !rt->clipRect_.Contains(p)) continue;
        return rt;
    }
    if (!anyWorld) return nullptr;
    // World-space canvases: the nearest one hit along the view ray.
    RectTransform* best = nullptr;
    float bestDist = 0;
    for (const Canvas* c : canvases_) {
        if (c->renderMode != RenderMode::WorldSpace) continue;
        Vec2 local;
        if (!ScreenToCanvas(c, p, local)) continue;
        for (int i = c->drawEnd_; i-- > c->drawBegin_;) {
            RectTransform* rt = drawList_[static_cast<size_t>(i)];
            if (!Hittable(rt) || !rt->screenRect_.Contains(local)) continue;
            if (rt->clipped_ && !rt->clipRect_.Contains(local)) continue;
            const Camera* cam = c->worldCamera ? c->worldCamera : Camera::main();
            // The camera cannot be null here, because ScreenToCanvas picked it in the same way and
            // succeeded.
            const float d = math::Distance(cam->transform()->position(),
                                           c->transform()->TransformPoint(Vec3(local.x, local.y, 0)));
            if (!best || d < bestDist) {
                best = rt;
                bestDist = d;
            }
            // Only the topmost hit of a canvas competes; distance decides between canvases, not
            // between elements of one canvas.
            break;
        }
    }
    return best;
}

bool UISystem::ScreenToCanvas(const Canvas* c, Vec2 screen, Vec2& out) const {
    const Camera* cam = c->worldCamera ? c->worldCamera : Camera::main();
    if (!cam || !cam->isActiveAndEnabled()) return false;
    const Transform* ct = cam->transform();
    const float tanHalf = std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad);
    // Maps the screen to the range -1 to 1, with the centre at 0. The field of view is vertical,
    // so x is also scaled by the aspect ratio: at 90 degrees on a 1600 by 800 screen, the right
    // edge gives a direction x of 2.
    const Vec2 ndc = screen / screen_ * 2.0f - Vec2(1);
    const Vec3 dir = ct->rotation() * Vec3(ndc.x * tanHalf * screen_.x / screen_.y, ndc.y * tanHalf, 1);
    const Vec3 origin = ct->position();
    const Transform* pt = c->transform();
    const Vec3 n = pt->forward();
    const float denom = glm::dot(n, dir);
    // A ray almost parallel to the canvas has no usable crossing point, and the division below
    // would blow up. The next test rejects crossings behind the camera as well as NaN.
    if (std::abs(denom) < 1e-6f) return false;
    const float t = glm::dot(pt->position() - origin, n) / denom;
    if (!(t > 0)) return false;
    const Vec3 local = pt->InverseTransformPoint(origin + dir * t);
    out = Vec2(local.x, local.y);
    return std::isfinite(out.x) && std::isfinite(out.y);
}

bool UISystem::CanvasToScreen(const Canvas* c, Vec2 canvasPoint, Vec2& out) const {
    const Camera* cam = c->worldCamera ? c->worldCamera : Camera::main();
    if (!cam || !cam->isActiveAndEnabled()) return false;
    const Vec3 w = c->transform()->TransformPoint(Vec3(canvasPoint.x, canvasPoint.y, 0));
    const Vec3 p = cam->WorldToScreenPoint(w, screen_);
    // A point at or behind the camera plane has no screen position. On failure out is left
    // untouched.
    if (!(p.z > 1e-6f)) return false;
    out = Vec2(p.x, p.y);
    return true;
}

// ---- pointers ------------------------------------------------------------------------------

UISystem::Pointer& UISystem::PointerFor(int id) {
    // An unknown id gets a new record here. The const queries use FindPointer instead, so asking
    // about a pointer does not create one.
    for (auto& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back({});
    pointers_.back().id = id;
    pointers_.back().data.pointerId = id;
    return pointers_.back();
}
const UISystem::Pointer* UISystem::FindPointer(int id) const {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

void UISystem::UpdateHover(Pointer& p, GameObject* hit) {
    GameObject* old = p.hover.get();
    if (old == hit) return;
    // Exit the old chain below the common ancestor, then enter the new one.
    GameObject* common = nullptr;
    // Climbs from the new object to the first one that also contains the old. Moving from A/B/C to
    // A/D finds A, exits C and then B, and enters D; A gets neither call. With no new object the
    // whole old chain is left.
    for (Transform* t = hit ? hit->transform() : nullptr; t && !common; t = t->parent())
        if (IsSelfOrAncestor(t->gameObject(), old)) common = t->gameObject();
    // The new target is stored before the handlers run, so a nested call for the same object
    // returns early.
    p.hover = hit;
    p.data.hit = hit;
    for (Transform* t = old ? old->transform() : nullptr; t && t->gameObject() != common; t = t->parent())
        Execute<IPointerExitHandler>(t->gameObject(), [&](IPointerExitHandler* h) { h->OnPointerExit(p.data); });
    // Borrow the scratch list (a nested hover change while handlers run makes its own).
    std::vector<Ref<GameObject>> enter;
    enter.swap(hoverScratch_);
    enter.clear();
    for (Transform* t = hit ? hit->transform() : nullptr; t && t->gameObject() != common; t = t->parent())
        enter.emplace_back(t->gameObject());
    // Enter calls go from the outermost object inwards. The references are checked again because
    // an exit or enter handler may have destroyed an object in the chain.
    for (auto it = enter.rbegin(); it != enter.rend(); ++it)
        if (GameObject* g = it->get())
            Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler* h) { h->OnPointerEnter(p.data); });
    enter.clear();
    hoverScratch_.swap(enter);
}

GameObject* UISystem::MovePointer(Pointer& p, Vec2 pos) {
    // The delta is measured from the pointer's last known position, so it must be taken before
    // that position is overwritten. This does no layout; callers bring it up to date first.
    p.data.delta = pos - p.data.position;
    p.data.position = pos;
    RectTransform* hitRt = Raycast(pos);
    GameObject* hit = hitRt ? hitRt->gameObject() : nullptr;
    p.overUI = hit != nullptr;
    return hit;
}

void UISystem::PointerDown(int id, Vec2 pos) {
    // A second press of an id that is still down first ends the old press, so its handlers receive
    // their release.
    if (const Pointer* existing = FindPointer(id); existing && existing->down) PointerUp(id, pos);
    Layout();
    Pointer& p = PointerFor(id);
    GameObject* hit = MovePointer(p, pos);
    p.data.pressPosition = pos;
    p.startedOverUI = hit != nullptr;
    p.down = true;
    p.data.dragging = false;
    p.data.eligibleForClick = true;
    UpdateHover(p, hit);

    GameObject* downGo = FindHandler<IPointerDownHandler>(hit);
    GameObject* clickGo = FindHandler<IPointerClickHandler>(hit);
    // The object with a down handler becomes the press target even if a click handler sits nearer
    // to the hit. Without one, the click object is taken, so a release can still click it.
    GameObject* press = downGo ? downGo : clickGo;
    // Pressing anywhere but the focused field ends its edit.
    if (InputField* f = focused_.get(); f && !(press && press == f->gameObject())) f->DeactivateInputField();
    p.press = press;
    p.data.pointerPress = press;
    GameObject* dragGo = FindHandler<IDragHandler>(hit);
    p.drag = dragGo;
    p.data.pointerDrag = dragGo;
    p.dragThreshold = true;
    // One handler that refuses the threshold is enough to drop it for the object; the on-screen
    // stick does this to react to the first movement.
    if (dragGo)
        Execute<IDragHandler>(dragGo, [&](IDragHandler* h) { p.dragThreshold = p.dragThreshold && h->UsesDragThreshold(); });
    if (downGo) Execute<IPointerDownHandler>(downGo, [&](IPointerDownHandler* h) { h->OnPointerDown(p.data); });
}

void UISystem::PointerMove(int id, Vec2 pos) {
    LayoutIfStale();
    Pointer& p = PointerFor(id);
    GameObject* hit = MovePointer(p, pos);
    UpdateHover(p, hit);
    if (!p.down) return;
    GameObject* drag = p.drag.get();
    if (!drag) return;
    if (!p.data.dragging) {
        // Distance is measured from the press point, not from the last move, so slow movement adds
        // up. Once dragging has begun, coming back inside the threshold does not stop it.
        const bool far = glm::length(pos - p.data.pressPosition) >= dragThreshold;
        if (p.dragThreshold && !far) return;
        p.data.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(p.data); });
        // When one object takes both press and drag, the press goes on, and a release over that
        // object can still click it.
        if (GameObject* press = p.press.get(); press && press != drag) {
            // A drag that another object takes cancels the press.
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(p.data); });
            p.data.eligibleForClick = false;
            p.press.reset();
            p.data.pointerPress = nullptr;
        }
    }
    Execute<IDragHandler>(drag, [&](IDragHandler* h) { h->OnDrag(p.data); });
}

void UISystem::PointerUp(int id, Vec2 pos) {
    Layout();
    Pointer& p = PointerFor(id);
    GameObject* hit = MovePointer(p, pos);
    p.data.hit = hit;
    GameObject* press = p.press.get();
    GameObject* drag = p.drag.get();
    const bool wasDown = p.down;
    // The state is copied out and the pointer marked as up before handlers run, so a handler that
    // asks about this pointer sees it released.
    const bool dragging = p.data.dragging;
    const bool eligible = p.data.eligibleForClick;
    p.down = false;
    p.startedOverUI = false;
    p.press.reset();
    p.drag.reset();
    if (wasDown) {
        if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(p.data); });
        // A click needs the release to climb to the object that was pressed. Pressing a button's
        // label and releasing on its icon counts; releasing outside the button does not.
        GameObject* clickGo = FindHandler<IPointerClickHandler>(hit);
        if (press && eligible && clickGo == press)
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler* h) { h->OnPointerClick(p.data); });
        if (drag && dragging) Execute<IEndDragHandler>(drag, [&](IEndDragHandler* h) { h->OnEndDrag(p.data); });
    }
    // The event data is reset only after the handlers, which can still read dragging and
    // pointerDrag during the release.
    p.data.dragging = false;
    p.data.eligibleForClick = false;
    p.data.pointerPress = nullptr;
    p.data.pointerDrag = nullptr;
    // Fingers and the scripted pointer leave when lifted; the mouse stays where it is.
    if (id != 0) UpdateHover(p, nullptr);
    else UpdateHover(p, hit);
}

void UISystem::Scroll(Vec2 pos, Vec2 delta) {
    LayoutIfStale();
    RectTransform* hitRt = Raycast(pos);
    GameObject* target = FindHandler<IScrollHandler>(hitRt ? hitRt->gameObject() : nullptr);
    if (!target) return;
    // The event is local, so scrolling leaves the records of real pointers alone. A found target
    // implies a hit, which is why hitRt is used below without a test.
    PointerEventData e;
    e.position = pos;
    e.scrollDelta = delta;
    e.hit = hitRt->gameObject();
    Execute<IScrollHandler>(target, [&](IScrollHandler* h) { h->OnScroll(e); });
}

bool UISystem::IsPointerOverUI(int id) const {
    const Pointer* p = FindPointer(id);
    return p && p->overUI;
}
bool UISystem::IsPointerOverUI(Vec2 screen) {
    LayoutIfStale();
    return Raycast(screen) != nullptr;
}
bool UISystem::PointerStartedOverUI(int id) const {
    const Pointer* p = FindPointer(id);
    return p && p->down && p->startedOverUI;
}
bool UISystem::IsPointerDown(int id) const {
    const Pointer* p = FindPointer(id);
    return p && p->down;
}

// ---- text input ----------------------------------------------------------------------------

InputField* UISystem::focusedInput() const { return focused_.get(); }
void UISystem::SetFocus(InputField* f) {
    InputField* old = focused_.get();
    if (old == f) return;
    // Focus moves before the old field is deactivated, so anything that runs during the
    // deactivation already sees the new field.
    focused_ = f;
    if (old) old->DeactivateInputField();
}
void UISystem::TypeText(std::string_view utf8) {
    if (InputField* f = focused_.get()) f->Append(utf8);
}
void UISystem::Backspace() {
    if (InputField* f = focused_.get()) f->Backspace();
}
void UISystem::Submit() {
    if (InputField* f = focused_.get()) f->Submit();
}

// ---- text measure --------------------------------------------------------------------------

void UISystem::SetTextMeasure(TextMeasure m) {
    measure_ = std::move(m);
    // The number changes with the function, so sizes measured with the previous one can be
    // recognised as outdated.
    ++measureGen_;
}
Vec2 UISystem::MeasureText(const std::vector<TextRun>& runs, float lineSpacing) const {
    return measure_ ? measure_(runs, lineSpacing) : EstimateTextSize(runs, lineSpacing);
}
Vec2 UISystem::EstimateTextSize(const std::vector<TextRun>& runs, float lineSpacing) {
    // Estimates without font data: half the size per character, slightly more in bold, and 1.2
    // times the tallest run per line. At size 20 and spacing 1, "ab" over "c" gives 20 by 48.
    float width = 0, line = 0, lineHeight = 0, height = 0;
    bool any = false;
    for (const TextRun& r : runs) {
        const float w = r.size * (r.bold ? 0.55f : 0.5f);
        lineHeight = std::max(lineHeight, r.size);
        for (char ch : r.text) {
            any = true;
            if (ch == '\n') {
                width = std::max(width, line);
                height += lineHeight * 1.2f * lineSpacing;
                line = 0;
                lineHeight = r.size;
            } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
                // UTF-8 continuation bytes are skipped, so a two-byte letter adds one character
                // width, not two.
                line += w;
            }
        }
    }
    if (!any) return Vec2(0);
    width = std::max(width, line);
    // The last line has no newline to close it, so it is added here. Text that ends in a newline
    // therefore counts one more, empty line.
    height += lineHeight * 1.2f * lineSpacing;
    return {width, height};
}

// ---- scripting -----------------------------------------------------------------------------

GameObject* UISystem::FindByPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    auto resolve = [&](GameObject* base) -> GameObject* {
        // A path with nothing after its first name, with or without a trailing slash, means the
        // base object itself.
        if (rest.empty()) return base;
        Transform* t = base->transform()->Find(rest);
        return t ? t->gameObject() : nullptr;
    };
    std::vector<GameObject*> activeRoots, inactiveRoots;
    runtime_->ForEachObject([&](GameObject* g) {
        if (g->destroyRequested() || g->transform()->parent() || g->name() != first) return;
        (g->activeInHierarchy() ? activeRoots : inactiveRoots).push_back(g);
    });
    // Each root with the right name is tried until one contains the rest of the path, so duplicate
    // names do not hide a match. Active roots go first, then enabled canvases at any depth, then
    // inactive roots.
    for (GameObject* g : activeRoots)
        if (GameObject* r = resolve(g)) return r;
    for (Canvas* c : Canvas::Enabled())
        if (c->isActiveAndEnabled() && c->gameObject()->name() == first)
            if (GameObject* r = resolve(c->gameObject())) return r;
    for (GameObject* g : inactiveRoots)
        if (GameObject* r = resolve(g)) return r;
    return nullptr;
}

GameObject* UISystem::Click(GameObject* target, std::string* why, Vec2 at) {
    auto fail = [&](const std::string& reason) -> GameObject* {
        if (why) *why = reason;
        return nullptr;
    };
    if (!target) return fail("no object");
    if (!target->activeInHierarchy()) return fail("\"" + target->name() + "\" is inactive");
    // The visibility and rect read below come from this pass, so changes made just before the
    // click are taken into account.
    Layout();
    RectTransform* rt = target->GetComponent<RectTransform>();
    if (!rt) return fail("\"" + target->name() + "\" is not a UI element");
    if (!rt->visible()) return fail("\"" + target->name() + "\" is not shown (no canvas, or no size)");
    // The at value is a fraction of the element's rect, clamped to 0 through 1. For a rect from x
    // 100 to 300, a fraction of 1 presses at 299.999.
    const Rect& area = rt->screenRect();
    // The far edges belong to the next element over: a press there stays just inside.
    Vec2 c = glm::min(area.min + area.size * glm::clamp(at, Vec2(0), Vec2(1)), area.max() - Vec2(1e-3f));
    // A world-space rect is in canvas units and has to be projected before it can serve as a
    // pointer position. The point is passed by value, so c can be both input and output.
    if (rt->canvas() && rt->canvas()->renderMode == RenderMode::WorldSpace && !CanvasToScreen(rt->canvas(), c, c))
        return fail("\"" + target->name() + "\" is on a world-space canvas the camera does not see");
    PointerDown(kScriptPointer, c);
    // The pressed and hit objects are read between press and release, because PointerUp clears
    // them.
    GameObject* press = PointerFor(kScriptPointer).press.get();
    GameObject* hit = PointerFor(kScriptPointer).data.hit;
    PointerUp(kScriptPointer, c);
    // Returns whatever took the press, which may be an object other than the target; ClickPath
    // does that comparison.
    if (press) return press;
    if (hit && !IsSelfOrAncestor(target, hit))
        return fail("the press landed on \"" + hit->name() + "\" drawn over \"" + target->name() + "\"");
    return fail("nothing at that point of \"" + target->name() + "\" takes a press");
}

bool UISystem::ClickPath(std::string_view path, std::string* why, Vec2 at) {
    GameObject* go = FindByPath(path);
    if (!go) {
        if (why) *why = "no UI object at path \"" + std::string(path) + "\"";
        return false;
    }
    std::string reason;
    GameObject* press = Click(go, &reason, at);
    if (!press) {
        if (why) *why = "cannot click \"" + std::string(path) + "\": " + reason;
        return false;
    }
    // The press may land on an ancestor or a descendant of the named object, so a path to a
    // button's label counts as clicking the button. For an unrelated object the press has already
    // run by now, and only the result says false.
    if (!IsSelfOrAncestor(press, go) && !IsSelfOrAncestor(go, press)) {
        if (why) *why = "cannot click \"" + std::string(path) + "\": the press landed on \"" + press->name() + "\" drawn over it";
        return false;
    }
    return true;
}

}  // namespace engine
