#pragma once
// Counts physics steps so a test can advance by exactly one.
#include "engine/core/object.h"
#include "engine/core/runtime.h"

struct StepCounter : engine::Component {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
    // Small frames until one more physics step has run.
    static void Steps(engine::Runtime& rt, const StepCounter* counter, int n) {
        const int target = counter->steps + n;
        while (counter->steps < target) rt.Step(0.004f);
    }
};
