// The gradient table, the gradient map over a fader map, the overlay from the
// posteffects picture list, and the frame mix step both use.
#include <cmath>

#include "gfx/gfx_blit.h"
#include "gfx/img_mix.h"
#include "gfx/imgcache.h"
#include "gfx/sprite.h"
#include "mixer/fader_maps.h"
#include "pfx_fx_fixture.h"
#include "pfx_mix_model.h"
#include "posteffects/effects/pfx_fx.h"
#include "posteffects/effects/pfx_fx_colour.h"
#include "posteffects/effects/pfx_fx_gradient.h"

namespace {

// A second name for the fixture, so these tests form a suite of their own; they need no set-up
// beyond the base's.
typedef PfxFxTest GradTable;

// Gives the three colour components the same start and end, so an entry is a grey c * 0x010101 and
// one number describes it.
std::vector<uint32_t> table(int lo, int hi, int interval, int pos, uint8_t wave, uint8_t inv = 0)
{
    std::vector<uint32_t> t(256);
    pfx_grad_table(t.data(), lo, lo, lo, hi, hi, hi, interval, pos, wave, inv);
    return t;
}

TEST_F(GradTable, Waves)
{
    auto saw = table(0, 255, 256, 0, PFX_GRAD_SAW);
    // Entry i is step i + 1 of 256. Entry 0 gives 255 / 256 = 0, entry 127 gives 127, and entry
    // 255 reaches the full 255.
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(saw[i], (uint32_t)((i + 1) * 255 / 256) * 0x010101u) << i;
    EXPECT_EQ(saw[0], 0u);
    EXPECT_EQ(saw[255], 0xFFFFFFu);

    auto sqr = table(10, 200, 256, 0, PFX_GRAD_SQR);
    // The steps count from 1, so step 128, half the interval, falls on entry 127 and the end
    // colour starts there.
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(sqr[i], (i < 127 ? 10u : 200u) * 0x010101u) << i;

    // With the colours 0 and the interval, each component is the wave's r.
    auto trg = table(0, 4, 4, 0, PFX_GRAD_TRG);
    // Steps 1 to 4 with a half of 2: up to 2 and 4, then down to 2 and 0. The peak is on the
    // second entry, and the pattern repeats every 4 entries.
    static const uint32_t trg_r[4] = {2, 4, 2, 0};
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(trg[i], trg_r[i % 4] * 0x010101u) << i;
    auto sine = table(0, 4, 4, 0, PFX_GRAD_SIN);
    // The sine is lifted to run from 0 to 4: step 1 is a quarter turn and gives 4, step 2 gives
    // the middle 2, step 3 gives 0 and step 4 the middle again.
    static const uint32_t sin_r[4] = {4, 2, 0, 2};
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(sine[i], sin_r[i % 4] * 0x010101u) << i;

    // Interval 1: every step is l = 1; the triangle (half 0) and the sine
    // give r = 0, the start colour throughout; saw and square the end.
    for (uint8_t wave = 0; wave < 5; wave++) {
        auto one = table(33, 250, 1, 0, wave);
        // With one step per period the saw is at its end at once: 33 + 217 * 1 / 1 = 250. The
        // waves that are neither saw nor square must stay at 33.
        const uint32_t c = wave == PFX_GRAD_SAW || wave == PFX_GRAD_SQR ? 250 : 33;
        for (int i = 0; i < 256; i++)
            ASSERT_EQ(one[i], c * 0x010101u) << "interval 1, wave " << (int)wave << " entry " << i;
    }

    auto shifted = table(0, 255, 256, 3, PFX_GRAD_SAW);
    EXPECT_EQ(shifted[0], saw[3]) << "pos 3: r 4 at entry 0";
    EXPECT_EQ(shifted[0], 3u * 0x010101u);
    // Entry 252 is step 252 + 3 + 1 = 256, the last of the period, so entry 253 wraps to step 1.
    EXPECT_EQ(shifted[252], saw[255]);
    EXPECT_EQ(shifted[253], saw[0]);
}

TEST_F(GradTable, InversionColoursAndRandom)
{
    std::vector<uint32_t> a(256), b(256);
    pfx_grad_table(a.data(), 10, 20, 30, 200, 100, 0, 100, 7, PFX_GRAD_TRG, 1);
    // The same call with the two colours exchanged by hand and no inversion, so the tables match
    // only if inversion leaves the wave and its position alone.
    pfx_grad_table(b.data(), 200, 100, 0, 10, 20, 30, 100, 7, PFX_GRAD_TRG, 0);
    EXPECT_EQ(a, b) << "inversion swaps the colours";
    pfx_grad_table(a.data(), 0, 0, 0, 255, 128, 64, 256, 0, PFX_GRAD_SAW, 0);
    EXPECT_EQ(a[255], 0xFF8040u) << "red high, blue low";
    // Step 128 of 256 is worked out per component and rounded down: 127, 64 and 32, which is
    // 0x7F4020.
    EXPECT_EQ(a[127], (uint32_t)(255 * 128 / 256) << 16 | (uint32_t)(128 * 128 / 256) << 8 | 64 * 128 / 256);

    crt_srand(5);
    auto r1 = table(50, 150, 37, 0, PFX_GRAD_RND);
    // The random wave draws from the shared generator, so the same seed has to be set again before
    // the second table.
    crt_srand(5);
    auto r2 = table(50, 150, 37, 0, PFX_GRAD_RND);
    EXPECT_EQ(r1, r2);
    for (uint32_t v : r1) {
        int c = (int)(v & 0xFF);
        // The start colour 50 may occur but the end colour 150 may not. Equal components also show
        // that one random value serves red, green and blue of an entry.
        ASSERT_TRUE(c >= 50 && c < 150 && v == (uint32_t)c * 0x010101u) << c;
    }
    // Out of range arguments are brought into range.
    EXPECT_EQ(table(0, 255, 9999, -4, PFX_GRAD_SAW), table(0, 255, 256, 0, PFX_GRAD_SAW));
}

// The channel's frame, scratch and second scratch frames on a, s, t; two
// fader maps of the frame size and pictures in the image cache and the
// posteffects picture list, all put back afterwards.
struct MixFx : PfxFxTest {
    // These own the pixels that the global frame pointers refer to. A mix may exchange the
    // pointers, so after a run frame can point at s or t while the vectors stay where they are.
    pframe a, s, t;
    fader_map_entry maps0[3];
    int32_t map_count0 = 0;
    std::vector<uint8_t> map_bytes[3];
    std::vector<std::vector<uint32_t>> pic_pixels;
    std::vector<std::vector<uint8_t>> pic_bytes;
    // Holds pictures with raw pointers into pic_pixels and pic_bytes. Those outer vectors may
    // grow, since moving an inner vector keeps its buffer.
    std::vector<picture> pics;
    int32_t list0[PFX_PICTURE_LIST_MAX];
    int32_t count0 = 0;

    void SetUp() override
    {
        PfxFxTest::SetUp();
        memcpy(maps0, fader_maps, sizeof maps0);
        map_count0 = fader_map_count;
        memcpy(list0, pfx_picture_list, sizeof list0);
        count0 = pfx_picture_count;
        const int w = frame_width, h = frame_height;
        for (int m = 0; m < 3; m++) {
            map_bytes[m].resize((size_t)w * h);
            // placeholder
            for (size_t i = 0; i < map_bytes[m].size(); i++)
                map_bytes[m][i] = (uint8_t)(m == 0 ? i * 7 : crt_rand());
            fader_maps[m] = {};
            fader_maps[m].map = {PIC_8BIT, w, h, map_bytes[m].data(), nullptr, nullptr, 0};
        }
        // Three entries are filled but only two are counted. The third has other random bytes, so
        // a map number that runs past the count would show in the pixels.
        fader_map_count = 2;
        gfx_imgcache_clear();
        // The cache is given addresses of elements and add() returns references to them, so this
        // vector must not reallocate. A test that adds more than 16 pictures needs a larger
        // reserve.
        pics.reserve(16);
        place(random(), random(), random());
    }
    void TearDown() override
    {
        memcpy(fader_maps, maps0, sizeof maps0);
        fader_map_count = map_count0;
        memcpy(pfx_picture_list, list0, sizeof list0);
        pfx_picture_count = count0;
        // Done while pics is still alive, because the cache was handed the addresses of its
        // elements.
        gfx_imgcache_clear();
        PfxFxTest::TearDown();
    }
    void place(const pframe& fa, const pframe& fs, const pframe& ft)
    {
        // Copies the pixels first and takes the addresses afterwards, since an assignment may move
        // a vector's buffer. Tests call this again before a further mix to undo an exchange of
        // pointers by the last one.
        a = fa, s = fs, t = ft;
        frame = a.data();
        fx_frames[channel] = s.data();
        tmp_frames[channel] = t.data();
    }
    // A 32-bit picture of random pixels, or an 8-bit one, into the cache and
    // the end of the picture list.
    const picture& add(int w, int h, bool rgb)
    {
        picture p{};
        if (rgb) {
            pic_pixels.emplace_back((size_t)w * h);
            for (auto& v : pic_pixels.back())
                v = (uint32_t)crt_rand() << 17 ^ (uint32_t)crt_rand() << 4 ^ (uint32_t)crt_rand();
            // Three draws are laid over each other at different shifts. The one shifted by 17
            // reaches the top byte, which the sprite check needs as varied alpha.
            p = {PIC_32BIT, w, h, pic_pixels.back().data(), nullptr, nullptr, 0};
        } else {
            pic_bytes.emplace_back((size_t)w * h);
            for (auto& v : pic_bytes.back())
                v = (uint8_t)crt_rand();
            p = {PIC_8BIT, w, h, pic_bytes.back().data(), nullptr, nullptr, 0};
        }
        pics.push_back(p);
        // Named after the size once the picture is in, so the names run p1, p2 and so on and don't
        // collide within a test.
        EXPECT_EQ(gfx_imgcache_add(&pics.back(), ("p" + std::to_string(pics.size())).c_str(), "test"), 1);
        // The list stores cache indices, and the newest picture has the last one. The tests take
        // the first picture added as position 0, so they count on an empty list at the start.
        pfx_picture_list[pfx_picture_count++] = gfx_imgcache_count() - 1;
        return pics.back();
    }
    // The scratch picture the overlay makes of p at (x, y).
    static pframe drawn(const picture& p, int x, int y)
    {
        // Starts from zero, so pixels the picture doesn't cover are 0, and they take part in the
        // mix with that value.
        pframe out = uniform(0);
        if (p.kind == PIC_32BIT)
            gfx_blit(out.data(), x, y, -1, -1, &p, 0, 0);
        else
            gfx_blit8_grey(out.data(), x, y, -1, -1, &p, 0, 0);
        return out;
    }
};

TEST_F(MixFx, FrameMixEveryTypeBothDirections)
{
    const pframe F = random(), S = random(), T = random();
    for (int type = 0; type < 10; type++)
        for (int dir = 0; dir < 2; dir++)
            for (int level : {1, 127, 128, 200, 255}) {
                place(F, S, T);
                pfx_frame_mix(&frame, channel, level, (uint8_t)type, (uint8_t)dir);
                // The reverse direction mixes the frame into the picture at the remaining level:
                // 200 becomes 55, and 255 becomes 0. PFX_MIX_LUMASHADE swaps the two pictures but
                // keeps the level as given.
                const int L = dir && type != PFX_MIX_LUMASHADE ? 255 - level : level;
                SCOPED_TRACE(testing::Message() << "type " << type << " dir " << dir << " level " << level);
                ASSERT_TRUE(same(frame, dir ? mixed(type, S, F, L, channel) : mixed(type, F, S, L, channel)));
                const bool offset = type == PFX_MIX_OFFSET;
                // The result's buffer depends on the type and direction: the second scratch frame
                // for offset, the picture's own buffer in reverse, otherwise the frame itself.
                EXPECT_EQ(frame, offset ? t.data() : dir ? s.data() : a.data());
                if (dir)
                    EXPECT_EQ(fx_frames[channel], a.data());
                else
                    EXPECT_EQ(fx_frames[channel], s.data()) << "the picture stays in the scratch frame";
            }
    // Level 0 and unknown types change nothing.
    for (int type : {0, 10, 200}) {
        place(F, S, T);
        // Direction 1 is the telling case: level 0 has to be caught before it is turned round, or
        // it would mix at 255, and before the pointers are exchanged.
        pfx_frame_mix(&frame, channel, type == 0 ? 0 : 100, (uint8_t)type, 1);
        EXPECT_EQ(frame, a.data());
        EXPECT_EQ(a, F);
    }
}

TEST_F(MixFx, OffsetLevels)
{
    const pframe F = random(), S = random(), T = random();
    // Places the frames afresh for each level, because an offset mix moves the result to the
    // second scratch frame.
    auto offset = [&](int level) {
        place(F, S, T);
        pfx_frame_mix(&frame, channel, level, PFX_MIX_OFFSET, 0);
        return shown();
    };
    pframe by127 = uniform(0);
    pix_displace(by127.data(), F.data(), S.data(), 127);
    EXPECT_EQ(offset(127), shown(by127)) << "displaced by 127, no blend";
    // Levels 127 and 128 must look the same: the blend starts at 0 where the displacement is at
    // its greatest, so a fader passing the middle makes no jump.
    EXPECT_EQ(offset(128), shown(by127)) << "displaced by 127, blended by 0";
    pframe top = uniform(0);
    pix_displace(top.data(), F.data(), S.data(), 0);
    pix_blend(top.data(), S.data(), 254, -1);
    EXPECT_EQ(offset(255), shown(top)) << "displaced by 0, blended by 254";
}

TEST_F(MixFx, GradMap)
{
    pfx_record& r = rec();
    r.grad_map = 1;
    EXPECT_TRUE(active("grad_map"));
    r.grad_map_pic = 0;
    r.grad_map_fader = PFX_MIX_CROSS;
    const pframe F = random();
    place(F, random(), random());
    r.grad_map_level = 0;
    run(pfx_fx_grad_map);
    // Compares the pointer as well as the pixels, so an exchange of buffers at level 0 would be
    // noticed.
    EXPECT_EQ(frame, a.data());
    EXPECT_EQ(a, F) << "level 0";

    // The default gradient (black to white saw) over map 0, "cross" at 128.
    auto tab = table(0, 255, 256, 0, PFX_GRAD_SAW);
    pframe pic = uniform(0);
    // placeholder
    for (size_t i = 0; i < pixels(); i++)
        pic[i] = tab[map_bytes[0][i]];
    r.grad_map_level = 128;
    run(pfx_fx_grad_map);
    // The gradient picture is drawn into the scratch frame and is still there after a mix in the
    // normal direction.
    EXPECT_TRUE(same(s.data(), shown(pic)));
    EXPECT_TRUE(same(frame, mixed(PFX_MIX_CROSS, F, pic, 128, channel)));
    for (size_t i = 0; i < pixels(); i += 5)
        for (int k = 0; k < 4; k++) {
            int f = byte(F[i], k), g = byte(pic[i], k);
            // Floor and not a cut towards zero: from 200 to 51 the half step is -74.5, floored to
            // -75, which gives 125 and not 126.
            ASSERT_EQ(byte(frame[i], k), f + (int)std::floor((g - f) * 128 / 256.0)) << "half way, " << i;
        }

    // A map number past the loaded maps reads the last one; "down" at 100
    // mixes the frame into the gradient picture at 155.
    r.grad_map_pic = 40;
    r.grad_map_level_dir = 1;
    r.grad_map_level = 100;
    r.grad_map_fader = PFX_MIX_ADDSATUR;
    // Element 0 is red, as the matching call to pfx_grad_table with a start of 255, 0, 0 shows;
    // the other two elements keep their default of 0.
    r.grad_low_color[0] = 255;
    r.grad_interval_type = PFX_GRAD_TRG;
    r.grad_interval = 64;
    place(F, random(), random());
    run(pfx_fx_grad_map);
    std::vector<uint32_t> t2(256);
    pfx_grad_table(t2.data(), 255, 0, 0, 255, 255, 255, 64, 0, PFX_GRAD_TRG, 0);
    for (size_t i = 0; i < pixels(); i++)
        pic[i] = t2[map_bytes[1][i]];
    // In the reverse direction the mix happens in the gradient's buffer, so the frame pointer has
    // moved to s.
    EXPECT_EQ(frame, s.data());
    EXPECT_TRUE(same(frame, mixed(PFX_MIX_ADDSATUR, pic, F, 155, channel)));

    // A map not of the frame's size, or not 8-bit, is not read.
    fader_maps[1].map.width = frame_width - 1;
    place(F, random(), random());
    // The map number is still 40 and so falls back to entry 1, the one just made a pixel narrower.
    // The effect then has to leave both the pointer and the pixels alone.
    run(pfx_fx_grad_map);
    EXPECT_EQ(frame, a.data());
    EXPECT_EQ(a, F);
}

TEST_F(MixFx, OverlayPlacesAndMixes)
{
    pfx_record& r = rec();
    r.overlay = 1;
    EXPECT_TRUE(active("overlay"));
    const picture& full = add(frame_width, frame_height, true);
    const pframe F = random();
    place(F, random(), random());
    r.overlay_level = 0;
    run(pfx_fx_overlay);
    EXPECT_EQ(frame, a.data());
    EXPECT_EQ(a, F) << "level 0";

    // A picture of the frame's size, "cross" at 255: 255/256 of the way.
    r.overlay_level = 255;
    // Needs no new place(): the run at level 0 changed neither the frame nor its pointer.
    run(pfx_fx_overlay);
    const pframe P = drawn(full, 0, 0);
    EXPECT_TRUE(same(frame, mixed(PFX_MIX_CROSS, F, P, 255, channel)));
    for (size_t i = 0; i < pixels(); i += 3)
        for (int k = 0; k < 32; k += 8) {
            int f = (F[i] >> k) & 0xFF, v = (P[i] >> k) & 0xFF;
            ASSERT_EQ((int)((frame[i] >> k) & 0xFF), f + (int)std::floor((v - f) * 255 / 256.0)) << i;
        }

    // A smaller picture, centred and moved, with "add" below 127: the frame
    // outside it stays.
    const picture& small = add(8, 6, true);
    r.overlay_pic = 1;
    r.overlay_fader = PFX_MIX_ADD;
    r.overlay_level = 100;
    r.overlay_pos_x = 3;
    r.overlay_pos_y = -2;
    place(F, random(), random());
    run(pfx_fx_overlay);
    // On the 32 x 24 frame an 8 x 6 picture is centred at (12, 9); the offsets move it to (15, 7),
    // so it covers columns 15 to 22 and rows 7 to 12.
    const pframe Q = drawn(small, 12 + 3, 9 - 2);
    EXPECT_TRUE(same(frame, mixed(PFX_MIX_ADD, F, Q, 100, channel)));
    for (int y = 0; y < frame_height; y++)
        for (int x = 0; x < frame_width; x++)
            if (x < 15 || x >= 23 || y < 7 || y >= 13)
                ASSERT_EQ(frame[(size_t)y * frame_width + x], F[(size_t)y * frame_width + x]) << x << "," << y;

    // Wider than the frame: x = floor((32 - 41) / 2) = -5.
    const picture& wide = add(41, 3, true);
    r.overlay_pic = 2;
    r.overlay_pos_x = r.overlay_pos_y = 0;
    place(F, random(), random());
    run(pfx_fx_overlay);
    // Plain integer division would give -9 / 2 = -4, a column too far right, so the centring has
    // to round down. The row is (24 - 3) / 2 = 10, rounded down too.
    EXPECT_TRUE(same(frame, mixed(PFX_MIX_ADD, F, drawn(wide, -5, 10), 100, channel)));
}

TEST_F(MixFx, OverlayAlfaAndAnimation)
{
    pfx_record& r = rec();
    r.overlay = 1;
    const picture& grey = add(10, 7, false);
    const pframe F = random();
    place(F, random(), random());
    r.overlay_fader = PFX_MIX_ALFA;
    r.overlay_level = 255;
    run(pfx_fx_overlay);
    pframe want = F;
    // Centred on the frame: (32 - 10) / 2 = 11 and (24 - 7) / 2 = 8 after rounding down. Drawing
    // onto a copy of F models a result without any scratch picture.
    gfx_blit8_grey(want.data(), 11, 8, -1, -1, &grey, 0, 0);
    EXPECT_EQ(frame, a.data()) << "drawn straight onto the frame";
    EXPECT_TRUE(same(frame, want)) << "a plain grey copy";


    // Positions 1 to 4 cycle with a generator over len + 2 offsets; a
    // position past the list shows its last picture.
    for (int i = 0; i < 4; i++)
        add(frame_width, frame_height, true);
    r.overlay_fader = PFX_MIX_CROSS;
    r.overlay_pic = 1;
    r.overlay_pic_len = 2;
    r.overlay_pic_len_gen = 4;
    // Runs from below zero to past two full cycles, so wrapping is checked on both sides.
    for (int out = -3; out < 9; out++) {
        // Link 4 reads gens[3], as links count from 1.
        r.gens[3].out_a = out;
        place(F, random(), random());
        run(pfx_fx_overlay);
        // The remainder of a negative number is negative in C++, so 4 is added before the second
        // one: -3 gives 1 and -1 gives 3. With the grey picture at position 0, offset k shows
        // pics[1 + k].
        const int k = ((out % 4) + 4) % 4;
        EXPECT_TRUE(same(frame, mixed(PFX_MIX_CROSS, F, drawn(pics[1 + k], 0, 0), 255, channel))) << out;
    }
    r.overlay_pic_len_gen = 0;
    r.overlay_pic = 900;
    place(F, random(), random());
    run(pfx_fx_overlay);
    // Five pictures are listed at this point, so position 900 falls back to position 4.
    EXPECT_TRUE(same(frame, mixed(PFX_MIX_CROSS, F, drawn(pics[4], 0, 0), 255, channel))) << "past the list";

    // A 32-bit picture is drawn as a sprite by its alpha at the level.
    const picture& sprite = add(9, 5, true);
    r.overlay_pic = 5;
    r.overlay_fader = PFX_MIX_ALFA;
    r.overlay_level = 200;
    r.overlay_pos_x = -15;
    place(F, random(), random());
    run(pfx_fx_overlay);
    want = F;
    // Centred at column 11 and moved by -15, the 9 pixel wide sprite starts at -4: four columns
    // are cut off and five remain. The record's level of 200 goes straight to the sprite call.
    gfx_blit_sprite(want.data(), 11 - 15, 9, -1, -1, &sprite, 0, 0, 1, 0, 200);
    EXPECT_EQ(frame, a.data());
    EXPECT_TRUE(same(frame, want)) << "the sprite, cut at the left edge";
    // Guards the comparison above, which would also hold if both calls had drawn nothing.
    EXPECT_NE(shown(), shown(F));
}

}  // namespace
