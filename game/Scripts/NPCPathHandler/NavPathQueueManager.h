#pragma once
// Navigation-mesh paths for pedestrians, at once or through a queue answered one per frame, and
// small circle and path helpers. The queue lives for the whole run; each gameplay scene's
// pedestrian manager becomes the host of its answering routine.
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

// What a queued request is answered with: done once, with the path (never empty).
struct NavPathAnswer {
    bool done = false;
    std::vector<engine::Vec3> path;
};

struct NavPathRequest {
    engine::Vec3 start{0};
    engine::Vec3 end{0};
    std::shared_ptr<NavPathAnswer> completionSource;
    // A request whose requester is gone is dropped, never answered into it.
    engine::Ref<engine::Component> requester;
};

class NavPathQueueManager {
public:
    static constexpr float kSampleRadius = 100.0f;

    static void Init(engine::Component* host);
    // Corners from start to target over the mesh, or [start, target] without one. Fills path.
    static void RequestPath(const engine::Vec3& startPos, const engine::Vec3& targetPos,
                            std::vector<engine::Vec3>& path);
    static std::vector<engine::Vec3> RequestPath(const engine::Vec3& startPos, const engine::Vec3& targetPos);
    static std::shared_ptr<NavPathAnswer> RequestPathAsync(const engine::Vec3& start, const engine::Vec3& end,
                                                           engine::Component* requester);
    // A walk of about length over the mesh from start, heading as near to away as the walls let
    // it: straight on where that way is open, else turned by ever wider angles either side. False,
    // with path empty, when no mesh is loaded.
    static bool RequestWalkAwayPath(const engine::Vec3& start, const engine::Vec3& away, float length,
                                    std::vector<engine::Vec3>& path);
    // The horizontal unit direction from one point to another (zero when they stand on one spot),
    // and the horizontal distance.
    static engine::Vec3 FlatDirection(const engine::Vec3& from, const engine::Vec3& to, float& distance);
    static std::vector<engine::Vec3> FilterPath(const std::vector<engine::Vec3>& path, float minDistance);
    static engine::Vec3 GetPosAroundCircle(const engine::Vec3& pos, int pointIndex, int pointCount, float radius);
    static engine::Vec3 GetRandomPosInsideCircle(const engine::Vec3& center, float radius);

    static size_t PendingRequests() { return requestQueue.size(); }
    static bool IsProcessing() { return isProcessing; }
    static engine::Component* Runner() { return runner.get(); }

private:
    static engine::Routine ProcessQueue();
    static void StartProcessing();
    static inline std::deque<NavPathRequest> requestQueue;
    static inline bool isProcessing = false;
    static inline engine::Ref<engine::Component> runner;
};
