// The picplasma source's two panels: the swings, the displacement wave and
// its lag, and the picture choice.
#include "sources/frame/src_panel.h"
#include "sources/pictures1/src_picplasma.h"

#define B picplasma_block

// The links step like the keys, over the layers too.
void picplasma_pic_step(int32_t index)
{
    B.pic = src_pics_step(&picplasma_pics, B.pic, index == 1 ? 1 : -1, SRC_PICS_LAYER_LOWEST);
}

static src_panel_slider sliders[] = {
    SRC_SLIDER(1, 0, "shtt", 4, 1, 10000, &B.v1),  SRC_SLIDER(6, 0, "shta", 4, 1, 2048, &B.v2),
    SRC_SLIDER(11, 0, "add", 4, 0, 64, &B.v3),     SRC_SLIDER(16, 0, "sint", 4, 1, 10000, &B.v4),
    SRC_SLIDER(21, 0, "snt2", 4, 1, 10000, &B.v5), SRC_SLIDER(26, 0, "tmam", 4, 0, 64, &B.v6),
    SRC_SLIDER(31, 0, "tam2", 4, 0, 64, &B.v7),    SRC_SLIDER(36, 0, "smul", 4, 0, 1024, &B.v8),
};
static gui_links_rows<2> pic_links = SRC_PICTURE_LINKS(picplasma_pic_step);
static gui_number pic_number = SRC_PICTURE_NUMBER(&B.pic);

static const src_panel_element elements[] = {
    {20, 10, &pic_links, GUI_KIND_LINKS},
    {20, 11, &pic_number, GUI_KIND_NUMBER},
};

static src_panels panels;

void picplasma_build_panels(module_ctx* ctx)
{
    if (!panels.built)
        pic_number.max = src_pics_count(&picplasma_pics) - 1;
    src_panel_build(&panels, "PICPLASMA", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
