// The built game killed in the middle of the tutorial and started again on the same data directory:
// the first run plays a script on a fresh directory (the consent form answered, the look, the walk
// and the enter step proven) and is killed with SIGKILL the moment the phone step shows, before the
// enter step's delayed save of "tut"; the second run resumes at the phone step, with every value the
// first one saved still there and "tut" made good.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

using Saved = std::map<std::string, std::string>;  // key -> "kind value"

struct KillMidTutorial : ::testing::Test {
    ScopedTempDir tmp{"courier-tutorial-kill"};
    std::string data = tmp.File("data");

    child_process::Result Courier(const std::vector<std::string>& args) {
        return child_process::Run(COURIER_EXE, args, tmp.File("stdout"), tmp.File("stderr"));
    }
    // What `courier prefs list` prints, by key.
    Saved List() {
        const child_process::Result r = Courier({"--data-dir", data, "prefs", "list"});
        EXPECT_EQ(r.rc, 0) << r.err;
        Saved out;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            const size_t tab = line.find('\t');
            if (tab != std::string::npos) out[line.substr(0, tab)] = line.substr(tab + 1);
        }
        return out;
    }
    static bool Has(const std::string& path, const std::string& text) {
        return child_process::ReadFile(path).find(text) != std::string::npos;
    }
};

TEST_F(KillMidTutorial, TheRestartResumesAtTheSavedStepAndLosesNothing) {
    ASSERT_TRUE(tmp.ok());
    std::ofstream(tmp.File("noads.json")) << R"({"adFill": 0})";
    std::ofstream(tmp.File("first.txt")) << "2.0 click ServiceOverlay/ConsentForm/Dialog/ConsentButton\n"
                                            "12.0 drag 40 0\n"
                                            "13.0 action Movement performed 0 1\n"
                                            "13.3 action Movement canceled\n"
                                            "14.0 action EnterVehicle started\n"
                                            "14.2 action EnterVehicle canceled\n";
    const std::string firstLog = tmp.File("first.log");
    const pid_t pid = child_process::Spawn(
        COURIER_EXE,
        {"--headless", "--fast", "--seconds", "600", "--data-dir", data, "--services", tmp.File("noads.json"),
         "--script", tmp.File("first.txt"), "--log", firstLog},
        tmp.File("first.out"), tmp.File("first.err"));
    ASSERT_GT(pid, 0);
    // The log is written line by line: kill as soon as the phone step shows.
    bool shown = false;
    for (int i = 0; i < 12000 && !shown; ++i) {
        shown = Has(firstLog, "currentTutorialStepType == CheckOrder");
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    EXPECT_EQ(child_process::Wait(pid), 128 + SIGKILL);
    ASSERT_TRUE(shown) << child_process::ReadFile(tmp.File("first.err"));
    EXPECT_TRUE(Has(firstLog, "currentTutorialStepType == EnterVehicle"));

    const Saved killed = List();
    ASSERT_EQ(killed.count("CurrentTutorialStep"), 1u);
    EXPECT_EQ(killed.at("CurrentTutorialStep"), "int\t3");
    EXPECT_EQ(killed.count("tut"), 0u) << "killed within the 5 s before the enter step writes it";
    EXPECT_EQ(killed.count("LastLogInDate"), killed.count("TotalLogIn")) << "the day's login goes with its count";

    // Again, with no script: no consent form this time, and the tutorial at the phone step.
    const std::string secondLog = tmp.File("second.log");
    const child_process::Result again =
        Courier({"--headless", "--fast", "--seconds", "12", "--data-dir", data, "--services",
                 tmp.File("noads.json"), "--log", secondLog});
    EXPECT_EQ(again.rc, 0) << again.err;
    EXPECT_TRUE(Has(secondLog, "currentTutorialStepType == CheckOrder")) << child_process::ReadFile(secondLog);
    EXPECT_FALSE(Has(secondLog, "currentTutorialStepType == Swipe"));
    EXPECT_EQ(again.err.find("broken"), std::string::npos) << "the store was not moved aside";

    // Every value the killed run saved is there as it was; "tut" is made good for the food box.
    const Saved restarted = List();
    for (const auto& [key, value] : killed) {
        ASSERT_EQ(restarted.count(key), 1u) << key << " was lost";
        EXPECT_EQ(restarted.at(key), value) << key;
    }
    ASSERT_EQ(restarted.count("tut"), 1u);
    EXPECT_EQ(restarted.at("tut"), "int\t1");
}

}  // namespace
