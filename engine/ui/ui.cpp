#include "engine/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/ui/ui_system.h"

namespace engine {

Vec2 AnchorFraction(TextAnchor a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

// ---- RectTransform ---------------------------------------------------------------------------

Vec2 RectTransform::localScale() const {
    const Vec3 s = transform()->localScale();
    return {s.x, s.y};
}
void RectTransform::SetLocalScale(Vec2 s) {
    const Vec3 old = transform()->localScale();
    transform()->SetLocalScale(Vec3(s.x, s.y, old.z));
}
float RectTransform::rotationZ() const { return transform()->localEulerAngles().z; }
void RectTransform::Stretch() {
    anchorMin = Vec2(0);
    anchorMax = Vec2(1);
    anchoredPosition = Vec2(0);
    sizeDelta = Vec2(0);
}
bool RectTransform::visible() const {
    const UISystem* ui = UISystem::Current();
    return ui && stamp_ == ui->layoutStamp() && !screenRect_.empty();
}
Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    Vec2 r(0);
    for (int a = 0; a < 2; ++a) r[a] = scale_[a] != 0 ? (screen[a] - origin_[a]) / scale_[a] : 0.0f;
    return r;
}
void RectTransform::SetScreenPosition(Vec2 screen) {
    for (int a = 0; a < 2; ++a)
        if (parentScale_[a] != 0) anchoredPosition[a] = (screen[a] - parentOrigin_[a]) / parentScale_[a] - anchorBase_[a];
}

// ---- Canvas ----------------------------------------------------------------------------------

namespace {
// The current engine's enabled canvases, and the count that orders them.
struct Canvases {
    std::vector<Canvas*> list;
    uint64_t order = 0;
};
std::vector<Canvas*>& CanvasList() { return Runtime::Current().State<Canvases>().list; }
}  // namespace

void Canvas::OnEnable() {
    auto& l = CanvasList();
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
    order_ = ++Runtime::Current().State<Canvases>().order;
}
void Canvas::OnDisable() { std::erase(CanvasList(), this); }
void Canvas::OnDestroy() { std::erase(CanvasList(), this); }
const std::vector<Canvas*>& Canvas::Enabled() { return CanvasList(); }

// ---- Graphic ---------------------------------------------------------------------------------

RectTransform* Graphic::rectTransform() const { return rt_ ? rt_ : GetComponent<RectTransform>(); }
Color Graphic::tint() const {
    const UISystem* ui = UISystem::Current();
    return (ui && tintStamp_ == ui->layoutStamp()) ? tint_ : Color::White();
}
Color Graphic::drawColor() const {
    const Color t = tint();
    const RectTransform* rt = rectTransform();
    const float a = rt ? rt->alpha() : 1.0f;
    return {color.r * t.r, color.g * t.g, color.b * t.b, color.a * t.a * a};
}

void Image::SetFillAmount(float v) { fillAmount_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void Text::SetText(std::string_view s) {
    if (s == text_) return;
    text_.assign(s);
    dirty_ = true;
    measuredWith_ = 0;
}
Vec2 Text::preferredSize() const {
    const UISystem* ui = UISystem::Current();
    const uint64_t gen = ui ? ui->measureGeneration() : 1;
    if (measuredWith_ != gen || measuredSpacing_ != lineSpacing) {
        const auto& r = runs();
        preferred_ = ui ? ui->MeasureText(r, lineSpacing) : UISystem::EstimateTextSize(r, lineSpacing);
        measuredWith_ = gen;
        measuredSpacing_ = lineSpacing;
    }
    return preferred_;
}
void Text::SetFontSize(float s) {
    if (s == fontSize_) return;
    fontSize_ = s;
    dirty_ = true;
    measuredWith_ = 0;
}
void Text::SetFontStyle(FontStyle s) {
    if (s == fontStyle_) return;
    fontStyle_ = s;
    dirty_ = true;
    measuredWith_ = 0;
}
void Text::SetRichText(bool on) {
    if (on == richText_) return;
    richText_ = on;
    dirty_ = true;
    measuredWith_ = 0;
}
const std::vector<TextRun>& Text::runs() const {
    if (dirty_) {
        const bool bold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
        ParseRichText(text_, fontSize_, bold, richText_, runs_);
        if (fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldAndItalic)
            for (auto& r : runs_) r.italic = true;
        dirty_ = false;
    }
    return runs_;
}

// ---- Selectable ------------------------------------------------------------------------------

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const Transform* t = transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}
SelectionState Selectable::state() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed()) return SelectionState::Pressed;
    if (highlighted()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}
Color Selectable::TintFor(bool groupsInteractable) const {
    if (transition != Transition::ColorTint) return Color::White();
    Color c;
    if (!interactable || !groupsInteractable) c = colors.disabledColor;
    else if (pressed()) c = colors.pressedColor;
    else if (highlighted()) c = colors.highlightedColor;
    else c = colors.normalColor;
    const float m = colors.colorMultiplier;
    return {c.r * m, c.g * m, c.b * m, c.a * m};
}
Color Selectable::currentTint() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    return TintFor(rt ? rt->groupsInteractable() : true);
}
Graphic* Selectable::ResolvedTargetGraphic() const {
    if (targetGraphic) return targetGraphic;
    const RectTransform* rt = GetComponent<RectTransform>();
    return rt && rt->graphic() ? rt->graphic() : GetComponent<Graphic>();
}
void Selectable::OnPointerDown(const PointerEventData&) { ++pointerDown_; }
void Selectable::OnPointerUp(const PointerEventData&) { pointerDown_ = std::max(0, pointerDown_ - 1); }
void Selectable::OnPointerEnter(const PointerEventData&) { ++pointerInside_; }
void Selectable::OnPointerExit(const PointerEventData&) { pointerInside_ = std::max(0, pointerInside_ - 1); }
void Selectable::OnDisable() { pointerDown_ = pointerInside_ = 0; }

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

// ---- Toggle ----------------------------------------------------------------------------------

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    if (!on && group_ && !group_->allowSwitchOff && notify) {
        // The last one on in a group without switch-off stays on.
        bool other = false;
        for (Toggle* t : group_->toggles_) other |= (t != this && t->isOn_);
        if (!other) return;
    }
    isOn_ = on;
    if (graphic) graphic->SetEnabled(on);
    if (on && group_)
        for (Toggle* t : group_->toggles_)
            if (t != this && t->isOn_) t->Set(false, true);
    if (notify) onValueChanged.Invoke(on);
}
void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    if (graphic) graphic->SetEnabled(on);
}
void Toggle::SetGroup(ToggleGroup* g) {
    if (group_) std::erase(group_->toggles_, this);
    group_ = g;
    if (g) {
        g->toggles_.push_back(this);
        if (isOn_)
            for (Toggle* t : g->toggles_)
                if (t != this && t->isOn_) t->SetIsOnWithoutNotify(false);
    }
}
void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}
void Toggle::OnDestroy() { SetGroup(nullptr); }

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }
Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn() && t->isActiveAndEnabled()) return t;
    return nullptr;
}
void ToggleGroup::OnDestroy() {
    for (Toggle* t : toggles_) t->group_ = nullptr;
    toggles_.clear();
}

// ---- Slider ----------------------------------------------------------------------------------

void Slider::SetRange(float min, float max) {
    if (std::isnan(min) || std::isnan(max)) return;
    min_ = std::min(min, max);
    max_ = std::max(min, max);
    Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
    whole_ = on;
    Set(value_, true);
}
void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) v = min_;
    v = std::clamp(v, min_, max_);
    if (whole_) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(v);
}
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }
void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) return;
    SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}
void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int a = vertical ? 1 : 0;
    if (fillRect) {
        Vec2 mn(0), mx(1);
        if (reverse) mn[a] = 1 - n;
        else mx[a] = n;
        fillRect->SetAnchors(mn, mx);
    }
    if (handleRect) {
        Vec2 mn(0), mx(1);
        mn[a] = mx[a] = reverse ? 1 - n : n;
        handleRect->SetAnchors(mn, mx);
    }
}
void Slider::SetFromPointer(Vec2 screen) {
    RectTransform* area = nullptr;
    RectTransform* moving = fillRect ? fillRect : handleRect;
    if (moving && moving->transform()->parent())
        area = moving->transform()->parent()->gameObject()->GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    const Rect& r = area->screenRect();
    const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int a = vertical ? 1 : 0;
    if (!(r.size[a] > 0)) return;
    float t = std::clamp((screen[a] - r.min[a]) / r.size[a], 0.0f, 1.0f);
    SetNormalizedValue(reverse ? 1 - t : t);
}
void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}
void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

// ---- InputField ------------------------------------------------------------------------------

namespace {
// Length of the well-formed UTF-8 character at in[i] (no overlong forms, surrogates or code points past
// U+10FFFF) and its code point; 0 when the bytes there are not one.
size_t DecodeUtf8(std::string_view in, size_t i, uint32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    size_t len;
    uint32_t min;
    if (c < 0x80) len = 1, cp = c, min = 0;
    else if ((c >> 5) == 6) len = 2, cp = c & 0x1Fu, min = 0x80;
    else if ((c >> 4) == 14) len = 3, cp = c & 0x0Fu, min = 0x800;
    else if ((c >> 3) == 30) len = 4, cp = c & 0x07u, min = 0x10000;
    else return 0;
    if (i + len > in.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char b = static_cast<unsigned char>(in[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}
// Characters a typed line never keeps: C0 and C1 controls, DEL, the line and paragraph separators and
// the bidirectional embedding, override and isolate marks (they would reorder what is shown around them).
bool IsControl(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}
// Keeps whole, valid UTF-8 characters that are not control characters, up to limit characters.
void AppendClean(std::string& out, std::string_view in, int limit, bool multiLine) {
    int count = 0;
    for (size_t i = 0; i < out.size(); ++i) count += (static_cast<unsigned char>(out[i]) & 0xC0) != 0x80;
    size_t i = 0;
    while (i < in.size()) {
        uint32_t cp = 0;
        const size_t len = DecodeUtf8(in, i, cp);
        if (len == 0 || (IsControl(cp) && !(multiLine && cp == '\n'))) {
            i += len == 0 ? 1 : len;
            continue;
        }
        if (limit > 0 && count >= limit) break;
        out.append(in.substr(i, len));
        ++count;
        i += len;
    }
}
}  // namespace

void InputField::Set(std::string_view s, bool notify) {
    std::string clean;
    AppendClean(clean, s, limit_, lineType == LineType::MultiLine);
    if (clean == text_) return;
    text_ = std::move(clean);
    shownDirty_ = true;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(text_);
}
void InputField::SetText(std::string_view s) { Set(s, true); }
void InputField::SetTextWithoutNotify(std::string_view s) { Set(s, false); }
void InputField::SetCharacterLimit(int n) {
    limit_ = std::max(0, n);
    Set(std::string(text_), true);
}
void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    if (auto* ui = UISystem::Current()) ui->SetFocus(this);
    focused_ = true;
}
void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    if (auto* ui = UISystem::Current(); ui && ui->focusedInput() == this) ui->SetFocus(nullptr);
    onEndEdit.Invoke(text_);
}
void InputField::Append(std::string_view utf8) {
    if (!focused_) return;
    std::string next = text_;
    AppendClean(next, utf8, limit_, lineType == LineType::MultiLine);
    if (next == text_) return;
    text_ = std::move(next);
    shownDirty_ = true;
    UpdateVisuals();
    onValueChanged.Invoke(text_);
}
void InputField::Backspace() {
    if (!focused_ || text_.empty()) return;
    size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    text_.erase(i);
    shownDirty_ = true;
    UpdateVisuals();
    onValueChanged.Invoke(text_);
}
void InputField::Submit() {
    if (!focused_) return;
    std::string t = text_;
    DeactivateInputField();
    onSubmit.Invoke(t);
}
void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }
void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}
void InputField::UpdateVisuals() {
    if (placeholder && placeholder->enabled() != text_.empty()) placeholder->SetEnabled(text_.empty());
    if (!shownDirty_ && shownIn_ == textComponent) return;
    shownDirty_ = false;
    shownIn_ = textComponent;
    if (textComponent) {
        textComponent->SetRichText(false);
        textComponent->SetText(text_);
    }
}

// ---- Layout groups ---------------------------------------------------------------------------

float LayoutGroup::BaseSize(RectTransform* c, int axis, bool controlled) {
    if (LayoutElement* e = c->node_.element; e && e->enabled()) {
        const float p = axis == 0 ? e->preferredWidth : e->preferredHeight;
        if (p >= 0) return p;
    }
    if (controlled) {
        if (const Text* t = c->node_.text) return t->preferredSize()[axis];
        return 0;
    }
    return c->anchorMin[axis] == c->anchorMax[axis] ? c->sizeDelta[axis] : c->rect().size[axis];
}

void LayoutGroup::Place(RectTransform* c, Vec2 topLeftOffset, Vec2 size) {
    c->anchorMin = c->anchorMax = Vec2(0, 1);
    c->sizeDelta = size;
    c->anchoredPosition = Vec2(topLeftOffset.x + c->pivot.x * size.x, -(topLeftOffset.y + (1 - c->pivot.y) * size.y));
}

float LayoutGroup::Flexible(RectTransform* c, int axis) {
    if (LayoutElement* e = c->node_.element; e && e->enabled())
        return std::max(0.0f, axis == 0 ? e->flexibleWidth : e->flexibleHeight);
    return 0;
}

Vec2 HorizontalOrVerticalLayoutGroup::PreferredSize(const Rect&, const std::vector<RectTransform*>& children) const {
    const int a = axis_, b = 1 - axis_;
    const bool ctrl[2] = {childControlWidth, childControlHeight};
    float main = 0, cross = 0;
    for (RectTransform* c : children) {
        main += BaseSize(c, a, ctrl[a]);
        cross = std::max(cross, BaseSize(c, b, ctrl[b]));
    }
    if (!children.empty()) main += spacing * static_cast<float>(children.size() - 1);
    const Vec2 pad(padding.left + padding.right, padding.top + padding.bottom);
    Vec2 r(0);
    r[a] = main + pad[a];
    r[b] = cross + pad[b];
    return r;
}

void HorizontalOrVerticalLayoutGroup::Arrange(const Rect& own, const std::vector<RectTransform*>& children) const {
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    const int a = axis_, b = 1 - axis_;
    const bool ctrl[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    const Vec2 padStart(padding.left, padding.top);  // from the top-left, y down
    const Vec2 inner = own.size - Vec2(padding.left + padding.right, padding.top + padding.bottom);
    const Vec2 up = AnchorFraction(childAlignment);
    const Vec2 align(up.x, 1 - up.y);  // y down

    float total = spacing * static_cast<float>(n - 1), sumFlex = 0;
    for (RectTransform* c : children) {
        total += BaseSize(c, a, ctrl[a]);
        float f = ctrl[a] || expand[a] ? Flexible(c, a) : 0;
        if (expand[a]) f = std::max(f, 1.0f);
        sumFlex += f;
    }
    const float extra = inner[a] - total;
    const bool spread = extra > 0 && sumFlex > 0;
    float cursor = padStart[a] + (spread ? 0 : extra * align[a]);
    for (int k = 0; k < n; ++k) {
        RectTransform* c = children[reverseArrangement ? n - 1 - k : k];
        float m = BaseSize(c, a, ctrl[a]);
        float slot = m;
        if (spread) {
            float f = ctrl[a] || expand[a] ? Flexible(c, a) : 0;
            if (expand[a]) f = std::max(f, 1.0f);
            slot += extra * f / sumFlex;
            if (ctrl[a]) m = slot;
        }
        const float crossSize = ctrl[b] && expand[b] ? inner[b] : BaseSize(c, b, ctrl[b]);
        Vec2 off(0), size(0);
        off[a] = cursor + (slot - m) * align[a];
        off[b] = padStart[b] + (inner[b] - crossSize) * align[b];
        size[a] = m;
        size[b] = crossSize;
        Place(c, off, size);
        cursor += slot + spacing;
    }
}

void GridLayoutGroup::GridShape(int n, Vec2 inner, int& cols, int& rows) const {
    cols = rows = 0;
    if (n <= 0) return;
    const int k = std::max(1, constraintCount);
    auto fit = [&](int axis) {
        const float step = cellSize[axis] + spacing[axis];
        if (!(step > 0)) return n;
        return std::max(1, static_cast<int>(std::floor((inner[axis] + spacing[axis] + 0.001f) / step)));
    };
    if (constraint == Constraint::FixedColumnCount) {
        cols = k;
        rows = (n + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = k;
        cols = (n + rows - 1) / rows;
    } else if (startAxis == Axis::Horizontal) {
        cols = std::min(n, fit(0));
        rows = (n + cols - 1) / cols;
    } else {
        rows = std::min(n, fit(1));
        cols = (n + rows - 1) / rows;
    }
}

Vec2 GridLayoutGroup::PreferredSize(const Rect& own, const std::vector<RectTransform*>& children) const {
    const Vec2 pad(padding.left + padding.right, padding.top + padding.bottom);
    int cols, rows;
    GridShape(static_cast<int>(children.size()), own.size - pad, cols, rows);
    return {pad.x + static_cast<float>(cols) * cellSize.x + static_cast<float>(std::max(0, cols - 1)) * spacing.x,
            pad.y + static_cast<float>(rows) * cellSize.y + static_cast<float>(std::max(0, rows - 1)) * spacing.y};
}

void GridLayoutGroup::Arrange(const Rect& own, const std::vector<RectTransform*>& children) const {
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    const Vec2 pad(padding.left + padding.right, padding.top + padding.bottom);
    const Vec2 inner = own.size - pad;
    int cols, rows;
    GridShape(n, inner, cols, rows);
    // Cells actually used on each axis.
    const int usedCols = startAxis == Axis::Horizontal ? std::min(cols, n) : cols;
    const int usedRows = startAxis == Axis::Vertical ? std::min(rows, n) : rows;
    const Vec2 block(static_cast<float>(usedCols) * cellSize.x + static_cast<float>(usedCols - 1) * spacing.x,
                     static_cast<float>(usedRows) * cellSize.y + static_cast<float>(usedRows - 1) * spacing.y);
    const Vec2 up = AnchorFraction(childAlignment);
    const Vec2 align(up.x, 1 - up.y);
    const Vec2 start = Vec2(padding.left, padding.top) + (inner - block) * align;
    const bool flipX = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool flipY = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int col, row;
        if (startAxis == Axis::Horizontal) {
            col = i % cols;
            row = i / cols;
        } else {
            row = i % rows;
            col = i / rows;
        }
        if (flipX) col = usedCols - 1 - col;
        if (flipY) row = usedRows - 1 - row;
        const Vec2 off = start + Vec2(static_cast<float>(col) * (cellSize.x + spacing.x),
                                      static_cast<float>(row) * (cellSize.y + spacing.y));
        Place(children[i], off, cellSize);
    }
}

// ---- ScrollRect ------------------------------------------------------------------------------

RectTransform* ScrollRect::ResolvedViewport() const { return viewport ? viewport : GetComponent<RectTransform>(); }

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == pos_.x) return;
    pos_.x = v;
    onValueChanged.Invoke(pos_);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    if (std::isnan(v)) return;
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == pos_.y) return;
    pos_.y = v;
    onValueChanged.Invoke(pos_);
}
void ScrollRect::MoveBy(Vec2 screenDelta) {
    const Vec2 over = glm::max(contentSize_ - viewportSize_, Vec2(0));
    Vec2 p = pos_;
    if (horizontal && over.x > 0 && contentScale_.x != 0) p.x -= screenDelta.x / contentScale_.x / over.x;
    if (vertical && over.y > 0 && contentScale_.y != 0) p.y -= screenDelta.y / contentScale_.y / over.y;
    p = glm::clamp(p, Vec2(0), Vec2(1));
    if (p == pos_) return;
    pos_ = p;
    onValueChanged.Invoke(pos_);
}
void ScrollRect::OnBeginDrag(const PointerEventData&) { dragging_ = true; }
void ScrollRect::OnDrag(const PointerEventData& e) { MoveBy(e.delta); }
void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }
void ScrollRect::OnScroll(const PointerEventData& e) {
    MoveBy(Vec2(e.scrollDelta.x, -e.scrollDelta.y) * scrollSensitivity * contentScale_);
}

}  // namespace engine
