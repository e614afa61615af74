// Every fast set of the posteffect kernel loops gives the reference's bytes,
// on random and on gently sloped frames of odd and even sizes.
#include <algorithm>
#include <functional>

#include "gfx/coltab.h"
#include "pfx_kernel_fixture.h"
#include "posteffects/kernels/pfx_k_modulo.h"
#include "posteffects/kernels/pfx_k_resize.h"
#include "posteffects/kernels/pfx_kernels.h"

namespace {

// Compares the loops of the available kernel sets with the reference set, byte for byte. Most
// tests hand same_bytes a lambda that calls one loop of whichever set it is given; same_bytes
// picks the size, makes the source and destination frames and runs the lambda for the reference
// and then for the other sets. It changes frame_width and frame_height on the way, so a lambda
// must read them when it runs. Only the destination is compared, so a lambda with further output
// has to fold it into d. The speck and resize tests have their own loops, as they need other sizes
// and buffers.
struct KernelSetsTest : KernelTest {
    // Must stand before count, whose initialiser fills it. Entries from count on stay unset.
    const pfx_kernels* sets[3];
    int count = pfx_kernel_sets(sets);

    // Runs one loop of the reference and of every other set from the same
    // destination bytes over each test size and source kind.
    void same_bytes(const char* what, const std::function<void(const pfx_kernels*, uint32_t*, const uint32_t*)>& run)
    {
        // Many widths are no multiple of 4 or 8, so loops that take several pixels at once have
        // leftovers to finish. The heights are at most 30, far below the lifts and distances of up
        // to 255 used further down, so the cut at the frame's edges is compared too.
        static const int sizes[][2] = {{3, 3}, {4, 3}, {9, 9}, {17, 5}, {33, 21}, {40, 30}, {67, 13}, {260, 7}};
        for (auto& sz : sizes)
            for (int kind = 0; kind < 2; kind++) {
                size(sz[0], sz[1]);
                // random() and smooth() read the size set just above. want and each got begin as
                // the same start, spare row included, so bytes that a loop leaves alone agree, and
                // a stray write just below the frame shows up as a difference.
                kframe src = kind ? smooth() : random(), start = random(), want = start;
                run(&pfx_kernels_ref, want.data(), src.data());
                // Index 0 is the reference itself. With a count of 1 nothing is compared and the
                // test passes.
                for (int k = 1; k < count; k++) {
                    kframe got = start;
                    run(sets[k], got.data(), src.data());
                    // A failure returns from same_bytes alone; the loops of the calling test still
                    // go on to their next case.
                    ASSERT_EQ(got, want) << sets[k]->name << " " << what << " at " << sz[0] << " x " << sz[1]
                                         << (kind ? " smooth" : " random");
                }
            }
    }
};

TEST_F(KernelSetsTest, ReferenceFirstAndTheActiveSetLast)
{
    ASSERT_GE(count, 1);
    // same_bytes starts at index 1 on the strength of this order.
    EXPECT_EQ(sets[0], &pfx_kernels_ref);
    EXPECT_EQ(sets[count - 1], pfx_kernels_active());
}

TEST_F(KernelSetsTest, Blurs)
{
    for (int b = 0; b < PFX_BLUR_SIZES; b++)
        same_bytes("blur", [b](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
            k->blur[b](d, s, frame_width, frame_height);
        });
}

TEST_F(KernelSetsTest, Emboss)
{
    // Random entries make a wrong table index very likely to show as a wrong byte, which a smooth
    // table could hide.
    std::vector<uint8_t> lut(512 * 512);
    for (auto& v : lut)
        v = (uint8_t)crt_rand();
    same_bytes("emboss", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
        k->emboss(d, s, lut.data(), frame_width, frame_height);
    });
}

TEST_F(KernelSetsTest, EmbossBlur)
{
    for (int level : {0, 1, 77, 200, 255}) {
        uint8_t table[512];
        // The table is passed from its middle, so d from -256 to 255 is a direct index. d and -d -
        // 1 share a value: at level 200 both 255 and -256 give 200, and both 0 and -1 give 0.
        for (int d = -256; d < 256; d++)
            table[d + 256] = (uint8_t)(d >= 0 ? level * d / 255 : level * (-d - 1) / 255);
        same_bytes("emboss blur", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
            k->emboss_blur(d, s, table + 256, frame_width, frame_height);
        });
    }
}

// The luma blur over black with bright specks, at distances that fit the
// small frames: every set takes whole registers of one distance at once on
// the black and single pixels around the specks, and gives the reference's
// bytes; rows written in two bands give the bytes of one pass.
TEST_F(KernelSetsTest, LumaBlurOnBlackWithSpecksAndInBands)
{
    static const int sizes[][2] = {{9, 9}, {17, 5}, {33, 21}, {40, 30}, {67, 13}, {260, 7}};
    for (int level : {0, 1, 2, 4, 9}) {
        uint8_t dist[PFX_LUMA_RAMP];
        // Black gets the full distance and bright pixels almost none: at level 9, index 0 gives 9,
        // index 383 gives 9 * 384 / 767 = 4, and index 765 gives 0.
        for (int i = 0; i < PFX_LUMA_RAMP; i++)
            dist[i] = (uint8_t)(level * (767 - i) / 767);
        for (auto& sz : sizes) {
            size(sz[0], sz[1]);
            const int w = sz[0], h = sz[1];
            kframe src = random(), start = random(), want = start;
            // Of every 23 pixels in a run, the first three keep their random colour.
            for (size_t i = 0; i < src.size(); i++)
                if (i % 23 > 2)
                    src[i] &= 0xFF000000u;   // black, whatever the fourth byte
            pfx_kernels_ref.luma_blur_luma(want.data(), src.data(), dist, w, h, 0, h);
            // Starts at 0, unlike same_bytes, because the bands below are a real check for the
            // reference as well.
            for (int k = 0; k < count; k++) {
                kframe got = start;
                sets[k]->luma_blur_luma(got.data(), src.data(), dist, w, h, 0, h);
                ASSERT_EQ(got, want) << sets[k]->name << " level " << level << " at " << w << " x " << h;
                kframe bands = start;
                // The last two arguments are the first row and the row past the last. With h = 9
                // the bands are rows 0 to 3 and 4 to 8, so an odd height leaves no gap or overlap.
                sets[k]->luma_blur_luma(bands.data(), src.data(), dist, w, h, 0, h / 2);
                sets[k]->luma_blur_luma(bands.data(), src.data(), dist, w, h, h / 2, h);
                ASSERT_EQ(bands, want) << sets[k]->name << " in bands, level " << level << " at " << w << " x " << h;
            }
        }
    }
}

TEST_F(KernelSetsTest, LumaPixelAndBlur)
{
    // The flag turns the ramps round: with 0 the values fall as the index grows, with 1 they rise.
    for (int flag = 0; flag < 2; flag++)
        for (int level : {1, 9, 128, 255}) {
            uint16_t cells[PFX_LUMA_RAMP], cells8[256];
            uint8_t dist[PFX_LUMA_RAMP], dist8[256];
            for (int i = 0; i < PFX_LUMA_RAMP; i++) {
                // The added 1 keeps a cell from being 0. At level 255 the largest is 1 + 255 =
                // 256, which no longer fits a byte, hence the 16-bit tables; the distances below
                // stop at 255 and do fit.
                cells[i] = (uint16_t)(1 + level * (flag ? i : 767 - i) / 767);
                dist[i] = (uint8_t)(level * (flag ? i : 767 - i) / 767);
            }
            for (int i = 0; i < 256; i++) {
                cells8[i] = (uint16_t)(1 + level * (flag ? i : 255 - i) / 255);
                dist8[i] = (uint8_t)(level * (flag ? i : 255 - i) / 255);
            }
            int w = 0, h = 0;
            // same_bytes sets a new size before each pair of frames, so every lambda calls this
            // first to refresh w and h; values taken out here would be stale.
            auto wh = [&] {
                w = frame_width;
                h = frame_height;
            };
            same_bytes("luma pixel luma", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
                wh();
                k->luma_pixel_luma(d, s, cells, w, h);
            });
            same_bytes("luma pixel rgb", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
                wh();
                k->luma_pixel_rgb(d, s, cells8, w, h);
            });
            same_bytes("luma blur luma", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
                wh();
                k->luma_blur_luma(d, s, dist, w, h, 0, h);
            });
            same_bytes("luma blur rgb", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
                wh();
                k->luma_blur_rgb(d, s, dist8, w, h);
            });
        }
}

TEST_F(KernelSetsTest, Contours)
{
    for (int step : {1, 5, 16, 17, 37, 64, 100, 255})
        same_bytes("contour", [step](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
            size_t n = (size_t)frame_width * frame_height;
            // Both contour loops draw on cleared pixels. The spare row keeps its random bytes, so
            // writes past the frame still show.
            std::fill(d, d + n, 0u);
            k->contour_luma(d, s, step, frame_width, frame_height);
            std::vector<uint32_t> rgb(n, 0);
            k->contour_rgb(rgb.data(), s, step, frame_width, frame_height);
            // Folds the second result into the one frame that is compared. The factor 3 stops
            // equal marks from cancelling: 0x00FFFFFF in both gives 0x00FFFFFF ^ 0x02FFFFFD =
            // 0x02000002, where a plain XOR would give 0.
            for (size_t i = 0; i < n; i++)
                d[i] ^= rgb[i] * 3;
        });
}

// Sloped frames with large smooth areas reach the contour thresholds at
// many places; these are random ones from a few levels.
TEST_F(KernelSetsTest, ContoursOnFewLevels)
{
    for (int step : {16, 48, 200})
        same_bytes("contour", [step](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
            size_t n = (size_t)frame_width * frame_height;
            std::vector<uint32_t> q(s, s + n);
            // Each byte keeps its top three bits, so it takes one of eight values from 0 to 224
            // and neighbours differ by a multiple of 32. The work is done on a copy, since s is
            // shared by the runs of all sets.
            for (auto& p : q)
                p &= 0xE0E0E0E0u;
            std::fill(d, d + n, 0u);
            k->contour_luma(d, q.data(), step, frame_width, frame_height);
            std::vector<uint32_t> rgb(n, 0);
            k->contour_rgb(rgb.data(), q.data(), step, frame_width, frame_height);
            for (size_t i = 0; i < n; i++)
                d[i] ^= rgb[i] * 3;
        });
}

// The resize's two passes: rows of random and smooth pixels resampled at
// several scales (the taps as the kernel makes them), and the weighting of
// six resampled rows, odd widths included.
TEST_F(KernelSetsTest, ResizeRowsAndColumns)
{
    static const int scales[][2] = {{1, 1}, {7, 6}, {9, 9}, {33, 10}, {64, 17}, {260, 100}, {640, 440}, {1921, 13}};
    for (auto& sc : scales) {
        const int dw = sc[0], sw = sc[1];
        std::vector<pfx_rs_tap> taps(dw);
        pfx_k_resize_taps(taps.data(), dw, sw);
        // Six spare columns, three on each side of the sw pixels that are resampled, give the taps
        // real pixels to read beyond both ends.
        size(sw + 6, 8);
        kframe src[2] = {random(), smooth()};
        // Six resampled rows from each source kind, by the reference.
        std::vector<std::vector<int16_t>> rows;
        for (int kind = 0; kind < 2; kind++)
            for (int r = 0; r < 6; r++) {
                std::vector<int16_t> want(4 * (size_t)dw);
                // Starts past the three left margin pixels; with sw = 1 the row is 7 wide and s
                // points at column 3.
                const uint32_t* s = src[kind].data() + (size_t)r * frame_width + 3;
                pfx_kernels_ref.resize_row(want.data(), s, taps.data(), dw);
                for (int k = 1; k < count; k++) {
                    // Four 16-bit values per output pixel. The filler makes an entry that a loop
                    // forgets to write differ from the reference's.
                    std::vector<int16_t> got(4 * (size_t)dw, 0x5A5A);
                    sets[k]->resize_row(got.data(), s, taps.data(), dw);
                    ASSERT_EQ(got, want) << sets[k]->name << " row " << dw << " from " << sw;
                }
                rows.push_back(want);
            }
        for (int kind = 0; kind < 2; kind++)
            for (int y : {0, dw / 3, dw - 1}) {
                std::vector<pfx_rs_tap> ty(dw);
                pfx_k_resize_taps(ty.data(), dw, sw);
                const int16_t* six[6];
                // Rows were pushed by kind, so random ones are at 0 to 5 and smooth ones at 6 to
                // 11. The pointers hold because rows no longer grows.
                for (int r = 0; r < 6; r++)
                    six[r] = rows[6 * kind + r].data();
                std::vector<uint32_t> want(dw);
                pfx_kernels_ref.resize_col(want.data(), six, ty[y].w, dw);
                for (int k = 1; k < count; k++) {
                    std::vector<uint32_t> got(dw, 0xA5A5A5A5u);
                    sets[k]->resize_col(got.data(), six, ty[y].w, dw);
                    ASSERT_EQ(got, want) << sets[k]->name << " column " << dw << " from " << sw;
                }
            }
    }
}

TEST_F(KernelSetsTest, Medians)
{
    for (int level : {1, 2, 3, 4, 9, 33})
        for (int few = 0; few < 2; few++) {
            auto q = [few](const uint32_t* s) {
                std::vector<uint32_t> v(s, s + (size_t)frame_width * frame_height);
                // The mask leaves 32, 16, 8 and 4 possible values in bytes 0 to 3, so many pixels
                // in a neighbourhood tie.
                if (few)
                    for (auto& p : v)
                        p &= 0xC0E0F0F8u;
                return v;
            };
            same_bytes("median rows", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
                // The vector returned by q lives until the end of this statement, so its data
                // outlasts the call.
                k->median_rows(d, q(s).data(), frame_width, frame_height, level);
            });
            same_bytes("median columns", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
                k->median_cols(d, q(s).data(), frame_width, frame_height, level);
            });
        }
}

// The colour kernels' loops work in place on d (and on a copy of s as the
// previous frame); the bytes of both are compared.
TEST_F(KernelSetsTest, NegateAndDifference)
{
    same_bytes("negate", [](const pfx_kernels* k, uint32_t* d, const uint32_t*) {
        k->negate(d, (size_t)frame_width * frame_height);
    });
    for (int type = 0; type < 3; type++)
        for (uint32_t near_mask : {0xFFFFFFFFu, 0x03030303u})
            same_bytes("difference", [=](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
                size_t n = (size_t)frame_width * frame_height;
                // Previous frames far from the frame, or a few steps away.
                std::vector<uint32_t> p(n);
                // Has to run before the loop changes d. With the full mask the previous frame is
                // simply s; with the other one, only the low two bits of a byte can flip, so it
                // differs from the frame by at most 3: 0x10 with a source byte of 0x07 becomes
                // 0x13.
                for (size_t i = 0; i < n; i++)
                    p[i] = near_mask == 0xFFFFFFFFu ? s[i] : d[i] ^ (s[i] & near_mask);
                k->difference(d, p.data(), type, n);
                // The loop may change p as well, so p is folded into d to be compared too.
                for (size_t i = 0; i < n; i++)
                    d[i] ^= p[i] * 3;
            });
}

TEST_F(KernelSetsTest, Modulo)
{
    for (int type = 0; type < PFX_MODULO_TYPES; type++)
        for (uint32_t mask : {0xFFFFFFFFu, 0x0F0F0F0Fu, 0x01030103u})
            same_bytes("modulo", [=](const pfx_kernels* k, uint32_t* d, const uint32_t*) {
                int w = frame_width, h = frame_height;
                std::vector<uint8_t> xs(w), ys(h);
                // The ramps are built by shared code, so only the modulo loop can differ between
                // sets. The tent type sets the flag on both axes, the fall type on neither, any
                // other on y alone.
                pfx_modulo_ramp(xs.data(), w, type == PFX_MODULO_TENT);
                pfx_modulo_ramp(ys.data(), h, type != PFX_MODULO_FALL);
                // The smaller masks leave low colour values; the fourth byte keeps all its bits in
                // every case.
                for (size_t i = 0; i < (size_t)w * h; i++)
                    d[i] &= mask | 0xFF000000u;
                k->modulo(d, xs.data(), ys.data(), w, h);
            });
}

TEST_F(KernelSetsTest, Hue)
{
    if (!coltab)
        ASSERT_EQ(coltab_build(nullptr, 0), 0);
    // The level carries two numbers, level / 128 as the kind and level % 128 as the mix: 200 is
    // kind 1 with mix 72, and 383 is kind 2 with mix 127.
    for (int level : {0, 1, 64, 127, 128, 200, 256, 383}) {
        coltab_rows rows = coltab_mix_rows(coltab, level % 128);
        same_bytes("hue", [=](const pfx_kernels* k, uint32_t* d, const uint32_t*) {
            k->hue(d, rows.keep, rows.put, level / 128, (size_t)frame_width * frame_height);
        });
    }
}

TEST_F(KernelSetsTest, TileRows)
{
    // The two weights add up to 0xFF0000. The cases are nothing, the least step, 65536, an exact
    // half (0x7F8000), and the two ends near and at the full weight.
    for (uint32_t far : {0u, 1u, 65536u, 0x7F8000u, 0xFF0000u - 65536u, 0xFF0000u})
        same_bytes("tile rows", [=](const pfx_kernels* k, uint32_t* d, const uint32_t*) {
            int w = frame_width, h = frame_height;
            k->tile_rows(d, d + (size_t)(h - 1) * w, w, 0xFF0000u - far, far);
            k->tile_rows(d + w, d + w, w, 0xFF0000u - far, far);   // one row with itself
            // Row 2 exists because no test height is below 3. The widths 3 and 4 cut the run
            // short, but the step stays 0xFF0000 / 5 = 0x330000.
            k->tile_row(d + 2 * (size_t)w, w, std::min(w, 5), 0xFF0000u / 5);
        });
}

TEST_F(KernelSetsTest, PosterizeAndDither)
{
    // Goes 1 to 8 one by one, then 45, 82 and on to 230; the next would be 267, so 255 gets a run
    // of its own below.
    for (int level = 1; level < 256; level += level < 8 ? 1 : 37)
        same_bytes("posterize", [=](const pfx_kernels* k, uint32_t* d, const uint32_t*) {
            k->posterize(d, level, (size_t)frame_width * frame_height);
        });
    same_bytes("posterize 255", [](const pfx_kernels* k, uint32_t* d, const uint32_t*) {
        k->posterize(d, 255, (size_t)frame_width * frame_height);
    });
    for (int side : {4, 8, 16}) {
        // Large enough for the biggest side, 16 * 16 = 256.
        uint8_t m[256];
        for (auto& v : m)
            v = (uint8_t)crt_rand();
        same_bytes("dither", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
            // Means near the thresholds: pixels of three equal bytes too.
            size_t n = (size_t)frame_width * frame_height;
            // Every other pixel repeats the source's low byte three times, so 0x5A becomes
            // 0x005A5A5A.
            for (size_t i = 0; i < n; i += 2)
                d[i] = (s[i] & 0xFF) * 0x010101u;
            k->dither(d, m, side, 0x12345678u, 0x9ABCDEF0u, frame_width, frame_height);
        });
    }
}

// The vertical 3D reliefs at low, middle and full lifts, the streaks mixed
// through a random table and through the computed one (multiplied out).
TEST_F(KernelSetsTest, Vertical3d)
{
    std::vector<uint8_t> table(COLTAB_BYTES), computed(COLTAB_BYTES);
    for (auto& v : table)
        v = (uint8_t)crt_rand();
    coltab_compute(computed.data());
    coltab_mirror(computed.data());
    // Makes sure that the second table really counts as computed; otherwise both tables could take
    // the same route and the multiplied one would go untested.
    ASSERT_TRUE(coltab_weights_computed(computed.data()));
    for (int level : {1, 60, 255}) {
        // The luma loops index up to 768 entries, the rgb loops a single byte. At level 60, luma
        // index 765 gives 60 and rgb index 100 gives 100 * 60 / 255 = 23.
        uint8_t luma[768], rgb[256];
        for (int i = 0; i < 768; i++)
            luma[i] = (uint8_t)(i / 3 * level / 255);
        for (int i = 0; i < 256; i++)
            rgb[i] = (uint8_t)(i * level / 255);
        same_bytes("v3d", [&](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
            const int w = frame_width, h = frame_height;
            const size_t n = (size_t)w * h;
            k->v3d_line_luma(d, s, luma, w, h);
            // Starts as a copy of the first result and is then reused by the later loops, so bytes
            // that a loop does not write, such as the fourth byte of the rgb lines, have the same
            // defined value for each set as long as the earlier loops agree.
            std::vector<uint32_t> part(d, d + n);
            for (auto run : {k->v3d_line_rgb, k->v3d_wire_luma, k->v3d_wire_rgb}) {
                // wire_luma is the one loop here that needs the 768-entry table; the 256 entries
                // of rgb would be too few for it.
                run(part.data(), s, run == k->v3d_wire_luma ? luma : rgb, w, h);
                // Folds each result into d with wrapping arithmetic. The factors 5 and 7 are odd
                // and so reversible modulo 2^32: a difference in one result alone is carried
                // through to the final comparison.
                for (size_t i = 0; i < n; i++)
                    d[i] = d[i] * 5 + part[i];
            }
            for (const auto* t : {&table, &computed}) {
                k->v3d_alfa_luma(part.data(), s, luma, t->data(), w, h);
                for (size_t i = 0; i < n; i++)
                    d[i] = d[i] * 7 + part[i];
            }
        });
    }
}

TEST_F(KernelSetsTest, Sharpen)
{
    same_bytes("sharpen", [](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
        k->sharpen(d, s, frame_width, frame_height);
    });
    same_bytes("sharpen of 0 and 255", [](const pfx_kernels* k, uint32_t* d, const uint32_t* s) {
        std::vector<uint32_t> hard(s, s + (size_t)frame_width * frame_height);
        // Spreads each byte's lowest bit over the whole byte without carries: 0x01000101 becomes
        // 0xFF00FFFF. Neighbours then differ by nothing or by the full 255, the hardest case for
        // keeping results within a byte.
        for (auto& v : hard)
            v = (v & 0x01010101u) * 255;
        k->sharpen(d, hard.data(), frame_width, frame_height);
    });
}

}  // namespace
