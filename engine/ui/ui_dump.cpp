/*
 * Turns the current UI into text lines and builds the slash-joined names that identify objects.
 * DumpUI runs a layout pass, then walks the resulting draw list and writes one line for each
 * element that shows something. The pass has to come first, because visibility and alpha are
 * results of it.
 */
#include "engine/ui/ui_dump.h"

#include <vector>

#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Names are gathered from the object up to its root and joined in reverse. A null object gives an
// empty string.
std::string UiPath(const GameObject* go) {
    std::vector<const std::string*> names;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        names.push_back(&t->gameObject()->name());
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += **it;
    }
    return out;
}

namespace {
// Tests the enabled flag alone, since DumpUI has already dropped objects that are inactive in the
// hierarchy.
bool TakesPresses(const GameObject& go) {
    for (const auto& c : go.components())
        if (c->enabled() && (dynamic_cast<const IPointerDownHandler*>(c.get()) ||
                             dynamic_cast<const IPointerClickHandler*>(c.get())))
            return true;
    return false;
}
}  // namespace

std::string DumpUI(UISystem& ui) {
    ui.Layout();
    std::string out;
    for (const RectTransform* rt : ui.drawList()) {
        if (!rt || !rt->visible() || rt->alpha() <= 0 || !rt->gameObject()->activeInHierarchy()) continue;
        std::string what;
        if (const Selectable* s = rt->selectable(); s && s->isActiveAndEnabled()) {
            if (dynamic_cast<const Toggle*>(s)) what = "toggle";
            else if (dynamic_cast<const Slider*>(s)) what = "slider";
            else if (dynamic_cast<const InputField*>(s)) what = "input";
            else what = "button";
            if (!s->IsInteractable()) what += " disabled";
        } else if (TakesPresses(*rt->gameObject())) {
            what = "control";  // an on-screen stick or button of the input system
        }
        // Text is added to the kind, not put in its place: a toggle whose own graphic is the text
        // On gives toggle text "On".
        if (const auto* text = dynamic_cast<const Text*>(rt->graphic());
            text && text->isActiveAndEnabled() && !text->text().empty() && text->drawColor().a > 0) {
            if (!what.empty()) what += ' ';
            what += "text \"";
            for (char ch : text->text()) {
                if (ch == '\n') what += "\\n";  // one line per element
                else if (ch != '\r') what += ch;
            }
            what += '"';
        }
        if (what.empty()) continue;
        out += UiPath(rt->gameObject());
        out += ' ';
        out += what;
        out += '\n';
    }
    return out;
}

}  // namespace engine
