// Every control of the three set panels, driven through the kit on a
// default record: exactly the bytes of its field change, inside its range.
#include "tests/gui/panel_wiring.h"
#include "tests/gui/windows/pfx_sets_fixture.h"

namespace {

// Builds one table of expected edits per set panel and runs each against the live panel. A row
// gives a control's cell and kind, the address and size of the field it edits, and the lowest and
// highest value it may leave there; some rows add a pixel inside the control to click, or a second
// field. Small helpers append the groups that recur at different cells, and the test at the end
// pairs each table with its panel and record. Row order matters, because an edit stays in the
// record and later rows meet it.
#define F(f) &rec.f, sizeof(rec.f)
// Stands for a row's address, size and both bounds at once, for a control that is expected to
// change no field.
#define NONE nullptr, 0, 0, 0
#define TG GUI_KIND_TOGGLE
#define NU GUI_KIND_NUMBER
#define SL GUI_KIND_SLIDER
#define KN GUI_KIND_KNOB
#define MS GUI_KIND_MOD_SELECT
#define CY GUI_KIND_CYCLE
#define LB GUI_KIND_LABEL
// Fills the two click entries of a row: x 36 is the middle of the fifth cell (8 * 4 + 4), y 4 the
// middle of the first row.
#define LINK_X 36, 4   // the link's on/off switch

// The parameter has to be called rec, because F takes the record by that name. g is the
// generator's index in the record, c0 the column where its block begins.
std::vector<wire_row> gen_rows(pfx_record& rec, int32_t g, int32_t c0)
{
    // rand, sin, freq and hold each have two rows, a slider on row 47 and a number lower down, and
    // both must reach the same field with the same bounds. With c0 = 21 the numbers stand at
    // column 29 and the wave text at column 33. The frequency runs to 128 where the other three
    // stop at 127.
    return {
        {c0, 47, GUI_KIND_SLIDER_SWITCH, F(gens[g].rand), 0, 127},
        {c0 + 2, 47, SL, F(gens[g].sin), 0, 127},
        {c0 + 4, 47, GUI_KIND_SLIDER_SWITCH, F(gens[g].freq), 0, 128},
        {c0 + 6, 47, SL, F(gens[g].hold), 0, 127},
        {c0 + 8, 47, LB, NONE},
        {c0 + 8, 48, GUI_KIND_NUMBER_SWITCH, F(gens[g].rand), 0, 127},
        {c0 + 8, 49, NU, F(gens[g].sin), 0, 127},
        {c0 + 12, 49, GUI_KIND_TEXT_FN, F(gens[g].wave), 0, 3},
        {c0 + 8, 50, GUI_KIND_NUMBER_SWITCH, F(gens[g].freq), 0, 128},
        {c0 + 8, 51, NU, F(gens[g].hold), 0, 127},
        {c0 + 16, 47, GUI_KIND_JOG, F(gens[g].base), -1000, 1000, -1, -1, nullptr, 0, true},
    };
}

// A knob group's three rows: knob, number, short switch.
void knob_rows(std::vector<wire_row>& v, pfx_record& rec, int32_t c, int32_t r, int32_t* level, int32_t lo, int32_t hi,
               uint8_t* on, int32_t number_hi = -1)
{
    (void)rec;
    // The sizes are written out because only pointers arrive here: the level is a four-byte
    // int32_t, the switch a single byte.
    v.push_back({c, r, KN, level, 4, lo, hi});
    // The number sits three rows below the knob, so a knob on row 24 has its number on row 27. A
    // negative number_hi means that both share the knob's upper bound; pass it only where the
    // number reaches further.
    v.push_back({c, r + 3, NU, level, 4, lo, number_hi < 0 ? hi : number_hi});
    // The switch is on the knob's top row, four columns to the right.
    v.push_back({c + 4, r, TG, on, 1, 0, 1});
}

// The rows keep addresses inside rec, so the record must stay in place for as long as the returned
// table is used.
std::vector<wire_row> set1_rows(pfx_record& rec)
{
    // A radio row clicks one option and expects one exact value, so its bounds are equal; the
    // click is the middle of that option's cell, as (3, 2) gives 8 * 3 + 4 = 28 and 8 * 2 + 4 =
    // 20. A pad row names the x field with size 8, which takes in the y value behind it, and one
    // pair of bounds serves both axes, hence 639 for the position pad although y alone stops at
    // 479. The map and the reset links come before the rows that change the mouse switch and the
    // positions, while the defaults they count on still hold.
    std::vector<wire_row> v = {
        {0, 0, GUI_KIND_CUSTOM, NONE},
        {1, 1, SL, F(red_level), 0, 255},
        {5, 1, SL, F(green_level), 0, 255},
        {9, 1, SL, F(blue_level), 0, 255},
        {13, 1, LB, NONE},
        {13, 2, NU, F(red_level), 0, 255},
        {13, 3, NU, F(green_level), 0, 255},
        {13, 4, NU, F(blue_level), 0, 255},
        {23, 2, MS, F(red_level_gen), 0, 2, LINK_X},
        {23, 3, MS, F(green_level_gen), 0, 2, LINK_X},
        {23, 4, MS, F(blue_level_gen), 0, 2, LINK_X},
        {33, 1, TG, F(gray), 0, 1},
        {33, 3, TG, F(nega), 0, 1},
        {33, 5, GUI_KIND_CHOICE, F(strobo), 0, 1, -1, -1, F(strobo_fade_up)},
        {41, 1, TG, F(strobo_xfd), 0, 1},
        {41, 3, LB, NONE},
        {41, 4, NU, F(strobo_delay), 0, 255},
        {1, 7, LB, NONE},
        {1, 8, TG, F(flip_hor), 0, 1},
        {1, 9, TG, F(flip_ver), 0, 1},
        {17, 7, LB, NONE},
        {17, 8, TG, F(mirror_hor), 0, 1},
        {17, 9, TG, F(mirror_ver), 0, 1},
        {33, 7, LB, NONE},
        {33, 8, TG, F(mirror_hor_cross), 0, 1},
        {33, 9, TG, F(mirror_ver_cross), 0, 1},
        {1, 11, GUI_KIND_CHOICE, F(zoom2x), 0, 1, -1, -1, F(zoom2x_dir)},
        // The mouse switch is on in a default record: the map picks nothing.
        {1, 12, GUI_KIND_PICTURE, NONE},
        {6, 12, GUI_KIND_NUMBER_FMT, F(zoom2x_pos_x), 0, 639},
        {6, 13, GUI_KIND_NUMBER_FMT, F(zoom2x_pos_y), 0, 479},
        {6, 14, TG, F(zoom2x_mouse), 0, 1},
        {17, 11, SL, F(zoom_size), 0, 640},
        {17, 15, NU, F(zoom_size), 0, 640},
        {21, 11, TG, F(zoom), 0, 1},
        {21, 12, TG, F(zoom_aa), 0, 1},
        {21, 13, MS, F(zoom_size_gen), 0, 2, LINK_X},
        {33, 11, TG, F(blur), 0, 1},
        {33, 12, SL, F(blur_size), 1, 6},
        // Option 5 ("124") at (3, 2) sets 6.
        {37, 12, GUI_KIND_RADIO, F(blur_size), 6, 6, 28, 20},
        {1, 17, LB, NONE},
        {8, 17, LB, NONE},
        {1, 18, GUI_KIND_PALETTE, F(high_color), 0, 255},
        {8, 18, GUI_KIND_PALETTE, F(low_color), 0, 255},
        // Position and shift are 0 in a default record: the resets change nothing.
        {25, 17, GUI_KIND_LINKS, NONE},
        {17, 17, LB, NONE},
        {17, 18, GUI_KIND_XY_PAD, &rec.pos_x, 8, 0, 639},
        {22, 19, GUI_KIND_NUMBER_FMT, F(pos_x), 0, 639},
        {22, 20, GUI_KIND_NUMBER_FMT, F(pos_y), 0, 479},
        {22, 21, MS, F(pos_gen), 0, 34, LINK_X},
        {17, 23, GUI_KIND_XY_PAD, &rec.shift_x, 8, -64, 64},
        {22, 23, NU, F(shift_x), -64, 64},
        {22, 24, NU, F(shift_y), -64, 64},
        {22, 27, NU, F(shift_delay), 0, 255},
        {33, 17, TG, F(emboss), 0, 1},
        {33, 18, GUI_KIND_RADIO, F(emboss_type), 1, 1, 4, 12},
        {33, 21, SL, F(emboss_level), 0, 127},
        {33, 25, NU, F(emboss_level), 0, 127},
        {37, 21, GUI_KIND_XY_PAD, &rec.emboss_x, 8, -32, 32},
        {33, 29, TG, F(difference), 0, 1},
        {33, 30, GUI_KIND_RADIO, F(difference_type), 1, 1, 4, 12},
    };
    // The group takes rows 24 to 27: knob and switch on 24, number on 27. The controls beside it
    // get rows of their own, since their number and kind differ from group to group.
    knob_rows(v, rec, 1, 24, &rec.trashhold_level, 0, 255, &rec.trashhold);
    v.push_back({9, 24, TG, F(trashhold_mix), 0, 1});
    // Selectors for a single level go up to 2 in this set, 4 in the second and 6 in the third,
    // which is the number of generators in that panel and the ones before it.
    v.push_back({5, 25, MS, F(trashhold_level_gen), 0, 2, LINK_X});
    knob_rows(v, rec, 1, 29, &rec.dither_level, 0, 127, &rec.dither);
    v.push_back({9, 29, CY, F(dither_type), 0, 4});
    v.push_back({5, 30, MS, F(dither_level_gen), 0, 2, LINK_X});
    knob_rows(v, rec, 1, 34, &rec.posterize_level, 0, 255, &rec.posterize);
    v.push_back({5, 35, MS, F(posterize_level_gen), 0, 2, LINK_X});
    knob_rows(v, rec, 17, 29, &rec.mosaic_size, 0, 255, &rec.mosaic);
    // A cycle's bounds are label indexes, so three labels give 0 to 2.
    v.push_back({25, 29, CY, F(mosaic_type), 0, 2});
    v.push_back({21, 30, MS, F(mosaic_size_gen), 0, 2, LINK_X});
    // The upper bounds of the offset map and the font face come from the fixture's lists: five
    // maps end at index 4, three fonts at index 2. Changing those counts means changing these
    // rows. The snapshot button and the screenshot choice only raise a request here, so 1 is the
    // one value accepted.
    const std::vector<wire_row> rest = {
        {17, 34, TG, F(mosaic816), 0, 1},
        // Option 4 ("16i") at (4, 1).
        {17, 35, GUI_KIND_RADIO, F(mosaic816_type), 4, 4, 36, 12},
        {33, 35, TG, F(raster), 0, 1},
        {33, 36, CY, F(raster_type), 0, 7},
        {1, 39, TG, F(offset), 0, 1},
        {1, 40, SL, F(offset_level), 0, 255},
        {1, 44, NU, F(offset_level), 0, 255},
        {5, 41, GUI_KIND_PICTURE, F(offset_map), 0, 4},
        {5, 40, LB, NONE},
        {10, 40, NU, F(offset_map), 0, 4},
        {10, 42, TG, F(offset_antialias), 0, 1},
        {10, 43, MS, F(offset_level_gen), 0, 2, LINK_X},
        {17, 39, TG, F(font), 0, 1},
        {17, 40, TG, F(font_mix), 0, 1},
        {17, 41, GUI_KIND_CYCLE_LABELFN, F(font_face), 0, 2},
        {17, 43, GUI_KIND_BUTTON, F(fader_snap), 1, 1},
        {17, 45, GUI_KIND_CHOICE, F(screenshot_take), 1, 1},
        {33, 39, TG, F(feedback), 0, 1},
        {33, 40, SL, F(feedback_level), 0, 255},
        {33, 44, NU, F(feedback_level), 0, 255},
        {37, 40, CY, F(feedback_fader), 0, 9},
        {37, 41, TG, F(feedback_level_dir), 0, 1},
        {37, 42, MS, F(feedback_level_gen), 0, 2, LINK_X},
    };
    v.insert(v.end(), rest.begin(), rest.end());
    // The first generator's block starts at column 1 and the second at column 21. This set has
    // generators 0 and 1; the later sets add 2 and 4 to the index.
    for (int32_t g = 0; g < 2; g++) {
        std::vector<wire_row> gen = gen_rows(rec, g, g ? 21 : 1);
        v.insert(v.end(), gen.begin(), gen.end());
    }
    return v;
}

std::vector<wire_row> set2_rows(pfx_record& rec)
{
    std::vector<wire_row> v = {{0, 0, GUI_KIND_CUSTOM, NONE}};
    knob_rows(v, rec, 1, 1, &rec.hue_level, 0, 383, &rec.hue);
    v.push_back({5, 2, MS, F(hue_level_gen), 0, 4, LINK_X});
    knob_rows(v, rec, 1, 6, &rec.saturation_level, 0, 127, &rec.saturation);
    v.push_back({5, 7, MS, F(saturation_level_gen), 0, 4, LINK_X});
    // Written out instead of using knob_rows, because the control at (5, 11) is a choice and not a
    // toggle. The frame count also starts at 2, not 0.
    v.push_back({1, 11, KN, F(gapper_frames), 2, 64});
    v.push_back({1, 14, NU, F(gapper_frames), 2, 64});
    // The first press on a default record has to leave exactly 1, so both bounds are 1.
    v.push_back({5, 11, GUI_KIND_CHOICE, F(gapper), 1, 1});
    v.push_back({5, 12, MS, F(gapper_frames_gen), 0, 4, LINK_X});
    v.push_back({5, 13, TG, F(gapper_xfd), 0, 1});
    knob_rows(v, rec, 1, 16, &rec.histodistort_level, 0, 320, &rec.histodistort);
    v.push_back({5, 17, MS, F(histodistort_level_gen), 0, 4, LINK_X});
    // This level is a global and not part of the record, which is why the test watches it
    // separately. The slider edits the lens level only while twirl is 0; with twirl at 1 it would
    // change pfx_twirl_level.
    v.push_back({1, 21, SL, &pfx_lens_level, 4, 0, 255});
    v.push_back({1, 25, NU, &pfx_lens_level, 4, 0, 255});
    v.push_back({5, 21, TG, F(lens_twirl), 0, 1});
    // Kept behind the lens rows: once this cycle has set twirl to 1, the slider and number above
    // would edit the other level.
    v.push_back({5, 22, GUI_KIND_CYCLE_FN, F(twirl), 0, 1});
    knob_rows(v, rec, 1, 27, &rec.luma_blur_size, 0, 255, &rec.luma_blur);
    v.push_back({5, 28, CY, F(luma_blur_type), 0, 3});
    v.push_back({5, 29, MS, F(luma_blur_size_gen), 0, 4, LINK_X});
    knob_rows(v, rec, 1, 32, &rec.emboss_blur_size, 0, 255, &rec.emboss_blur);
    v.push_back({5, 33, MS, F(emboss_blur_size_gen), 0, 4, LINK_X});
    knob_rows(v, rec, 1, 37, &rec.gausian_size, 0, 255, &rec.gausian);
    v.push_back({5, 38, CY, F(gausian_type), 0, 2});
    v.push_back({5, 39, MS, F(gausian_size_gen), 0, 4, LINK_X});
    knob_rows(v, rec, 1, 42, &rec.vertical3d_size, 0, 255, &rec.vertical3d);
    v.push_back({5, 43, CY, F(vertical3d_type), 0, 4});
    v.push_back({5, 44, MS, F(vertical3d_size_gen), 0, 4, LINK_X});
    // The number may go one step past the knob, to 1000 against 999, so the separate upper bound
    // is passed.
    knob_rows(v, rec, 17, 1, &rec.vectorize_level, 200, 999, &rec.vectorize, 1000);
    v.push_back({21, 2, CY, F(vectorize_type), 0, 1});
    v.push_back({21, 3, MS, F(vectorize_level_gen), 0, 4, LINK_X});
    knob_rows(v, rec, 17, 6, &rec.stretch_level, 0, 255, &rec.stretch);
    v.push_back({21, 7, MS, F(stretch_level_gen), 0, 4, LINK_X});
    v.push_back({21, 8, CY, F(stretch_type), 0, 3});
    knob_rows(v, rec, 17, 11, &rec.tile_size, 0, 255, &rec.tile);
    v.push_back({21, 12, MS, F(tile_size_gen), 0, 4, LINK_X});
    // Here the number reaches 320 while the knob ends at 255.
    knob_rows(v, rec, 17, 16, &rec.anaglyph_level, 0, 255, &rec.anaglyph, 320);
    v.push_back({21, 17, CY, F(anaglyph_type), 0, 1});
    v.push_back({21, 18, MS, F(anaglyph_level_gen), 0, 4, LINK_X});
    v.push_back({17, 21, TG, F(copper), 0, 1});
    v.push_back({17, 22, SL, F(copper_level), 0, 255});
    v.push_back({17, 26, NU, F(copper_level), 0, 255});
    v.push_back({21, 22, CY, F(copper_type), 0, 6});
    v.push_back({21, 23, TG, F(copper_shade), 0, 1});
    v.push_back({21, 24, MS, F(copper_level_gen), 0, 4, LINK_X});
    knob_rows(v, rec, 17, 27, &rec.pixelate_interpol_size, 0, 255, &rec.pixelate_interpol);
    v.push_back({21, 28, MS, F(pixelate_interpol_size_gen), 0, 4, LINK_X});
    knob_rows(v, rec, 17, 32, &rec.luma_pixel_size, 0, 255, &rec.luma_pixel);
    v.push_back({21, 33, CY, F(luma_pixel_type), 0, 3});
    v.push_back({21, 34, MS, F(luma_pixel_size_gen), 0, 4, LINK_X});
    // The lower bound is 16, so neither the knob nor the number may leave a smaller step.
    knob_rows(v, rec, 17, 37, &rec.countour_step, 16, 255, &rec.countour);
    v.push_back({21, 38, CY, F(countour_type), 0, 5});
    v.push_back({21, 39, MS, F(countour_step_gen), 0, 4, LINK_X});
    knob_rows(v, rec, 17, 42, &rec._3dsphere_size, 0, 255, &rec._3dsphere);
    v.push_back({21, 43, GUI_KIND_CHOICE, F(_3dsphere_type), 0, 1});
    v.push_back({21, 44, MS, F(_3dsphere_size_gen), 0, 4, LINK_X});
    // The gamma text and curve are drawn from gamma_level and take no edits, so their rows name no
    // field. The angle knob and number write whichever axis the angle control selects; they stand
    // before the control's own cycle row, since stepping it first would send their edits to a
    // field other than z.
    const std::vector<wire_row> rest = {
        {33, 1, TG, F(merge), 0, 1},
        {33, 2, SL, F(merge_level), 0, 255},
        {33, 6, NU, F(merge_level), 0, 255},
        {37, 2, CY, F(merge_fader), 0, 9},
        {37, 3, TG, F(merge_level_dir), 0, 1},
        {37, 4, MS, F(merge_level_gen), 0, 4, LINK_X},
        {33, 9, TG, F(merge_swap), 0, 1},
        {33, 11, TG, F(modulo), 0, 1},
        {33, 12, CY, F(modulo_type), 0, 2},
        {33, 15, TG, F(gamma), 0, 1},
        {33, 16, SL, F(gamma_level), 0, 255},
        {33, 20, NU, F(gamma_level), 0, 255},
        {37, 16, GUI_KIND_TEXT_FN, NONE},
        {37, 17, GUI_KIND_PICTURE, NONE},
        {37, 21, MS, F(gamma_level_gen), 0, 4, LINK_X},
        {33, 23, TG, F(_3dplane), 0, 1},
        // The angle control is 2 in a default record: z.
        {33, 24, GUI_KIND_KNOB_FN, F(_3dplane_angle_z), 0, 511},
        {33, 27, GUI_KIND_NUMBER_FN, F(_3dplane_angle_z), 0, 511},
        {37, 24, MS, F(_3dplane_angle_gen), 0, 4, LINK_X},
        {37, 25, CY, F(_3dplane_angle_control), 0, 2},
        {33, 28, SL, F(_3dplane_scale), 0, 255},
        {33, 32, NU, F(_3dplane_scale), 0, 255},
        {37, 28, GUI_KIND_XY_PAD, &rec._3dplane_pos_x, 8, -64, 64},
        {33, 36, TG, F(kaleido), 0, 1},
        {41, 36, CY, F(kaleido_type), 0, 1},
        {37, 37, MS, F(kaleido_size_gen), 0, 4, LINK_X},
        {33, 37, SL, F(kaleido_size), 32, 480},
        {33, 41, NU, F(kaleido_size), 32, 480},
        {33, 42, KN, F(kaleido_rot), -64, 64},
        {33, 45, NU, F(kaleido_rot), -64, 64},
        {37, 41, GUI_KIND_XY_PAD, &rec.kaleido_pos_x, 8, -64, 64},
    };
    v.insert(v.end(), rest.begin(), rest.end());
    for (int32_t g = 0; g < 2; g++) {
        std::vector<wire_row> gen = gen_rows(rec, 2 + g, g ? 21 : 1);
        v.insert(v.end(), gen.begin(), gen.end());
    }
    return v;
}

// Appends the six controls of one colour's shift. x must point at the x value of a pair of int32_t
// with y directly behind it: the pad row covers both as 8 bytes, and the second number is reached
// as x + 1. The group fills rows r to r + 3, so the callers' starts at 20, 25 and 30 do not
// overlap.
void split_rows(std::vector<wire_row>& v, pfx_record& rec, int32_t r, int32_t* x, uint8_t* wrap, uint8_t* gen)
{
    (void)rec;
    v.push_back({1, r, LB, NONE});
    v.push_back({2, r, GUI_KIND_XY_PAD, x, 8, -96, 96});
    v.push_back({7, r, TG, wrap, 1, 0, 1});
    v.push_back({7, r + 1, NU, x, 4, -96, 96});
    v.push_back({7, r + 2, NU, x + 1, 4, -96, 96});
    // This selector's range runs to 56, not to the 6 of the single-level selectors in this set.
    v.push_back({7, r + 3, MS, gen, 1, 0, 56, LINK_X});
}

// Serves both gradient blocks, which have the same layout twelve rows apart. The arguments are
// plain pointers, so a swapped pair of the same type would compile and show up only as a failed
// row.
void map_rows(std::vector<wire_row>& v, int32_t r, uint8_t* on, int32_t* map, uint8_t* inv, int32_t* level,
              uint8_t* fader, uint8_t* dir, uint8_t* gen)
{
    v.push_back({17, r, TG, on, 1, 0, 1});
    // The picture and the number beside it edit the same index, and 5 is the last of the fixture's
    // six maps.
    v.push_back({17, r + 1, GUI_KIND_PICTURE, map, 4, 0, 5});
    v.push_back({22, r + 1, NU, map, 4, 0, 5});
    v.push_back({22, r + 2, TG, inv, 1, 0, 1});
    // The slider starts four rows below the switch and its number eight: for r = 13 they are on
    // rows 17 and 21.
    v.push_back({17, r + 4, SL, level, 4, 0, 255});
    v.push_back({17, r + 8, NU, level, 4, 0, 255});
    v.push_back({21, r + 4, CY, fader, 1, 0, 9});
    v.push_back({21, r + 5, TG, dir, 1, 0, 1});
    v.push_back({21, r + 6, MS, gen, 1, 0, 6, LINK_X});
}

// Lays out four levels that lie one after another in the record, with f at the first, and four
// selector bytes from gens on. hi0 bounds only the first level; the others run to 255.
void four_rows(std::vector<wire_row>& v, int32_t r, uint8_t* on, int32_t* f, int32_t hi0, uint8_t* gens)
{
    // The sliders stand side by side, four columns apart, at columns 1, 5, 9 and 13.
    for (int32_t i = 0; i < 4; i++)
        v.push_back({1 + 4 * i, r, SL, f + i, 4, 0, i ? 255 : hi0});
    v.push_back({17, r, TG, on, 1, 0, 1});
    // The numbers are stacked instead, one row each below the switch. For r = 35 and i = 2 the
    // slider is at (9, 35) and the number at (17, 37).
    for (int32_t i = 0; i < 4; i++)
        v.push_back({17, r + 1 + i, NU, f + i, 4, 0, i ? 255 : hi0});
    for (int32_t i = 0; i < 4; i++)
        v.push_back({25, r + 1 + i, MS, gens + i, 1, 0, 6, LINK_X});
}

std::vector<wire_row> set3_rows(pfx_record& rec)
{
    std::vector<wire_row> v = {{0, 0, GUI_KIND_CUSTOM, NONE}};
    knob_rows(v, rec, 1, 1, &rec.median_level, 0, 127, &rec.median);
    v.push_back({5, 2, CY, F(median_type), 0, 1});
    v.push_back({5, 3, MS, F(median_level_gen), 0, 6, LINK_X});
    v.push_back({1, 6, TG, F(pixel_sort), 0, 1});
    v.push_back({1, 7, CY, F(pixel_sort_type), 0, 3});
    v.push_back({1, 11, TG, F(crt), 0, 1});
    v.push_back({1, 12, CY, F(crt_type), 0, 2});
    knob_rows(v, rec, 1, 15, &rec.rgb_split_level, 0, 127, &rec.rgb_split);
    v.push_back({5, 16, CY, F(rgb_split_level_type), 0, 2});
    v.push_back({5, 17, MS, F(rgb_split_level_gen), 0, 6, LINK_X});
    split_rows(v, rec, 20, &rec.rgb_split_rx, &rec.rgb_split_r_wrap, &rec.rgb_split_r_gen);
    split_rows(v, rec, 25, &rec.rgb_split_gx, &rec.rgb_split_g_wrap, &rec.rgb_split_g_gen);
    split_rows(v, rec, 30, &rec.rgb_split_bx, &rec.rgb_split_b_wrap, &rec.rgb_split_b_gen);
    v.push_back({12, 21, GUI_KIND_LINKS, NONE});
    // The interval starts at 1 and may reach 256, while the position three rows below runs from 0
    // to 255.
    v.push_back({17, 26, NU, F(grad_interval), 1, 256});
    v.push_back({17, 27, CY, F(grad_interval_type), 0, 4});
    v.push_back({17, 28, MS, F(grad_interval_gen), 0, 6, LINK_X});
    v.push_back({17, 29, NU, F(grad_interval_pos), 0, 255});
    v.push_back({17, 30, MS, F(grad_interval_pos_gen), 0, 6, LINK_X});
    v.push_back({29, 26, LB, NONE});
    v.push_back({35, 26, LB, NONE});
    v.push_back({29, 27, GUI_KIND_PALETTE, F(grad_low_color), 0, 255});
    v.push_back({35, 27, GUI_KIND_PALETTE, F(grad_high_color), 0, 255});
    map_rows(v, 1, &rec.grad_map, &rec.grad_map_pic, &rec.grad_map_inv, &rec.grad_map_level, &rec.grad_map_fader,
             &rec.grad_map_level_dir, &rec.grad_map_level_gen);
    map_rows(v, 13, &rec.vector_grad, &rec.vector_grad_map, &rec.vector_grad_inv, &rec.vector_grad_level,
             &rec.vector_grad_fader, &rec.vector_grad_dir, &rec.vector_grad_gen);
    v.push_back({17, 33, TG, F(sharpen), 0, 1});
    // The two calls differ in the first level's bound, 128 here and 255 for the key. Each selector
    // array is passed by name and so arrives as a pointer to its first byte.
    four_rows(v, 35, &rec.corrections, &rec.corrections_con, 128, rec.corrections_gen);
    four_rows(v, 41, &rec.key_on, &rec.key_low, 255, rec.key_gen);
    // The overlay picture ends at 6, the last of the fixture's seven. The block_swap_rand number
    // goes to 512 although its slider stops at 255. The adjust button comes last because it needs
    // the size the knob and number rows leave: one that already divides the sides, or is 16 or
    // less, would stay as it is and the row would see no change.
    const std::vector<wire_row> rest = {
        {33, 1, TG, F(overlay), 0, 1},
        {33, 2, GUI_KIND_PICTURE, F(overlay_pic), 0, 6},
        {38, 2, NU, F(overlay_pic), 0, 6},
        {38, 3, NU, F(overlay_pic_len), 0, 999},
        {38, 4, MS, F(overlay_pic_len_gen), 0, 6, LINK_X},
        {33, 6, SL, F(overlay_level), 0, 255},
        {33, 10, NU, F(overlay_level), 0, 255},
        {37, 6, CY, F(overlay_fader), 0, 10},
        {37, 7, TG, F(overlay_level_dir), 0, 1},
        {37, 8, MS, F(overlay_level_gen), 0, 6, LINK_X},
        {33, 11, GUI_KIND_XY_PAD, &rec.overlay_pos_x, 8, -960, 960},
        {38, 12, GUI_KIND_NUMBER_FMT, F(overlay_pos_x), -960, 960},
        {38, 13, GUI_KIND_NUMBER_FMT, F(overlay_pos_y), -960, 960},
        {38, 14, MS, F(overlay_pos_gen), 0, 56, LINK_X},
        {33, 18, TG, F(push_rgb), 0, 1},
        {33, 19, LB, NONE},
        {33, 20, TG, F(push_rgb_r), 0, 1},
        {38, 20, CY, &rec.push_rgb_src[0], 1, 0, 6},
        {33, 21, TG, F(push_rgb_g), 0, 1},
        {38, 21, CY, &rec.push_rgb_src[1], 1, 0, 6},
        {33, 22, TG, F(push_rgb_b), 0, 1},
        {38, 22, CY, &rec.push_rgb_src[2], 1, 0, 6},
        {33, 33, TG, F(block_swap), 0, 1},
        {33, 34, SL, F(block_swap_rand), 0, 255},
        {33, 38, NU, F(block_swap_rand), 0, 512},
        {37, 34, CY, F(block_swap_rand_type), 0, 2},
        {37, 35, MS, F(block_swap_rand_gen), 0, 6, LINK_X},
        {37, 36, NU, F(block_swap_rand_seed), 0, 256},
        {33, 40, KN, F(block_swap_size), 16, 512},
        {33, 43, NU, F(block_swap_size), 16, 512},
        {37, 40, CY, F(block_swap_type), 0, 2},
        {37, 41, MS, F(block_swap_size_gen), 0, 6, LINK_X},
        // The knob left a size that divides neither side: block adjust lowers it.
        {37, 42, GUI_KIND_BUTTON, F(block_swap_size), 16, 512},
    };
    v.insert(v.end(), rest.begin(), rest.end());
    // Generators 4 and 5, shown in the panel with the numbers 5 and 6.
    for (int32_t g = 0; g < 2; g++) {
        std::vector<wire_row> gen = gen_rows(rec, 4 + g, g ? 21 : 1);
        v.insert(v.end(), gen.begin(), gen.end());
    }
    return v;
}

TEST_F(PfxSets, EveryControlOfEachSetEditsItsOwnField)
{
    // The tables are kept as functions and called inside the loop, because each has to be built on
    // the record of the channel being tested.
    std::vector<wire_row> (*tables[3])(pfx_record&) = {set1_rows, set2_rows, set3_rows};
    for (int32_t s = 0; s < 3; s++) {
        SCOPED_TRACE("set " + std::to_string(s + 1));
        // Each set on a fresh record of its own channel.
        pfx_gui_channel = s;
        // The channel is chosen before this call, since show loads the record of pfx_gui_channel
        // into the working record.
        gui_window* p = show(s);
        // The three regions are the channel's record and the two levels kept outside it. The lens
        // rows point into the second region, every other field row into the first.
        expect_wiring(*this, p, kOx, kOy, tables[s](records[s]),
                      {{&records[s], sizeof(pfx_record)}, {&pfx_lens_level, 4}, {&pfx_twirl_level, 4}}, false);
        // The panel is taken down before the next round, because show reuses one window item and
        // overwrites the pointer to the window on display.
        hide_shown();
    }
}

}   // namespace
