#pragma once
#include "engine/core/event.h"
#include "engine/core/object.h"

// The pool marker on every pooled template and so on each copy.
class ObjectToPool : public engine::Component {
public:
    int objectID = -1;
    engine::Event<> onSpawn;
    engine::Event<> onDeSpawn;
    // True while the copy waits in its pool's queue; a second give-back is then ignored.
    bool inPool = false;

    void ReturnToPool();
};
