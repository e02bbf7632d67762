#include "engine/services/store.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace engine::services {

std::string StoreWebPage(std::string_view applicationId) {
    if (!platform::IsApplicationId(applicationId)) return {};
    // A reserved name: no outside store is contacted, only the address is shown.
    return "https://store.example/apps/details?id=" + std::string(applicationId);
}

void StoreReview::RequestReview() {
    ++requests_;
    Log::Info("Store review: a review was requested; the stand-in store shows no prompt");
}

}  // namespace engine::services
