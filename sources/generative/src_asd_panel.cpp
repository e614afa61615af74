// The time-scratch panels: the scene value and its restart link, the three
// control values with their wobbles, the time wobbles, the speed pad with
// its multiplier, the wrap length, the start offset and the two switches.
#include "sources/frame/src_panel.h"
#include "sources/generative/src_asd.h"

// The controls below hold addresses inside the static block, so an edit lands in that block
// directly.
#define B asd_block

// The range 0 to 1024 has two meanings: a control's swing reaches 1.0, while a time swing reaches
// 1024 ms. With sl1 at 512 and its swing at 256, the control moves between 0.25 and 0.75.
static src_panel_slider sliders[] = {
    SRC_SLIDER(1, 3, "sl1", 3, 0, 1024, &B.slider1),      SRC_SLIDER(4, 3, "t", 1, 1, 10000, &B.sld1_per),
    SRC_SLIDER(5, 3, "a", 1, 0, 1024, &B.sld1_amp),       SRC_SLIDER(7, 3, "sl2", 3, 0, 1024, &B.slider2),
    SRC_SLIDER(10, 3, "t", 1, 1, 10000, &B.sld2_per),     SRC_SLIDER(11, 3, "a", 1, 0, 1024, &B.sld2_amp),
    SRC_SLIDER(13, 3, "sl3", 3, 0, 1024, &B.slider3),     SRC_SLIDER(16, 3, "t", 1, 1, 10000, &B.sld3_per),
    SRC_SLIDER(17, 3, "a", 1, 0, 1024, &B.sld3_amp),      SRC_SLIDER(23, 3, "t", 1, 1, 10000, &B.time_per),
    SRC_SLIDER(24, 3, "a", 1, 0, 1024, &B.time_amp),      SRC_SLIDER(25, 3, "t", 1, 1, 10000, &B.time2_per),
    SRC_SLIDER(26, 3, "a", 1, 0, 1024, &B.time2_amp),
};
// The panel offers 0 to 9, though a loaded line may set up to 255.
static gui_number_fn fx = {"#02#~169~fx", 0, 9, asd_fx_get, asd_fx_set, -1, SRC_PANEL_HELP};
// Link 0 is the one asd_restart acts on: it sets the time base to now, so the elapsed time begins
// again at 0.
static gui_links_rows<1> restart = {{1, asd_restart}, {{0, 0, "#09#>r<", ""}}};
// Speed 1500 with multiplier 2 moves the position 3000 ms for 1000 ms elapsed.
static gui_xy_pad speed = SRC_PAD(65, 65, -2000, 2000, -2000, 2000, 2000, 0, &B.speed, &B.scratch, nullptr);
static gui_number speed_mul = SRC_NUMBER("#02#~169~spd mul", 1, 255, &B.speed_mul);
// At 60, a running time of 61500 ms comes back as 1500.
static gui_number time_wrap = SRC_NUMBER("#02#~169~time wrap", 1, 999, &B.time_wrap);
static gui_slider start = {GUI_SLIDER_HORIZONTAL, "start ", 32, 1, 0, 120000, &B.time_shift, -1, "", 0, nullptr, {},
                           0, 0, 0, 0, 0, 0};
static gui_toggle keep_time = SRC_TOGGLE("keep time", &B.keep_time);
// The time base is kept while paused, so switching this off jumps to where the running time has
// got to by then.
static gui_toggle pause = SRC_TOGGLE("pause", &B.pause);

// Each kind must match the type of the control its pointer leads to.
static const src_panel_element elements[] = {
    {1, 0, &fx, GUI_KIND_NUMBER_FN},        {1, 1, &restart, GUI_KIND_LINKS},
    {30, 0, &speed, GUI_KIND_XY_PAD},       {30, 10, &speed_mul, GUI_KIND_NUMBER},
    {13, 0, &time_wrap, GUI_KIND_NUMBER},   {7, 13, &start, GUI_KIND_SLIDER},
    {1, 15, &keep_time, GUI_KIND_TOGGLE},   {20, 15, &pause, GUI_KIND_TOGGLE},
};

static src_panels panels;

void asd_build_panels(module_ctx* ctx)
{
    src_panel_build(&panels, "ASD", sliders, (int32_t)(sizeof sliders / sizeof sliders[0]), elements,
                    (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
