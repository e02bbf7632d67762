#pragma once
// The on-screen marker of a distant objective: the distance from the player in metres, over the
// objective while it projects into the central part of the screen, else at the screen's edge with an
// arrow pointing towards it.
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/visual.h"
#include "engine/ui/ui.h"

class ObjectToPool;

class DistantObjectiveDisplayer : public engine::Component {
public:
    engine::Ref<engine::RectTransform> arrowTrans;
    engine::Ref<engine::RectTransform> rectTrans;
    engine::Ref<engine::Image> objectiveImg;
    engine::Ref<engine::Text> distanceTxt;
    engine::Ref<ObjectToPool> objectToPool;
    float targetPosYOffset = 2;     // metres above the objective that are projected
    float screenEdgeOffset = 50;    // pixels kept free left and right, and off the arrow circle's radius
    float topScreenOffset = 150;    // pixels kept free at the top
    float bottomScreenOffset = 50;  // pixels kept free at the bottom
    engine::Ref<engine::Transform> targetTrans, playerTrans;
    engine::Ref<engine::Camera> mainCamera;

    // Where the marker goes for a projected point (pixels, z the depth in front of the camera), the
    // central box being read at the routine's start and the screen size now.
    struct Placement {
        bool arrow = false;
        engine::Vec2 position{0};
        float arrowDegrees = 0;  // about the screen's z axis
    };
    struct Box {
        float minX, maxX, minY, maxY;
    };
    static Box CentralBox(engine::Vec2 screen);
    Placement Place(const engine::Vec3& screenPoint, const Box& box, engine::Vec2 screen) const;
    // A whole number of metres of at least two digits: 5.4 reads "05m", 123.6 "124m".
    static std::string DistanceText(float metres);

    void Setup(const std::string& _sprite, engine::Transform* _targetTrans, engine::Transform* _sourceTrans);
    void ReturnToPool();

private:
    engine::Routine UpdateObjectiveDistanceAndPos();
    engine::RoutineHandle routine_;
};
