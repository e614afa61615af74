// The hue, modulo, difference, tile seam and negate kernels against their
// rules written out here byte by byte, and their edge cases.
#include <algorithm>
#include <cstring>

#include "gfx/coltab.h"
#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_difference.h"
#include "posteffects/kernels/pfx_k_hue.h"
#include "posteffects/kernels/pfx_k_modulo.h"
#include "posteffects/kernels/pfx_k_tables.h"
#include "posteffects/kernels/pfx_k_tile.h"

namespace {

// Checks each colour kernel by running it on a copy of a frame and comparing every pixel with a
// slow, plain version of the same rule. The frames carry a spare row after the picture; several
// tests look at its first pixel to catch a kernel that runs on too far, and shown() drops the row
// where only the picture matters. The hue and grey difference rules read the shared coltab, so
// SetUp builds it if it is absent. The difference kernels also change the previous buffer, so the
// tests keep untouched copies of both inputs.
struct ColourKernels : KernelTest {
    void SetUp() override
    {
        KernelTest::SetUp();
        if (!coltab)
            ASSERT_EQ(coltab_build(nullptr, 0), 0);
    }
    // The render frame of f (the spare row left out).
    static kframe shown(const kframe& f) { return kframe(f.begin(), f.begin() + (long)pixels()); }
    // Takes the bytes from lowest to highest, blue first and alpha last, the same order in which
    // byte(v, 0) to byte(v, 3) read them.
    static uint32_t pixel(int b, int g, int r, int a)
    {
        return (uint32_t)a << 24 | (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b;
    }
};

// Hue: the Part's table, mix(a, b) = coltab[127 - w][a] + coltab[w][b].
uint32_t hue_rule(uint32_t p, int level)
{
    // The 384 levels of a turn split into three thirds of 128 steps. Level 300 is third 2 with w =
    // 44, so mix adds rows 83 and 44. At w = 0 mix gives its first argument and at w = 127 its
    // second.
    int w = level % 128, third = level / 128;
    int B = p & 0xFF, G = (p >> 8) & 0xFF, R = (p >> 16) & 0xFF;
    auto mix = [w](int a, int b) { return (coltab[(127 - w) * 256 + a] + coltab[w * 256 + b]) & 0xFF; };
    int r, g, b;
    if (third == 0)
        r = mix(R, G), g = mix(G, B), b = mix(B, R);
    else if (third == 1)
        r = mix(G, B), g = mix(B, R), b = mix(R, G);
    else
        r = mix(B, R), g = mix(R, G), b = mix(G, B);
    return (p & 0xFF000000u) | (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b;
}

TEST_F(ColourKernels, HueFollowsTheTableOfThirdsAndKeepsAlpha)
{
    kframe src = random();
    // Both sides of each change of third are included, along with the first and last level of the
    // turn.
    for (int level : {0, 1, 50, 127, 128, 129, 255, 256, 300, 383}) {
        kframe f = src;
        pfx_k_hue(f.data(), level, -1);
        for (size_t i = 0; i < pixels(); i++)
            ASSERT_EQ(f[i], hue_rule(src[i], level)) << "level " << level << " pixel " << i;
        EXPECT_EQ(f[pixels()], src[pixels()]) << "the spare row";
    }
}

TEST_F(ColourKernels, HueLevelsOutsideATurnAndCountsChangeNothingOrPart)
{
    kframe src = random();
    // Levels are not wrapped: 384 does not act as 0, nor -384 as a full turn back.
    for (int level : {384, 385, 1000, -1, -384}) {
        kframe f = src;
        pfx_k_hue(f.data(), level, -1);
        EXPECT_EQ(f, src) << level;
    }
    kframe f = src;
    // Of the counts tried here only -1 means the whole picture; 0 and -2 do nothing, and a
    // positive count stops after that many pixels.
    pfx_k_hue(f.data(), 100, 0);
    EXPECT_EQ(f, src) << "count 0";
    pfx_k_hue(f.data(), 100, -2);
    EXPECT_EQ(f, src) << "count -2";
    pfx_k_hue(f.data(), 100, 5);
    for (size_t i = 0; i < f.size(); i++)
        ASSERT_EQ(f[i], i < 5 ? hue_rule(src[i], 100) : src[i]) << i;
    // Guards against an empty test: level 100 has to alter at least one of the first five pixels.
    EXPECT_NE(0, memcmp(f.data(), src.data(), 5 * 4));
}

// Where thirds meet both sides read rows 0 and 127 only (0 and the identity):
// the same channel assignment, and 383 turns all the way back to level 0.
TEST_F(ColourKernels, HueThirdBoundariesAgree)
{
    kframe src = random();
    auto at = [&](int level) {
        kframe f = src;
        pfx_k_hue(f.data(), level, -1);
        return f;
    };
    EXPECT_EQ(at(127), at(128));
    EXPECT_EQ(at(255), at(256));
    EXPECT_EQ(at(383), at(0));
    EXPECT_EQ(at(0), src);
    kframe t = at(127);
    EXPECT_EQ(t[0], pixel(byte(src[0], 2), byte(src[0], 0), byte(src[0], 1), byte(src[0], 3)))
        << "R, G, B take G, B, R";
}

// The ramps written out for a few lengths.
TEST_F(ColourKernels, ModuloRamps)
{
    // A falling ramp is 255 x (n - 1 - i) / (n - 1), so n = 5 gives 255 x 3 / 4 = 191 at i = 1. A
    // tent climbs over n / 2 entries and mirrors them; an odd length keeps 255 in the middle.
    struct {
        int n, tent;
        std::vector<int> want;
    } cases[] = {
        {5, 0, {255, 191, 127, 63, 0}},
        {4, 1, {0, 255, 255, 0}},
        {5, 1, {0, 255, 255, 255, 0}},
        {7, 1, {0, 127, 255, 255, 255, 127, 0}},
        {8, 1, {0, 85, 170, 255, 255, 170, 85, 0}},
        {2, 0, {255, 0}},
    };
    for (auto& c : cases) {
        uint8_t ramp[16];
        // The filler after the ramp shows a write past entry n - 1.
        memset(ramp, 0xEE, sizeof ramp);
        pfx_modulo_ramp(ramp, c.n, c.tent);
        for (int i = 0; i < c.n; i++)
            EXPECT_EQ(ramp[i], c.want[i]) << c.n << (c.tent ? " tent " : " falling ") << i;
        EXPECT_EQ(ramp[c.n], 0xEE);
    }
}

// Ramps of the Part's formulas, written here independently.
std::vector<int> ramp_rule(int n, bool tent)
{
    // Starting from 255 settles the middle entry of an odd tent, which the loop below does not
    // reach. For n = 7, h is 3 and i = 1 gives 255 / 2 = 127 at entries 1 and 5. The divisors need
    // n of at least 2 for a falling ramp and 4 for a tent.
    std::vector<int> r(n, 255);
    if (!tent) {
        for (int i = 0; i < n; i++)
            r[i] = 255 * (n - 1 - i) / (n - 1);
        return r;
    }
    int h = n / 2;
    for (int i = 0; i < h; i++)
        r[i] = r[n - 1 - i] = 255 * i / (h - 1);
    return r;
}

TEST_F(ColourKernels, ModuloOfEveryByteAgainstItsRamp)
{
    for (auto sz : {std::pair{40, 30}, std::pair{37, 17}, std::pair{16, 16}})
        for (int type = 0; type < 3; type++) {
            size(sz.first, sz.second);
            // Type 0 has tents on both axes, type 1 falls along x with a tent along y, and type 2
            // falls along both.
            std::vector<int> X = ramp_rule(frame_width, type == 0), Y = ramp_rule(frame_height, type != 2);
            kframe src = random();
            for (size_t i = 0; i < pixels(); i += 3)
                src[i] &= 0xFF0F0F0Fu;   // small divisors and zeros
            kframe white = uniform(0xFFFFFFFFu), f = src;
            pfx_k_modulo(white.data(), (uint8_t)type);
            pfx_k_modulo(f.data(), (uint8_t)type);
            for (int y = 0; y < frame_height; y++)
                for (int x = 0; x < frame_width; x++) {
                    // Each byte is the divisor of its own ramp value: y for blue, x for green and
                    // the unclamped sum for red. With X = 255 and Y = 191 a white pixel gets red
                    // 446 mod 255 = 191. A zero byte has no remainder and stays 0.
                    ASSERT_EQ(at(white, x, y), pixel(Y[y] % 255, X[x] % 255, (X[x] + Y[y]) % 255, 255))
                        << "white, type " << type << " at " << x << "," << y;
                    uint32_t s = at(src, x, y);
                    auto mod = [](int n, int b) { return b ? n % b : 0; };
                    ASSERT_EQ(at(f, x, y), pixel(mod(Y[y], byte(s, 0)), mod(X[x], byte(s, 1)),
                                                 mod(X[x] + Y[y], byte(s, 2)), byte(s, 3)))
                        << "type " << type << " at " << x << "," << y;
                }
        }
}

TEST_F(ColourKernels, ModuloEdgeCases)
{
    kframe black = uniform(0x7F000000u), ones = uniform(0xC8010101u), white = uniform(0xFFFFFFFFu);
    pfx_k_modulo(black.data(), 0);
    EXPECT_EQ(black, uniform(0x7F000000u)) << "black stays black, alpha kept";
    pfx_k_modulo(ones.data(), 1);
    EXPECT_EQ(shown(ones), shown(uniform(0xC8000000u))) << "a byte of 1 becomes 0";
    pfx_k_modulo(white.data(), 0);
    // The last entry of the tent's rising half, where the ramp reaches 255. Green is the byte that
    // follows the x ramp.
    const int mid = frame_width / 2 - 1;
    for (int y = 0; y < frame_height; y++)
        ASSERT_EQ(byte(at(white, mid, y), 1), 0) << "255 mod 255 at the centre column, row " << y;
    for (int type : {3, 4, 255}) {
        kframe f = random(), keep = f;
        pfx_k_modulo(f.data(), (uint8_t)type);
        EXPECT_EQ(f, keep) << "type " << type;
    }
}

// Difference per byte (alpha too): d = max(F - P, 0).
uint32_t diff_rule(uint32_t F, uint32_t P, int type)
{
    uint32_t out = 0;
    for (int k = 0; k < 4; k++) {
        // With f = 200 and p = 150, d is 50 and the three types give 50, 250 and 150. Since d is
        // at most f, the subtraction in type 2 cannot go below 0; it yields the smaller of f and
        // p.
        int f = (F >> (8 * k)) & 0xFF, p = (P >> (8 * k)) & 0xFF, d = std::max(f - p, 0);
        int v = type == 0 ? d : type == 1 ? std::min(f + d, 255) : f - d;
        out |= (uint32_t)v << (8 * k);
    }
    return out;
}

TEST_F(ColourKernels, DifferenceOfEveryByteAtOddWidths)
{
    for (auto sz : {std::pair{37, 5}, std::pair{1, 9}, std::pair{40, 30}})
        for (int type = 0; type < 3; type++) {
            size(sz.first, sz.second);
            kframe F = random(), P = random(), f = F, p = P;
            // Every second pixel differs from the frame only in the low three bits of each byte,
            // so small and zero differences occur as well as large ones. P and p change together
            // because P is the reference that the kernel never sees.
            for (size_t i = 0; i < pixels(); i += 2)
                P[i] = p[i] = F[i] ^ (P[i] & 0x07070707u);
            pfx_k_difference(p.data(), (uint8_t)type, f.data());
            for (size_t i = 0; i < pixels(); i++) {
                ASSERT_EQ(f[i], diff_rule(F[i], P[i], type)) << "type " << type << " pixel " << i;
                // The previous buffer must receive the frame as it was before the effect, or the
                // next run would compare against its own output.
                ASSERT_EQ(p[i], F[i]) << "the previous buffer keeps the frame, pixel " << i;
            }
            EXPECT_EQ(f[pixels()], F[pixels()]);
            EXPECT_EQ(p[pixels()], P[pixels()]);
        }
}

TEST_F(ColourKernels, DifferenceListedCases)
{
    kframe F = random();
    // Colour bytes are held to 48..207, so the later packed steps of 40 down and 16 up cannot
    // borrow from or carry into a neighbouring byte.
    for (auto& v : F)
        v = (v & 0xFF000000u) | pixel(48 + byte(v, 0) % 160, 48 + byte(v, 1) % 160, 48 + byte(v, 2) % 160, 0);
    // Works on copies, so F and the given previous frame can be used again, and checks on each
    // call that the previous buffer ends up holding F.
    auto run = [&](const kframe& prev, int type) {
        kframe f = F, p = prev;
        pfx_k_difference(p.data(), (uint8_t)type, f.data());
        EXPECT_EQ(shown(p), shown(F));
        return shown(f);
    };
    const kframe same = shown(F);
    // Identical frames.
    EXPECT_EQ(run(F, 0), shown(uniform(0)));
    EXPECT_EQ(run(F, 1), same);
    EXPECT_EQ(run(F, 2), same);
    // A darker previous frame by k in B, G, R (alpha equal): the frame grew by k.
    const int k = 40;
    kframe darker = F, capped = F;
    for (size_t i = 0; i < F.size(); i++) {
        darker[i] = F[i] - k * 0x010101u;
        uint32_t c = F[i] & 0xFF000000u;
        for (int b = 0; b < 3; b++)
            c |= (uint32_t)std::min(byte(F[i], b) + k, 255) << (8 * b);
        capped[i] = c;
    }
    EXPECT_EQ(run(darker, 0), shown(uniform(k * 0x010101u)));
    EXPECT_EQ(run(darker, 1), shown(capped));
    EXPECT_EQ(run(darker, 2), shown(darker));
    // A brighter previous frame everywhere: nothing grew.
    kframe brighter = F;
    for (auto& v : brighter)
        v += 0x00101010u;
    EXPECT_EQ(run(brighter, 0), shown(uniform(0)));
    EXPECT_EQ(run(brighter, 1), same);
    EXPECT_EQ(run(brighter, 2), same);
}

TEST_F(ColourKernels, DifferenceOtherTypesAndTheOutputFrame)
{
    kframe f = random(), p = random(), f0 = f, p0 = p;
    for (int type : {3, 4, 255}) {
        pfx_k_difference(p.data(), (uint8_t)type, f.data());
        pfx_k_difference_prev(p.data(), (uint8_t)type, f.data());
    }
    EXPECT_EQ(f, f0);
    EXPECT_EQ(p, p0);
    pfx_k_difference(nullptr, 0, f.data());
    EXPECT_EQ(f, f0) << "no previous buffer";

    uint32_t* out0 = out_frame;
    // The global is redirected just for this call and put back before the results are compared.
    out_frame = f.data();
    pfx_k_difference(p.data(), 0, nullptr);
    out_frame = out0;
    EXPECT_EQ(shown(p), shown(f0)) << "a null frame is the output frame";
    EXPECT_EQ(f[0], diff_rule(f0[0], p0[0], 0));
}

// The grey form: the blue bytes' difference, through coltab for light and
// shadow, grey in B, G, R with alpha 0.
TEST_F(ColourKernels, DifferenceGreyForm)
{
    // Remembers whether the table existed beforehand. If not, this test builds it and frees it at
    // the end, clearing the pointer so that later code does not use released memory.
    uint8_t* table0 = pfx_diff_table;
    if (!table0)
        pfx_k_difference_table_init();
    size(37, 7);
    for (int type = 0; type < 3; type++) {
        kframe F = random(), P = random(), f = F, p = P;
        pfx_k_difference_prev(p.data(), (uint8_t)type, f.data());
        for (size_t i = 0; i < pixels(); i++) {
            int fb = byte(F[i], 0), d = std::max(fb - byte(P[i], 0), 0);
            // d / 2 is at most 127, so light reads rows 128 to 255 and shadow rows 127 down to 0.
            // For d = 41 the rows are 148 and 107.
            int v = type == 0 ? d : type == 1 ? coltab[(128 + d / 2) * 256 + fb] : coltab[(127 - d / 2) * 256 + fb];
            ASSERT_EQ(f[i], (uint32_t)v * 0x010101u) << "type " << type << " pixel " << i;
            ASSERT_EQ(p[i], F[i]);
        }
        // A still picture: black from the second run (normal); light and
        // shadow at d = 0 read rows 128 and 127 (the blue byte as it is).
        kframe g = F;
        // p holds F after the run above, so feeding F again makes every difference 0.
        pfx_k_difference_prev(p.data(), (uint8_t)type, g.data());
        for (size_t i = 0; i < pixels(); i++) {
            int fb = byte(F[i], 0);
            ASSERT_EQ(g[i], (uint32_t)(type == 0 ? 0 : type == 1 ? coltab[128 * 256 + fb] : fb) * 0x010101u) << i;
        }
    }
    // Without the difference table the kernel is skipped.
    uint8_t* table = pfx_diff_table;
    pfx_diff_table = nullptr;
    kframe f = random(), p = random(), f0 = f, p0 = p;
    pfx_k_difference_prev(p.data(), 0, f.data());
    pfx_diff_table = table;
    EXPECT_EQ(f, f0);
    EXPECT_EQ(p, p0);
    if (!table0) {
        free(pfx_diff_table);
        pfx_diff_table = nullptr;
    }
}

// The seam blend as the Part lists it, one byte at a time.
void tile_rule(kframe& f, int W, int H, int size)
{
    // Weights are 0..255 scaled by 65536, and near + far equals full at every step. The largest
    // sum, 255 x 255 x 65536, is just under 2^32, so the unsigned arithmetic does not overflow.
    // The shift by 24 divides by 256, not 255, which is where the slight darkening comes from.
    const uint32_t full = 255u * 65536u, step = full / (uint32_t)size;
    auto mix = [](uint32_t& dst, uint32_t a, uint32_t b, uint32_t wa, uint32_t wb) {
        for (int k = 0; k < 24; k += 8) {
            uint32_t v = (((a >> k) & 0xFF) * wa + ((b >> k) & 0xFF) * wb) >> 24;
            dst = (dst & ~(0xFFu << k)) | v << k;
        }
    };
    for (int y = H - 1; y >= 0; y--)
        for (int i = 0; i < size; i++) {
            uint32_t near = full - i * step, far = i * step;
            uint32_t& L = f[(size_t)y * W + i];
            uint32_t& R = f[(size_t)y * W + W - 1 - i];
            // The order is part of the rule: the left pixel is mixed with the right one just
            // written. Once size passes half the width, later steps also read pixels that earlier
            // steps blended, so i has to ascend.
            mix(R, L, R, near, far);
            mix(L, R, L, near, far);
        }
    // Runs after the side seams are complete, so the corners are blended twice.
    for (int i = 0; i < size; i++) {
        uint32_t near = full - i * step, far = i * step;
        for (int x = 0; x < W; x++) {
            uint32_t& T = f[(size_t)i * W + x];
            uint32_t& B = f[(size_t)(H - 1 - i) * W + x];
            mix(T, B, T, near, far);
            mix(B, T, B, near, far);
        }
    }
}

TEST_F(ColourKernels, TileSeamsAgainstTheRule)
{
    // Sizes past half the frame overlap the bands; past min(W, H) they are
    // limited to it.
    for (auto sz : {std::pair{40, 30}, std::pair{33, 9}})
        for (int s : {1, 2, 7, 16, 20, 29, 30, 40, 255, 10000}) {
            size(sz.first, sz.second);
            kframe src = random(), f = src, want = src;
            pfx_k_tile_seams(f.data(), s);
            // The rule does not limit its size, so the smaller of the request and both frame sides
            // is passed: 10000 at 33 x 9 becomes 9.
            tile_rule(want, frame_width, frame_height, std::min({s, frame_width, frame_height}));
            ASSERT_EQ(f, want) << "size " << s << " at " << frame_width << " x " << frame_height;
            for (size_t i = 0; i < pixels(); i++)
                ASSERT_EQ(f[i] >> 24, src[i] >> 24) << "alpha, pixel " << i;
        }
}

TEST_F(ColourKernels, TileSeamsOfSizeOne)
{
    kframe f = random(), src = f;
    // A middle row whose left pixel is 255 and right pixel 0 in blue.
    at(f, 0, 5) = (at(f, 0, 5) & ~0xFFu) | 255;
    at(f, frame_width - 1, 5) &= ~0xFFu;
    // Copied again after the two edits, otherwise the later comparisons would use the old row.
    src = f;
    pfx_k_tile_seams(f.data(), 1);
    // At i = 0 the whole weight lies on the opposite pixel: 255 x 255 / 256 = 254 on the right,
    // then 254 x 255 / 256 = 253 on the left.
    EXPECT_EQ(byte(at(f, frame_width - 1, 5), 0), 254);
    EXPECT_EQ(byte(at(f, 0, 5), 0), 253);
    for (int y = 1; y < frame_height - 1; y++)
        for (int x = 1; x < frame_width - 1; x++)
            ASSERT_EQ(at(f, x, y), at(src, x, y)) << "only the outermost columns and rows, " << x << "," << y;
    // Equal edges still darken by 255/256: 128 gives 127 on the side written
    // first (right, top) and 126 on the other.
    kframe grey = uniform(0x40808080u);
    pfx_k_tile_seams(grey.data(), 1);
    EXPECT_EQ(at(grey, frame_width - 1, 5), 0x407F7F7Fu);
    EXPECT_EQ(at(grey, 0, 5), 0x407E7E7Eu);
    EXPECT_EQ(at(grey, 5, 0), 0x407F7F7Fu);
    EXPECT_EQ(at(grey, 5, frame_height - 1), 0x407E7E7Eu);
    EXPECT_EQ(at(grey, 5, 5), 0x40808080u);
    for (int s : {0, -1, -300}) {
        kframe g = src;
        pfx_k_tile_seams(g.data(), s);
        EXPECT_EQ(g, src) << s;
    }
}

TEST_F(ColourKernels, NegateTwiceRestores)
{
    size(37, 5);
    kframe src = random(), f = src;
    pfx_k_negate(f.data());
    // Only blue, green and red are inverted. Alpha and the spare row stay, so a second pass
    // restores the whole frame exactly.
    for (size_t i = 0; i < pixels(); i++)
        ASSERT_EQ(f[i], pixel(255 - byte(src[i], 0), 255 - byte(src[i], 1), 255 - byte(src[i], 2), byte(src[i], 3)));
    EXPECT_EQ(f[pixels()], src[pixels()]);
    pfx_k_negate(f.data());
    EXPECT_EQ(f, src);
}

}  // namespace
