#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fader_fixture.h"
#include "mixer/faders/fader_blend.h"

namespace {

const char* const stripe_types[] = {"stripe", "fatstripe", "1hstripe", "1vstripe",
                                    "hstripes", "vstripes", "strobo",   "flash"};
const uint32_t OUTLINE = 0x00C0FFEE;

// 40 x 30 frames (30 rows: 6 below the last whole band of 8), A and B random,
// the outline colour set but the outline off.
struct FaderStripes : FaderTest {
    frame_buf a0;
    void SetUp() override
    {
        FaderTest::SetUp();
        resize(40, 30);
        crt_srand(40);
        a = a0 = random_frame();
        b = random_frame();
        mixer_state.outline_rgb[0][0] = 0xC0;
        mixer_state.outline_rgb[0][1] = 0xFF;
        mixer_state.outline_rgb[0][2] = 0xEE;
    }
    int w() const { return frame_width; }
    int h() const { return frame_height; }
    // What row y (column x) of the result shows: 'A', 'B', 'o' (outline) or
    // '?' for a mixture.
    char row_of(int y) const
    {
        return line_of([&](int i) { return y * w() + i; }, w());
    }
    char column_of(int x) const
    {
        return line_of([&](int i) { return i * w() + x; }, h());
    }
    template <class F>
    char line_of(F at, int n) const
    {
        char kind = 0;
        for (int i = 0; i < n; i++) {
            const int k = at(i);
            const char c = a[k] == b[k] ? 'B' : a[k] == a0[k] ? 'A' : a[k] == OUTLINE ? 'o' : '?';
            if (kind && c != kind)
                return '?';
            kind = c;
        }
        return kind;
    }
    std::string rows() const
    {
        std::string s;
        for (int y = 0; y < h(); y++)
            s += row_of(y);
        return s;
    }
    std::string columns() const
    {
        std::string s;
        for (int x = 0; x < w(); x++)
            s += column_of(x);
        return s;
    }
    void again(const char* type, int p, uint8_t slot = 1)
    {
        a = a0;
        blend(type, p, slot);
    }
};

TEST_F(FaderStripes, EndsShowOneInput)
{
    for (const char* type : stripe_types) {
        again(type, 0);
        EXPECT_EQ(calls, "a") << type;
        EXPECT_EQ(a, a0) << type;
        again(type, 255);
        EXPECT_EQ(calls, "b") << type;
        EXPECT_EQ(a, a0) << type << ": input B's operation leaves B as the result";
    }
}

// Golden pixel sums (each pixel weighted by its index plus one) at seed 41 and
// position 100 with the outline on, and at seed 42 and position 200 with it
// off ("flash" with its toggle at 1 shows B); they hold the random draws and
// the band geometry together.
TEST_F(FaderStripes, GoldenPixelSums)
{
    struct {
        const char* type;
        const char* param;
        uint64_t sum100, sum200;
    } goldens[] = {
        {"stripe", "3", 1361103561447898u, 1556512192840168u},
        {"fatstripe", "", 1602167501942734u, 1576796055947276u},
        {"1hstripe", "", 1478670521921870u, 1592826408158355u},
        {"1vstripe", "", 1544100971099491u, 1585335937959169u},
        {"hstripes", "", 1421209669063925u, 1590920894034755u},
        {"vstripes", "", 1358688684671879u, 1575695428176932u},
        {"strobo", "", 1598692316867567u, 1522207553276664u},
        {"flash", "", 1522207553276664u, 1522207553276664u},
    };
    for (auto& g : goldens) {
        param = g.param;
        uint64_t sums[2];
        for (int k = 0; k < 2; k++) {
            mixer_state.fader.outline = k == 0;
            flash_toggle[1] = 1;
            crt_srand(41 + k);
            again(g.type, k == 0 ? 100 : 200);
            sums[k] = 0;
            for (int i = 0; i < pixels(); i++)
                sums[k] += (uint64_t)(i + 1) * a[i];
        }
        EXPECT_EQ(sums[0], g.sum100) << g.type;
        EXPECT_EQ(sums[1], g.sum200) << g.type;
    }
}

// "stripe" against the draws it makes: each band of the height taken when its
// draw mod 256 is at most p; with the outline, each run of taken bands framed
// by a line above and below; height 1 draws no line.
TEST_F(FaderStripes, StripeBandsFollowTheDraws)
{
    mixer_state.fader.outline = 1;
    for (int n : {1, 3, 7, 29}) {
        param = std::to_string(n);
        for (int p : {60, 200}) {
            crt_srand(43);
            again("stripe", p);
            EXPECT_EQ(calls, "ab");
            crt_srand(43);
            std::string want(h(), 'A');
            bool before = false;
            for (int y = 0; y < h(); y += n) {
                const bool take = crt_rand() % 256 <= p;
                if (take) {
                    for (int r = y; r < std::min(y + n, h()); r++)
                        want[r] = 'B';
                    if (n > 1 && !before && y > 0)
                        want[y - 1] = 'o';
                    if (n > 1 && y + n < h())
                        want[y + n] = 'o';
                }
                before = take;
            }
            EXPECT_EQ(rows(), want) << "height " << n << " p " << p;
        }
    }
}

TEST_F(FaderStripes, StripeHeightIsClampedToTheFrame)
{
    struct {
        const char* text;
        const char* same_as;
    } cases[] = {{"-5", "1"}, {"0", "1"}, {"", "1"}, {"abc", "1"}, {"99999", "30"}, {"99999999999999999999", "30"}};
    mixer_state.fader.outline = 1;
    for (auto& c : cases) {
        param = c.same_as;
        crt_srand(44);
        again("stripe", 128);
        const frame_buf want = a;
        param = c.text;
        crt_srand(44);
        again("stripe", 128);
        EXPECT_EQ(a, want) << c.text;
    }
    // One band over the whole frame: A or B everywhere, lines off the frame.
    param = "99999";
    for (int seed = 0; seed < 8; seed++) {
        crt_srand(seed);
        again("stripe", 128);
        const std::string r = rows();
        EXPECT_TRUE(r == std::string(h(), 'A') || r == std::string(h(), 'B')) << r;
    }
}

TEST_F(FaderStripes, FatstripeLeavesTheRowsBelowTheLastBand)
{
    for (int seed = 0; seed < 20; seed++) {
        crt_srand(seed);
        again("fatstripe", 254);
        const std::string r = rows();
        EXPECT_EQ(r.substr(24), "AAAAAA") << r;
        for (int k = 0; k < 3; k++)
            EXPECT_TRUE(r.substr(8 * k, 8) == "AAAAAAAA" || r.substr(8 * k, 8) == "BBBBBBBB") << r;
    }
}

// The single and several bands end two rows (columns) before the frame's end
// at the latest; a single band is s rows (columns) wide.
TEST_F(FaderStripes, BandsKeepTheLastTwoLinesA)
{
    for (int seed = 0; seed < 30; seed++) {
        for (int p : {128, 254}) {
            crt_srand(seed);
            again("1hstripe", p);
            std::string r = rows();
            EXPECT_EQ(r.substr(h() - 2), "AA") << r;
            const int s = (h() - 1) * p / 255;
            const size_t first = r.find('B');
            EXPECT_EQ(r.find_first_not_of('A'), first);
            EXPECT_EQ(r.substr(first, s), std::string(s, 'B')) << r;
            EXPECT_EQ(std::count(r.begin(), r.end(), 'B'), s) << r;

            crt_srand(seed);
            again("1vstripe", p);
            r = columns();
            EXPECT_EQ(r.substr(w() - 2), "AA") << r;
            EXPECT_EQ(std::count(r.begin(), r.end(), 'B'), (w() - 1) * p / 255) << r;

            crt_srand(seed);
            again("hstripes", p);
            r = rows();
            EXPECT_EQ(r.substr(h() - 2), "AA") << r;
            EXPECT_EQ(r.find_first_not_of("AB"), std::string::npos) << r;

            crt_srand(seed);
            again("vstripes", p);
            r = columns();
            EXPECT_EQ(r.substr(w() - 2), "AA") << r;
            EXPECT_EQ(r.find_first_not_of("AB"), std::string::npos) << r;
        }
    }
}

TEST_F(FaderStripes, BandOutlines)
{
    mixer_state.fader.outline = 1;
    // 1hstripe at a small position: nothing copied, the two lines drawn.
    crt_srand(45);
    again("1hstripe", 5);
    crt_srand(45);
    const int y = crt_rand() % (h() - 1);
    std::string want(h(), 'A');
    if (y > 0)
        want[y - 1] = 'o';
    want[y] = 'o';
    EXPECT_EQ(rows(), want);
    // 1vstripe: lines left and right of the band.
    crt_srand(46);
    again("1vstripe", 100);
    const int s = (w() - 1) * 100 / 255;
    crt_srand(46);
    const int x = crt_rand() % (w() - s - 1);
    std::string cols(w(), 'A');
    for (int i = x; i < x + s; i++)
        cols[i] = 'B';
    if (x > 0)
        cols[x - 1] = 'o';
    cols[x + s] = 'o';
    EXPECT_EQ(columns(), cols);
    // hstripes and vstripes where T = 0 show A and draw nothing.
    for (const char* type : {"hstripes", "vstripes"}) {
        again(type, 1);
        EXPECT_EQ(a, a0) << type;
    }
    again("vstripes", 7);
    EXPECT_NE(a, a0) << "T = 1 at 7 for 40 columns";
}

TEST_F(FaderStripes, FlashAlternatesPerBlendSlot)
{
    auto shows = [this](int p, uint8_t slot) {
        again("flash", p, slot);
        if (a == a0 && calls == "a")
            return 'A';
        return std::equal(b.begin(), b.begin() + pixels(), a.begin()) && calls == "ab" ? 'B' : '?';
    };
    std::string seen;
    seen += shows(0, 1);
    for (int i = 0; i < 4; i++)
        seen += shows(100, 1);
    EXPECT_EQ(seen, "AABAB");
    again("flash", 255);
    EXPECT_EQ(flash_toggle[1], 1);
    seen.clear();
    for (int i = 0; i < 3; i++)
        seen += shows(77, 1);
    EXPECT_EQ(seen, "BAB");
    // Slot 2 keeps its own toggle.
    EXPECT_EQ(shows(50, 2), 'A');
    EXPECT_EQ(flash_toggle[1], 0);
    EXPECT_EQ(flash_toggle[2], 1);
}

TEST_F(FaderStripes, StroboShowsBWhenTheDrawIsAtMostThePosition)
{
    for (int p : {1, 128}) {
        crt_srand(47);
        std::string seen;
        for (int i = 0; i < 600; i++) {
            again("strobo", p);
            seen += a == a0 ? 'A' : 'B';
        }
        crt_srand(47);
        std::string want;
        for (int i = 0; i < 600; i++)
            want += p < crt_rand() % 256 ? 'A' : 'B';
        EXPECT_EQ(seen, want) << p;
    }
}

TEST_F(FaderStripes, StripeKeys)
{
    auto key = [this](uint8_t k, bool ctrl_left = true, int kind = MOD_EVENT_KEY_DOWN) {
        mod_env in{};
        in.kind = kind;
        in.key = k;
        in.ctrl_left = ctrl_left;
        fader_ctx ctx{};
        snprintf(ctx.param, sizeof ctx.param, "%s", param.c_str());
        ctx.input = &in;
        fader_stripe_proc(FADER_CMD_INPUT, &ctx);
        param = ctx.param;
    };
    const char* heights[][2] = {{"Z", "1"}, {"X", "2"}, {"C", "4"}, {"V", "8"}, {"B", "16"}, {"N", "32"}, {"M", "48"}};
    for (auto& k : heights) {
        param = "7";
        key((uint8_t)k[0][0]);
        EXPECT_EQ(param, k[1]) << k[0];
    }
    param = "";
    key('L');
    EXPECT_EQ(param, "1");
    key('L');
    EXPECT_EQ(param, "2");
    param = "28";
    key('L');
    EXPECT_EQ(param, "29");
    key('L');
    EXPECT_EQ(param, "29") << "at most h - 1";
    param = "-5";
    key('L');
    EXPECT_EQ(param, "1");
    param = "99999";
    key('L');
    EXPECT_EQ(param, "29");
    param = "7";
    key('Z', false);
    key('Z', true, MOD_EVENT_KEY_UP);
    key('Q');
    EXPECT_EQ(param, "7");
    // Only "stripe" reads keys; every type empties its parameter when chosen.
    for (const char* type : stripe_types) {
        fader_ctx ctx{};
        strcpy(ctx.param, "12");
        mod_env in{};
        in.kind = MOD_EVENT_KEY_DOWN;
        in.key = 'Z';
        in.ctrl_left = 1;
        ctx.input = &in;
        fader_types[fader_type_find(type)].proc(FADER_CMD_INPUT, &ctx);
        EXPECT_STREQ(ctx.param, strcmp(type, "stripe") == 0 ? "1" : "12") << type;
        fader_types[fader_type_find(type)].proc(FADER_CMD_SELECT, &ctx);
        EXPECT_STREQ(ctx.param, "") << type;
    }
}

}   // namespace
