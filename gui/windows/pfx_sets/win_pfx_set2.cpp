// "POSTEFFECTS SET 2": hue, saturation, gapper, histogram distort, lens and
// twirl, the blurs, vertical 3D, vectorize, stretch, tile, anaglyph,
// copper, pixel interpolation, luma pixel, contour, radial 3D, merge,
// modulo, gamma, 3D plane and kaleidoscope.
#include "gui/kit/core/gui_draw.h"
#include "gui/windows/pfx_sets/pfx_set_items.h"
#include "gui/windows/pfx_sets/win_pfx_set_calls.h"
#include "posteffects/pfx_buffers.h"

// ---- first column ----
KNOB_GROUP(hue, "HUE", 0, 383, hue_level, hue);
// The link binds hue_level_gen, a setting of its own, while the knob and number edit hue_level.
// Changing which level a group edits therefore means changing its link as well. The later groups
// pair a level with its _gen in the same way.
static gui_mod_select hue_link = SET_LINK(3, 4, hue_level_gen);
KNOB_GROUP(sat, "SATURE", 0, 127, saturation_level, saturation);
static gui_mod_select sat_link = SET_LINK(3, 4, saturation_level_gen);

// The gapper is built by hand instead of through KNOB_GROUP because its on/off control has to run
// a setter. The knob and the number below edit the same gapper_frames with the same limits, 2 to
// 64, so change both limits together.
static gui_knob gap_k = SET_KNOB(2, 64, gapper_frames);
static gui_number gap_n = SET_NUMBER("~169~~170~#0e#GAPPER", 2, 64, gapper_frames);
static int32_t gapper_get()
{
    return pfx_work.gapper;
}
// Only the lowest bit of v counts, so 3 turns the gapper on and 2 turns it off. Turning it on also
// clears gapper_count and gapper_primed, so a run starts from scratch, even if it was on already.
// Turning it off leaves those two as they are, since the next switch-on clears them.
static void gapper_set(int32_t v)
{
    if (v & 1) {
        pfx_work.gapper = 1;
        pfx_work.gapper_count = pfx_work.gapper_primed = 0;
    } else {
        pfx_work.gapper = 0;
    }
}
// A choice takes a getter and setter, where a toggle such as gap_xfd takes just the setting.
// Binding gapper directly would skip the clearing of the count and primed flag in gapper_set.
static gui_choice_of<2> gap_s = SET_CHOICE("~159~", gapper_get, gapper_set);
static gui_mod_select gap_link = SET_LINK(3, 4, gapper_frames_gen);
static gui_toggle gap_xfd = SET_TOGGLE("xfd", gapper_xfd);

KNOB_GROUP(histo, "HISTO-DST", 0, 320, histodistort_level, histodistort);
static gui_mod_select histo_link = SET_LINK(3, 4, histodistort_level_gen);

// SET_SLIDER_SIZED wants an address, unlike SET_SLIDER, which takes a bare setting name. The level
// is the separate variable pfx_lens_level. The slider is four rows tall, which is why its number
// sits at row 25 when the slider starts at row 21.
gui_slider pfx_lens_slider = SET_SLIDER_SIZED("", 3, 4, 0, 255, &pfx_lens_level);
// Spelled out in braces because SET_NUMBER takes a setting name and this value is given by
// address. It edits the same variable as the slider, so their 0 to 255 limits belong together.
// Both objects are left non-static, so other source files can refer to them.
gui_number pfx_lens_number = gui_number{"#02#~169~level", 0, 255, &pfx_lens_level, -1, "", -1};
static gui_toggle lens = SET_SWITCH("LENS/TWRL", lens_twirl);
// Lens and twirl share one switch and one level; this cycle tells them apart. It goes through a
// get and set pair, so its row needs GUI_KIND_CYCLE_FN and not GUI_KIND_CYCLE.
static gui_cycle_fn_of<2> lens_twirl = {{2, win_pfx_lens_twirl_get, win_pfx_lens_twirl_set, -1},
                                        {L("#00#lens"), L("#00#twirl")}};

KNOB_GROUP(lblur, "LUMA BLUR", 0, 255, luma_blur_size, luma_blur);
// The template argument, the first macro argument and the number of labels all have to be 4. With
// a fifth type, raise both numbers and add its label at the end, since labels are matched to types
// by position.
static gui_cycle_of<4> lblur_type =
    SET_CYCLE(4, luma_blur_type, L("#00#lite"), L("#00#dark"), L("#00#lite rgb"), L("#00#dark rgb"));
static gui_mod_select lblur_link = SET_LINK(3, 4, luma_blur_size_gen);
KNOB_GROUP(eblur, "EMBOSS BL", 0, 255, emboss_blur_size, emboss_blur);
static gui_mod_select eblur_link = SET_LINK(3, 4, emboss_blur_size_gen);
KNOB_GROUP(gauss, "GAUSS. BL", 0, 255, gausian_size, gausian);
static gui_cycle_of<3> gauss_type = SET_CYCLE(3, gausian_type, L("#00#hor"), L("#00#ver"), L("#00#gau"));
static gui_mod_select gauss_link = SET_LINK(3, 4, gausian_size_gen);
KNOB_GROUP(v3d, "VERTIC 3D", 0, 255, vertical3d_size, vertical3d);
static gui_cycle_of<5> v3d_type = SET_CYCLE(5, vertical3d_type, L("#00#line"), L("#00#line rgb"), L("#00#wire"),
                                            L("#00#wire rgb"), L("#00#alfa"));
static gui_mod_select v3d_link = SET_LINK(3, 4, vertical3d_size_gen);

// ---- second column ----
static gui_knob vect_k = SET_KNOB(200, 999, vectorize_level);
static gui_number vect_n = SET_NUMBER("~169~~170~#0e#VECTORIZE", 200, 1000, vectorize_level);
// The short switch has no text of its own. The caption VECTORIZE is carried by the number's label,
// and the anaglyph group is built the same way.
static gui_toggle vect_s = SET_SWITCH_SHORT(vectorize);
static gui_cycle_of<2> vect_type = SET_CYCLE(2, vectorize_type, L("#00#wire"), L("#00#flat"));
static gui_mod_select vect_link = SET_LINK(3, 4, vectorize_level_gen);
KNOB_GROUP(stretch, "STRETCH", 0, 255, stretch_level, stretch);
static gui_mod_select stretch_link = SET_LINK(3, 4, stretch_level_gen);
static gui_cycle_of<4> stretch_type =
    SET_CYCLE(4, stretch_type, L("#00#horizn"), L("#00#vertic"), L("#00#skew-h"), L("#00#skew-v"));
KNOB_GROUP(tile, "TILE", 0, 255, tile_size, tile);
static gui_mod_select tile_link = SET_LINK(3, 4, tile_size_gen);
static gui_knob ana_k = SET_KNOB(0, 255, anaglyph_level);
static gui_number ana_n = SET_NUMBER("~169~~170~#0e#ANAGLYPH", 0, 320, anaglyph_level);
static gui_toggle ana_s = SET_SWITCH_SHORT(anaglyph);
static gui_cycle_of<2> ana_type = SET_CYCLE(2, anaglyph_type, L("#00#r-b"), L("#00#r-g"));
static gui_mod_select ana_link = SET_LINK(3, 4, anaglyph_level_gen);

SLIDER_GROUP(copper, "COPPER", 0, 255, copper_level, copper, "#02#~169~level");
// SLIDER_GROUP above also defines copper_s, copper_l and copper_n, which the table places one by
// one instead of through SLIDER_ROWS. The switch is at row 21, the slider at 22 and the number at
// 26, four rows below the slider's top.
static gui_cycle_of<7> copper_type = SET_CYCLE(7, copper_type, L("#00#lft"), L("#00#rgt"), L("#00#top"),
                                               L("#00#btm"), L("#00#all"), L("#00#l+r"), L("#00#t+b"));
static gui_toggle copper_sh = SET_TOGGLE("sh", copper_shade);
static gui_mod_select copper_link = SET_LINK(3, 4, copper_level_gen);

KNOB_GROUP(pint, "PIXEL INT", 0, 255, pixelate_interpol_size, pixelate_interpol);
static gui_mod_select pint_link = SET_LINK(3, 4, pixelate_interpol_size_gen);
KNOB_GROUP(lpix, "LUMA PIX", 0, 255, luma_pixel_size, luma_pixel);
static gui_cycle_of<4> lpix_type =
    SET_CYCLE(4, luma_pixel_type, L("#00#lite"), L("#00#dark"), L("#00#lite rgb"), L("#00#dark rgb"));
static gui_mod_select lpix_link = SET_LINK(3, 4, luma_pixel_size_gen);
// The range starts at 16, so these controls offer no step of zero or other very small step.
KNOB_GROUP(cont, "CONTOUR", 16, 255, countour_step, countour);
static gui_cycle_of<6> cont_type = SET_CYCLE(6, countour_type, L("#00#cntr"), L("#00#lite"), L("#00#shad"),
                                             L("#00#cntr rgb"), L("#00#lite rgb"), L("#00#shad rgb"));
static gui_mod_select cont_link = SET_LINK(3, 4, countour_step_gen);
KNOB_GROUP(rad, "RADIAL 3D", 0, 255, _3dsphere_size, _3dsphere);
static int32_t sphere_type_get()
{
    return pfx_work._3dsphere_type;
}
// Keeps the stored type at 0 or 1 whatever number comes in: 2 becomes 0, 3 becomes 1. That matches
// the two labels of rad_type, so the value cannot point past them.
static void sphere_type_set(int32_t v)
{
    pfx_work._3dsphere_type = (uint8_t)(v & 1);
}
// The inner braces hold the option count and the accessors, then come the two options in order: 0
// is lite and 1 is dark. It is a choice and not a cycle, so the table lists it as GUI_KIND_CHOICE.
static gui_choice_of<2> rad_type = {{2, -1, sphere_type_get, sphere_type_set}, {{"#00#lite", ""}, {"#00#dark", ""}}};
static gui_mod_select rad_link = SET_LINK(3, 4, _3dsphere_size_gen);

// ---- third column ----
SLIDER_GROUP(merge, "MERGE", 0, 255, merge_level, merge, "#02#~169~level");
// The mix list has its own type, pfx_mix_cycle, yet its row is tagged GUI_KIND_CYCLE. It must
// therefore stay usable wherever a plain cycle is expected.
static pfx_mix_cycle merge_fader = SET_MIX(merge_fader);
static gui_toggle merge_dir = SET_DIR(merge_level_dir);
static gui_mod_select merge_link = SET_LINK(3, 4, merge_level_gen);
static gui_toggle merge_swap = SET_SWITCH("MERGE SWAP", merge_swap);
static gui_toggle modulo = SET_SWITCH("MODULO", modulo);
static gui_cycle_of<3> modulo_type = SET_CYCLE(3, modulo_type, L("#00#v1"), L("#00#v2"), L("#00#v3"));

SLIDER_GROUP(gamma, "GAMMA", 0, 255, gamma_level, gamma, "#02#~169~level");
// The text and the curve picture only show the gamma state through their callbacks. The level
// itself is edited by the slider and number from SLIDER_GROUP.
static gui_text_fn gamma_text = {{}, win_pfx_gamma_text, nullptr, nullptr, "", 0};
static gui_picture_item gamma_curve = {&pfx_gamma_curve_pic, "", nullptr, win_pfx_gamma_curve, 0};
static gui_mod_select gamma_link = SET_LINK(3, 4, gamma_level_gen);

// Draws the cross into the pad's own picture. Only the width is passed, so this suits square pads;
// both pads in this set are 33 by 33, an odd size that leaves a true middle cell at index 16.
static void pad_cross(gui_xy_pad* pad)
{
    gui_pic_cross(&pad->pic, pad->w);
}

static gui_toggle plane = SET_SWITCH("3D PLANE", _3dplane);
// The knob and the number below hold no address of a value. They call the same getter and setter
// with the same limits, 0 to 511, so they show one angle and cannot drift apart. New limits have
// to go into both.
static gui_knob_fn plane_k = {"", 0, 511, win_pfx_plane_angle_get, win_pfx_plane_angle_set, -1, "", 0, {}};
static gui_number_fn plane_n = {"#02#~169~rotate", 0, 511, win_pfx_plane_angle_get, win_pfx_plane_angle_set, -1, ""};
static gui_mod_select plane_link = SET_LINK(3, 4, _3dplane_angle_gen);
// Picks the axis through its own setting, while plane_link binds the one _3dplane_angle_gen
// whichever axis is chosen.
static gui_cycle_of<3> plane_axis = SET_CYCLE(3, _3dplane_angle_control, L("#00#x-ax"), L("#00#y-ax"), L("#00#z-ax"));
static gui_slider plane_scale = SET_SLIDER(0, 255, _3dplane_scale);
static gui_number plane_scale_n = SET_NUMBER("#02#~169~scale", 0, 255, _3dplane_scale);
static gui_xy_pad plane_pad = SET_PAD(33, 33, -64, 64, _3dplane_pos_x, _3dplane_pos_y, pad_cross);

static gui_toggle kal = SET_SWITCH("KALEIDO", kaleido);
static gui_cycle_of<2> kal_type = SET_CYCLE(2, kaleido_type, L("#00#v1"), L("#00#v2"));
static gui_mod_select kal_link = SET_LINK(3, 4, kaleido_size_gen);
static gui_slider kal_size = SET_SLIDER(32, 480, kaleido_size);
static gui_number kal_size_n = SET_NUMBER("#02#~169~size", 32, 480, kaleido_size);
// Rotation is signed and centred on zero, unlike the size above, which runs from 32 to 480. The
// link in this group belongs to the size; rotation and position have none.
static gui_knob kal_rot = SET_KNOB(-64, 64, kaleido_rot);
static gui_number kal_rot_n = SET_NUMBER("#02#~169~r", -64, 64, kaleido_rot);
static gui_xy_pad kal_pad = SET_PAD(33, 33, -64, 64, kaleido_pos_x, kaleido_pos_y, pad_cross);

// Each row gives column, row, kind and item. The three columns start at 1, 17 and 33, with side
// controls mostly four further right: the gapper's knob is at 1, 11, its number at 1, 14 and its
// switch at 5, 11. The kind must fit the real type of the item beside it, so when an item changes
// type, change its tag too.
const pfx_set_row pfx_set2_rows[] = {
    KNOB_ROWS(hue, 1, 1),
    {5, 2, GUI_KIND_MOD_SELECT, &hue_link},
    KNOB_ROWS(sat, 1, 6),
    {5, 7, GUI_KIND_MOD_SELECT, &sat_link},
    {1, 11, GUI_KIND_KNOB, &gap_k},
    {1, 14, GUI_KIND_NUMBER, &gap_n},
    {5, 11, GUI_KIND_CHOICE, &gap_s},
    {5, 12, GUI_KIND_MOD_SELECT, &gap_link},
    {5, 13, GUI_KIND_TOGGLE, &gap_xfd},
    KNOB_ROWS(histo, 1, 16),
    {5, 17, GUI_KIND_MOD_SELECT, &histo_link},
    {1, 21, GUI_KIND_SLIDER, &pfx_lens_slider},
    {1, 25, GUI_KIND_NUMBER, &pfx_lens_number},
    {5, 21, GUI_KIND_TOGGLE, &lens},
    {5, 22, GUI_KIND_CYCLE_FN, &lens_twirl},
    KNOB_ROWS(lblur, 1, 27),
    {5, 28, GUI_KIND_CYCLE, &lblur_type},
    {5, 29, GUI_KIND_MOD_SELECT, &lblur_link},
    KNOB_ROWS(eblur, 1, 32),
    {5, 33, GUI_KIND_MOD_SELECT, &eblur_link},
    KNOB_ROWS(gauss, 1, 37),
    {5, 38, GUI_KIND_CYCLE, &gauss_type},
    {5, 39, GUI_KIND_MOD_SELECT, &gauss_link},
    KNOB_ROWS(v3d, 1, 42),
    {5, 43, GUI_KIND_CYCLE, &v3d_type},
    {5, 44, GUI_KIND_MOD_SELECT, &v3d_link},
    {17, 1, GUI_KIND_KNOB, &vect_k},
    {17, 4, GUI_KIND_NUMBER, &vect_n},
    {21, 1, GUI_KIND_TOGGLE, &vect_s},
    {21, 2, GUI_KIND_CYCLE, &vect_type},
    {21, 3, GUI_KIND_MOD_SELECT, &vect_link},
    KNOB_ROWS(stretch, 17, 6),
    {21, 7, GUI_KIND_MOD_SELECT, &stretch_link},
    {21, 8, GUI_KIND_CYCLE, &stretch_type},
    KNOB_ROWS(tile, 17, 11),
    {21, 12, GUI_KIND_MOD_SELECT, &tile_link},
    {17, 16, GUI_KIND_KNOB, &ana_k},
    {17, 19, GUI_KIND_NUMBER, &ana_n},
    {21, 16, GUI_KIND_TOGGLE, &ana_s},
    {21, 17, GUI_KIND_CYCLE, &ana_type},
    {21, 18, GUI_KIND_MOD_SELECT, &ana_link},
    {17, 21, GUI_KIND_TOGGLE, &copper_s},
    {17, 22, GUI_KIND_SLIDER, &copper_l},
    {17, 26, GUI_KIND_NUMBER, &copper_n},
    {21, 22, GUI_KIND_CYCLE, &copper_type},
    {21, 23, GUI_KIND_TOGGLE, &copper_sh},
    {21, 24, GUI_KIND_MOD_SELECT, &copper_link},
    KNOB_ROWS(pint, 17, 27),
    {21, 28, GUI_KIND_MOD_SELECT, &pint_link},
    KNOB_ROWS(lpix, 17, 32),
    {21, 33, GUI_KIND_CYCLE, &lpix_type},
    {21, 34, GUI_KIND_MOD_SELECT, &lpix_link},
    KNOB_ROWS(cont, 17, 37),
    {21, 38, GUI_KIND_CYCLE, &cont_type},
    {21, 39, GUI_KIND_MOD_SELECT, &cont_link},
    KNOB_ROWS(rad, 17, 42),
    {21, 43, GUI_KIND_CHOICE, &rad_type},
    {21, 44, GUI_KIND_MOD_SELECT, &rad_link},
    SLIDER_ROWS(merge, 33, 1),
    {37, 2, GUI_KIND_CYCLE, &merge_fader},
    {37, 3, GUI_KIND_TOGGLE, &merge_dir},
    {37, 4, GUI_KIND_MOD_SELECT, &merge_link},
    {33, 9, GUI_KIND_TOGGLE, &merge_swap},
    {33, 11, GUI_KIND_TOGGLE, &modulo},
    {33, 12, GUI_KIND_CYCLE, &modulo_type},
    SLIDER_ROWS(gamma, 33, 15),
    {37, 16, GUI_KIND_TEXT_FN, &gamma_text},
    {37, 17, GUI_KIND_PICTURE, &gamma_curve},
    {37, 21, GUI_KIND_MOD_SELECT, &gamma_link},
    {33, 23, GUI_KIND_TOGGLE, &plane},
    {33, 24, GUI_KIND_KNOB_FN, &plane_k},
    {33, 27, GUI_KIND_NUMBER_FN, &plane_n},
    {37, 24, GUI_KIND_MOD_SELECT, &plane_link},
    {37, 25, GUI_KIND_CYCLE, &plane_axis},
    {33, 28, GUI_KIND_SLIDER, &plane_scale},
    {33, 32, GUI_KIND_NUMBER, &plane_scale_n},
    {37, 28, GUI_KIND_XY_PAD, &plane_pad},
    {33, 36, GUI_KIND_TOGGLE, &kal},
    {41, 36, GUI_KIND_CYCLE, &kal_type},
    {37, 37, GUI_KIND_MOD_SELECT, &kal_link},
    {33, 37, GUI_KIND_SLIDER, &kal_size},
    {33, 41, GUI_KIND_NUMBER, &kal_size_n},
    {33, 42, GUI_KIND_KNOB, &kal_rot},
    {33, 45, GUI_KIND_NUMBER, &kal_rot_n},
    {37, 41, GUI_KIND_XY_PAD, &kal_pad},
};
// Taken from the array itself, so adding or removing a row needs no edit here. A const at file
// scope is private to its source file in C++ unless an extern declaration comes first, so both the
// table and this count depend on one to be visible elsewhere.
const int32_t pfx_set2_count = PFX_ROWS_OF(pfx_set2_rows);
