#pragma once
// The services of the whole run as the first scene places them, and the consent scene's flow.
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class ConsentManager;

namespace content {

// The start-up root (kept across scenes): the memory monitor, analytics and ads objects switched
// on by the start-up object, the no-internet popup, the reward overlay and the test-ad panels. The
// keys and unit ids come from the installed service settings.
engine::GameObject* BuildServicesRoot();
// The consent manager and the hop to the splash once the flow ends (or after a timeout).
ConsentManager* BuildConsentFlow();

// The game's service settings shipped with the content (keys and ids are placeholders).
std::string_view ServiceSettingsJson();

// Runs the consent flow at its first frame and loads the splash when the flow ends on any path;
// without an answer and with no form up it moves on after kTimeout seconds of real time.
class ConsentSceneFlow : public engine::Component {
public:
    static constexpr float kTimeout = 10.0f;
    engine::Ref<ConsentManager> consent;
    void Start() override;
    bool movedOn() const { return movedOn_; }

private:
    engine::Routine MoveOn();
    bool ended_ = false, movedOn_ = false;
};

}  // namespace content
