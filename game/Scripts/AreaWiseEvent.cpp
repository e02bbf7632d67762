/*
 * Both trigger callbacks share one sender, which ignores colliders not tagged Player and joins
 * word and object name without a separator: entering Gate sends EnterGate.
 */
#include "Scripts/AreaWiseEvent.h"

#include "Scripts/Services/AnalyticsManager.h"
#include "engine/physics/physics.h"

void AreaWiseEvent::OnTriggerEnter(engine::Collider* other) { Send(other, "Enter"); }
void AreaWiseEvent::OnTriggerExit(engine::Collider* other) { Send(other, "Exit"); }

void AreaWiseEvent::Send(engine::Collider* other, const char* what) {
    if (!other || !other->CompareTag("Player")) return;
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->SendCustomEvent(std::string(what) + gameObject()->name());
}
