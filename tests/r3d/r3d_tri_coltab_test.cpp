// The tint and picture-blend triangles: which pixels they cover and what
// they make of them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/plat_rand.h"
#include "r3d/r3d_span.h"
#include "r3d/r3d_tri_blend_picture.h"
#include "r3d/r3d_tri_tint.h"
#include "tests/gfx/gfx_test_frame.h"
#include "tests/r3d/r3d_test_tri.h"

namespace {

// Alpha 0x80: the blend makes it 255, the tint 0, so a covered pixel shows.
const uint32_t BG = 0x80406080u;

struct R3dTriColtab : GfxFixture {
    void SetUp() override
    {
        GfxFixture::SetUp();
        size(40, 30);
        crt_srand(11);
    }
};

// Halved, these pick table rows 5, 100 and 45 for red, green and blue.
const uint8_t kTint[3] = {10, 200, 90};

// The two fillers, each drawing one triangle into a frame of the render
// size, and what each makes of a frame pixel d over picture pixel p.
struct filler {
    const char* name;
    std::function<void(test_frame&, int32_t slot, const test_tri&)> draw;
    std::function<uint32_t(uint32_t d, uint32_t p)> op;
};

// The blend entry keeps a reference to picture and both ops keep the pointer t, so the vector and
// the table must outlive the returned list. The picture's data pointer is taken at each draw, not
// here.
std::vector<filler> fillers(std::vector<uint32_t>& picture, const uint8_t* t)
{
    // Table rows are 256 bytes long; v is masked here, so callers can pass a shifted pixel with
    // higher bytes still in it.
    auto row = [t](int r, uint32_t v) { return (uint32_t)t[r * 256 + (v & 255)]; };
    return {
        {"blend",
         [&picture](test_frame& f, int32_t slot, const test_tri& tri) {
             // Level 200 halves to 100, so op reads the picture through row 100 and the frame
             // through row 127 - 100 = 27.
             r3d_tri_blend_picture(f.px(), slot, &tri.f, picture.data(), 200);
         },
         [row](uint32_t d, uint32_t p) {
             uint32_t out = 0xFF000000u;
             // The sum is cut to 8 bits before the shift, or a carry would run into the next
             // colour byte.
             for (int sh = 0; sh < 24; sh += 8)
                 out |= ((row(100, p >> sh) + row(27, d >> sh)) & 255) << sh;
             return out;
         }},
        {"tint", [](test_frame& f, int32_t slot, const test_tri& tri) { r3d_tri_tint(f.px(), slot, &tri.f, kTint); },
         [row](uint32_t d, uint32_t) {
             return row(kTint[0] >> 1, d >> 16) << 16 | row(kTint[1] >> 1, d >> 8) << 8 | row(kTint[2] >> 1, d);
         }},
    };
}

// Only meaningful on a frame that started as BG, whose top byte is 0x80: both fillers write
// another value there.
bool covered(uint32_t p)
{
    return p >> 24 != 0x80;
}

TEST_F(R3dTriColtab, CoverageOfBothFillers)
{
    std::vector<uint32_t> picture(40 * 30, 0x00112233u);
    struct Case {
        int32_t c[6];
        std::vector<test_span> spans;
    };
    // Spans are row, first column, last column. Corner order matters: the triangle (0, 0), (6, 1),
    // (0, 1) ends row 0 at column 3, but listed from (6, 1) it ends that row at column 2.
    const Case cases[] = {
        {{0, 0, 4, 0, 0, 4}, {{0, 0, 4}, {1, 0, 3}, {2, 0, 2}, {3, 0, 1}, {4, 0, 0}}},
        {{4, 0, 0, 0, 0, 4}, {{0, 0, 4}, {1, 0, 3}, {2, 0, 2}, {3, 0, 1}, {4, 0, 0}}},
        // The point of column 3 on the edge to (6, 1) falls on the row the
        // walk starts from.
        {{0, 0, 6, 1, 0, 1}, {{0, 0, 3}, {1, 0, 6}}},
        {{6, 1, 0, 0, 0, 1}, {{0, 0, 2}, {1, 0, 6}}},
        {{7, 9, 7, 9, 7, 9}, {{9, 7, 7}}},
        {{0, 0, 2, 1, 4, 2}, {{0, 0, 0}, {1, 1, 2}, {2, 3, 4}}},
        {{2, 3, 6, 3, 9, 3}, {{3, 2, 9}}},
        {{-10, -10, -5, -20, -30, -1}, {}},
        // Wholly outside beyond the top-left corner: one edge comes back as
        // the corner pixel.
        {{-10, 5, 5, -10, -10, -10}, {{0, 0, 0}}},
    };
    for (filler& fl : fillers(picture, table.data()))
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(fl.name) + " " + std::to_string(k.c[0]) + "," + std::to_string(k.c[1]));
            test_frame f(40, 30, BG);
            // Slot 4 serves every case, so rows left over from the case before would show as extra
            // pixels.
            fl.draw(f, 4, test_tri(k.c[0], k.c[1], k.c[2], k.c[3], k.c[4], k.c[5]));
            expect_covered(f, covered, k.spans);
        }
}

TEST_F(R3dTriColtab, CornerRangesAndPerEdgeClipping)
{
    size(640, 480);
    std::vector<uint32_t> picture(640 * 480, 0x00112233u);
    // Counts the pixels painted on a fresh frame; the refused triangles below give 0. The blend
    // level 9 has no effect on the count, since a blended pixel gets top byte 255 at any level.
    auto count = [&](bool tint, const test_tri& t) {
        test_frame f(640, 480, BG);
        if (tint)
            r3d_tri_tint(f.px(), 2, &t.f, kTint);
        else
            r3d_tri_blend_picture(f.px(), 2, &t.f, picture.data(), 9);
        int n = 0;
        for (int32_t i = 0; i < 640 * 480; i++)
            n += covered(f.px()[i]);
        return n;
    };
    // The blend takes corners within twice the frame, the tint eight times.
    EXPECT_GT(count(false, test_tri(0, 0, 1279, 100, 0, 200)), 0);
    // The accepted range is half open: for 640 columns -1280 passes, while 1280 and -1281 do not.
    EXPECT_EQ(count(false, test_tri(0, 0, 1280, 100, 0, 200)), 0);
    EXPECT_EQ(count(false, test_tri(-1281, 0, 100, 100, 0, 200)), 0);
    EXPECT_GT(count(false, test_tri(-1280, -960, 100, 959, 300, 200)), 0);
    EXPECT_EQ(count(false, test_tri(-5000, 0, 10, 0, 10, 10)), 0);
    // Eight times 640 by 480 is 5120 by 3840, bounded the same way: -5120 and 5119 pass.
    EXPECT_GT(count(true, test_tri(-5120, 0, 5119, -3840, 0, 3839)), 0);
    // Each has one coordinate a single step out of range and its other corners in the frame, so
    // that coordinate alone causes the refusal.
    const test_tri refused[] = {test_tri(-5121, 0, 50, 50, 0, 100), test_tri(5120, 0, 50, 50, 0, 100),
                                test_tri(0, -3841, 50, 50, 0, 100), test_tri(0, 3840, 50, 50, 0, 100)};
    for (const test_tri& t : refused)
        EXPECT_EQ(count(true, t), 0) << t.v[0].sx << "," << t.v[0].sy;

    // Both edges that leave the frame are cut at the left border: rows 76..124
    // keep only the edge inside, at column 100.
    for (bool tint : {false, true}) {
        test_frame f(640, 480, BG);
        // The slanted edges move 4 columns a row and meet column 0 at rows 75 and 125.
        test_tri t(100, 50, 100, 150, -100, 100);
        if (tint)
            r3d_tri_tint(f.px(), 2, &t.f, kTint);
        else
            r3d_tri_blend_picture(f.px(), 2, &t.f, picture.data(), 9);
        std::vector<test_span> spans = slot_spans(2);
        ASSERT_EQ(spans.size(), 101u);
        for (const test_span& s : spans) {
            ASSERT_EQ(s.last, 100) << s.y;
            if (s.y == 75 || s.y == 125)
                ASSERT_EQ(s.first, 0) << s.y;
            else if (s.y > 75 && s.y < 125)
                ASSERT_EQ(s.first, 100) << s.y;
            else
                ASSERT_GT(s.first, 0) << s.y;
        }
        EXPECT_EQ(spans.front().y, 50);
        EXPECT_EQ(spans.back().y, 150);
        expect_covered(f, covered, spans);
    }
    {
        test_frame f(640, 480, BG);
        // The blend refuses this corner, the tint takes it. The edge from (10, 10) to (-5000, 0)
        // reaches column 0 at about row 9.98, and its cut end is expected in row 9: columns 0 to 5
        // fall there and 6 to 10 in row 10. Rows 1 to 8 keep just the upright edge at column 10.
        test_tri t(-5000, 0, 10, 0, 10, 10);
        r3d_tri_tint(f.px(), 2, &t.f, kTint);
        std::vector<test_span> want = {{0, 0, 10}, {9, 0, 10}, {10, 6, 10}};
        for (int32_t y = 1; y <= 8; y++)
            want.push_back({y, 10, 10});
        expect_covered(f, covered, want);
    }
}

// The pixels in the slot's span rows are op(pixel before, x, y), all others
// as before; more than 300 of them.
template <class Op>
void expect_rows_became(test_frame& f, test_frame& before, int32_t slot, Op op)
{
    int written = 0;
    for (int32_t y = 0; y < f.h; y++) {
        int32_t a = 1, b = 0;
        r3d_span_row(slot, y, &a, &b);
        for (int32_t x = 0; x < f.w; x++) {
            bool in = x >= a && x <= b;
            // op also gets x and y so that the blend can look up its picture pixel. A failed
            // ASSERT leaves this helper only; the calling test goes on.
            ASSERT_EQ(f.at(x, y), in ? op(before.at(x, y), x, y) : before.at(x, y)) << x << "," << y;
            written += in;
        }
    }
    EXPECT_GT(written, 300);
    EXPECT_TRUE(f.guards_intact());
}

TEST_F(R3dTriColtab, BlendMixesThePictureAtTheLevel)
{
    test_frame before(40, 30);
    before.fill_random();
    test_frame src(40, 30);
    src.fill_random();
    test_tri t(1, 2, 38, 9, 12, 28);
    for (int32_t level : {0, 1, 77, 254, 255, 256, -1, 0x7FFFFF03}) {
        SCOPED_TRACE(level);
        // Levels outside a byte wrap: 256 gives 0, -1 gives 255 and k = 127, 0x7FFFFF03 gives 3
        // and k = 1.
        int32_t k = (level & 255) >> 1;
        test_frame f(40, 30);
        f.buf = before.buf;
        r3d_tri_blend_picture(f.px(), 3, &t.f, src.px(), level);
        expect_rows_became(f, before, 3, [&](uint32_t d, int32_t x, int32_t y) {
            uint32_t p = src.at(x, y), want = 0xFF000000u;
            for (int i = 0; i < 3; i++)
                want |= (uint32_t)(uint8_t)(ct(k, p >> (8 * i) & 255) + ct(127 - k, d >> (8 * i) & 255)) << (8 * i);
            return want;
        });
    }
}

TEST_F(R3dTriColtab, TintMultipliesThroughTheTableRows)
{
    test_frame before(40, 30);
    before.fill_random();
    test_tri t(39, 0, 0, 12, 25, 29);
    // Red reads row 127, green row 64, blue row 0; the fourth byte becomes 0.
    const uint8_t colour[3] = {255, 128, 0};
    test_frame f(40, 30);
    f.buf = before.buf;
    r3d_tri_tint(f.px(), 9, &t.f, colour);
    expect_rows_became(f, before, 9, [&](uint32_t d, int32_t, int32_t) {
        return (uint32_t)ct(127, d >> 16 & 255) << 16 | (uint32_t)ct(64, d >> 8 & 255) << 8 | ct(0, d & 255);
    });
}

// Two triangles sharing an edge both take its pixels, so those pixels go
// through the pixel operation twice.
TEST_F(R3dTriColtab, SharedEdgeTwice)
{
    test_frame before(40, 30);
    before.fill_random();
    std::vector<uint32_t> picture(40 * 30);
    for (uint32_t& p : picture)
        p = (uint32_t)crt_rand() << 9 ^ (uint32_t)crt_rand();
    // The shared edge is the diagonal from (25, 0) to (0, 25).
    test_tri upper(0, 0, 25, 0, 0, 25), lower(25, 0, 0, 25, 25, 25);
    for (filler& fl : fillers(picture, table.data())) {
        SCOPED_TRACE(fl.name);
        std::vector<int> times(40 * 30, 0);
        for (const test_tri* t : {&upper, &lower}) {
            // Each triangle is first drawn alone on BG, to learn which pixels it covers apart from
            // the other.
            test_frame mark(40, 30, BG);
            fl.draw(mark, 1, *t);
            for (int32_t i = 0; i < 40 * 30; i++)
                times[i] += covered(mark.px()[i]);
        }
        test_frame both(40, 30);
        both.buf = before.buf;
        fl.draw(both, 0, upper);
        fl.draw(both, 0, lower);
        int twice = 0;
        for (int32_t i = 0; i < 40 * 30; i++) {
            uint32_t want = before.px()[i];
            // Both triangles use the same operation, so only the number of passes matters, not
            // their order.
            for (int n = 0; n < times[i]; n++)
                want = fl.op(want, picture[i]);
            ASSERT_EQ(both.px()[i], want) << i;
            twice += times[i] == 2;
        }
        // One diagonal pixel for each of columns 0 to 25.
        EXPECT_EQ(twice, 26);
    }
}

TEST_F(R3dTriColtab, NothingWithoutTableOrPictureOrSlot)
{
    std::vector<uint32_t> picture(40 * 30, 0x00FFFFFFu);
    test_tri big(0, 0, 39, 0, 0, 29);
    struct Case {
        const char* what;
        bool no_table;
        bool no_picture;
        int32_t slot;
    };
    const Case cases[] = {{"no table", true, false, 5},       {"no picture", false, true, 5},
                          {"slot 10", false, false, 10},       {"slot -1", false, false, -1},
                          {"slot INT32_MIN", false, false, INT32_MIN}};
    for (const Case& k : cases) {
        // Set anew for each case, so the cleared pointer doesn't reach the cases after it.
        coltab = k.no_table ? nullptr : table.data();
        test_frame f(40, 30, BG);
        r3d_tri_blend_picture(f.px(), k.slot, &big.f, k.no_picture ? nullptr : picture.data(), 128);
        // The tint takes no picture and would rightly paint in that case.
        if (!k.no_picture)
            r3d_tri_tint(f.px(), k.slot, &big.f, kTint);
        EXPECT_EQ(f.count_not(BG), 0) << k.what;
        // The slots out of range have no rows to look at.
        if (!r3d_span_slot_ok(k.slot))
            continue;
        for (int32_t y = 0; y < 30; y++)
            ASSERT_TRUE(span_empty(k.slot, y)) << k.what << " row " << y;
    }
}

}  // namespace
