/*
 * Runs the built game as a child process and judges it by its exit code, its two output streams
 * and the files it leaves. Each test works in a temporary folder of its own, and its runs share
 * one data directory there, so a value set by one run is what a later one reads. The last tests
 * hold the README against --help, the script player and the screenshot file, so a change to
 * options, exit codes or script lines has to be made in the README too.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/data_dir.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

using child_process::ReadFile;
using child_process::Result;

// Runs the built game with args, its standard output and error caught apart.
Result Courier(const ScopedTempDir& tmp, const std::vector<std::string>& args) {
    return child_process::Run(COURIER_EXE, args, tmp.File("stdout"), tmp.File("stderr"));
}

// Changes the store behind the game's back. The table must already exist, so a prefs set has to
// come first: SQLite would open a missing file as a new, empty database and the insert would fail.
void RawSql(const std::string& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The order of the members matters, as each path is built from the one above it.
struct CommandLine : ::testing::Test {
    ScopedTempDir tmp{"courier-cli"};
    std::string data = tmp.File("data");
    std::string store = data + "/prefs.db";
    Result Run(std::vector<std::string> args) { return Courier(tmp, args); }
};

// cash=$(courier prefs get TotalCash) must get the value alone, whatever the store logs on the way.
TEST_F(CommandLine, StandardOutputCarriesOnlyTheAnswer) {
    ASSERT_EQ(Run({"--data-dir", data, "prefs", "set", "TotalCash", "int", "250"}).rc, 0);
    RawSql(store, "INSERT INTO prefs VALUES('odd', 9, 1);");  // read with a warning line
    const Result r = Run({"--data-dir", data, "prefs", "get", "TotalCash"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "250\n");
    // Without this warning in the run, the bare value on standard output would prove nothing.
    EXPECT_NE(r.err.find("[warning]"), std::string::npos) << r.err;

    const Result game = Run({"--headless", "--fast", "--seconds", "10", "--data-dir", data});
    EXPECT_EQ(game.rc, 0) << game.err;
    EXPECT_EQ(game.out, "") << "a game's log goes to standard error";
    EXPECT_NE(game.err.find("[info]"), std::string::npos) << game.err;
}

TEST_F(CommandLine, ALogFileThatNamesTheStoreIsRefusedAndTheSaveKept) {
    ASSERT_EQ(Run({"--data-dir", data, "prefs", "set", "TotalCash", "int", "250"}).rc, 0);
    const std::string before = ReadFile(store);
    const Result r = Run({"--headless", "--fast", "--seconds", "1", "--data-dir", data, "--log", store});
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("save store"), std::string::npos) << r.err;
    // Compared inside EXPECT_TRUE so that a failure does not print the whole binary database.
    EXPECT_TRUE(ReadFile(store) == before);
    EXPECT_EQ(Run({"--data-dir", data, "prefs", "get", "TotalCash"}).out, "250\n");
}

TEST_F(CommandLine, ASecondGameOnOneDataDirectoryIsRefused) {
    ASSERT_EQ(Run({"--data-dir", data, "prefs", "set", "TotalCash", "int", "250"}).rc, 0);
    engine::DataDirLock running;  // as the first game holds it
    std::string why;
    // The test process itself holds the lock in place of a first game. The value is stored before
    // that, because prefs set is refused with code 3 while the lock is held; prefs get still
    // answers.
    ASSERT_EQ(running.Acquire(data, why), engine::DataDirLock::Result::Taken);
    const Result second = Run({"--headless", "--fast", "--seconds", "1", "--data-dir", data});
    EXPECT_EQ(second.rc, 3);
    EXPECT_NE(second.err.find("another game is running on the data directory " + data), std::string::npos)
        << second.err;
    const Result set = Run({"--data-dir", data, "prefs", "set", "TotalCash", "int", "1"});
    EXPECT_EQ(set.rc, 3);
    EXPECT_NE(set.err.find("close the game"), std::string::npos) << set.err;
    EXPECT_EQ(Run({"--data-dir", data, "prefs", "get", "TotalCash"}).out, "250\n");
}

TEST_F(CommandLine, HeadlessRunsEndAtQuitAfterAndRefuseScreenshots) {
    const std::string log = tmp.File("game.log");
    const Result quit = Run({"--headless", "--fast", "--quit-after", "2", "--data-dir", data, "--log", log});
    EXPECT_EQ(quit.rc, 0) << quit.err;
    double last = 0;
    std::istringstream lines(ReadFile(log));
    // Each log line starts with its time in seconds. stod reads that number and stops at the text
    // after it, so the loop ends with the time of the last line.
    for (std::string line; std::getline(lines, line);) last = std::stod(line);
    EXPECT_LE(last, 2.05) << "nothing is logged after the end time";

    const Result shot = Run({"--headless", "--fast", "--seconds", "1", "--screenshot", "0.5", tmp.File("a.png")});
    EXPECT_EQ(shot.rc, 2);
    EXPECT_NE(shot.err.find("--screenshot needs a window"), std::string::npos) << shot.err;
}

TEST_F(CommandLine, AScriptThatIsAFolderIsABadCommandLine) {
    const Result r = Run({"--headless", "--fast", "--seconds", "1", "--data-dir", data, "--script", tmp.path()});
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("folder"), std::string::npos) << r.err;
}

// Returns the section from its heading up to the next one of the same level, or an empty string if
// it is missing, which callers check. The search for the end starts 4 characters on, past this
// heading's own mark, or it would find itself. Deeper headings with three # signs stay inside the
// section.
std::string ReadmeSection(const std::string& readme, const std::string& heading) {
    const size_t at = readme.find("\n## " + heading + "\n");
    if (at == std::string::npos) return {};
    const size_t end = readme.find("\n## ", at + 4);
    return readme.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The example in the README is what a new user tries first.
TEST_F(CommandLine, TheReadmeScriptExampleRunsAsPrinted) {
    const std::string section = ReadmeSection(ReadFile(COURIER_README), "Scripted input");
    ASSERT_FALSE(section.empty());
    std::string script;
    std::istringstream lines(section);
    bool inBlock = false;
    for (std::string line; std::getline(lines, line);) {
        const bool code = line.starts_with("    ");
        // Indented lines are code. Those with the courier command are skipped, and the first
        // unindented line after the script, even an empty one, ends it.
        if (code && line.find("courier ") == std::string::npos) {
            script += line.substr(4) + "\n";
            inBlock = true;
        } else if (inBlock && !code) {
            break;
        }
    }
    // The run below has no --seconds, so the script itself must end the game.
    ASSERT_NE(script.find("quit"), std::string::npos) << script;
    std::ofstream(tmp.File("example.txt")) << script;
    // Unattended, as the README says: no ad fills, so no full-screen test ad holds the game.
    std::ofstream(tmp.File("noads.json")) << R"({"adFill": 0})";
    const Result r = Run({"--headless", "--fast", "--services", tmp.File("noads.json"), "--data-dir", data, "--script",
                          tmp.File("example.txt")});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err.find("Input script stopped"), std::string::npos) << r.err;
}

// Each code --help names is in the README's table, with one meaning.
TEST_F(CommandLine, HelpAndReadmeNameTheSameExitCodes) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.rc, 0);
    const size_t at = help.out.find("exit codes:\n");
    ASSERT_NE(at, std::string::npos) << help.out;
    const std::string readme = ReadmeSection(ReadFile(COURIER_README), "Exit codes");
    ASSERT_FALSE(readme.empty());
    int codes = 0;
    std::istringstream lines(help.out.substr(at));
    for (std::string line; std::getline(lines, line);) {
        // A code line has two spaces and then one digit, so "  3 ..." gives code 3. The README
        // must have it in the first column of a table row.
        if (line.size() < 4 || line[2] < '0' || line[2] > '9') continue;
        const std::string code(1, line[2]);
        EXPECT_NE(readme.find("\n| " + code + " |"), std::string::npos) << "README lacks exit code " << code;
        ++codes;
    }
    // Fails if the help's layout changes and the loop finds nothing. Adding an exit code means
    // raising this count.
    EXPECT_EQ(codes, 8);
    EXPECT_EQ(Run({"--no-such-option"}).rc, 2);
}

// Every option --help offers is in the README's Running section, and the other way round.
TEST_F(CommandLine, HelpAndReadmeNameTheSameOptions) {
    const Result help = Run({"--help"});
    ASSERT_EQ(help.rc, 0);
    std::string readme;  // without the lines about the build tools' own options
    std::istringstream lines(ReadmeSection(ReadFile(COURIER_README), "Running"));
    for (std::string line; std::getline(lines, line);)
        if (line.find("cmake ") == std::string::npos) readme += line + "\n";
    ASSERT_FALSE(readme.empty());
    // A match starts and ends with a letter, so a comma or bracket after an option is not taken
    // with it.
    const std::regex option("--[a-z][a-z-]*[a-z]");
    auto options = [&](const std::string& text) {
        std::set<std::string> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
            found.insert(it->str());
        return found;
    };
    const std::set<std::string> inHelp = options(help.out.substr(0, help.out.find("exit codes:"))),
                                inReadme = options(readme);
    for (const std::string& o : inHelp) EXPECT_TRUE(inReadme.count(o)) << "README lacks " << o;
    for (const std::string& o : inReadme) EXPECT_TRUE(inHelp.count(o)) << "--help lacks " << o;
    // Two empty sets would pass both loops, so one known option must be found.
    EXPECT_TRUE(inHelp.count("--frame-rate"));
}

// The picture near the top of the README is there, and is a frame of the game's window size.
TEST_F(CommandLine, TheReadmeShowsTheGamesScreenshot) {
    const std::string readme = ReadFile(COURIER_README);
    const size_t image = readme.find("](docs/screenshot.png)");
    ASSERT_NE(image, std::string::npos);
    EXPECT_LT(image, readme.find("\n## ")) << "near the top, before the first section";
    const std::string png = ReadFile(std::filesystem::path(COURIER_README).parent_path() / "docs/screenshot.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG stores the width at byte 16 and the height at byte 20, highest byte first. 720 is 00 00
    // 02 D0, or 2 * 256 + 208. The uint8_t cast comes first because a signed char would turn D0
    // into a negative number and spoil the upper bits.
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
               (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 1280u);
    EXPECT_EQ(be32(20), 720u);
}

}  // namespace
