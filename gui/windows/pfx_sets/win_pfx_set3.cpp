// "POSTEFFECTS SET 3": median, pixel sort, CRT raster, RGB split, gradient
// shade, the gradient maps, sharpen, corrections, key, overlay, push and
// pop of the colour planes and block swap.
#include "gui/kit/core/gui_draw.h"
#include "gui/windows/pfx_sets/pfx_set_items.h"
#include "gui/windows/pfx_sets/win_pfx_set_calls.h"

// The same helper as in set 2. It is static in both files, so the two copies do not clash at link
// time. It passes the width alone and therefore expects square pads, as the 33 by 33 ones here
// are.
static void pad_cross(gui_xy_pad* pad)
{
    gui_pic_cross(&pad->pic, pad->w);
}

// ---- median, pixel sort, CRT ----
KNOB_GROUP(median, "MEDIAN", 0, 127, median_level, median);
static gui_cycle_of<2> median_type = SET_CYCLE(2, median_type, L("#00#HOR"), L("#00#VER"));
static gui_mod_select median_link = SET_LINK(5, 6, median_level_gen);
static gui_toggle psort = SET_SWITCH("PIXEL SORT", pixel_sort);
// The four labels cover two variants, each ascending and descending, in stored order: ASC 1 is 0
// and DES 2 is 3. Reordering them would change what an already stored type means.
static gui_cycle_of<4> psort_type =
    SET_CYCLE(4, pixel_sort_type, L("#00#ASC 1"), L("#00#DES 1"), L("#00#ASC 2"), L("#00#DES 2"));
static gui_toggle crt = SET_SWITCH("CRT RASTER", crt);
static gui_cycle_of<3> crt_type = SET_CYCLE(3, crt_type, L("#00#V 1"), L("#00#V 2"), L("#00#V 3"));

// ---- RGB split ----
KNOB_GROUP(split, "RGB SPLIT", 0, 127, rgb_split_level, rgb_split);
// This type and the level above apply to the split as a whole. The offsets of the single colours
// are separate settings, made by SPLIT_COLOUR below.
static gui_cycle_of<3> split_type = SET_CYCLE(3, rgb_split_level_type, L("#00#INT"), L("#00#ROT"), L("#00#I+ROT"));
static gui_mod_select split_link = SET_LINK(5, 6, rgb_split_level_gen);

// One colour's row: label, pad, wrap switch, numbers and point link.
#define SPLIT_COLOUR(c, name)                                                          \
    static gui_label split_##c = SET_LABEL("#02#" name);                               \
    static gui_xy_pad split_##c##_pad =                                                \
        SET_PAD(33, 33, -96, 96, rgb_split_##c##x, rgb_split_##c##y, pad_cross);       \
    static gui_toggle split_##c##_wrap = SET_TOGGLE("wrap", rgb_split_##c##_wrap);     \
    static gui_number split_##c##_x = SET_NUMBER("#02#~169~x", -96, 96, rgb_split_##c##x); \
    static gui_number split_##c##_y = SET_NUMBER("#02#~169~y", -96, 96, rgb_split_##c##y); \
    static gui_mod_select split_##c##_link = SET_LINK(56, 12, rgb_split_##c##_gen)
// Places what SPLIT_COLOUR defined, so the colour must be declared there first. With r and 20, the
// label, pad and wrap switch share row 20, then x is at row 21, y at 22 and the link at 23. Row 24
// stays free before the next colour starts at 25.
#define SPLIT_ROWS(c, r)                                                                             \
    {1, r, GUI_KIND_LABEL, &split_##c}, {2, r, GUI_KIND_XY_PAD, &split_##c##_pad},                  \
        {7, r, GUI_KIND_TOGGLE, &split_##c##_wrap}, {7, r + 1, GUI_KIND_NUMBER, &split_##c##_x},     \
        {7, r + 2, GUI_KIND_NUMBER, &split_##c##_y}, { 7, r + 3, GUI_KIND_MOD_SELECT, &split_##c##_link }
// The letter is pasted into both object and setting names: r gives split_r_pad and the settings
// rgb_split_rx and rgb_split_ry. The pad and the two numbers edit the same pair within -96 to 96,
// and one link serves both axes. The macro ends without a semicolon, so it is written here.
SPLIT_COLOUR(r, "r");
SPLIT_COLOUR(g, "g");
SPLIT_COLOUR(b, "b");

// The r links beside the pads answer a click and change nothing.
static void split_r_links_click(int32_t)
{
}
// The first two figures of each entry are offsets from the table position, 12, 21. Rows 0, 1, 5,
// 6, 10 and 11 thus land on 21, 22, 26, 27, 31 and 32, level with the x and y numbers of r, g and
// b. If the SPLIT_ROWS positions change, these offsets have to follow.
static gui_links_rows<6> split_r_links = {{6, split_r_links_click},
                                          {{0, 0, "#09#~135~r~134~", ""},
                                           {0, 1, "#09#~135~r~134~", ""},
                                           {0, 5, "#09#~135~r~134~", ""},
                                           {0, 6, "#09#~135~r~134~", ""},
                                           {0, 10, "#09#~135~r~134~", ""},
                                           {0, 11, "#09#~135~r~134~", ""}}};

// ---- gradient shade, gradient maps, sharpen ----
static gui_number grad_int = SET_NUMBER("#02#~169~interval", 1, 256, grad_interval);
static gui_cycle_of<5> grad_int_type =
    SET_CYCLE(5, grad_interval_type, L("#00#saw"), L("#00#trg"), L("#00#sin"), L("#00#sqr"), L("#00#rnd"));
static gui_mod_select grad_int_link = SET_LINK(5, 6, grad_interval_gen);
static gui_number grad_pos = SET_NUMBER("#02#~169~pos", 0, 255, grad_interval_pos);
static gui_mod_select grad_pos_link = SET_LINK(6, 5, grad_interval_pos_gen);
static gui_label grad_str = SET_LABEL("#02#STR");
static gui_label grad_end = SET_LABEL("#02#END");
// The low colour belongs to STR and the high one to END. The pairing exists only through the
// table, where each palette sits one row under its label, in columns 29 and 35.
static gui_palette grad_low = SET_PALETTE(grad_low_color);
static gui_palette grad_high = SET_PALETTE(grad_high_color);

// A gradient map group: switch, map picture, map number, inv switch, level
// slider with its number, mix type, direction and link.
#define MAP_GROUP(name, label, on, map, inv, level, fader, dir, gen)                                    \
    static gui_toggle name##_s = SET_SWITCH(label, on);                                                 \
    static pfx_pic_selector name##_pic = {{nullptr, "", win_pfx_pic_wheel, win_pfx_pic_show, 0},        \
                                          W(map), win_pfx_fader_map_count, win_pfx_fader_map_pic, -1};  \
    gui_number pfx_##name##_number = SET_NUMBER("#02#~169~map", 0, 0, map);                             \
    static gui_toggle name##_inv = SET_TOGGLE("inv", inv);                                              \
    static gui_slider name##_l = SET_SLIDER(0, 255, level);                                             \
    static gui_number name##_n = SET_NUMBER("#02#~169~level", 0, 255, level);                           \
    static pfx_mix_cycle name##_mix = SET_MIX(fader);                                                   \
    static gui_toggle name##_dir = SET_DIR(dir);                                                        \
    static gui_mod_select name##_link = SET_LINK(5, 6, gen)
// With r at 1, the switch is on row 1, the picture and map number on row 2 and inv on row 3. The
// level slider starts at row 5 and its number follows at row 9, with mix, direction and link
// beside the slider on rows 5 to 7. A group needs nine rows, so the second one can start at 13.
#define MAP_ROWS(name, r)                                                                                \
    {17, r, GUI_KIND_TOGGLE, &name##_s}, {17, r + 1, GUI_KIND_PICTURE, &name##_pic},                    \
        {22, r + 1, GUI_KIND_NUMBER, &pfx_##name##_number}, {22, r + 2, GUI_KIND_TOGGLE, &name##_inv},  \
        {17, r + 4, GUI_KIND_SLIDER, &name##_l}, {17, r + 8, GUI_KIND_NUMBER, &name##_n},               \
        {21, r + 4, GUI_KIND_CYCLE, &name##_mix}, {21, r + 5, GUI_KIND_TOGGLE, &name##_dir},            \
    {                                                                                                    \
        21, r + 6, GUI_KIND_MOD_SELECT, &name##_link                                                     \
    }
// Makes pfx_grad_map_number without static, so other source files can reach it, while the rest of
// the group stays private. Its limits start out as 0 and 0, because the number of maps is not a
// constant here; the picture selector gets it from win_pfx_fader_map_count.
MAP_GROUP(grad_map, "GRAD MAP", grad_map, grad_map_pic, grad_map_inv, grad_map_level, grad_map_fader,
          grad_map_level_dir, grad_map_level_gen);
// The short name vgrad goes into the object names only; the settings are passed in full. It uses
// the same map count and picture functions as GRAD MAP, so both groups choose from one list, but
// each keeps its own map, inv, level and mix.
MAP_GROUP(vgrad, "VECTOR GRAD", vector_grad, vector_grad_map, vector_grad_inv, vector_grad_level,
          vector_grad_fader, vector_grad_dir, vector_grad_gen);
static gui_toggle sharpen = SET_SWITCH("SHARPEN", sharpen);

// ---- corrections and key ----
// Four sliders with their numbers and links, and the group's switch.
#define FOUR_GROUP(name, label, on, f0, f1, f2, f3, hi0, gens, l0, l1, l2, l3)                        \
    static gui_toggle name##_s = SET_SWITCH(label, on);                                                \
    static gui_slider name##_l[4] = {SET_SLIDER_SIZED("#02#" l0, 3, 4, 0, hi0, W(f0)),                 \
                                     SET_SLIDER_SIZED("#02#" l1, 3, 4, 0, 255, W(f1)),                 \
                                     SET_SLIDER_SIZED("#02#" l2, 3, 4, 0, 255, W(f2)),                 \
                                     SET_SLIDER_SIZED("#02#" l3, 3, 4, 0, 255, W(f3))};                \
    static gui_number name##_n[4] = {SET_NUMBER("#02#~169~" l0, 0, hi0, f0),                           \
                                     SET_NUMBER("#02#~169~" l1, 0, 255, f1),                           \
                                     SET_NUMBER("#02#~169~" l2, 0, 255, f2),                           \
                                     SET_NUMBER("#02#~169~" l3, 0, 255, f3)};                          \
    static gui_mod_select name##_link[4] = {SET_LINK(5, 6, gens[0]), SET_LINK(5, 6, gens[1]),          \
                                            SET_LINK(5, 6, gens[2]), SET_LINK(5, 6, gens[3])}
// The sliders stand side by side in columns 1, 5, 9 and 13, with the switch, numbers and links to
// their right. With r at 35, the switch is on row 35 and the numbers and links on rows 36 to 39,
// so index 0 to 3 reads downwards there and from left to right on the sliders.
#define FOUR_ROWS(name, r)                                                                               \
    {1, r, GUI_KIND_SLIDER, &name##_l[0]}, {5, r, GUI_KIND_SLIDER, &name##_l[1]},                       \
        {9, r, GUI_KIND_SLIDER, &name##_l[2]}, {13, r, GUI_KIND_SLIDER, &name##_l[3]},                  \
        {17, r, GUI_KIND_TOGGLE, &name##_s}, {17, r + 1, GUI_KIND_NUMBER, &name##_n[0]},                \
        {17, r + 2, GUI_KIND_NUMBER, &name##_n[1]}, {17, r + 3, GUI_KIND_NUMBER, &name##_n[2]},         \
        {17, r + 4, GUI_KIND_NUMBER, &name##_n[3]}, {25, r + 1, GUI_KIND_MOD_SELECT, &name##_link[0]},  \
        {25, r + 2, GUI_KIND_MOD_SELECT, &name##_link[1]}, {25, r + 3, GUI_KIND_MOD_SELECT, &name##_link[2]}, \
    {                                                                                                    \
        25, r + 4, GUI_KIND_MOD_SELECT, &name##_link[3]                                                  \
    }
// Settings, labels and entries of the gens array are matched by position, so swap them together.
// The 128 limits only the first pair, the con slider and number; the other three run to 255.
FOUR_GROUP(corr, "CORRECTIONS", corrections, corrections_con, corrections_brt, corrections_crz, corrections_col, 128,
           corrections_gen, "con", "brt", "crz", "col");
// Here the first limit is 255 like the rest. The switch setting is key_on, while key is just the
// prefix for the objects, such as key_l and key_n.
FOUR_GROUP(key, "KEY", key_on, key_low, key_hi, key_col, key_fad, 255, key_gen, "low", "hi", "col", "fad");

// ---- overlay, push and pop ----
static gui_toggle ovl = SET_SWITCH("OVERLAY", overlay);
// Built like the selectors of the gradient maps and with the same wheel and show callbacks, but it
// takes its count and pictures from the overlay functions, so overlays are numbered apart from the
// maps.
static pfx_pic_selector ovl_pic = {{nullptr, "", win_pfx_pic_wheel, win_pfx_pic_show, 0},
                                   W(overlay_pic), win_pfx_overlay_count, win_pfx_overlay_pic, -1};
// Not static, like the two map numbers, and it also starts out with the limits 0 and 0.
gui_number pfx_overlay_number = SET_NUMBER("#02#~169~PIC", 0, 0, overlay_pic);
static gui_number ovl_len = SET_NUMBER("#02#~169~len", 0, 999, overlay_pic_len);
static gui_mod_select ovl_len_link = SET_LINK(5, 6, overlay_pic_len_gen);
static gui_slider ovl_level = SET_SLIDER(0, 255, overlay_level);
static gui_number ovl_level_n = SET_NUMBER("#02#~169~level", 0, 255, overlay_level);
// Written out instead of using SET_MIX because the overlay has one mix type more than the shared
// list. Both 11s must equal the entries of PFX_MIX_LABELS plus ALF. Since ALF comes last, the
// shared types keep the same positions here as in the other mix cycles.
static gui_cycle_of<11> ovl_mix = {{11, W(overlay_fader), -1}, {PFX_MIX_LABELS, L("ALF")}};
static gui_toggle ovl_dir = SET_DIR(overlay_level_dir);
static gui_mod_select ovl_level_link = SET_LINK(5, 6, overlay_level_gen);
// The pad has 33 cells across for 1921 positions, -960 to 960, so it is suited to coarse placing.
// The x and y numbers edit the same two settings for exact values.
static gui_xy_pad ovl_pad = SET_PAD(33, 33, -960, 960, overlay_pos_x, overlay_pos_y, pad_cross);
// The format keeps the figure four characters wide over the whole range: 5 shows as 0005, -5 as
// -005 and -960 fills it exactly. A wider range would need a wider format. The row kind is
// GUI_KIND_NUMBER_FMT for this reason.
static gui_number_fmt ovl_x = SET_NUMBER_FMT("%04d#02#~169~x", -960, 960, overlay_pos_x);
static gui_number_fmt ovl_y = SET_NUMBER_FMT("%04d#02#~169~y", -960, 960, overlay_pos_y);
static gui_mod_select ovl_pos_link = SET_LINK(56, 12, overlay_pos_gen);

static gui_toggle push = SET_SWITCH("PUSH RGB", push_rgb);
static gui_label pop = SET_LABEL("#0e#POP");
// Holds the seven sources once, so the three cycles below cannot get out of step. If an entry is
// added, each 7 there has to be raised as well.
#define POP_SOURCES L("#00#R"), L("#00#G"), L("#00#B"), L("#00#RG"), L("#00#GB"), L("#00#RB"), L("#00#RGB")
// Pop has no common switch, only a label; each plane is turned on by itself. Index i here and in
// pop_src means the same plane, and the table puts both on row 20 + i, so r, g and b come on rows
// 20, 21 and 22.
static gui_toggle pop_on[3] = {SET_TOGGLE("r", push_rgb_r), SET_TOGGLE("g", push_rgb_g), SET_TOGGLE("b", push_rgb_b)};
static gui_cycle_of<7> pop_src[3] = {SET_CYCLE(7, push_rgb_src[0], POP_SOURCES),
                                     SET_CYCLE(7, push_rgb_src[1], POP_SOURCES),
                                     SET_CYCLE(7, push_rgb_src[2], POP_SOURCES)};

// ---- block swap ----
static gui_toggle bs = SET_SWITCH("BLOCK SWAP", block_swap);
static gui_slider bs_rand = SET_SLIDER(0, 255, block_swap_rand);
static gui_number bs_rand_n = SET_NUMBER("#02#~169~shuffle", 0, 512, block_swap_rand);
static gui_cycle_of<3> bs_rand_type = SET_CYCLE(3, block_swap_rand_type, L("#00#ALL"), L("#00#HOR"), L("#00#VER"));
static gui_mod_select bs_rand_link = SET_LINK(5, 6, block_swap_rand_gen);
// The seed is a setting of its own and has no link, unlike the shuffle amount and the block size.
static gui_number bs_seed = SET_NUMBER("#02#~169~seed", 0, 256, block_swap_rand_seed);
// Knob and number share block_swap_size and the limits 16 to 512, so blocks smaller than 16 are
// not offered. Keep the two ranges equal when changing either.
static gui_knob bs_size = SET_KNOB(16, 512, block_swap_size);
static gui_number bs_size_n = SET_NUMBER("#02#~169~blck size", 16, 512, block_swap_size);
static gui_cycle_of<3> bs_type = SET_CYCLE(3, block_swap_type, L("#00#SQR"), L("#00#HOR"), L("#00#VER"));
static gui_mod_select bs_size_link = SET_LINK(5, 6, block_swap_size_gen);
// The button edits no setting directly. It only calls win_pfx_block_adjust, so any effect on the
// block size has to come from there.
static gui_button bs_adjust = {"#09#~133~a~134~", win_pfx_block_adjust, ""};

// Rows 35 to 45 of the left and middle columns belong to FOUR_ROWS, whose groups run from column 1
// to their links at column 25. Anything added to those two columns has to end above row 35. The
// overlay, pop and block swap controls keep to column 33 and beyond.
const pfx_set_row pfx_set3_rows[] = {
    KNOB_ROWS(median, 1, 1),
    {5, 2, GUI_KIND_CYCLE, &median_type},
    {5, 3, GUI_KIND_MOD_SELECT, &median_link},
    {1, 6, GUI_KIND_TOGGLE, &psort},
    {1, 7, GUI_KIND_CYCLE, &psort_type},
    {1, 11, GUI_KIND_TOGGLE, &crt},
    {1, 12, GUI_KIND_CYCLE, &crt_type},
    KNOB_ROWS(split, 1, 15),
    {5, 16, GUI_KIND_CYCLE, &split_type},
    {5, 17, GUI_KIND_MOD_SELECT, &split_link},
    SPLIT_ROWS(r, 20),
    SPLIT_ROWS(g, 25),
    SPLIT_ROWS(b, 30),
    {12, 21, GUI_KIND_LINKS, &split_r_links},
    {17, 26, GUI_KIND_NUMBER, &grad_int},
    {17, 27, GUI_KIND_CYCLE, &grad_int_type},
    {17, 28, GUI_KIND_MOD_SELECT, &grad_int_link},
    {17, 29, GUI_KIND_NUMBER, &grad_pos},
    {17, 30, GUI_KIND_MOD_SELECT, &grad_pos_link},
    {29, 26, GUI_KIND_LABEL, &grad_str},
    {35, 26, GUI_KIND_LABEL, &grad_end},
    {29, 27, GUI_KIND_PALETTE, &grad_low},
    {35, 27, GUI_KIND_PALETTE, &grad_high},
    MAP_ROWS(grad_map, 1),
    MAP_ROWS(vgrad, 13),
    {17, 33, GUI_KIND_TOGGLE, &sharpen},
    FOUR_ROWS(corr, 35),
    FOUR_ROWS(key, 41),
    {33, 1, GUI_KIND_TOGGLE, &ovl},
    {33, 2, GUI_KIND_PICTURE, &ovl_pic},
    {38, 2, GUI_KIND_NUMBER, &pfx_overlay_number},
    {38, 3, GUI_KIND_NUMBER, &ovl_len},
    {38, 4, GUI_KIND_MOD_SELECT, &ovl_len_link},
    {33, 6, GUI_KIND_SLIDER, &ovl_level},
    {33, 10, GUI_KIND_NUMBER, &ovl_level_n},
    {37, 6, GUI_KIND_CYCLE, &ovl_mix},
    {37, 7, GUI_KIND_TOGGLE, &ovl_dir},
    {37, 8, GUI_KIND_MOD_SELECT, &ovl_level_link},
    {33, 11, GUI_KIND_XY_PAD, &ovl_pad},
    {38, 12, GUI_KIND_NUMBER_FMT, &ovl_x},
    {38, 13, GUI_KIND_NUMBER_FMT, &ovl_y},
    {38, 14, GUI_KIND_MOD_SELECT, &ovl_pos_link},
    {33, 18, GUI_KIND_TOGGLE, &push},
    {33, 19, GUI_KIND_LABEL, &pop},
    {33, 20, GUI_KIND_TOGGLE, &pop_on[0]},
    {38, 20, GUI_KIND_CYCLE, &pop_src[0]},
    {33, 21, GUI_KIND_TOGGLE, &pop_on[1]},
    {38, 21, GUI_KIND_CYCLE, &pop_src[1]},
    {33, 22, GUI_KIND_TOGGLE, &pop_on[2]},
    {38, 22, GUI_KIND_CYCLE, &pop_src[2]},
    {33, 33, GUI_KIND_TOGGLE, &bs},
    {33, 34, GUI_KIND_SLIDER, &bs_rand},
    {33, 38, GUI_KIND_NUMBER, &bs_rand_n},
    {37, 34, GUI_KIND_CYCLE, &bs_rand_type},
    {37, 35, GUI_KIND_MOD_SELECT, &bs_rand_link},
    {37, 36, GUI_KIND_NUMBER, &bs_seed},
    {33, 40, GUI_KIND_KNOB, &bs_size},
    {33, 43, GUI_KIND_NUMBER, &bs_size_n},
    {37, 40, GUI_KIND_CYCLE, &bs_type},
    {37, 41, GUI_KIND_MOD_SELECT, &bs_size_link},
    {37, 42, GUI_KIND_BUTTON, &bs_adjust},
};
// Follows the array, including the rows that the macros expand to, so the number of lines written
// above is not the number of rows.
const int32_t pfx_set3_count = PFX_ROWS_OF(pfx_set3_rows);
