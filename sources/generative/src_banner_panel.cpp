// The banner panels: two windows titled "BANNER" with the two texts'
// numbers, their positions, show times and cycles.
#include "sources/frame/src_panel.h"
#include "sources/generative/src_banner.h"

#define B banner_block

// On the x sliders -1 is not a pixel position but the switch to centring, which makes the matching
// y slider ineffective.
static src_panel_slider sliders[] = {
    SRC_SLIDER(13, 0, "x ", 2, -100, 1920, &B.pos_x),       SRC_SLIDER(16, 0, "y ", 2, -100, 1080, &B.pos_y),
    SRC_SLIDER(13, 11, "x2", 2, -100, 1920, &B.pos2_x),     SRC_SLIDER(16, 11, "y2", 2, -100, 1080, &B.pos2_y),
    SRC_SLIDER(20, 0, "t1", 2, 0, 30000, &B.time_show),     SRC_SLIDER(20, 11, "t2", 2, 0, 30000, &B.time2_show),
    SRC_SLIDER(24, 0, "c1", 2, 1000, 60000, &B.time_cycle), SRC_SLIDER(24, 11, "c2", 2, 1000, 60000, &B.time2_cycle),
};

// The upper limit of 0 is a placeholder until the panels are built.
static gui_number first = SRC_NUMBER("-banner", -1, 0, &B.text_index);
static gui_number second = SRC_NUMBER("-banner2", -1, 0, &B.text2_index);

static const src_panel_element elements[] = {
    {1, 0, &first, GUI_KIND_NUMBER},
    {1, 1, &second, GUI_KIND_NUMBER},
};

static src_panels panels;

void banner_build_panels(module_ctx* ctx)
{
    // The limits follow the list's length at each build, so they must be set before the call
    // below. An empty list gives -1, leaving none as the only choice.
    first.max = second.max = banner_texts.count - 1;
    src_panel_build(&panels, "BANNER", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
