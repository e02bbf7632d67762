#pragma once
// The cut-scene of a player's first delivery: as the first order ever is handed over, the camera
// swings round the courier for six seconds between letterbox bars, with a skip button that asks for a
// rewarded video. It plays once: later deliveries leave it alone.
//   FirstDeliveryCutScene/Bars/{Top/Caption,Bottom,Skip}
namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kCutSceneName = "FirstDeliveryCutScene";
inline constexpr float kCutSceneSeconds = 6.0f;

// The cut-scene (inactive until it plays) and what starts it at the first delivery.
engine::GameObject* BuildFirstDeliveryCutScene();

}  // namespace content
