/*
 * Runs the rating popup from the first star press to closing. Start collects the star buttons and
 * hides their filled images, a press goes through ClickOnStar, and RateRoutine then plays the
 * stars, swaps the texts and closes the panel. The rating_ flag lets a single routine run.
 */
#include "Scripts/RateUsHandler.h"

#include "Scripts/GameplayUIManager.h"
#include "Scripts/InAppReviewManager.h"
#include "Scripts/SoundManager.h"
#include "engine/core/tween.h"

namespace {
engine::Transform* FilledStar(const engine::Button* star) {
    return star && star->transform()->childCount() > 0 ? star->transform()->GetChild(0) : nullptr;
}
}  // namespace

void RateUsHandler::Start() {
    starBtnList.clear();
    if (engine::Transform* content = starsContentTrans.get())
        for (engine::Button* b : content->gameObject()->GetComponentsInChildren<engine::Button>(false))
            starBtnList.emplace_back(b);
    for (size_t k = 0; k < starBtnList.size(); ++k) {
        engine::Button* star = starBtnList[k].get();
        const int index = static_cast<int>(k);
        // The index is captured by value, so each star keeps its own zero-based position.
        star->onClick.AddFor(this, [this, index] { ClickOnStar(index); });
        if (engine::Transform* filled = FilledStar(star)) filled->SetLocalScale(engine::Vec3(0));
    }
}

void RateUsHandler::Open() {
    if (panelObj) panelObj->SetActive(true);
}

void RateUsHandler::Close() {
    if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->CloseRateUsPanel();
    if (panelObj) panelObj->SetActive(false);
}

void RateUsHandler::ClickOnStar(int starIndex) {
    // The stars stop taking presses at the first; a call from elsewhere meanwhile rates nothing twice.
    if (rating_) return;
    // Nothing sets this back, so one instance accepts one rating.
    rating_ = true;
    SoundManager::PlayOnce(&SoundManager::BtnClickSFX);
    StartCoroutine(RateRoutine(starIndex));
}

engine::Routine RateUsHandler::RateRoutine(int starIndex) {
    for (size_t k = 0; k < starBtnList.size(); ++k) {
        engine::Button* star = starBtnList[k].get();
        if (!star) continue;
        // Comes before the index check so that the stars above the chosen one are locked too.
        star->interactable = false;
        if (static_cast<int>(k) > starIndex) continue;
        // Delays grow by 0.1 s per star: for index 3 the first four start at 0, 0.1, 0.2 and 0.3
        // s, and the fifth stays empty.
        if (engine::Transform* filled = FilledStar(star))
            engine::Tweens::Scale(filled, engine::Vec3(1), kStarPopSeconds)
                .SetEase(engine::Ease::OutBack)
                .SetDelay(static_cast<float>(k) * kStarStepSeconds);
    }
    // Five stars wait 0.5 s whichever was pressed. The fifth star would start at 0.4 s and still
    // be popping as the texts change.
    co_await engine::WaitForSeconds{static_cast<float>(starBtnList.size()) * kStarStepSeconds};
    if (descTxtObj) descTxtObj->SetActive(false);
    if (thanksTxtObj) thanksTxtObj->SetActive(true);
    co_await engine::WaitForSeconds{kThanksSeconds};
    // Indices count from zero, so 3 and 4 are the fourth and fifth stars.
    if (starIndex > 2)
        if (InAppReviewManager* review = InAppReviewManager::Instance()) review->RequestReview();
    Close();
    co_await engine::NextFrame{};
}
