#pragma once
// Text input fields.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/selectable.h"

namespace engine {

class Graphic;
class Text;

enum class LineType : uint8_t { SingleLine, MultiLine };

class InputField : public Selectable, public IPointerClickHandler {
public:
    Text* textComponent = nullptr;  // shows the text, with rich text off
    Graphic* placeholder = nullptr; // enabled while the text is empty
    LineType lineType = LineType::SingleLine;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    // Drops control characters and invalid UTF-8 and cuts at the character limit.
    void SetText(std::string_view s);
    void SetTextWithoutNotify(std::string_view s);
    int characterLimit() const { return limit_; }
    void SetCharacterLimit(int n);  // 0: none; counts characters, not bytes
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();  // ends the edit (onEndEdit) when focused

    // Typing while focused.
    void Append(std::string_view utf8);
    void Backspace();
    void Submit();

    void OnPointerClick(const PointerEventData& e) override;
    void OnDisable() override;
    // Shows the text in textComponent and the placeholder when empty (the layout calls it; cheap when unchanged).
    void UpdateVisuals();

private:
    void Set(std::string_view s, bool notify);
    std::string text_;
    bool shownDirty_ = true;
    const Text* shownIn_ = nullptr;
    int limit_ = 0;
    bool focused_ = false;
};

}  // namespace engine
