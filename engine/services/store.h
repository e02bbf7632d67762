#pragma once
// The application store, stood in: the game's web page in the store and the in-app review prompt.
// The desktop has no store, so a review request is counted and logged and no prompt shows.
#include <string>
#include <string_view>

namespace engine::services {

// The store's web page of an application; empty for an identifier that is not letters, digits, '.' and '_'.
std::string StoreWebPage(std::string_view applicationId);

class StoreReview {
public:
    // One line and one count per request, as a store that shows no prompt would take it.
    void RequestReview();
    int requests() const { return requests_; }

private:
    int requests_ = 0;
};

}  // namespace engine::services
