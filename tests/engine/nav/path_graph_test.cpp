/*
 * Checks route finding over a small graph of nodes joined by straight edges. Grid builds the graph
 * with chosen edges left out, FindPath writes its route into a vector, and Length adds up the gaps
 * between the points. The cases compare the two ends and the total length, not the points between,
 * because several routes across a grid can be equally short. A second test covers rejected edges,
 * repeated queries and a graph with no nodes.
 */
#include "engine/nav/path_graph.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::PathGraph;
using engine::Vec3;

float Length(const std::vector<Vec3>& path) {
    float l = 0;
    for (size_t i = 1; i < path.size(); ++i) l += glm::distance(path[i - 1], path[i]);
    return l;
}

// Nodes on a 3 x 3 grid 10 m apart (index = row * 3 + column), joined to their neighbours, except
// for the edges a test leaves out.
PathGraph Grid(std::vector<std::pair<int, int>> missing = {}) {
    PathGraph g;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) g.AddNode(Vec3(c * 10.0f, 0, r * 10.0f));
    auto skip = [&](int a, int b) {
        for (auto [x, y] : missing)
            if ((x == a && y == b) || (x == b && y == a)) return true;
        return false;
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int i = r * 3 + c;
            if (c < 2 && !skip(i, i + 1)) g.AddEdge(i, i + 1);
            if (r < 2 && !skip(i, i + 3)) g.AddEdge(i, i + 3);
        }
    return g;
}

struct RouteCase {
    const char* what;
    std::vector<std::pair<int, int>> missing;
    Vec3 from, to;
    bool found;
    float length;  // of the whole path, the ends' own steps included
};

TEST(PathGraph, FindsTheShortestWayAlongTheEdges) {
    // Lengths include the steps on and off the edges: 1 + 6 + 1 = 8 for the case off the edge at
    // both ends. With edge 0-1 missing the route is 0, 3, 4, 1, so 30. The last two cases fail
    // differently: the isolated node 2 is 10 m from the nearest edge, beyond the snap distance,
    // while the cut-off column still has an edge to snap to but no way across.
    const RouteCase cases[] = {
        {"along one edge", {}, {2, 0, 0}, {8, 0, 0}, true, 6},
        {"off the edge at both ends", {}, {2, 0, 1}, {8, 0, -1}, true, 8},
        {"corner to opposite corner", {}, {0, 0, 0}, {20, 0, 20}, true, 40},
        {"from mid-edge round a corner", {}, {5, 0, 0}, {20, 0, 5}, true, 20},
        {"round a missing edge", {{0, 1}}, {0, 0, 0}, {10, 0, 0}, true, 30},
        {"an end too far from every edge", {}, {0, 0, 0}, {60, 0, 60}, false, 0},
        {"the goal's node left with no edges", {{2, 5}, {1, 2}}, {0, 0, 0}, {20, 0, 0}, false, 0},
        {"the goal's column cut off", {{1, 2}, {4, 5}, {7, 8}}, {0, 0, 0}, {20, 0, 5}, false, 0},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.what);
        PathGraph g = Grid(c.missing);
        g.maxSnapDistance = 5;
        // The leftover point shows that a failed search empties the vector and a successful one
        // replaces its contents.
        std::vector<Vec3> path = {Vec3(99)};
        const bool found = g.FindPath(c.from, c.to, path);
        EXPECT_EQ(found, c.found);
        if (!c.found) {
            EXPECT_TRUE(path.empty());
            continue;
        }
        ASSERT_GE(path.size(), 2u);
        EXPECT_EQ(path.front(), c.from);
        EXPECT_EQ(path.back(), c.to);
        EXPECT_NEAR(Length(path), c.length, 1e-3f);
    }
}

TEST(PathGraph, IgnoresBadEdgesAndAnswersRepeatedQueriesAlike) {
    PathGraph g = Grid();
    const int edges = g.edgeCount();
    // Three rows of two edges plus three columns of two.
    EXPECT_EQ(edges, 12);
    EXPECT_FALSE(g.AddEdge(0, 0));
    EXPECT_FALSE(g.AddEdge(0, 1)) << "already joined";
    EXPECT_FALSE(g.AddEdge(1, 0)) << "already joined the other way";
    EXPECT_FALSE(g.AddEdge(0, 42));
    EXPECT_FALSE(g.AddEdge(-1, 2));
    EXPECT_EQ(g.edgeCount(), edges);

    std::vector<Vec3> first, again;
    ASSERT_TRUE(g.FindPath({0, 0, 0}, {20, 0, 20}, first));
    // Six routes of 40 m tie between these corners, so equal answers also show that ties are
    // broken the same way each time.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(g.FindPath({0, 0, 0}, {20, 0, 20}, again));
    EXPECT_EQ(first, again);

    PathGraph empty;
    std::vector<Vec3> path;
    EXPECT_FALSE(empty.FindPath({0, 0, 0}, {1, 0, 0}, path));
}

}  // namespace
