#pragma once
// The minimap: a top-down view of the ground around a minimap camera, the marks of the items it
// highlights, and a route to a destination along the ways of a path finder. Everything here is state
// that runs headless; engine/render paints a renderer's view into the texture its UI image shows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/nav/path_graph.h"

namespace engine {

class MiniMapRoute;

enum class MiniMapShape : uint8_t { Round, Square };
enum class MiniMapIcon : uint8_t { Arrow, Pin, Dot };

// A flat coloured rectangle on the ground (world x and z).
struct MiniMapArea {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    Color color;
    bool operator==(const MiniMapArea&) const = default;
};

// What the map shows beneath the marks: a background and areas painted in order (roads, blocks, parks).
struct MiniMapGround {
    Color background = Color(0.2f, 0.22f, 0.25f, 1);
    std::vector<MiniMapArea> areas;
};

// The point the map is centred on; its heading points up on the map when rotateWithTarget is set.
class MiniMapCamera : public Component {
public:
    float size = 60;  // metres from the centre of the view to its edge
    bool rotateWithTarget = true;
    // Degrees about +Y of what points up on the map (0: north up).
    float Heading() const;
};

// A mark on the map for the object it is on, drawn while a renderer highlights it and it is enabled.
class MiniMapItem : public Component {
public:
    MiniMapIcon icon = MiniMapIcon::Dot;
    Color color = Color::White();
    float size = 0.1f;              // across, as a fraction of the map's width
    bool rotateWithObject = false;  // turns with the object's heading (the player's arrow)
    bool clampToBorder = false;     // kept on the rim while outside the view, so it shows the way
};

struct MiniMapMark {
    const MiniMapItem* item = nullptr;
    Vec2 position{0};    // map units: -1..1 across the view, +y up
    float rotation = 0;  // degrees clockwise from map-up
    bool clamped = false;
    MiniMapIcon icon = MiniMapIcon::Dot;
    Color color;
    float size = 0.1f;
};

// One frame of a renderer's map, as the painter draws it and tests read it.
struct MiniMapView {
    bool visible = false;  // a camera to look through
    Vec3 centre{0};
    float heading = 0;
    float size = 1;
    MiniMapShape shape = MiniMapShape::Round;
    std::vector<MiniMapMark> marks;
    bool routeShown = false;
    std::vector<Vec2> route;  // map units, from the start to the destination
    // Where the destination's flag goes: its place, or the rim towards it when it lies outside.
    Vec2 routeEnd{0};
    bool routeEndClamped = false;

    // A world point in map units.
    Vec2 ToMap(const Vec3& world) const;
    // Whether a map point lies inside the frame.
    bool Inside(Vec2 map) const;
    // Moves a point outside the frame onto its rim, far enough in for an icon of that size to show whole.
    Vec2 OntoRim(Vec2 map, float iconSize) const;
};

class MiniMapRenderer : public Component {
public:
    MiniMapShape shape = MiniMapShape::Round;
    int resolution = 256;                 // texture pixels per side
    std::string textureName = "minimap";  // the sprite the UI image shows
    std::shared_ptr<const MiniMapGround> ground;
    Ref<MiniMapRoute> route;  // drawn while it shows a route
    Color routeColor = Color(0.2f, 0.6f, 1.0f, 1);
    float routeWidth = 0.05f;  // fraction of the map's width
    float flagSize = 0.09f;    // the destination's flag, as a fraction of the map's width
    Color borderColor = Color(0.95f, 0.95f, 0.95f, 1);

    MiniMapCamera* camera() const { return camera_.get(); }
    // May be none: the map then shows nothing until it is given one.
    void SetCamera(MiniMapCamera* camera);
    // Each add is kept, repeats too; a remove takes out one entry and ignores an item not listed.
    void AddHighlight(MiniMapItem* item);
    void RemoveHighlight(MiniMapItem* item);
    const std::vector<Ref<MiniMapItem>>& highlightedItems() const { return highlighted_; }

    // Rebuilt every late frame.
    const MiniMapView& view() const { return view_; }
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

    // The renderers active now, in the order they were enabled (the painter draws these).
    static const std::vector<MiniMapRenderer*>& all();

private:
    void AddMark(const MiniMapItem& item);

    Ref<MiniMapCamera> camera_;
    std::vector<Ref<MiniMapItem>> highlighted_;
    MiniMapView view_;
};

// Keeps a route from an origin to a destination while calculating: recalculated every few frames once
// either end has moved, and hidden while no route reaches the destination.
class MiniMapRoute : public Component {
public:
    std::shared_ptr<PathFinder> pathFinder;
    // Where the route starts; when none, the camera of the minimap renderer on this object.
    Ref<Transform> origin;
    int recalculateEveryFrames = 10;
    float minimumMove = 1.0f;  // metres either end must move before a recalculation

    // A new destination replaces the old one (the old route is hidden); a running calculation takes it
    // at the next frame.
    void SetDestination(Transform* destination);
    Transform* destination() const { return destination_.get(); }
    // Calculates now and keeps the route up to date from then on.
    void StartCalculating();
    // Stops calculating and hides the route.
    void Stop();

    bool calculating() const { return calculating_; }
    // A route is found and drawn.
    bool shown() const { return calculating_ && found_; }
    const std::vector<Vec3>& points() const { return points_; }
    float length() const { return length_; }
    uint64_t calculations() const { return calculations_; }

    void Update() override;

private:
    bool OriginPosition(Vec3& out) const;
    void Calculate(const Vec3& from, const Vec3& to);

    Ref<Transform> destination_;
    bool calculating_ = false;
    bool found_ = false;
    bool warned_ = false;
    int framesSince_ = 0;
    Vec3 lastFrom_{0}, lastTo_{0};
    std::vector<Vec3> points_;
    float length_ = 0;
    uint64_t calculations_ = 0;
};

}  // namespace engine
