// The mtadist source's two panels: the divisors, the two window waves, the
// sideways scroll and push, and the picture number.
#include "sources/frame/src_panel.h"
#include "sources/pictures2/src_mtadist.h"

// Ties the sliders and the picture number to the fields of mtadist_block by address. The slider
// ranges equal those of the parameter lines in src_mtadist.cpp, so a changed range belongs in both
// tables. The static panels record carries the built state from one call of mtadist_build_panels
// to the next.
#define B mtadist_block

static src_panel_slider sliders[] = {
    SRC_SLIDER(1, 0, "d1a", 3, 0, 64, &B.div1_add),
    SRC_SLIDER(5, 0, "d1m", 3, 0, 4096, &B.div1_mul),
    SRC_SLIDER(9, 0, "d2a", 3, 0, 64, &B.div2_add),
    SRC_SLIDER(13, 0, "d2m", 3, 0, 4096, &B.div2_mul),
    SRC_SLIDER(17, 0, "t_1", 3, 1, 60000, &B.time1),
    SRC_SLIDER(21, 0, "t1m", 3, 0, 64, &B.time1_mul),
    SRC_SLIDER(25, 0, "t1a", 3, 0, 2048, &B.time1_amp),
    SRC_SLIDER(29, 0, "t_2", 3, 1, 60000, &B.time2),
    SRC_SLIDER(33, 0, "t2a", 3, 0, 2048, &B.time2_amp),
    SRC_SLIDER(37, 0, "t2m", 3, 1, 30000, &B.time2_fft_mul),
    SRC_SLIDER(1, 10, "h_s", 3, 1, 128, &B.hor_shift_speed),
    SRC_SLIDER(5, 10, "hfm", 3, 0, 60000, &B.hor_fft_mul),
};
static gui_number pic_number = SRC_PICTURE_NUMBER(&B.pic);

static const src_panel_element elements[] = {
    {20, 10, &pic_number, GUI_KIND_NUMBER},
};

static src_panels panels;

void mtadist_build_panels(module_ctx* ctx)
{
    // The bound is taken only before the first build, so the pictures have to be gathered by then;
    // an empty list gives -1, which leaves just the layers.
    if (!panels.built)
        pic_number.max = src_pics_count(&mtadist_pics) - 1;
    src_panel_build(&panels, "BLACK", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
