#pragma once
// Scripted input for headless runs and tests: a text file of timed lines, played on game time.
//
//   12.5 action Movement performed 0 1
//   13.0 action EnterVehicle started
//   20.0 click HUD/Controls/CheckNewOrder
//   21.0 drag 40 0
//   22.0 drag 0 -100 0.5
//   60 quit
//
// '#' starts a comment; blank lines are skipped. Times are game seconds and never go backwards.
// A UTF-8 byte-order mark and CRLF line ends are accepted.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input_action.h"

namespace engine {

class InputSystem;

struct InputScriptCommand {
    enum class Kind { Action, Click, Drag, Quit };
    int line = 0;
    double time = 0;
    Kind kind = Kind::Quit;
    std::string target;  // action name or UI path
    InputActionPhase phase = InputActionPhase::Performed;
    Vec2 value{0};
    bool hasValue = false;
    double duration = 0;  // drag: spread over this many seconds (0: one frame)
};

struct InputScriptError {
    int line = 0;  // 0: the file itself
    std::string reason;
    std::string ToString() const;  // "line 3: ..."
};

struct InputScript {
    std::vector<InputScriptCommand> commands;
};

struct InputScriptParse {
    InputScript script;
    std::optional<InputScriptError> error;  // the first malformed line; the script is empty then
    bool ok() const { return !error.has_value(); }
};

InputScriptParse ParseInputScript(std::string_view text);
InputScriptParse LoadInputScript(const std::string& path);

// Plays a script: each command runs in the first frame whose game time reaches its time.
// An action line waits (and the lines after it with it) until a scene has made the action, for at
// most actionWait seconds of game time. A command that cannot run (no such action by then, a UI path
// naming nothing) stops the run: the error is logged and kept, and the application is asked to quit.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

    // Presses a UI object by its path of names; false when the path names nothing. When not set, the
    // input system's UI click handler is used.
    std::function<bool(std::string_view path)> click;
    // Called for quit (the runtime's Application::Quit by default) and after an error.
    std::function<void()> quit;
    double actionWait = 10.0;

    void Update(double gameTime, InputSystem& input);
    bool finished() const { return (next_ >= script_.commands.size() && !dragging_) || error_.has_value(); }
    bool failed() const { return error_.has_value(); }
    const std::optional<InputScriptError>& error() const { return error_; }
    size_t executed() const { return next_; }

private:
    void Fail(int line, std::string reason);
    void StepDrag(double gameTime, InputSystem& input);
    void RequestQuit();
    InputScript script_;
    size_t next_ = 0;
    std::optional<InputScriptError> error_;
    bool dragging_ = false;
    Vec2 dragLeft_{0};
    double dragFrom_ = 0, dragEnd_ = 0;
};

}  // namespace engine
