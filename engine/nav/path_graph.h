#pragma once
// Paths over a network of ways (street centre lines, walking lanes): a small interface that any
// walkable representation can serve, and a graph of straight ways searched with A*.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class PathFinder {
public:
    virtual ~PathFinder() = default;
    // Fills path with the corners from `from` to `to`, both ends included. False (path emptied) when an
    // end lies too far from the network or the two are not connected.
    virtual bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& path) = 0;
};

// Nodes joined by straight, two-way edges. Each end of a query enters the network at the nearest
// point of the nearest edge, so a path may start or finish part way along an edge.
class PathGraph final : public PathFinder {
public:
    int AddNode(const Vec3& position);
    // Joins two nodes; an edge to itself, a repeated edge or an unknown node is ignored (false).
    bool AddEdge(int a, int b);

    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    int edgeCount() const { return static_cast<int>(edges_.size()); }
    const Vec3& node(int i) const { return nodes_[i].position; }

    // How far (horizontally) an end may lie from the nearest edge and still be routed.
    float maxSnapDistance = 25.0f;

    bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& path) override;

private:
    struct Node {
        Vec3 position;
        std::vector<int> edges;
    };
    struct Edge {
        int a, b;
        float length;
    };
    struct Snap {
        int edge = -1;
        Vec3 point{0};
        float t = 0;  // 0 at the edge's a end, 1 at b
    };
    struct Open {
        float f;
        int node;
        bool operator>(const Open& o) const { return f > o.f; }
    };
    bool SnapToEdge(const Vec3& p, Snap& out) const;

    std::vector<Node> nodes_;
    std::vector<Edge> edges_;
    // Search scratch, kept between queries so a search allocates nothing once warmed up.
    std::vector<float> cost_;
    std::vector<int> from_;
    std::vector<uint32_t> stamp_;
    std::vector<Open> open_;
    std::vector<int> reverse_;
    uint32_t search_ = 0;
};

}  // namespace engine
