/*
 * Pins down a path of straight legs that is addressed by the fraction of its length walked, from 0
 * to 1. Project turns a point in space into such a fraction, and Evaluate, DirectionAt and
 * RotationAt turn a fraction back into a place and a heading. Most checks use two shapes with easy
 * sums, an open L of 20 m and a closed square of 40 m. The rest cover the round trip between the
 * two directions and shapes with too few or repeated points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nav/spline.h"

namespace {

using engine::Spline;
using engine::Vec3;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// An L: 10 m east, then 10 m north.
Spline Ell() { return Spline({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, false); }
// A 10 m square walked east, north, west, south.
Spline Square() { return Spline({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true); }

struct ProjectCase {
    const char* what;
    bool closed;
    Vec3 query;
    Vec3 position;
    double percent;
    float distance;
    Vec3 direction;
    int segment;
};

TEST(Spline, ProjectFindsNearestPointAndFraction) {
    // The percent is the distance walked over the whole length: the closing leg case has three
    // legs of 10 m behind it and 5 m of the fourth, so 35 / 40 = 0.875. Queries beyond an open end
    // stick to that end and keep its leg's direction, with a straight-line distance: (-4, 0, -3)
    // is 5 from the origin.
    const ProjectCase cases[] = {
        {"beside the first leg", false, {5, 3, 0}, {5, 0, 0}, 0.25, 3, {1, 0, 0}, 0},
        {"beside the second leg", false, {12, 0, 5}, {10, 0, 5}, 0.75, 2, {0, 0, 1}, 1},
        {"before the start", false, {-4, 0, -3}, {0, 0, 0}, 0.0, 5, {1, 0, 0}, 0},
        {"past the end", false, {14, 0, 13}, {10, 0, 10}, 1.0, 5, {0, 0, 1}, 1},
        {"on the closing leg", true, {-1, 0, 5}, {0, 0, 5}, 0.875, 1, {0, 0, -1}, 3},
        {"equally near four legs: the first wins", true, {5, 0, 5}, {5, 0, 0}, 0.125, 5, {1, 0, 0}, 0},
    };
    for (const ProjectCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Spline s = c.closed ? Square() : Ell();
        const engine::SplineProjection p = s.Project(c.query);
        ExpectNear(p.position, c.position);
        EXPECT_NEAR(p.percent, c.percent, 1e-6);
        EXPECT_NEAR(p.distance, c.distance, 1e-4f);
        ExpectNear(p.direction, c.direction);
        EXPECT_EQ(p.segment, c.segment);
    }
}

TEST(Spline, EvaluateAndDirectionAlongTheLength) {
    const Spline ell = Ell();
    EXPECT_FLOAT_EQ(ell.length(), 20.0f);
    ExpectNear(ell.Evaluate(0.25), {5, 0, 0});
    ExpectNear(ell.Evaluate(0.5), {10, 0, 0});
    ExpectNear(ell.Evaluate(-0.3), {0, 0, 0});   // clamped
    ExpectNear(ell.Evaluate(1.3), {10, 0, 10});  // clamped
    ExpectNear(ell.DirectionAt(0.1), {1, 0, 0});
    ExpectNear(ell.DirectionAt(0.9), {0, 0, 1});
    // The very end has no leg after it, so it keeps the heading of the last one.
    ExpectNear(ell.DirectionAt(1.0), {0, 0, 1});
    // RotationAt turns the local +z axis onto the direction of travel.
    ExpectNear(ell.RotationAt(0.9) * Vec3(0, 0, 1), {0, 0, 1});
    ExpectNear(ell.RotationAt(0.1) * Vec3(0, 0, 1), {1, 0, 0});

    const Spline sq = Square();
    EXPECT_FLOAT_EQ(sq.length(), 40.0f);
    ExpectNear(sq.Evaluate(0.875), {0, 0, 5});
    ExpectNear(sq.Evaluate(1.0), {0, 0, 0});  // a closed spline ends where it began
    ExpectNear(sq.DirectionAt(0.9), {0, 0, -1});
    EXPECT_NEAR(sq.PercentAtDistance(30.0f), 0.75, 1e-6);
    EXPECT_FLOAT_EQ(sq.DistanceAtPercent(0.75), 30.0f);
}

TEST(Spline, ProjectingAnEvaluatedPointGivesItsFractionBack) {
    // The legs have unequal lengths, about 5, 6.1 and 5.5, so a fraction counted by points instead
    // of by length would fail. They stay clear of each other, which leaves each evaluated point
    // one nearest place on the path.
    const Spline s({{0, 0, 0}, {3, 0, 4}, {3, 1, 10}, {-2, 0, 12}}, false);
    for (double t = 0.0; t <= 1.0; t += 0.05) {
        const engine::SplineProjection p = s.Project(s.Evaluate(t));
        EXPECT_NEAR(p.percent, t, 1e-5) << t;
        EXPECT_NEAR(p.distance, 0.0f, 1e-4f) << t;
    }
}

TEST(Spline, DegenerateShapesGiveFiniteAnswers) {
    const Spline empty;
    // With no legs to name, the segment is -1.
    EXPECT_EQ(empty.Project({1, 2, 3}).segment, -1);
    ExpectNear(empty.Evaluate(0.5), {0, 0, 0});

    // A single point has no length to divide by even when closed, so each fraction gives that
    // point and the direction falls back to +z.
    const Spline single({{2, 0, 2}}, true);
    EXPECT_FLOAT_EQ(single.length(), 0.0f);
    ExpectNear(single.Evaluate(0.7), {2, 0, 2});
    EXPECT_NEAR(single.Project({2, 0, 5}).distance, 3.0f, 1e-5f);
    ExpectNear(single.DirectionAt(0.5), {0, 0, 1});

    // A repeated point must not give a zero or NaN direction.
    const Spline repeated({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 0, 0}}, false);
    for (double t : {0.0, 0.5, 1.0}) {
        const Vec3 d = repeated.DirectionAt(t);
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f) << t;
        ExpectNear(d, {1, 0, 0});
    }
    const engine::SplineProjection p = repeated.Project({2, 0, 1});
    ExpectNear(p.position, {2, 0, 0});
    // The zero-length legs add nothing to the total, so 2 m along the 5 m leg is 2 / 5.
    EXPECT_NEAR(p.percent, 0.4, 1e-6);
}

}  // namespace
