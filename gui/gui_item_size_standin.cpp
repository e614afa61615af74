// Stand-in for the element item sizes and private copies until they are
// built: the window is marked private, and each element of a kind whose
// record is declared so far gets a copy of that record (the other kinds get
// none, so their state stays shared).
#include <cstring>

#include "app/mem.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/kit/core/gui_window.h"

static int32_t standin_item_size(const gui_element* e)
{
    switch (e->kind) {
    case GUI_KIND_NUMBER: return (int32_t)sizeof(gui_number);
    case GUI_KIND_CUSTOM: return (int32_t)sizeof(gui_custom);
    case GUI_KIND_LINKS: return (int32_t)sizeof(gui_links);
    case GUI_KIND_TOGGLE: return (int32_t)sizeof(gui_toggle);
    case GUI_KIND_NUMBER_FMT: return (int32_t)sizeof(gui_number_fmt);
    default: return 0;
    }
}

void gui_window_make_private(gui_window* w)
{
    w->private_items = 1;
    for (gui_element* e = w->elements; e; e = e->next) {
        int32_t size = standin_item_size(e);
        if (size <= 0 || !e->item || !mem_alloc(&e->private_copy, (size_t)size, 1))
            continue;
        memcpy(e->private_copy, e->item, (size_t)size);
        e->private_size = size;
    }
}
