/*
 * Turns world positions into a flat map view, rebuilt each late frame, and keeps a path to a
 * destination for that view to show. LateUpdate copies the camera's place, heading and size into
 * the view first, because the map conversions read them there; marks and the route follow. The
 * route keeps its own frame count in Update, and the renderer reads its points while shown() is
 * true.
 */
#include "engine/minimap/minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {
std::vector<MiniMapRenderer*>& Active() {
    static std::vector<MiniMapRenderer*> list;
    return list;
}

// Degrees from +z towards +x: a forward of (1, 0, 0) gives atan2(1, 0), that is 90. Looking
// straight up or down leaves no horizontal direction, so the answer falls back to 0.
float Yaw(const Transform* t) {
    const Vec3 f = t->forward();
    if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return 0;
    return math::WrapAngle(std::atan2(f.x, f.z) * math::kRad2Deg);
}
}  // namespace

float MiniMapCamera::Heading() const {
    return rotateWithTarget ? Yaw(transform()) : 0.0f;
}

// Takes the offset from the centre along the map's own right and up axes, then divides by size so
// the edge lands at 1. With heading 90 and size 60, up is (1, 0), so a point 30 metres along +x
// becomes (0, 0.5). Height is ignored.
Vec2 MiniMapView::ToMap(const Vec3& world) const {
    const float h = heading * math::kDeg2Rad;
    const Vec2 d(world.x - centre.x, world.z - centre.z);
    const Vec2 up(std::sin(h), std::cos(h));
    const Vec2 right(up.y, -up.x);
    return Vec2(glm::dot(d, right), glm::dot(d, up)) / size;
}

bool MiniMapView::Inside(Vec2 map) const {
    if (shape == MiniMapShape::Round) return glm::dot(map, map) <= 1.0f;
    return std::abs(map.x) <= 1.0f && std::abs(map.y) <= 1.0f;
}

// Scales along the line from the centre, so the direction survives. Reach is measured in the
// frame's own shape: on a square map (2, 1) has reach 2, on a round one about 2.24. The centre
// itself has no direction and comes back unchanged.
Vec2 MiniMapView::OntoRim(Vec2 map, float iconSize) const {
    const float reach =
        shape == MiniMapShape::Round ? glm::length(map) : std::max(std::abs(map.x), std::abs(map.y));
    return reach > 0 ? map * ((1.0f - iconSize * 0.5f) / reach) : map;
}

// ---- renderer ------------------------------------------------------------------------------

void MiniMapRenderer::SetCamera(MiniMapCamera* camera) {
    camera_ = camera;
}

void MiniMapRenderer::AddHighlight(MiniMapItem* item) {
    if (item) highlighted_.emplace_back(item);
}

void MiniMapRenderer::RemoveHighlight(MiniMapItem* item) {
    if (!item) return;
    auto it = std::find_if(highlighted_.begin(), highlighted_.end(),
                           [&](const Ref<MiniMapItem>& r) { return r == item; });
    if (it != highlighted_.end()) highlighted_.erase(it);
}

void MiniMapRenderer::OnEnable() {
    auto& list = Active();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void MiniMapRenderer::OnDisable() {
    auto& list = Active();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<MiniMapRenderer*>& MiniMapRenderer::all() {
    return Active();
}

void MiniMapRenderer::AddMark(const MiniMapItem& item) {
    for (const MiniMapMark& m : view_.marks)
        if (m.item == &item) return;  // listed twice, drawn once
    MiniMapMark mark;
    mark.item = &item;
    mark.position = view_.ToMap(item.transform()->position());
    if (!view_.Inside(mark.position)) {
        if (!item.clampToBorder) return;
        mark.position = view_.OntoRim(mark.position, item.size);
        mark.clamped = true;
    }
    mark.rotation = item.rotateWithObject ? math::DeltaAngle(view_.heading, Yaw(item.transform())) : 0.0f;
    mark.icon = item.icon;
    mark.color = item.color;
    mark.size = item.size;
    view_.marks.push_back(mark);
}

void MiniMapRenderer::LateUpdate() {
    // Cleared before the camera check, so a map that loses its camera shows no marks or route from
    // an earlier frame.
    view_.marks.clear();
    view_.route.clear();
    view_.routeShown = false;
    view_.routeEndClamped = false;
    view_.shape = shape;
    const MiniMapCamera* cam = camera_.get();
    view_.visible = cam && cam->isActiveAndEnabled();
    if (!view_.visible) return;
    view_.centre = cam->transform()->position();
    view_.heading = cam->Heading();
    // ToMap divides by this, so it is kept at 1 or more.
    view_.size = std::max(cam->size, 1.0f);
    for (const Ref<MiniMapItem>& ref : highlighted_) {
        const MiniMapItem* item = ref.get();
        if (item && item->isActiveAndEnabled()) AddMark(*item);
    }
    const MiniMapRoute* r = route.get();
    if (r && r->shown()) {
        view_.routeShown = true;
        for (const Vec3& p : r->points()) view_.route.push_back(view_.ToMap(p));
        view_.routeEnd = view_.route.back();
        view_.routeEndClamped = !view_.Inside(view_.routeEnd);
        if (view_.routeEndClamped) view_.routeEnd = view_.OntoRim(view_.routeEnd, flagSize);
    }
}

// ---- route ---------------------------------------------------------------------------------

void MiniMapRoute::SetDestination(Transform* destination) {
    destination_ = destination;
    warned_ = false;
    // A running route takes the new end at its next frame.
    framesSince_ = std::max(recalculateEveryFrames, 1);
    found_ = false;
    points_.clear();
    length_ = 0;
}

// Calculates at once, however little the ends have moved. Without a destination or origin it still
// counts as running, so Update picks the route up once both exist.
void MiniMapRoute::StartCalculating() {
    calculating_ = true;
    framesSince_ = 0;
    Vec3 from;
    const Transform* to = destination_.get();
    if (to && OriginPosition(from)) {
        Calculate(from, to->position());
    } else {
        found_ = false;
        points_.clear();
        length_ = 0;
    }
}

void MiniMapRoute::Stop() {
    calculating_ = false;
    found_ = false;
    points_.clear();
    length_ = 0;
}

bool MiniMapRoute::OriginPosition(Vec3& out) const {
    if (const Transform* t = origin.get()) {
        out = t->position();
        return true;
    }
    const MiniMapRenderer* r = GetComponent<MiniMapRenderer>();
    const MiniMapCamera* cam = r ? r->camera() : nullptr;
    if (!cam) return false;
    out = cam->transform()->position();
    return true;
}

// Needs a live destination, whose name the warning reads. The raw origin is remembered, not the
// flattened start, because Update compares raw positions.
void MiniMapRoute::Calculate(const Vec3& from, const Vec3& to) {
    ++calculations_;
    lastFrom_ = from;
    lastTo_ = to;
    // The map is flat: the start is taken at the destination's height (a minimap camera flies above it).
    const Vec3 start(from.x, to.y, from.z);
    found_ = pathFinder && pathFinder->FindPath(start, to, points_);
    length_ = 0;
    if (!found_) {
        points_.clear();
        if (!warned_) {
            warned_ = true;
            Log::Warning("MiniMapRoute: no route to " + destination_->name() + "; the route is hidden");
        }
        return;
    }
    warned_ = false;
    for (size_t i = 1; i < points_.size(); ++i) length_ += glm::distance(points_[i - 1], points_[i]);
}

void MiniMapRoute::Update() {
    if (!calculating_) return;
    // With 10 frames set, counts 0 to 8 return and the tenth call goes on; 0 or less acts as 1,
    // which means every frame.
    if (framesSince_++ < std::max(recalculateEveryFrames, 1) - 1) return;
    framesSince_ = 0;
    const Transform* to = destination_.get();
    Vec3 from;
    if (!to || !OriginPosition(from)) {
        found_ = false;
        points_.clear();
        length_ = 0;
        return;
    }
    const Vec3 target = to->position();
    // Measured from the ends of the last calculation, not from the last frame, so slow movement
    // adds up until it reaches minimumMove.
    const bool moved =
        glm::distance(from, lastFrom_) >= minimumMove || glm::distance(target, lastTo_) >= minimumMove;
    // A hidden route keeps trying: the start may come back onto the ways.
    if (moved || !found_) Calculate(from, target);
}

}  // namespace engine
