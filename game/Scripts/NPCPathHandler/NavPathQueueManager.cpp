/*
 * Finds walking paths over the navigation mesh, falling back to a straight line when the mesh
 * gives none. Callers either get a path at once or queue a request and watch the shared answer's
 * done flag. One routine on the host component empties the queue, a request per frame, which
 * spreads the cost of many bodies asking together. The queue, flag and host are static, so they
 * outlast any single host.
 */
#include "Scripts/NPCPathHandler/NavPathQueueManager.h"

#include <cmath>
#include <numbers>

#include "engine/core/random.h"
#include "engine/nav/navmesh.h"

using engine::Vec3;

void NavPathQueueManager::Init(engine::Component* host) {
    if (runner && runner.get() != host) return;
    runner = host;
    // A routine that stops with its old host never clears the flag; left set, it would keep
    // RequestPathAsync from starting a new one.
    isProcessing = false;
    // Requests queued while there was no host are answered by the new one.
    if (!requestQueue.empty()) StartProcessing();
}

// Both ends are first moved onto the mesh within kSampleRadius. The fallback keeps the raw points,
// so callers still get two corners to walk between.
void NavPathQueueManager::RequestPath(const Vec3& startPos, const Vec3& targetPos, std::vector<Vec3>& path) {
    const std::optional<Vec3> a = engine::Navigation::SamplePosition(startPos, kSampleRadius);
    const std::optional<Vec3> b = a ? engine::Navigation::SamplePosition(targetPos, kSampleRadius) : std::nullopt;
    // A path that stops short of the target still leads there; only a failure goes straight.
    if (a && b && engine::Navigation::CalculatePath(*a, *b, path) != engine::NavPathStatus::Failed) return;
    path.clear();
    path.push_back(startPos);
    path.push_back(targetPos);
}

std::vector<Vec3> NavPathQueueManager::RequestPath(const Vec3& startPos, const Vec3& targetPos) {
    std::vector<Vec3> path;
    RequestPath(startPos, targetPos, path);
    return path;
}

std::shared_ptr<NavPathAnswer> NavPathQueueManager::RequestPathAsync(const Vec3& start, const Vec3& end,
                                                                     engine::Component* requester) {
    auto answer = std::make_shared<NavPathAnswer>();
    requestQueue.push_back({start, end, answer, requester});
    if (!isProcessing) StartProcessing();
    return answer;
}

// Without an active host the request stays queued and isProcessing stays false, so the next
// request or Init tries again.
void NavPathQueueManager::StartProcessing() {
    engine::Component* host = runner.get();
    if (!host || !host->gameObject()->activeInHierarchy()) return;
    host->StartCoroutine(ProcessQueue());
}

engine::Routine NavPathQueueManager::ProcessQueue() {
    isProcessing = true;
    std::vector<Vec3> path;
    while (true) {
        // Requests of bodies that are gone (their scene unloaded) are dropped unanswered.
        while (!requestQueue.empty() && !requestQueue.front().requester) requestQueue.pop_front();
        if (requestQueue.empty()) {
            // Cleared before ending, so the next request starts a fresh routine.
            isProcessing = false;
            co_return;
        }
        NavPathRequest request = std::move(requestQueue.front());
        requestQueue.pop_front();
        RequestPath(request.start, request.end, path);
        request.completionSource->path = path;
        request.completionSource->done = true;
        co_await engine::NextFrame{};
    }
}

// Tries twelve headings and keeps the one whose end lies farthest from the start. With length 10
// the search stops at a reach of 8: if straight on gets 4 and +30 degrees gets 8.5, -30 is not
// tried. The vector away is not normalised here, so it should be a horizontal unit vector.
bool NavPathQueueManager::RequestWalkAwayPath(const Vec3& start, const Vec3& away, float length,
                                              std::vector<Vec3>& path) {
    path.clear();
    if (!engine::Navigation::ActiveMesh()) return false;
    // A way counts as open when its end gets most of the length away from the start.
    constexpr float kOpenShare = 0.8f;
    std::vector<Vec3> candidate;
    // Below any real reach, so the first candidate is taken even if it leads nowhere and path is
    // not left empty.
    float bestReach = -1;
    for (float turn : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f, 120.0f, -120.0f, 150.0f, -150.0f, 180.0f}) {
        const Vec3 dir = engine::math::AngleAxis(turn, Vec3(0, 1, 0)) * away;
        RequestPath(start, start + dir * length, candidate);
        float reach = 0;
        FlatDirection(start, candidate.back(), reach);
        if (reach > bestReach) {
            bestReach = reach;
            path.swap(candidate);
        }
        if (bestReach >= kOpenShare * length) break;
    }
    return true;
}

Vec3 NavPathQueueManager::FlatDirection(const Vec3& from, const Vec3& to, float& distance) {
    Vec3 v = to - from;
    v.y = 0;
    distance = glm::length(v);
    return distance > 0.00001f ? v / distance : Vec3(0);
}

// Measures from the last kept point, not the previous one: points at 0, 0.6, 1.2 and 1.9 on a line
// with minDistance 1 leave 0 and 1.2. The final point can thus be dropped.
std::vector<Vec3> NavPathQueueManager::FilterPath(const std::vector<Vec3>& path, float minDistance) {
    std::vector<Vec3> kept;
    if (path.empty()) return kept;
    kept.push_back(path.front());
    for (size_t i = 1; i < path.size(); ++i)
        if (glm::length(path[i] - kept.back()) > minDistance) kept.push_back(path[i]);
    return kept;
}

Vec3 NavPathQueueManager::GetPosAroundCircle(const Vec3& pos, int pointIndex, int pointCount, float radius) {
    if (pointCount <= 0) return pos;
    const float a = static_cast<float>(pointIndex) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(pointCount);
    return pos + Vec3(std::cos(a) * radius, 0, std::sin(a) * radius);
}

Vec3 NavPathQueueManager::GetRandomPosInsideCircle(const Vec3& center, float radius) {
    const float a = engine::Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    // The square root spreads points evenly over the area: a quarter of them fall within half the
    // radius, which holds a quarter of the circle.
    const float d = std::sqrt(engine::Random::Value()) * radius;
    return center + Vec3(std::cos(a) * d, 0, std::sin(a) * d);
}
