/*
 * Checks timed input scripts from text to effect: parsing lines into commands, refusing bad ones
 * with a line number and reason, and playing commands into an input system. The parse tests need
 * no engine. The fixture builds one, registers two actions, and turns script text into a player by
 * way of a temporary file. A test hands that player to the input system by address and advances
 * the runtime; due commands then reach the callbacks that fill the shared record vectors. The
 * closing test covers actions that are enabled and disabled with their game object.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "tests/support/temp_dir.h"

using namespace engine;

namespace {

TEST(InputScriptParse, ReadsEveryCommandKind) {
    const auto r = ParseInputScript(
        "# a comment\n"
        "\n"
        "12.5 action Movement performed 0 1\n"
        "13.0 action EnterVehicle started   # trailing comment\n"
        "13.2 action EnterVehicle canceled\n"
        "\t20.0 click HUD/Controls/CheckNewOrder\n"
        "20.5 click Main Menu/Play Button\n"
        "21.0 drag 40 -2.5\n"
        "60 quit");
    ASSERT_TRUE(r.ok()) << r.error->ToString();
    const auto& c = r.script.commands;
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_DOUBLE_EQ(c[0].time, 12.5);
    EXPECT_EQ(c[0].kind, InputScriptCommand::Kind::Action);
    EXPECT_EQ(c[0].target, "Movement");
    EXPECT_EQ(c[0].phase, InputActionPhase::Performed);
    EXPECT_EQ(c[0].value, Vec2(0, 1));
    EXPECT_EQ(c[1].phase, InputActionPhase::Started);
    // hasValue separates a line that gives no numbers from one that gives 0 0, as value alone
    // could not.
    EXPECT_FALSE(c[1].hasValue);
    EXPECT_EQ(c[2].phase, InputActionPhase::Canceled);
    EXPECT_EQ(c[3].kind, InputScriptCommand::Kind::Click);
    EXPECT_EQ(c[3].target, "HUD/Controls/CheckNewOrder");
    EXPECT_EQ(c[4].target, "Main Menu/Play Button");
    EXPECT_EQ(c[5].kind, InputScriptCommand::Kind::Drag);
    EXPECT_EQ(c[5].value, Vec2(40, -2.5f));
    EXPECT_EQ(c[6].kind, InputScriptCommand::Kind::Quit);
    EXPECT_EQ(c[6].line, 9);
}

TEST(InputScriptParse, MalformedLinesStopWithTheirLineNumberAndReason) {
    // Lines count from 1, and reason is only a fragment that the full message must contain. In the
    // last case the literal is split before B, because a hex escape would otherwise take B as one
    // more digit.
    struct Case {
        const char* text;
        int line;
        const char* reason;
    } cases[] = {
        {"1 action Movement performed 0 1\nabc quit", 2, "expected a time in seconds, got 'abc'"},
        {"5 quit\n\n3 quit", 3, "earlier than the line before"},
        {"-1 quit", 1, "negative"},
        {"nan quit", 1, "expected a time"},
        {"inf quit", 1, "expected a time"},
        {"1", 1, "expected a command after the time"},
        {"1 jump", 1, "unknown command 'jump'"},
        {"1 action Movement", 1, "expected: TIME action NAME"},
        {"1 action Movement pressed", 1, "unknown phase 'pressed'"},
        {"1 action Movement performed x 1", 1, "expected a number, got 'x'"},
        {"1 action Movement performed 1 2 3", 1, "too many values"},
        {"# ok\n2 click   # only a comment", 2, "expected: TIME click PATH"},
        {"1 drag 40", 1, "expected: TIME drag DX DY"},
        {"1 drag 40 0 0", 1, "drag time in seconds above 0"},
        {"1 drag 40 0 1 2", 1, "expected: TIME drag DX DY"},
        {"1 drag 40 1e999", 1, "expected a number"},
        {"1 quit now", 1, "quit takes nothing"},
        {"1 click A\x01" "B", 1, "control character"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = ParseInputScript(c.text);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error->line, c.line);
        EXPECT_NE(r.error->reason.find(c.reason), std::string::npos) << r.error->reason;
        // rfind with position 0 can match only at the start, so this is a starts-with test, and 0
        // is the one passing result.
        EXPECT_EQ(r.error->ToString().rfind("line " + std::to_string(c.line) + ": ", 0), 0u);
        EXPECT_TRUE(r.script.commands.empty());
    }
}

TEST(InputScriptParse, OverlongLineAndMissingFileAreErrors) {
    // Eight characters of command plus 2000 of path make a line of 2008, which is over the
    // parser's limit.
    const auto longLine = ParseInputScript("1 click " + std::string(2000, 'a'));
    ASSERT_FALSE(longLine.ok());
    EXPECT_EQ(longLine.error->line, 1);
    const auto missing = LoadInputScript("/nonexistent/dir/script.txt");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error->line, 0);
    EXPECT_NE(missing.error->ToString().find("/nonexistent/dir/script.txt"), std::string::npos);
}

TEST(InputScriptParse, FolderIsAnErrorAndByteOrderMarkAndCrlfAreAccepted) {
    const ScopedTempDir tmp("courier-script");
    // On some platforms a folder opens as a stream and simply yields no data, which would look
    // like a script with nothing to do.
    const auto folder = LoadInputScript(tmp.path().string());
    ASSERT_FALSE(folder.ok()) << "a folder is not an empty script";
    EXPECT_NE(folder.error->reason.find("folder"), std::string::npos) << folder.error->reason;

    // Binary mode writes the line ends exactly as given. A byte order mark left in would spoil the
    // first line, and a carriage return left in would become part of the click path compared
    // below.
    const std::string path = tmp.File("windows.txt");
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF# made on another system\r\n"
                                             "0.5 action Movement performed 0 1\r\n"
                                             "1 click HUD/Controls/CheckNewOrder\r\n"
                                             "2 quit\r\n";
    const auto r = LoadInputScript(path);
    ASSERT_TRUE(r.ok()) << r.error->ToString();
    ASSERT_EQ(r.script.commands.size(), 3u);
    EXPECT_EQ(r.script.commands[0].target, "Movement");
    EXPECT_EQ(r.script.commands[1].target, "HUD/Controls/CheckNewOrder");
    EXPECT_EQ(r.script.commands[2].kind, InputScriptCommand::Kind::Quit);
}

// A runtime with the input system and a script played from a file.
class ScriptRun : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the subscriptions go first, while the actions and
    // the vectors their callbacks write to still exist, and the engine goes last.
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    InputSystem& input = eng.input();
    InputActionSet set{"Controls"};
    InputAction& movement = set.AddAction("Movement", InputActionType::Value);
    InputAction& enter = set.AddAction("EnterVehicle", InputActionType::Button);
    std::vector<std::string> seen;
    std::vector<std::string> clicked;
    ScopedTempDir tmp{"courier-script"};
    std::filesystem::path file;
    std::vector<Subscription> subs;

    void SetUp() override {
        set.Enable();
        // Builds one recorder per phase, with the tag captured by value. Each call stores time,
        // action, tag, x and y; %.2f fixes the time at two decimals while %g drops trailing zeros,
        // giving for example "0.50 Movement performed 0 1".
        auto rec = [this](const char* tag) {
            return [this, tag](const CallbackContext& c) {
                char buf[128];
                std::snprintf(buf, sizeof buf, "%.2f %s %s %g %g", Time::time(), c.action->name().c_str(), tag,
                              c.ReadValue().x, c.ReadValue().y);
                seen.push_back(buf);
            };
        };
        // Movement records only its performed phase here, so a test that cares about its canceled
        // phase has to subscribe for itself.
        subs.push_back(movement.performed.Add(rec("performed")));
        subs.push_back(enter.started.Add(rec("started")));
        subs.push_back(enter.canceled.Add(rec("canceled")));
        file = tmp.path() / "script.txt";
    }
    InputScriptPlayer Load(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the file is read back.
        std::ofstream(file) << text;
        auto parsed = LoadInputScript(file.string());
        // An ASSERT cannot be used in a function that returns a value, so a bad script is reported
        // here and the function still goes on to return a player.
        EXPECT_TRUE(parsed.ok()) << parsed.error->ToString();
        InputScriptPlayer player(std::move(parsed.script));
        // Stands in for the UI with a single known path. Returning false means nothing was found
        // there, which makes the player fail on that line. The lambda captures the fixture and not
        // the local player, so it stays valid once the player is returned.
        player.click = [this](std::string_view path) {
            if (path != "HUD/Controls/CheckNewOrder") return false;
            clicked.emplace_back(path);
            return true;
        };
        return player;
    }
};

TEST_F(ScriptRun, DrivesActionsClicksDragsAndQuitOnGameTime) {
    auto player = Load(
        "0.5 action Movement performed 0 1\n"
        "1.0 action EnterVehicle started\n"
        "1.2 action EnterVehicle canceled\n"
        "1.5 click HUD/Controls/CheckNewOrder\n"
        "2.0 drag 40 0\n"
        "2.0 action Movement performed 0 0\n"
        "3 quit\n");
    std::vector<Vec2> drags;
    const Subscription s = input.onDrag.Add([&](Vec2 d) { drags.push_back(d); });
    // The system works on this very player, which is how finished() can be read below, so the
    // local must outlive the Advance calls.
    input.SetScriptPlayer(&player);
    const float dt = 0.1f;
    // Stops at 1.1 s, past the lines at 0.5 and 1.0 but short of the one at 1.2, so the button is
    // still held and nothing has been clicked.
    rt.Advance(1.1f, dt);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "0.50 Movement performed 0 1");
    // The line gave no value, so a started button reports 1 0; its cancel further down reports 0
    // 0.
    EXPECT_EQ(seen[1], "1.00 EnterVehicle started 1 0");
    EXPECT_TRUE(enter.pressed());
    // A scripted value stays while no device moves.
    EXPECT_EQ(movement.ReadValue(), Vec2(0, 1));
    EXPECT_TRUE(clicked.empty());
    rt.Advance(1.0f, dt);
    EXPECT_EQ(clicked, std::vector<std::string>{"HUD/Controls/CheckNewOrder"});
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2], "1.20 EnterVehicle canceled 0 0");
    EXPECT_EQ(seen[3], "2.00 Movement performed 0 0");
    // A drag without a duration arrives whole in one callback. It shares the time 2.0 with the
    // action after it, and both run in this advance.
    EXPECT_EQ(drags, std::vector<Vec2>{Vec2(40, 0)});
    EXPECT_FALSE(rt.quitRequested);
    rt.Advance(1.0f, dt);
    EXPECT_TRUE(rt.quitRequested);
    EXPECT_TRUE(player.finished());
    EXPECT_FALSE(player.failed());
}

TEST_F(ScriptRun, TimedDragSpreadsOverFrames) {
    auto player = Load("1.0 drag 60 -30 0.5\n");
    std::vector<Vec2> drags;
    const Subscription s = input.onDrag.Add([&](Vec2 d) { drags.push_back(d); });
    input.SetScriptPlayer(&player);
    rt.Advance(2.0f, 0.1f);
    // 0.5 s in frames of 0.1 s makes five parts, each 60 / 5 = 12 across and -30 / 5 = -6 down.
    // The sum is checked too, so that rounding between frames neither loses nor adds movement.
    ASSERT_EQ(drags.size(), 5u);
    Vec2 sum(0);
    for (Vec2 d : drags) {
        EXPECT_NEAR(d.x, 12.0f, 1e-3f);
        sum += d;
    }
    EXPECT_NEAR(sum.x, 60.0f, 1e-3f);
    EXPECT_NEAR(sum.y, -30.0f, 1e-3f);
    EXPECT_TRUE(player.finished());
}

TEST_F(ScriptRun, CanceledClearsTheValueAndAMovedValueReportsItsReturnFirst) {
    auto player = Load(
        "0.5 action Movement performed 0 1\n"
        "1.0 action Movement canceled\n"
        "1.5 action Movement canceled\n");  // already at rest: the cancel alone
    std::vector<Vec2> cancels;
    const Subscription s = movement.canceled.Add([&](const CallbackContext& c) { cancels.push_back(c.ReadValue()); });
    input.SetScriptPlayer(&player);
    rt.Advance(2.0f, 0.1f);
    // At 1.0 the value was 0 1, so the cancel first reports performed with 0 0 and then canceled.
    // At 1.5 it is already zero, so only canceled fires: two performed records, two cancels.
    EXPECT_EQ(seen, (std::vector<std::string>{"0.50 Movement performed 0 1", "1.00 Movement performed 0 0"}));
    EXPECT_EQ(cancels, (std::vector<Vec2>{Vec2(0), Vec2(0)}));
    EXPECT_EQ(movement.ReadValue(), Vec2(0));
    EXPECT_TRUE(player.finished());
}

TEST_F(ScriptRun, UnknownPathOrActionStopsTheRunWithTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    } cases[] = {
        {"0.1 click HUD/Controls/CheckNewOrder\n0.2 click HUD/Nothing/Here\n0.3 quit", 2,
         "no UI object at path 'HUD/Nothing/Here'"},
        {"0.1 action Jump started", 1, "no input action named 'Jump' after waiting 0.3 s from 0.1 s"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both cases share the fixture's runtime, so a quit left over from the first would make
        // the check in the second pass by itself.
        rt.quitRequested = false;
        LogCapture log;
        auto player = Load(c.text);
        // Shortened so that the wait for the missing action runs out within the 0.5 s advanced
        // below.
        player.actionWait = 0.3;
        input.SetScriptPlayer(&player);
        rt.Advance(0.5f, 0.05f);
        // Detached before the player goes out of scope at the end of this pass; the system would
        // otherwise keep the address of a dead object.
        input.SetScriptPlayer(nullptr);
        ASSERT_TRUE(player.failed());
        EXPECT_EQ(player.error()->line, c.line);
        EXPECT_NE(player.error()->reason.find(c.reason), std::string::npos) << player.error()->reason;
        EXPECT_TRUE(rt.quitRequested);
        EXPECT_EQ(log.Count(c.reason), 1);
        // Nothing after the failing line runs.
        EXPECT_EQ(player.executed(), static_cast<size_t>(c.line));
    }
}

// The gameplay scene makes its actions some frames into the run: a line for one waits, and the lines
// after it keep their order.
TEST_F(ScriptRun, ActionMadeLaterIsWaitedFor) {
    auto player = Load("0.1 action Late started\n0.2 action Movement performed 1 0\n");
    input.SetScriptPlayer(&player);
    // Both lines are due by now, yet neither has run. The test relies on the default actionWait
    // being longer than the time from 0.1 s until the action appears.
    rt.Advance(0.5f, 0.1f);
    EXPECT_TRUE(seen.empty()) << "Movement waits behind the line before it";
    EXPECT_FALSE(player.failed());
    InputActionSet later{"Later"};
    InputAction& late = later.AddAction("Late", InputActionType::Button);
    const Subscription lateSub = late.started.Add([&](const CallbackContext&) { seen.push_back("Late started"); });
    later.Enable();
    rt.Advance(0.2f, 0.1f);
    input.SetScriptPlayer(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "Late started");
    // Skips the five characters of the time, such as "0.60 ", because the order matters here and
    // not the exact frame.
    EXPECT_EQ(seen[1].substr(5), "Movement performed 1 0");
    EXPECT_TRUE(player.finished());
    EXPECT_FALSE(player.failed());
}

TEST_F(ScriptRun, ClickWithoutAUIIsAnError) {
    auto parsed = ParseInputScript("0 click HUD/Controls/CheckNewOrder");
    InputScriptPlayer player(std::move(parsed.script));
    bool quit = false;
    // With its own quit callback and a direct Update, the player can be tested without running any
    // frames. Time 0.0 is enough to make a line at 0 due.
    player.quit = [&] { quit = true; };
    player.Update(0.0, input);
    ASSERT_TRUE(player.failed());
    EXPECT_TRUE(quit);
    EXPECT_NE(player.error()->ToString().find("HUD/Controls/CheckNewOrder"), std::string::npos);

    // The UI layer's handler on the input system serves a player without its own.
    std::vector<std::string> paths;
    input.SetUIClickHandler([&](std::string_view p) {
        paths.emplace_back(p);
        return true;
    });
    // This player has no click callback, so the click goes to the handler set on the input system.
    // The first player failed because neither of the two existed.
    InputScriptPlayer second(ParseInputScript("0 click HUD/Controls/CheckNewOrder").script);
    second.Update(0.0, input);
    EXPECT_FALSE(second.failed());
    EXPECT_EQ(paths, std::vector<std::string>{"HUD/Controls/CheckNewOrder"});
}

}  // namespace

namespace {

TEST(InputActionsComponent, ActionsFollowTheObjectsActivation) {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    InputSystem& input = eng.input();
    auto* go = GameObject::Create("Hub");
    auto* holder = go->AddComponent<InputActionsComponent>();
    auto& brake = holder->actions.AddAction("Brake", InputActionType::Button);
    brake.AddBinding(InputBinding::KeyBinding(Key::Space));
    // Enable was not called: an action added to a component on an active object is enabled by the
    // component.
    EXPECT_TRUE(brake.enabled());
    int started = 0, canceled = 0;
    const Subscription s1 = brake.started.Add([&](const CallbackContext&) { ++started; });
    const Subscription s2 = brake.canceled.Add([&](const CallbackContext&) { ++canceled; });
    input.FeedKey(Key::Space, true);
    rt.Step(0.02f);
    // The cancel comes from the deactivation itself, before another step. The key release fed
    // afterwards must not cancel again, so the count stays at 1.
    go->SetActive(false);  // cancels the held button
    EXPECT_EQ(started, 1);
    EXPECT_EQ(canceled, 1);
    EXPECT_FALSE(brake.enabled());
    input.FeedKey(Key::Space, false);
    rt.Step(0.02f);
    EXPECT_EQ(canceled, 1);
    go->SetActive(true);
    EXPECT_TRUE(brake.enabled());
}

}  // namespace
