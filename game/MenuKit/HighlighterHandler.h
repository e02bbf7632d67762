#pragma once
// A one-of-N highlight group that remembers its choice under its object's name.
#include <vector>

#include "engine/core/object.h"

class HighlighterHandler : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> AllHighs;

    void SetHigh(int no);
    // The saved choice; 0 for a group whose name is one of the game's own keys.
    int SavedHigh() const;

    void OnEnable() override;

private:
    bool KeyUsable() const;
    void Show(int no);
};
