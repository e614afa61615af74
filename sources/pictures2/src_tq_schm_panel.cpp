// The tq-schm source's two panels: v1 to v9, the kept-background switch,
// the scheme's links and number, and the type links.
#include "app/engine_state.h"
#include "sources/frame/src_panel.h"
#include "sources/pictures2/src_tq_schm.h"

// Binds the panel's controls directly to the fields of the static block, so a changed value is
// what the next tick on that block reads. The links go through functions instead, since a step has
// to wrap or bring other fields along. Building happens after the picture list is gathered,
// because the scheme number takes its limit from it.
#define B tq_schm_block

void tq_schm_scheme_link(int32_t link)
{
    B.scheme = src_pics_link_step(&tq_schm_pics, B.scheme, link == 0 ? 0 : 1);
}

void tq_schm_type_link(int32_t link)
{
    B.type = link == 0 ? tq_schm_type_down(B.type) : tq_schm_type_up(B.type);
    // A 4 x 3 grid of tiles at full cell size.
    if (B.type == TQ_SCHM_TILES) {
        // Overwrites the values the other types use as well. In the render 256 gives an amplitude
        // of 128, so the scale swings 0 .. 256, where 256 / 256 is one full cell.
        B.v1 = 256;
        B.v2 = 4;
        B.v3 = 3;
    }
    // Ticks before the clock restarts, so the new type's crop is ready at once, while this one
    // tick still sees the old elapsed time.
    tq_schm_tick(&B);
    B.start_ms = engine_time_ms;
}

static src_panel_slider sliders[] = {
    SRC_SLIDER(1, 0, "spd", 4, 1, 512, &B.v1),     SRC_SLIDER(6, 0, "divs", 4, 1, 4096, &B.v2),
    SRC_SLIDER(11, 0, "subs", 4, 0, 128, &B.v3),   SRC_SLIDER(16, 0, "amp1", 4, 1, 1024, &B.v4),
    SRC_SLIDER(21, 0, "amp2", 4, 1, 1024, &B.v5),  SRC_SLIDER(26, 0, "tim1", 4, 1, 10000, &B.v6),
    SRC_SLIDER(31, 0, "tim2", 4, 1, 10000, &B.v7), SRC_SLIDER(36, 0, "tim3", 4, 1, 10000, &B.v8),
    SRC_SLIDER(41, 0, "tim4", 4, 1, 10000, &B.v9),
};
static gui_toggle keep_bg = SRC_TOGGLE("keep bg", &B.keep_bg);
static gui_links_rows<2> scheme_links = SRC_PICTURE_LINKS(tq_schm_scheme_link);
static gui_number scheme_number = SRC_PICTURE_NUMBER(&B.scheme);
static gui_links_rows<2> type_links = {{2, tq_schm_type_link}, {{0, 0, "fx--", ""}, {5, 0, "fx++", ""}}};

static const src_panel_element elements[] = {
    {1, 10, &keep_bg, GUI_KIND_TOGGLE},
    {20, 10, &scheme_links, GUI_KIND_LINKS},
    {30, 10, &scheme_number, GUI_KIND_NUMBER},
    {20, 12, &type_links, GUI_KIND_LINKS},
};

static src_panels panels;

void tq_schm_build_panels(module_ctx* ctx)
{
    // Taken only before the panels are built, so later list changes do not move it; 12 pictures
    // give 11, an empty list -1.
    if (!panels.built)
        scheme_number.max = src_pics_count(&tq_schm_pics) - 1;
    src_panel_build(&panels, "BLACK", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
