/*
 * Turns the text of an input script into a list of timed commands and plays that list against an
 * InputSystem on game time. Loading reads the file into memory and passes it to the parser, which
 * returns either the full list or the first error with an empty list. The parser refuses times
 * that run backwards, and the player depends on this: it looks only at the command at next_ and
 * stops at the first one not yet due. Parse errors go back to the caller, while playback errors
 * are kept in error_, logged and followed by a quit request.
 */
#include "engine/input/input_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"

namespace engine {

namespace {

// 4u << 20 is 4,194,304 bytes. The loader tests it while reading, the parser tests it again for
// text that did not come from a file.
constexpr size_t kMaxScriptBytes = 4u << 20;
constexpr size_t kMaxLineBytes = 1024;

// '\r' counts as space, so Trim removes the end of a CRLF line after the split at '\n'.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The words are views into s, so the text behind s must outlive the result.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        size_t j = i;
        while (j < s.size() && !IsSpace(s[j])) ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word must be a number: "1.5s" fails because p stops before end. from_chars takes no
// leading '+', so it is removed first, and it does accept "inf" and "nan", which isfinite then
// rejects.
bool ParseNumber(std::string_view w, double& out) {
    if (w.empty()) return false;
    if (w.front() == '+') w.remove_prefix(1);
    const char* end = w.data() + w.size();
    auto [p, ec] = std::from_chars(w.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

std::string Quote(std::string_view w) {
    std::string q;
    q.reserve(w.size() + 2);
    q += '\'';
    q += w;
    q += '\'';
    return q;
}

}  // namespace

std::string InputScriptError::ToString() const {
    if (line <= 0) return reason;
    return "line " + std::to_string(line) + ": " + reason;
}

InputScriptParse ParseInputScript(std::string_view text) {
    InputScriptParse result;
    // Commands parsed before the bad line are dropped, so a caller cannot play half a script.
    auto fail = [&](int line, std::string reason) {
        result.script.commands.clear();
        result.error = InputScriptError{line, std::move(reason)};
        return result;
    };
    if (text.size() > kMaxScriptBytes) return fail(0, "script is larger than 4 MiB");
    // Left in place, the mark would stick to the first word and make its time unreadable.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // editors on some systems write one

    double lastTime = 0;
    int lineNo = 0;
    size_t pos = 0;
    // Runs once more when pos equals the size, so a last line without '\n' is still read. Text
    // that ends in '\n' gives one extra empty line, which leaves through the break below; empty
    // text gives no commands and no error.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view raw = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        // Measured before the comment is cut off, so a long comment counts towards the limit too.
        if (raw.size() > kMaxLineBytes) return fail(lineNo, "line is longer than 1024 characters");
        if (size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
        const std::string_view line = Trim(raw);
        if (line.empty()) {
            if (nl == text.size()) break;
            continue;
        }
        // A '\r' inside the line is refused here, since Trim took it only from the ends. The cast
        // keeps UTF-8 bytes of 0x80 and up from turning negative where char is signed and being
        // taken for control characters.
        for (char c : line)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                return fail(lineNo, "control character in line");

        const auto w = Words(line);
        InputScriptCommand cmd;
        cmd.line = lineNo;
        // w[0] exists because the trimmed line is not empty.
        if (!ParseNumber(w[0], cmd.time)) return fail(lineNo, "expected a time in seconds, got " + Quote(w[0]));
        if (cmd.time < 0) return fail(lineNo, "time " + std::string(w[0]) + " is negative");
        // Equal times are allowed; such commands run in file order.
        if (cmd.time < lastTime)
            return fail(lineNo, "time " + std::string(w[0]) + " is earlier than the line before");
        if (w.size() < 2) return fail(lineNo, "expected a command after the time (action, click, drag, quit)");
        const std::string_view verb = w[1];

        if (verb == "action") {
            cmd.kind = InputScriptCommand::Kind::Action;
            if (w.size() < 4) return fail(lineNo, "expected: TIME action NAME started|performed|canceled [X [Y]]");
            cmd.target = std::string(w[2]);
            const std::string_view ph = w[3];
            if (ph == "started") cmd.phase = InputActionPhase::Started;
            else if (ph == "performed") cmd.phase = InputActionPhase::Performed;
            else if (ph == "canceled") cmd.phase = InputActionPhase::Canceled;
            else return fail(lineNo, "unknown phase " + Quote(ph) + " (started, performed or canceled)");
            // Must come before the loop below, which writes xy[i - 4] and has room for two
            // numbers.
            if (w.size() > 6) return fail(lineNo, "too many values (at most X and Y)");
            double xy[2] = {0, 0};
            for (size_t i = 4; i < w.size(); ++i)
                if (!ParseNumber(w[i], xy[i - 4])) return fail(lineNo, "expected a number, got " + Quote(w[i]));
            // Tells "started" from "started 0": the player fills in a pressed value for a button
            // only when none was written. With X alone, Y stays 0.
            cmd.hasValue = w.size() > 4;
            cmd.value = Vec2(static_cast<float>(xy[0]), static_cast<float>(xy[1]));
        } else if (verb == "click") {
            cmd.kind = InputScriptCommand::Kind::Click;
            // The path is the rest of the line, so names may hold spaces.
            const size_t at = line.find("click") + 5;
            // The first "click" in the line is the verb, as the word before it has parsed as a
            // number. "20.0 click HUD/My Button" gives "HUD/My Button".
            const std::string_view path = Trim(line.substr(at));
            if (path.empty()) return fail(lineNo, "expected: TIME click PATH/OF/NAMES");
            cmd.target = std::string(path);
        } else if (verb == "drag") {
            cmd.kind = InputScriptCommand::Kind::Drag;
            if (w.size() != 4 && w.size() != 5) return fail(lineNo, "expected: TIME drag DX DY [SECONDS]");
            double d[2];
            for (size_t i = 2; i < 4; ++i)
                if (!ParseNumber(w[i], d[i - 2])) return fail(lineNo, "expected a number, got " + Quote(w[i]));
            cmd.value = Vec2(static_cast<float>(d[0]), static_cast<float>(d[1]));
            // A written time must be above 0. Without one, duration keeps its default 0, which the
            // player takes as a drag done in one frame.
            if (w.size() == 5 && (!ParseNumber(w[4], cmd.duration) || cmd.duration <= 0))
                return fail(lineNo, "expected a drag time in seconds above 0, got " + Quote(w[4]));
        } else if (verb == "quit") {
            cmd.kind = InputScriptCommand::Kind::Quit;
            if (w.size() != 2) return fail(lineNo, "quit takes nothing after it");
        } else {
            return fail(lineNo, "unknown command " + Quote(verb) + " (action, click, drag, quit)");
        }
        lastTime = cmd.time;
        result.script.commands.push_back(std::move(cmd));
        if (nl == text.size()) break;
    }
    return result;
}

// A folder or a stream that fails to read is an error, never an empty script that runs nothing.
InputScriptParse LoadInputScript(const std::string& path) {
    auto fail = [&](std::string reason) {
        InputScriptParse r;
        r.error = InputScriptError{0, std::move(reason)};
        return r;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail("cannot open input script " + path + ": " + std::strerror(errno));
    struct stat st{};
    // Opening a folder read-only can succeed, so it is caught here with a clear message. If fstat
    // itself fails, the read loop goes ahead and reports its own error.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail("input script " + path + " is a folder, not a file");
    }
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may change errno, so it is saved first.
            const int err = errno;
            ::close(fd);
            return fail("cannot read input script " + path + ": " + std::strerror(err));
        }
        text.append(buf, static_cast<size_t>(n));
        // Tested after each block, so an endless stream stops at most one buffer past the limit.
        if (text.size() > kMaxScriptBytes) {
            ::close(fd);
            return fail("input script " + path + " is larger than 4 MiB");
        }
    }
    ::close(fd);
    return ParseInputScript(text);
}

void InputScriptPlayer::RequestQuit() {
    if (quit) quit();
    else Application::Quit();
}

void InputScriptPlayer::Fail(int line, std::string reason) {
    // Set before the quit request, so a quit callback already sees failed() and finished() as
    // true. It also ends the loop in Update for good.
    error_ = InputScriptError{line, std::move(reason)};
    Log::Error("Input script stopped at " + error_->ToString());
    RequestQuit();
}

// A timed drag moves a share of what is left each frame, in proportion to the time that passed.
void InputScriptPlayer::StepDrag(double gameTime, InputSystem& input) {
    if (!dragging_ || gameTime <= dragFrom_) return;
    // For 100 pixels over 0.5 s from 22.0: at 22.1 the share is 0.1/0.5, so 20 move and 80 are
    // left; at 22.3 it is 0.2/0.4, so 40 move; from 22.5 on it is 1 and the last 40 go. Working
    // from the remainder keeps the total right at any frame rate.
    const double share = gameTime >= dragEnd_ ? 1.0 : (gameTime - dragFrom_) / (dragEnd_ - dragFrom_);
    const Vec2 d = dragLeft_ * static_cast<float>(share);
    input.InjectDrag(d);
    dragLeft_ -= d;
    dragFrom_ = gameTime;
    if (share >= 1.0) dragging_ = false;
}

void InputScriptPlayer::Update(double gameTime, InputSystem& input) {
    // Runs before the commands, so a timed drag started below makes its first move in a later
    // frame.
    StepDrag(gameTime, input);
    while (!error_ && next_ < script_.commands.size() && script_.commands[next_].time <= gameTime) {
        const InputScriptCommand& c = script_.commands[next_++];
        switch (c.kind) {
            case InputScriptCommand::Kind::Action: {
                InputAction* a = input.FindAction(c.target);
                if (!a) {
                    // The scene that makes it may still be loading: try again next frame, until the wait is up.
                    if (gameTime < c.time + actionWait) {
                        // Steps back so this command is tried again and the ones after it stay
                        // behind it. The wait counts from the command's own time: with 12.5 and a
                        // wait of 10, it fails once game time reaches 22.5.
                        --next_;
                        return;
                    }
                    char when[96];
                    std::snprintf(when, sizeof when, " after waiting %g s from %g s", actionWait, c.time);
                    return Fail(c.line, "no input action named '" + c.target + "'" + when);
                }
                Vec2 v = c.value;
                // A bare button press reads as pressed.
                if (!c.hasValue && a->type() == InputActionType::Button && c.phase != InputActionPhase::Canceled)
                    v = Vec2(1, 0);
                if (!a->enabled())
                    Log::Warning("Input script line " + std::to_string(c.line) + ": action " + c.target +
                                 " is disabled, ignored");
                a->Trigger(c.phase, v);
                break;
            }
            case InputScriptCommand::Kind::Click: {
                // A click function set on the player takes precedence over the input system's
                // handler.
                const auto& handler = click ? click : input.uiClickHandler();
                if (!handler) return Fail(c.line, "click needs a UI, and none is installed: " + c.target);
                if (!handler(c.target)) return Fail(c.line, "no UI object at path '" + c.target + "'");
                break;
            }
            case InputScriptCommand::Kind::Drag:
                if (dragging_) {  // a new drag finishes the one still going
                    // Sends the whole remainder at once, so the older drag still covers its full
                    // distance.
                    input.InjectDrag(dragLeft_);
                    dragging_ = false;
                }
                if (c.duration <= 0) {
                    input.InjectDrag(c.value);
                } else {
                    dragging_ = true;
                    dragLeft_ = c.value;
                    // Counts from this frame rather than from c.time, so a command that runs late
                    // still gets its full duration.
                    dragFrom_ = gameTime;
                    dragEnd_ = gameTime + c.duration;
                }
                break;
            case InputScriptCommand::Kind::Quit: RequestQuit(); return;
        }
    }
}

}  // namespace engine
