/*
 * Routes between two free points by snapping each to its nearest edge, then running A* from the
 * start edge's two ends to a virtual node that stands for the goal's entry point. The per-node
 * arrays are shared by successive searches and told apart by a stamp, so a query doesn't clear
 * them first. Because of that shared scratch, one graph can't run two searches at the same time.
 */
#include "engine/nav/path_graph.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace engine {

namespace {
float Horizontal(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Skips a point within 0.001 of the last one, so a query that starts exactly on a node gives no
// doubled corner.
void Append(std::vector<Vec3>& path, const Vec3& p) {
    if (path.empty() || glm::distance(path.back(), p) > 1e-3f) path.push_back(p);
}
}  // namespace

int PathGraph::AddNode(const Vec3& position) {
    nodes_.push_back({position, {}});
    return static_cast<int>(nodes_.size()) - 1;
}

bool PathGraph::AddEdge(int a, int b) {
    const int n = nodeCount();
    if (a == b || a < 0 || b < 0 || a >= n || b >= n) return false;
    for (int e : nodes_[a].edges)
        if (edges_[e].a == b || edges_[e].b == b) return false;
    const int e = static_cast<int>(edges_.size());
    edges_.push_back({a, b, glm::distance(nodes_[a].position, nodes_[b].position)});
    nodes_[a].edges.push_back(e);
    nodes_[b].edges.push_back(e);
    return true;
}

// Distance is judged in the xz plane, but the point keeps the edge's height. For an edge from
// (0,0,0) to (10,5,0) and p = (4,20,3), t is 0.4, the point (4,2,0) and the distance 3.
bool PathGraph::SnapToEdge(const Vec3& p, Snap& out) const {
    float best = std::numeric_limits<float>::infinity();
    for (int e = 0; e < edgeCount(); ++e) {
        const Vec3& a = nodes_[edges_[e].a].position;
        const Vec3& b = nodes_[edges_[e].b].position;
        const Vec2 ab(b.x - a.x, b.z - a.z);
        const float len2 = glm::dot(ab, ab);
        const float t =
            len2 > 0 ? std::clamp(glm::dot(Vec2(p.x - a.x, p.z - a.z), ab) / len2, 0.0f, 1.0f) : 0.0f;
        const Vec3 q = a + (b - a) * t;
        const float d = Horizontal(p, q);
        if (d < best) {
            best = d;
            out = {e, q, t};
        }
    }
    return out.edge >= 0 && best <= maxSnapDistance;
}

bool PathGraph::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& path) {
    path.clear();
    Snap start, goal;
    if (!SnapToEdge(from, start) || !SnapToEdge(to, goal)) return false;
    Append(path, from);
    Append(path, start.point);
    if (start.edge == goal.edge) {
        Append(path, goal.point);
        Append(path, to);
        return true;
    }

    // Nodes, then the goal's entry point as one more node reached from the goal edge's two ends.
    const int n = nodeCount();
    const int target = n;
    if (static_cast<int>(cost_.size()) < n + 1) {
        cost_.resize(n + 1);
        from_.resize(n + 1);
        stamp_.resize(n + 1, 0);
    }
    // On wrapping to 0, old stamps could match a new search, so they are wiped and counting
    // restarts at 1.
    if (++search_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        search_ = 1;
    }
    auto costOf = [&](int i) {
        return stamp_[i] == search_ ? cost_[i] : std::numeric_limits<float>::infinity();
    };
    // Straight-line distance never exceeds the remaining way, so the target's first pop is the
    // shortest route.
    auto heuristic = [&](int i) {
        return i == target ? 0.0f : glm::distance(nodes_[i].position, goal.point);
    };
    open_.clear();
    auto relax = [&](int i, float c, int via) {
        if (c >= costOf(i)) return;
        stamp_[i] = search_;
        cost_[i] = c;
        from_[i] = via;
        open_.push_back({c + heuristic(i), i});
        std::push_heap(open_.begin(), open_.end(), std::greater<>());
    };
    const Edge& se = edges_[start.edge];
    relax(se.a, glm::distance(start.point, nodes_[se.a].position), -1);
    relax(se.b, glm::distance(start.point, nodes_[se.b].position), -1);
    const Edge& ge = edges_[goal.edge];

    bool reached = false;
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), std::greater<>());
        const Open top = open_.back();
        open_.pop_back();
        if (top.node == target) {
            reached = true;
            break;
        }
        const float c = cost_[top.node];
        // A node relaxed again stays in the heap twice. With heuristic 5 and cost cut from 12 to
        // 9, the entries are 17 and 14, and 17 is skipped here.
        if (top.f > c + heuristic(top.node) + 1e-4f) continue;  // a stale entry
        if (top.node == ge.a || top.node == ge.b)
            relax(target, c + glm::distance(nodes_[top.node].position, goal.point), top.node);
        for (int e : nodes_[top.node].edges) {
            const Edge& edge = edges_[e];
            const int other = edge.a == top.node ? edge.b : edge.a;
            relax(other, c + edge.length, top.node);
        }
    }
    if (!reached) {
        path.clear();
        return false;
    }
    reverse_.clear();
    // Entry nodes have -1 as predecessor, which ends the walk back.
    for (int i = from_[target]; i >= 0; i = from_[i]) reverse_.push_back(i);
    for (auto it = reverse_.rbegin(); it != reverse_.rend(); ++it) Append(path, nodes_[*it].position);
    Append(path, goal.point);
    Append(path, to);
    return true;
}

}  // namespace engine
