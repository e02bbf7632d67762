#pragma once
// Retained UI components. The UI tree is the object tree: sibling order is draw order (later siblings
// draw on top and are hit first). UISystem lays everything out once a frame and routes pointers;
// engine/render paints from the computed values read through the getters here. One header per component
// or concept; this one includes them all.
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_particles.h"
