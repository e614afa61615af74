/*
 * Saves channel records as text lines, reads such lines back and compares the results, with the
 * PfxLines helpers passing both commands to pfx_proc. The carried table gives names, members and
 * ranges to the random round trip and to the reader cases, so both work from one list of fields.
 * The lens and twirl levels are globals outside the record and are set and compared apart from it.
 * The look-up of line keys is tested by itself, without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>

#include "../log_capture.h"
#include "mixer/gen.h"
#include "pfx_lines_fixture.h"
#include "posteffects/engine/pfx_line_keys.h"

namespace {

// Every field the lines carry, with the range the reader keeps it in (hi
// codes: -1 W - 1, -2 H - 1, -3 H, -4 fonts - 1, -5 pairs - 1, -6 maps - 1,
// -7 pictures - 1; lo -9 a link).
struct carried_field {
    // The macros take the name from the member's own spelling, so field_of can find a row by the
    // text in a read case.
    const char* name;
    // One of b and i is set and the other is null. The loops test b first and use i otherwise, so
    // a row with both null would go through a null member pointer.
    uint8_t pfx_record::*b;
    int32_t pfx_record::*i;
    // The codes stand for limits known at run time, from the frame size or what is loaded. A real
    // upper limit from -7 to -1 cannot be given here, since resolve_hi would take it for a code.
    int32_t lo, hi;
};

#define B(f, l, h) {#f, &pfx_record::f, nullptr, l, h}
#define I(f, l, h) {#f, nullptr, &pfx_record::f, l, h}
#define SW(f) B(f, 0, 1)
// The 0 is a filler: pick returns on lo -9 before it uses hi.
#define LK(f) B(f, -9, 0)

// The order of the rows is free, as they are walked in full or searched by name. A field that the
// lines carry but that has neither a row here nor its own handling in the round trip keeps its
// default in the expected record and random bytes in the saved one, and the final byte compare is
// then bound to fail sooner or later.
const carried_field carried[] = {
    SW(allfx_on), SW(plusfx_on), SW(nega), SW(strobo), I(strobo_delay, 0, 255), SW(strobo_xfd),
    SW(flip_hor), SW(flip_ver), SW(mirror_hor), SW(mirror_ver), SW(mirror_hor_cross), SW(mirror_ver_cross),
    SW(zoom), I(zoom_size, 0, 640), SW(zoom_aa), LK(zoom_size_gen), SW(zoom2x), SW(zoom2x_mouse),
    I(zoom2x_pos_x, 0, -1), I(zoom2x_pos_y, 0, -2), SW(mosaic), B(mosaic_type, 0, 2), I(mosaic_size, 0, 255),
    LK(mosaic_size_gen), SW(mosaic816), B(mosaic816_type, 0, 5), SW(vectorize), I(vectorize_level, 200, 1000),
    LK(vectorize_level_gen), B(vectorize_type, 0, 1), SW(blur), I(blur_size, 1, 6), I(pos_x, 0, -1),
    I(pos_y, 0, -2), LK(pos_gen), I(shift_x, -64, 64), I(shift_y, -64, 64), I(shift_delay, 0, 255), SW(gray),
    SW(trashhold), B(trashhold_mix, 0, 1), I(trashhold_level, 0, 255), LK(trashhold_level_gen), SW(posterize),
    I(posterize_level, 0, 255), LK(posterize_level_gen), SW(dither), B(dither_type, 0, 4), I(dither_level, 0, 127),
    LK(dither_level_gen), SW(lens_twirl), SW(font), B(font_face, 0, -4), B(font_mix, 0, 1), SW(hue),
    I(hue_level, 0, 383), LK(hue_level_gen), I(red_level, 0, 255), LK(red_level_gen), I(green_level, 0, 255),
    LK(green_level_gen), I(blue_level, 0, 255), LK(blue_level_gen), SW(vertical3d), B(vertical3d_type, 0, 4),
    I(vertical3d_size, 0, 255), LK(vertical3d_size_gen), SW(_3dsphere), B(_3dsphere_type, 0, 1),
    I(_3dsphere_size, 0, 255), LK(_3dsphere_size_gen), SW(emboss), B(emboss_type, 0, 2), I(emboss_level, 0, 127),
    I(emboss_x, -32, 32), I(emboss_y, -32, 32), SW(difference), B(difference_type, 0, 2), SW(luma_pixel),
    B(luma_pixel_type, 0, 3), I(luma_pixel_size, 0, 255), LK(luma_pixel_size_gen), SW(luma_blur),
    B(luma_blur_type, 0, 3), I(luma_blur_size, 0, 255), LK(luma_blur_size_gen), SW(emboss_blur),
    I(emboss_blur_size, 0, 255), LK(emboss_blur_size_gen), SW(pixelate_interpol), I(pixelate_interpol_size, 0, 255),
    LK(pixelate_interpol_size_gen), SW(offset), SW(offset_antialias), I(offset_map, 0, -5), I(offset_level, 0, 255),
    LK(offset_level_gen), SW(gausian), I(gausian_size, 0, 255), B(gausian_type, 0, 2), LK(gausian_size_gen),
    SW(modulo), B(modulo_type, 0, 2), SW(countour), B(countour_type, 0, 5), I(countour_step, 16, 255),
    LK(countour_step_gen), SW(feedback), B(feedback_fader, 0, 9), I(feedback_level, 0, 255),
    B(feedback_level_dir, 0, 1), LK(feedback_level_gen), SW(merge), B(merge_fader, 0, 9), I(merge_level, 0, 255),
    B(merge_level_dir, 0, 1), LK(merge_level_gen), SW(merge_swap), SW(gamma), I(gamma_level, 0, 255),
    LK(gamma_level_gen), SW(gapper), I(gapper_frames, 2, 64), SW(gapper_xfd), SW(saturation),
    I(saturation_level, 0, 127), LK(saturation_level_gen), SW(_3dplane), I(_3dplane_angle_x, 0, 511),
    I(_3dplane_angle_y, 0, 511), I(_3dplane_angle_z, 0, 511), LK(_3dplane_angle_gen),
    B(_3dplane_angle_control, 0, 2), I(_3dplane_scale, 0, 255), I(_3dplane_pos_x, -64, 64),
    I(_3dplane_pos_y, -64, 64), SW(raster), B(raster_type, 0, 7), SW(stretch), B(stretch_type, 0, 3),
    I(stretch_level, 0, 255), LK(stretch_level_gen), SW(tile), I(tile_size, 0, 255), LK(tile_size_gen), SW(copper),
    B(copper_type, 0, 6), I(copper_level, 0, 255), LK(copper_level_gen), SW(copper_shade), SW(kaleido),
    B(kaleido_type, 0, 1), I(kaleido_size, 32, -3), LK(kaleido_size_gen), I(kaleido_rot, -64, 64),
    I(kaleido_pos_x, -64, 64), I(kaleido_pos_y, -64, 64), SW(histodistort), I(histodistort_level, 0, 320),
    LK(histodistort_level_gen), SW(anaglyph), I(anaglyph_level, 0, 320), LK(anaglyph_level_gen),
    B(anaglyph_type, 0, 1), SW(median), B(median_type, 0, 1), I(median_level, 0, 127), LK(median_level_gen),
    SW(crt), B(crt_type, 0, 2), SW(sharpen), SW(pixel_sort), B(pixel_sort_type, 0, 3), SW(rgb_split),
    I(rgb_split_level, 0, 127), B(rgb_split_level_type, 0, 2), LK(rgb_split_level_gen),
    I(rgb_split_rx, -9999, 9999), I(rgb_split_ry, -9999, 9999), LK(rgb_split_r_gen), B(rgb_split_r_wrap, 0, 1),
    I(rgb_split_gx, -9999, 9999), I(rgb_split_gy, -9999, 9999), LK(rgb_split_g_gen), B(rgb_split_g_wrap, 0, 1),
    I(rgb_split_bx, -9999, 9999), I(rgb_split_by, -9999, 9999), LK(rgb_split_b_gen), B(rgb_split_b_wrap, 0, 1),
    SW(grad_map), I(grad_map_pic, 0, -6), B(grad_map_inv, 0, 1), I(grad_map_level, 0, 255),
    B(grad_map_level_dir, 0, 1), LK(grad_map_level_gen), B(grad_map_fader, 0, 9), I(grad_interval, 1, 256),
    I(grad_interval_pos, 0, 255), B(grad_interval_type, 0, 4), LK(grad_interval_gen), LK(grad_interval_pos_gen),
    SW(overlay), I(overlay_pic, 0, -7), B(overlay_fader, 0, 10), I(overlay_level, 0, 255),
    B(overlay_level_dir, 0, 1), LK(overlay_level_gen), I(overlay_pic_len, 0, 999), LK(overlay_pic_len_gen),
    I(overlay_pos_x, -9999, 9999), I(overlay_pos_y, -9999, 9999), LK(overlay_pos_gen), SW(block_swap),
    I(block_swap_size, 16, 512), LK(block_swap_size_gen), B(block_swap_type, 0, 2), I(block_swap_rand, 0, 512),
    LK(block_swap_rand_gen), B(block_swap_rand_type, 0, 2), I(block_swap_rand_seed, 0, 256), SW(gpf_on),
    SW(gpf_fill), B(gpf_shader, 0, 4), I(gpf_alfa, 0, 255), I(gpf_pixel_start_dist, 0, 255),
    I(gpf_pixel_dist, 0, 255), I(gpf_pixel_similiar, 1, 128), I(gpf_angle_start, 0, 359),
    I(gpf_angle_start_rand, 0, 359), I(gpf_arc_length, 0, 359), I(gpf_dist_fade, 0, 100), I(gpf_steps, 0, 5000),
    I(gpf_walk_steps, 0, 500),
};

// Looks the limits up at each call, so it gives what the fixture has set by then: with four offset
// pairs -5 becomes 3, with three fonts -4 becomes 2.
int32_t resolve_hi(int32_t hi)
{
    switch (hi) {
    case -1: return frame_width - 1;
    case -2: return frame_height - 1;
    case -3: return frame_height;
    case -4: return pfx_font_count - 1;
    case -5: return pfx_offset_count - 1;
    case -6: return fader_map_count - 1;
    case -7: return pfx_picture_count - 1;
    default: return hi;
    }
}

int32_t pick(std::mt19937& rng, int32_t lo, int32_t hi)
{
    // Links come from a list and not a range because the reader does not keep every number: a 9,
    // for one, is read as 6. The -9999 limits do not clash with the mark, which is matched
    // exactly.
    if (lo == -9) {
        static const int32_t links[] = {0, 1, 2, 3, 4, 5, 6, 12, 34, 56};
        return links[rng() % 10];
    }
    // Both ends are included: -64 to 64 gives 129 values. hi must not be below lo; an empty set,
    // with hi at -1 and lo at 0, would make the divisor 0.
    return lo + (int32_t)(rng() % (uint32_t)(hi - lo + 1));
}

// Random records written and read back: every carried field comes back,
// everything else ends at its default, whatever the record held before.
TEST_F(PfxLines, SavedRecordsReadBackLineByLine)
{
    // A fixed seed, so a round number in a failure message leads to the same record on the next
    // run.
    std::mt19937 rng(30);
    const pfx_record base = defaults(0);
    for (int round = 0; round < 60; round++) {
        pfx_record r, want = base, got;
        // Both records start as noise. In r it shows whether a field that is not carried leaks
        // into the lines, in got whether reading resets what was there before; want starts from
        // the defaults instead.
        for (size_t k = 0; k < sizeof r; k++)
            ((uint8_t*)&r)[k] = (uint8_t)rng();
        for (size_t k = 0; k < sizeof got; k++)
            ((uint8_t*)&got)[k] = (uint8_t)rng();
        for (const carried_field& f : carried) {
            int32_t v = pick(rng, f.lo, resolve_hi(f.hi));
            if (f.b)
                r.*f.b = want.*f.b = (uint8_t)v;
            else
                r.*f.i = want.*f.i = v;
        }
        for (int c = 0; c < 3; c++) {
            r.high_color[c] = want.high_color[c] = pick(rng, 0, 255);
            r.low_color[c] = want.low_color[c] = pick(rng, 0, 255);
            r.grad_high_color[c] = want.grad_high_color[c] = pick(rng, 0, 255);
            r.grad_low_color[c] = want.grad_low_color[c] = pick(rng, 0, 255);
        }
        for (int g = 0; g < PFX_GEN_COUNT; g++) {
            // The on field is left out on purpose: it stays noise in r and default in want, so the
            // byte compare would show it being carried.
            gen_state& s = r.gens[g];
            gen_state& w = want.gens[g];
            w.wave = s.wave = pick(rng, 0, 7);
            w.rand = s.rand = pick(rng, 0, 127);
            w.sin = s.sin = pick(rng, 0, 127);
            w.freq = s.freq = pick(rng, 0, 128);
            w.off = s.off = pick(rng, 0, 127);
            w.len = s.len = pick(rng, 0, 127);
            w.hold = s.hold = pick(rng, 0, 127);
            w.inv = s.inv = (uint8_t)pick(rng, 0, 1);
            w.neg = s.neg = (uint8_t)pick(rng, 0, 1);
        }
        for (int i = 0; i < PFX_EFFECTS; i++)
            r.label[i] = want.label[i] = {pick(rng, 0, 360), pick(rng, 0, 360)};
        // Carried only with their switch, or following another field.
        if (r.plusfx_on)
            want.plusfx_pos = r.plusfx_pos = (uint8_t)pick(rng, 0, 3);
        // The noise in twirl has to become 0 or 1 before it chooses a level below. With lens_twirl
        // off neither effect is written, so the record read back has twirl 0 whatever r holds.
        r.twirl = (uint8_t)pick(rng, 0, 1);
        want.twirl = r.lens_twirl ? r.twirl : 0;
        // These three follow from other lines: reading the strobo or zoom2x switch sets its
        // companion, and the frame count also sets the current count. The noise that r holds in
        // them must not matter.
        want.strobo_fade_up = r.strobo;
        want.zoom2x_dir = r.zoom2x;
        want.gapper_frames_cur = r.gapper_frames;
        const int32_t level = pick(rng, 0, 255);
        (r.twirl ? pfx_twirl_level : pfx_lens_level) = level;

        std::vector<std::string> lines = save(&r);
        ASSERT_EQ(lines.front(), "init");
        // Has to come after save, which takes the level from these globals. Levels are 0 to 255,
        // so -1 marks one that no line has set, and a sum of -2 below means that both were left
        // alone.
        pfx_lens_level = pfx_twirl_level = -1;
        read(&got, lines);
        // Compared one by one first, so that a failure names the field; the memcmp afterwards
        // covers colors, generators, labels and the fields that are not carried.
        for (const carried_field& f : carried) {
            if (f.b)
                ASSERT_EQ(got.*f.b, want.*f.b) << f.name << " round " << round;
            else
                ASSERT_EQ(got.*f.i, want.*f.i) << f.name << " round " << round;
        }
        ASSERT_EQ(memcmp(&got, &want, sizeof got), 0) << "round " << round;
        if (r.lens_twirl)
            ASSERT_EQ(r.twirl ? pfx_twirl_level : pfx_lens_level, level);
        else
            ASSERT_EQ(pfx_lens_level + pfx_twirl_level, -2) << "levels written only with lens or twirl on";
    }
}

TEST_F(PfxLines, WriterOrderAndForms)
{
    pfx_record r = defaults(1);
    r.allfx_on = 0;
    // The three colors take the three forms of the writer: 127 has a step name, 100 has none and
    // is written as a level, and 0 is written as off.
    r.red_level = 127;
    r.green_level = 100;
    r.blue_level = 0;
    r.mosaic_size_gen = 3;
    r.feedback_fader = 1;
    r.vectorize = 1;
    r.plusfx_on = 1;
    r.plusfx_pos = 2;
    r.grad_map_pic = 1;
    r.overlay_pic = 1;
    std::vector<std::string> l = save(&r, 1);
    // Both lambdas hold l by reference, so after the second save they search the new lines. at
    // gives l.size() for a line that is not there.
    auto has = [&](const char* line) { return std::find(l.begin(), l.end(), line) != l.end(); };
    auto at = [&](const char* line) { return std::find(l.begin(), l.end(), line) - l.begin(); };
    // The position matters: reading init resets the record, so anywhere later it would undo the
    // lines before it.
    EXPECT_EQ(l[0], "init");
    EXPECT_EQ(l[1], "allfx_off");
    EXPECT_EQ(l[2], "plusfx_on");
    EXPECT_EQ(l[3], "plusfx_pos,2");
    EXPECT_TRUE(has("red_50%")) << "127 is a step";
    EXPECT_FALSE(has("red_level,127"));
    EXPECT_TRUE(has("green_level,100"));
    EXPECT_TRUE(has("blue_off"));
    EXPECT_TRUE(has("zoom,1"));
    EXPECT_TRUE(has("mosaic,1"));
    EXPECT_TRUE(has("zoom_aa,off"));
    EXPECT_TRUE(has("mosaic_type,sqr"));
    EXPECT_TRUE(has("mosaic_size_gen,3"));
    EXPECT_FALSE(has("zoom_size_gen,0")) << "links are written when set";
    EXPECT_TRUE(has("pos_gen,12")) << "but this one always";
    EXPECT_TRUE(has("overlay_level_gen,off")) << "no link, which a 0 would not say";
    EXPECT_TRUE(has("vectorize"));
    EXPECT_FALSE(has("nega"));
    EXPECT_TRUE(has("vectorize_type,flat_luma"));
    EXPECT_TRUE(has("feedback_fader,lumakey"));
    EXPECT_TRUE(has("feedback_level_dir,up"));
    EXPECT_TRUE(has("high_color,255,255,255"));
    EXPECT_TRUE(has("crt_type,0"));
    EXPECT_TRUE(has("copper_shade,off"));
    EXPECT_TRUE(has("gpf_on,0"));
    EXPECT_TRUE(has("gpf_arc_length,360"));
    EXPECT_TRUE(has("grad_map_pic,blue.tga"));
    EXPECT_TRUE(has("overlay_pic,grid.tga"));
    EXPECT_FALSE(has("lens")) << "lens and twirl only while on";
    EXPECT_FALSE(has("lens_level,64"));
    // A switch line may set a level as well, as "posterize,1" does with 64, so the line with the
    // exact value has to come after it to last.
    EXPECT_LT(at("zoom,1"), at("zoom_size,0"));
    EXPECT_LT(at("posterize_level,64"), at("dither_type,0"));
    // Nine lines for each generator, one for each row.
    ASSERT_GE(l.size(), (size_t)(54 + 60));
    // Counted from the end: 6 generators * 9 lines + 60 pipeline lines = 114, so this is the first
    // generator line. The last field line is at 115 from the end and the last generator line at
    // 61.
    EXPECT_EQ(l[l.size() - 114], "gen,1,wave,0");
    EXPECT_EQ(l[l.size() - 113], "gen,1,rand,0");
    EXPECT_EQ(l[l.size() - 110], "gen,1,off,0");
    EXPECT_EQ(l[l.size() - 109], "gen,1,len,127");
    EXPECT_EQ(l[l.size() - 106], "gen,1,hold,0");
    EXPECT_EQ(l[l.size() - 61], "gen,6,hold,0");
    EXPECT_EQ(l[l.size() - 60], "pipeline,rotate_90,0,0");
    EXPECT_EQ(l.back(), "pipeline,hologram,0,0");
    EXPECT_EQ(l[l.size() - 115], "gpf_walk_steps,50");

    // Twirl on: the twirl lines with the shared level, no lens lines.
    r.lens_twirl = 1;
    r.twirl = 1;
    // The level is set in the global and not in r; the fixture puts the old value back.
    pfx_twirl_level = 99;
    l = save(&r, 1);
    EXPECT_TRUE(has("twirl"));
    EXPECT_TRUE(has("twirl_level,99"));
    EXPECT_FALSE(has("lens"));
}

// Names that the reader could not find again are written as numbers.
TEST_F(PfxLines, PictureAndMapNamesOnlyWhenTheyReadBack)
{
    // The reader lower-cases a name before it searches and splits a line at commas, so neither of
    // these two names would survive the way back, while an index does.
    pfx_record r = defaults(0);
    r.grad_map_pic = 2;   // "Mixed.tga": upper case
    r.overlay_pic = 3;    // "a,b.tga": a comma
    std::vector<std::string> l = save(&r);
    EXPECT_NE(std::find(l.begin(), l.end(), "grad_map_pic,2"), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), "overlay_pic,3"), l.end());
    // There is no name to write for an index past the end, and the writer puts it down as it is.
    // Bringing it into range is left to the reader.
    r.grad_map_pic = 9;   // no such map
    r.overlay_pic = 600;  // past the list
    l = save(&r);
    EXPECT_NE(std::find(l.begin(), l.end(), "grad_map_pic,9"), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), "overlay_pic,600"), l.end());
    pfx_record back = after("grad_map_pic,9");
    EXPECT_EQ(back.grad_map_pic, 2) << "numbers are clamped to the maps";
    // Four pictures are cached, so 600 ends at the last index, 3, and a negative number at 0.
    EXPECT_EQ(after("overlay_pic,600").overlay_pic, 3);
    EXPECT_EQ(after("overlay_pic,-4").overlay_pic, 0);
}

// A case looks at one field, so a line that changes several has several rows, such as
// "feedback,100,add" for its level and its fader.
struct read_case {
    const char* line;
    const char* field;
    int32_t want;
};

int32_t field_of(const pfx_record& r, const char* name)
{
    for (const carried_field& f : carried)
        if (strcmp(f.name, name) == 0)
            return f.b ? r.*f.b : r.*f.i;
    // These have no row in carried, because they follow from another line or are written under a
    // condition; zoom_built_size is a mark that a new zoom_size resets to -1.
    if (strcmp(name, "strobo_fade_up") == 0)
        return r.strobo_fade_up;
    if (strcmp(name, "zoom2x_dir") == 0)
        return r.zoom2x_dir;
    if (strcmp(name, "plusfx_pos") == 0)
        return r.plusfx_pos;
    if (strcmp(name, "twirl") == 0)
        return r.twirl;
    if (strcmp(name, "gapper_frames_cur") == 0)
        return r.gapper_frames_cur;
    if (strcmp(name, "zoom_built_size") == 0)
        return r.zoom_built_size;
    // Fails the test but goes on. Without it a misspelt field name would pass in the cases that
    // expect 0.
    ADD_FAILURE() << "no field " << name;
    return 0;
}

// One line over the defaults.
TEST_F(PfxLines, ReaderCases)
{
    // An empty value is not the same as on: "posterize" alone reads level 0, "posterize,on" and
    // "posterize,1" give 64, and 300 is cut to 255. Bad text depends on the key: "nega,xyz" is
    // off, "gray,xyz" on. For a link, off is 0 but the number 0 becomes 1, which is why the writer
    // never uses 0 for no link. Keys ignore case and blanks around them, as "Pos_X , -5" shows.
    const read_case cases[] = {
        {"mosaic", "mosaic", 1},
        {"mosaic,40", "mosaic_size", 40},
        {"mosaic,off", "mosaic", 0},
        {"posterize", "posterize", 1},
        {"posterize", "posterize_level", 0},
        {"posterize,on", "posterize_level", 64},
        {"posterize,1", "posterize_level", 64},
        {"posterize,300", "posterize_level", 255},
        {"nega", "nega", 1},
        {"nega,xyz", "nega", 0},
        {"nega,on", "nega", 1},
        {"gray,xyz", "gray", 1},
        {"zoom_aa,xyz", "zoom_aa", 1},
        {"feedback,on,lumakey", "feedback", 1},
        {"feedback,on,lumakey", "feedback_fader", 0},
        {"feedback,,lumakey", "feedback", 1},
        {"feedback,,lumakey", "feedback_fader", 1},
        {"feedback,100,add", "feedback_level", 100},
        {"feedback,100,add", "feedback_fader", 4},
        {"feedback,0,add", "feedback", 0},
        {"feedback,0,add", "feedback_fader", 0},
        {"mosaic_type,2", "mosaic_type", 2},
        {"mosaic_type,ver", "mosaic_type", 2},
        {"mosaic_type,5", "mosaic_type", 0},
        {"mosaic_type,xyz", "mosaic_type", 0},
        {"mosaic_type,", "mosaic_type", 0},
        {"mosaic816_type,16", "mosaic816_type", 3},
        {"mosaic816_type,8", "mosaic816_type", 0},
        {"mosaic816_type,4", "mosaic816_type", 4},
        {"mosaic816,16_smooth", "mosaic816_type", 5},
        {"mosaic816,16_smooth", "mosaic816", 1},
        {"vectorize_type,1", "vectorize_type", 1},
        {"vectorize_type,0", "vectorize_type", 1},
        {"vectorize_type,wire_luma", "vectorize_type", 0},
        {"vectorize,50", "vectorize_level", 200},
        {"emboss,light", "emboss_type", 1},
        {"emboss,2", "emboss_type", 0},
        {"emboss,2", "emboss", 1},
        {"difference,shadow", "difference_type", 2},
        {"zoom_size_gen,0", "zoom_size_gen", 1},
        {"zoom_size_gen,off", "zoom_size_gen", 0},
        {"zoom_size_gen,34", "zoom_size_gen", 34},
        {"zoom_size_gen,9", "zoom_size_gen", 6},
        {"zoom_size,9999", "zoom_size", 640},
        {"zoom_size,20", "zoom_built_size", -1},
        {"Pos_X , -5", "pos_x", 0},
        {"pos_x,500", "pos_x", 63},
        {"pos_y,500", "pos_y", 47},
        {"strobo", "strobo_fade_up", 1},
        {"strobo_nega", "strobo", 1},
        {"zoom2x", "zoom2x_dir", 1},
        {"zoom2x,off", "zoom2x_dir", 0},
        {"trashhold,,rgb", "trashhold_mix", 1},
        {"trashhold,,2", "trashhold_mix", 0},
        {"dither,200,9", "dither_level", 127},
        {"dither,200,9", "dither_type", 4},
        {"dither,on,3", "dither_type", 0},
        {"font,9", "font_face", 2},
        {"font,2,rgb", "font_mix", 1},
        {"font,1,rgb", "font_mix", 0},
        {"font_face,-3", "font_face", 0},
        {"offset_map,77", "offset_map", 3},
        {"modulo,5", "modulo_type", 2},
        {"raster,5", "raster_type", 5},
        {"countour,3", "countour_step", 16},
        {"kaleido,400", "kaleido_size", 48},
        {"kaleido_size,0", "kaleido_size", 32},
        {"block_swap,600", "block_swap_rand", 512},
        {"gapper,20", "gapper_frames", 20},
        {"gapper,20", "gapper_frames_cur", 20},
        {"gapper_frames,1", "gapper_frames_cur", 2},
        {"gapper,xyz", "gapper_frames", 2},
        {"copper_shade,yes", "copper_shade", 0},
        {"copper_shade,1", "copper_shade", 1},
        {"gpf_on,2", "gpf_on", 0},
        {"gpf_fill,on", "gpf_fill", 1},
        {"strobo_xfd,5", "strobo_xfd", 1},
        {"offset_antialias,off", "offset_antialias", 0},
        {"crt_type,2", "crt_type", 2},
        {"crt_type,v2", "crt_type", 1},
        {"median,5,ver", "median_type", 1},
        {"median", "median_level", 0},
        {"red_25%", "red_level", 63},
        {"green_75%", "green_level", 191},
        {"blue_off", "blue_level", 0},
        {"rgb_level,77,1,2", "blue_level", 77},
        {"rgb_level,77,1,2", "red_level", 77},
        {"allfx_off", "allfx_on", 0},
        {"plusfx_on", "plusfx_on", 1},
        {"plusfx_pos,9", "plusfx_pos", 3},
        {"lens", "lens_twirl", 1},
        {"twirl,on", "twirl", 1},
        {"twirl,off", "lens_twirl", 0},
        {"grad_map_pic,blue.tga", "grad_map_pic", 1},
        {"grad_map_pic,-5", "grad_map_pic", 0},
        {"overlay_pic,grid.tga", "overlay_pic", 1},
        {"overlay_pic,2", "overlay_pic", 2},
        {"unknown_key,5", "nega", 0},
        {"zoom_sizeextra,5", "zoom_size", 0},
    };
    // after starts from fresh defaults for each case, so the rows do not affect one another. The
    // last two rows expect defaults: an unknown key is skipped, and a key that merely begins with
    // a known one does not match it.
    for (const read_case& c : cases)
        EXPECT_EQ(field_of(after(c.line), c.field), c.want) << c.line << " -> " << c.field;
}

TEST_F(PfxLines, LensTwirlAndTheirSharedLevels)
{
    pfx_record r = defaults(2);
    // One line does three things: it turns the shared switch on, picks twirl and writes the global
    // twirl level.
    read(&r, "twirl,100", 2);
    EXPECT_EQ(r.lens_twirl, 1);
    EXPECT_EQ(r.twirl, 1);
    EXPECT_EQ(pfx_twirl_level, 100);
    read(&r, "lens", 2);
    EXPECT_EQ(r.twirl, 0);
    EXPECT_EQ(pfx_lens_level, 0) << "an empty level reads 0";
    read(&r, "lens_level,300", 2);
    EXPECT_EQ(pfx_lens_level, 255);
    // Off touches the switch alone. The lens level stays at the 255 that 300 was cut to, and the
    // twirl level still has its 100 from the first line.
    read(&r, "lens,off", 2);
    EXPECT_EQ(r.lens_twirl, 0);
    EXPECT_EQ(pfx_lens_level, 255);
    EXPECT_EQ(pfx_twirl_level, 100);
}

TEST_F(PfxLines, GeneratorAndPipelineLines)
{
    pfx_record r = defaults(0);
    // Generators are numbered 1 to 6 in the lines. The numbers 7, 0 and x and the unknown row
    // phase are dropped, not moved to a near valid one, so generator 1 has to stay as it was.
    const gen_state g1 = r.gens[0];
    read(&r, "gen,7,freq,50");
    read(&r, "gen,0,freq,50");
    read(&r, "gen,x,freq,50");
    read(&r, "gen,1,phase,50");
    EXPECT_EQ(memcmp(&r.gens[0], &g1, sizeof g1), 0);
    // Number 6 is gens[5]. Here the values are out of range, not the number, and they are clamped:
    // 500 to 128, -1 to 0 and 9 to 1.
    read(&r, "gen,6,freq,500");
    read(&r, "gen,6,wave,-1");
    read(&r, "gen,6,neg,9");
    read(&r, "gen,6,on,1");
    EXPECT_EQ(r.gens[5].freq, 128);
    EXPECT_EQ(r.gens[5].wave, 0);
    EXPECT_EQ(r.gens[5].neg, 1);
    EXPECT_EQ(r.gens[5].on, 0) << "the on switch is not carried";

    // The name chooses the label, 15 for blur, and both coordinates are held within 0 to 360. The
    // next name is matched in capitals, so case does not count.
    read(&r, "pipeline,blur,20,500");
    EXPECT_EQ(r.label[15].x, 20);
    EXPECT_EQ(r.label[15].y, 360);
    read(&r, "pipeline,MOSAIC_8/16,-4,7");
    EXPECT_EQ(r.label[13].x, 0);
    EXPECT_EQ(r.label[13].y, 7);
    // Taken after the valid lines, so the compare covers their labels too and not just the
    // defaults.
    pfx_record before = r;
    read(&r, "pipeline,nothing,1,1");
    EXPECT_EQ(memcmp(&r, &before, sizeof r), 0);
}

TEST_F(PfxLines, UnknownNamesLogAndKeepTheField)
{
    pfx_record r = defaults(0);
    // Set to 1 and 2, so that a reader falling back to 0 on an unknown name would be noticed.
    r.grad_map_pic = 1;
    r.overlay_pic = 2;
    // Has to exist before the first read, or the messages of that read would be missed.
    LogCapture log;
    read(&r, "grad_map_pic,green.tga");
    read(&r, "grad_map_pic,Mixed.tga");
    read(&r, "overlay_pic,nothing.tga");
    // The same missing picture is read before and after the overlay is switched on, and the two
    // reads give one message between them: five reads, four lines.
    r.overlay = 1;
    read(&r, "overlay_pic,nothing.tga");
    read(&r, "overlay_pic,upper.tga");
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(r.grad_map_pic, 1);
    EXPECT_EQ(r.overlay_pic, 2);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Posteffects grad map: offset map image green.tga not found");
    EXPECT_EQ(lines[1], "Posteffects grad map: offset map image mixed.tga not found");
    EXPECT_EQ(lines[2], "Posteffects overlay map: image nothing.tga not found");
    EXPECT_EQ(lines[3], "Posteffects overlay map: image upper.tga not found");
}

// "init" and "reset" give the record command 1's defaults and clear the
// channel's offset map, feedback and merge frames.
TEST_F(PfxLines, InitResetsTheRecordAndTheChannelsFrames)
{
    for (const char* key : {"init", "reset"}) {
        // A record of its own, not the one of the running channel. The frames to clear are found
        // by the channel number passed to read, not by the record.
        pfx_record r = defaults(1);
        r.nega = 1;
        r.zoom_size = 300;
        r.label[3] = {5, 5};
        const size_t bytes = pixels() * 4;
        // A fill of 9 makes each pixel 0x09090909, so a cleared frame and an untouched one can be
        // told apart by their first pixel.
        memset(pfx_feedback_frames[1], 9, bytes);
        memset(pfx_merge_frames[2], 9, bytes);
        read(&r, key, 1);
        pfx_record want = defaults(1);
        EXPECT_EQ(memcmp(&r, &want, sizeof r), 0) << key;
        EXPECT_EQ(pfx_feedback_frames[1][0], 0u) << key;
        EXPECT_EQ(pfx_merge_frames[2][0], 0x09090909u) << "another channel's frame";
    }
}

// Fields longer than their limits are cut: keys at 31, the first value at
// 511, the others at 15 characters.
// The key look-up against a walk of the whole table: every key finds its
// first row, and texts next to the keys (cut, lengthened, upper-cased, other
// first bytes) find the row of that exact key or none.
TEST(PfxLineKeys, FindGivesTheFirstRowOfTheExactKey)
{
    // The plain reference that the look-up is held to. It returns the address of a row and not
    // just a match, so with a repeated key a look-up that gave a later row would fail.
    auto walk = [](const std::string& k) -> const pfx_line_key* {
        for (int32_t i = 0; i < pfx_line_key_count; i++)
            if (k == pfx_line_keys[i].key)
                return &pfx_line_keys[i];
        return nullptr;
    };
    // Texts that test the ends of the range of first bytes. "\xff" is a negative number where char
    // is signed, which matters if the first byte serves as an index.
    std::vector<std::string> texts = {"", " ", "\x7f", "\xff", "\x01", "zzzz", "a", "~"};
    for (int32_t i = 0; i < pfx_line_key_count; i++) {
        const std::string k = pfx_line_keys[i].key;
        texts.push_back(k);
        // A cut or lengthened key may happen to be another key, so the expected row comes from
        // walk and is not assumed to be null.
        texts.push_back(k.substr(0, k.size() - 1));
        texts.push_back(k + "x");
        texts.push_back(k + " ");
        std::string upper = k;
        // The cast is needed because toupper is undefined for negative values other than EOF. A
        // key that does not begin with a lower-case letter comes out unchanged and is simply
        // looked up twice.
        upper[0] = (char)toupper((unsigned char)upper[0]);
        texts.push_back(upper);
        texts.push_back((char)(k[0] + 1) + k.substr(1));
        texts.push_back((char)(k[0] - 1) + k.substr(1));
    }
    int found = 0;
    for (const std::string& t : texts) {
        const pfx_line_key* want = walk(t);
        EXPECT_EQ(pfx_line_key_find(t.c_str()), want) << "'" << t << "'";
        // Each key was added unchanged and gives at least one hit, so the count shows that the
        // loop did not just compare null with null.
        found += want != nullptr;
    }
    EXPECT_GE(found, pfx_line_key_count) << "every key at least once";
    EXPECT_EQ(pfx_line_key_find(nullptr), nullptr);
}

TEST_F(PfxLines, LongFieldsAreCut)
{
    const pfx_record base = defaults(0);
    // Even after the cut at 511 characters the number is far too large for an int, and it must end
    // at the upper limit instead of wrapping round.
    std::string long_value(4000, '7');
    pfx_record r = after("zoom_size," + long_value);
    EXPECT_EQ(r.zoom_size, 640);
    // The cut comes before the blanks are dropped: the first 15 characters are blank, so the 3 is
    // gone and the type reads as 0.
    r = after("dither,5," + std::string(20, ' ') + "3");
    EXPECT_EQ(r.dither_type, 0) << "value 2 cut to blanks";
    r = after(std::string(40, 'k') + ",5");
    EXPECT_EQ(memcmp(&r, &base, sizeof r), 0);
    // Fifteen nines remain after the cut, still more than an int holds, and the color stops at
    // 255.
    r = after("high_color,1,2," + std::string(30, '9'));
    EXPECT_EQ(r.high_color[2], 255);
    // What is left of the name matches no map, so the field keeps its default.
    r = after("grad_map_pic," + std::string(600, 'a'));
    EXPECT_EQ(r.grad_map_pic, 0);
}

}  // namespace
