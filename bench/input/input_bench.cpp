// A frame of input: queued device events applied to a set of actions, fingers and the drag gesture.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/assembly/engine.h"
#include "engine/input/input_system.h"

using namespace engine;

#include "bench/support/alloc_counter.h"

namespace {

// Flips one set of inputs between two states, so each iteration queues changed values, and Process
// then applies them in one go.
void BM_InputFrame(benchmark::State& st) {
    Engine eng = Engine::ForTest();
    InputSystem& input = eng.input();
    InputActionSet set;
    auto& move = set.AddAction("Movement");
    move.AddBinding(InputBinding::Wasd()).AddBinding(InputBinding::Stick(GamepadStick::Left));
    move.AddBinding(InputBinding::Virtual("Stick"));
    const char* buttons[] = {"EnterVehicle", "ExitVehicle", "PickNDrop", "Brake", "Nos", "Wheelie", "CameraSwitch"};
    // The buttons take consecutive Key values from E in array order, so the keys they get depend
    // on the order of the Key enum.
    int k = static_cast<int>(Key::E);
    for (const char* b : buttons) {
        auto& a = set.AddAction(b, InputActionType::Button);
        a.AddBinding(InputBinding::KeyBinding(static_cast<Key>(k++))).AddBinding(InputBinding::Virtual(b));
    }
    set.Enable();
    float sink = 0;
    // Both handlers write to sink by reference; it is declared before the subscriptions and
    // therefore outlives them.
    const Subscription moved = move.performed.Add([&](const CallbackContext& c) { sink += c.ReadValue().x; });
    const Subscription dragged = input.onDrag.Add([&](Vec2 d) { sink += d.x; });
    // The finger goes down and is processed before the count starts, so the loop feeds it nothing
    // but moves.
    input.FeedFinger(1, PointerPhase::Down, {600, 300});
    input.Process(0);
    double t = 0;
    bool down = false;
    const long before = AllocCount();
    for (auto _ : st) {
        down = !down;
        input.FeedKey(Key::W, down);
        input.FeedKey(Key::F, down);
        input.FeedGamepadAxis(0, down ? 20000 : 0);
        // The finger swings between x = 605 and x = 600, a change of 5 each frame.
        input.FeedFinger(1, PointerPhase::Move, {600.0f + (down ? 5.0f : 0.0f), 300});
        input.Process(t += 1.0 / 60);
    }
    benchmark::DoNotOptimize(sink);
    st.counters["allocs_per_frame"] =
        static_cast<double>(AllocCount() - before) / static_cast<double>(st.iterations());
}
BENCHMARK(BM_InputFrame);

}  // namespace

BENCHMARK_MAIN();
