// The mask builder: pins on the zero bytes of the picture, the masks it
// refuses, the draws a small black area costs, and the whole command 0 on a
// test mask (run once per program and kept for the tests that compare).
#include <cmath>
#include <string>
#include <vector>

#include "config/dpack.h"
#include "config/picture_load.h"
#include "platform/plat_rand.h"
#include "sources/pin_scenes/nw_builders.h"
#include "sources/pin_scenes/nw_steps.h"
#include "tests/sources/pin_scenes/nw_fixture.h"
#include "tests/test_paths.h"

namespace {

// Runs the mask builder on 1920 x 1080 pictures and reads the result back from the global pins and
// faces. The tests pass a picture in through nw_picture, seed the C generator, build scene 3, then
// compare positions, the number of draws and the generator's next values. The picture and the
// generator are shared state, so a test seeds before it builds, and the fixture notes whether
// nw_picture is borrowed or must be released. The tests of command 0 share one stored run and
// compare later runs with it.
const int32_t MW = 1920, MH = 1080;

// Black inside a disc of radius r about (cx, cy), white elsewhere.
std::function<uint32_t(int32_t, int32_t)> disc_mask(int32_t cx, int32_t cy, int32_t r)
{
    // The captures are by value, so the returned function stays valid after disc_mask has ended.
    // The rim counts as black.
    return [=](int32_t x, int32_t y) -> uint32_t {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r ? 0u : 255u;
    };
}

struct NeedlewoodMaskTest : NeedlewoodTest {
    void TearDown() override
    {
        // A borrowed picture is only forgotten here, since releasing it would free pixels the
        // harness still keeps.
        if (own_)
            dpack_picture_release(&nw_picture);
        else
            nw_picture = picture{};
        NeedlewoodTest::TearDown();
    }
    // nw_picture borrows a picture the harness keeps.
    void use(const picture* p)
    {
        nw_picture = *p;
        own_ = false;
    }
    // For a picture that command 0 loads itself: TearDown then has to release it.
    void loaded() { own_ = true; }
    bool own_ = false;
};

// Turns a pin's home back into a pixel: x counts from column 960 and y upward from row 540, so
// home (-260, 140) is column 700, row 400. A failed ASSERT leaves only this helper, not the
// calling test.
void expect_on_zero_bytes(int32_t s, const picture* mask)
{
    const uint8_t* px = pic_px8(mask);
    for (const nw_pin& p : nw_pins) {
        ASSERT_EQ(p.home_z[s], 0.0f);
        // The cast below would drop a fraction and hide an x that lies between two columns.
        ASSERT_EQ(p.home_x[s], std::trunc(p.home_x[s]));
        const int32_t col = (int32_t)p.home_x[s] + 960, row = 540 - (int32_t)p.home_y[s];
        ASSERT_TRUE(col >= 0 && col < MW && row >= 0 && row < MH);
        ASSERT_EQ(px[row * MW + col], 0) << col << "," << row;
    }
}

// Looks at the fields fill_scene sets, along with z and the other face corners, so the two must
// change together.
bool scene_empty(int32_t s)
{
    for (const nw_pin& p : nw_pins) {
        if (p.home_x[s] != 0 || p.home_y[s] != 0 || p.home_z[s] != 0 || p.near_id[0][s] != 0 || p.near_dist[5][s] != 0)
            return false;
    }
    for (const nw_face& f : nw_faces)
        if (f.pin[s][0] || f.pin[s][1] || f.pin[s][2])
            return false;
    return true;
}

// Puts non-zero values in place first, so that an empty scene afterwards proves the builder
// cleared it.
void fill_scene(int32_t s)
{
    for (nw_pin& p : nw_pins) {
        p.home_x[s] = p.home_y[s] = 3.0f;
        p.near_id[0][s] = 9;
        p.near_dist[5][s] = 1.0f;
    }
    for (nw_face& f : nw_faces)
        f.pin[s][1] = 4;
}

TEST_F(NeedlewoodMaskTest, PinsLieOnZeroBytesAndASmallAreaShiftsTheDraws)
{
    const picture* big = make_pic8(MW, MH, disc_mask(700, 400, 220));
    const picture* small = make_pic8(MW, MH, disc_mask(1300, 700, 90));
    uint64_t draws[2];
    std::vector<uint8_t> scene4[2];
    int32_t i = 0;
    for (const picture* m : {big, small}) {
        SCOPED_TRACE(i);
        use(m);
        crt_srand(4242);
        float x0, y0, z0;
        nw_mask_walk w = {pic_px8(m), 0, 0, false};
        // Takes the first candidate by hand; after the same seed the builder must give pin 0
        // exactly this place.
        nw_mask_candidate(&w, &x0, &y0, &z0);
        crt_srand(4242);
        const uint64_t at = crt_rand_draws();
        nw_build_mask(3);
        draws[i] = crt_rand_draws() - at;
        EXPECT_EQ(nw_pins[0].home_x[3], x0);
        EXPECT_EQ(nw_pins[0].home_y[3], y0);
        expect_on_zero_bytes(3, m);
        // No new seed here: the sphere starts wherever the mask's draws left the generator, so a
        // different mask also changes scene 4.
        nw_build_sphere(4);
        scene4[i] = nw_scene_bytes(4);
        i++;
    }
    // The discs cover about 152000 and 25400 pixels, so the small one should need about six times
    // the draws; four leaves room for chance.
    EXPECT_GT(draws[1], draws[0] * 4);
    EXPECT_FALSE(scene4[0] == scene4[1]);
}

TEST_F(NeedlewoodMaskTest, AFewBlackPixelsGiveSharedPositions)
{
    // 2040 black pixels, a share above 1 in 4096 but fewer than the pins.
    const picture* m = make_pic8(MW, MH, [](int32_t x, int32_t y) -> uint32_t {
        return x >= 100 && x < 160 && y >= 800 && y < 834 ? 0u : 255u;
    });
    use(m);
    ASSERT_TRUE(nw_mask_usable(m));
    crt_srand(17);
    nw_build_mask(3);
    expect_on_zero_bytes(3, m);
    // Counts a pin once if an earlier pin has its place. With 2048 pins on 60 x 34 = 2040 pixels
    // at least 8 must share, whatever the seed.
    int32_t shared = 0;
    for (int32_t i = 1; i < NW_PINS; i++)
        for (int32_t j = 0; j < i; j++)
            if (nw_pins[j].home_x[3] == nw_pins[i].home_x[3] && nw_pins[j].home_y[3] == nw_pins[i].home_y[3]) {
                shared++;
                break;
            }
    EXPECT_GT(shared, 0);
}

TEST_F(NeedlewoodMaskTest, BadMasksLeaveTheSceneEmptyWithoutDraws)
{
    struct bad_case {
        const char* name;
        const picture* pic;
    };
    const picture absent{};
    const picture* wide32 = make_pic32(MW, MH, [](int32_t, int32_t) { return 0u; });
    const picture* narrow = make_pic8(MW - 1, MH, [](int32_t, int32_t) { return 0u; });
    const picture* white = make_pic8(MW, MH, [](int32_t, int32_t) { return 255u; });
    // The other bytes are 1, not 255, so a nearly black pixel must not count as zero.
    const picture* one = make_pic8(MW, MH, [](int32_t x, int32_t y) { return x == 5 && y == 5 ? 0u : 1u; });
    // 506 zero bytes: just under one in 4096.
    const picture* few = make_pic8(MW, MH, [](int32_t x, int32_t y) { return y == 0 && x < 506 ? 0u : 1u; });
    const bad_case cases[] = {
        {"absent", &absent}, {"32-bit", wide32}, {"1919 x 1080", narrow},
        {"no zero byte", white}, {"one zero byte", one}, {"under one in 4096", few},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.pic);
        fill_scene(3);
        crt_srand(31);
        const uint64_t at = crt_rand_draws();
        nw_build_mask(3);
        EXPECT_EQ(crt_rand_draws() - at, 0u);
        EXPECT_TRUE(scene_empty(3));
        // The draw count alone would not show a builder that reseeds, so the next value is
        // compared too.
        crt_srand(31);
        const int next = crt_rand();
        crt_srand(31);
        nw_build_mask(3);
        EXPECT_EQ(crt_rand(), next);
    }
    // 507 zero bytes are enough.
    EXPECT_TRUE(nw_mask_usable(make_pic8(MW, MH, [](int32_t x, int32_t y) { return y == 0 && x < 507 ? 0u : 1u; })));
}

TEST_F(NeedlewoodMaskTest, AStuckWalkGivesTheOriginWithoutFurtherDraws)
{
    const picture* one = make_pic8(MW, MH, [](int32_t x, int32_t y) { return x == 5 && y == 5 ? 0u : 1u; });
    // Ten tests are left before the limit, and a test costs two draws, which gives the 20 expected
    // below.
    nw_mask_walk w = {pic_px8(one), 0, NW_MASK_TESTS_MAX - 10, false};
    w.calls = 1;   // within a pin: the count of tests goes on
    crt_srand(8);
    uint64_t at = crt_rand_draws();
    float x = 1, y = 1, z = 1;
    nw_mask_candidate(&w, &x, &y, &z);
    EXPECT_TRUE(w.stuck);
    EXPECT_EQ(crt_rand_draws() - at, 20u);
    EXPECT_EQ(x + y + z, 0.0f);
    at = crt_rand_draws();
    nw_mask_candidate(&w, &x, &y, &z);
    EXPECT_EQ(crt_rand_draws() - at, 0u);
    // A new pin starts its count again.
    nw_mask_walk v = {pic_px8(one), 33, NW_MASK_TESTS_MAX, false};
    const picture* black = make_pic8(MW, MH, [](int32_t, int32_t) { return 0u; });
    v.pixels = pic_px8(black);
    nw_mask_candidate(&v, &x, &y, &z);
    EXPECT_FALSE(v.stuck);
    EXPECT_EQ(v.tests, 1u);
}

TEST_F(NeedlewoodMaskTest, ThePacksMaskIsUsable)
{
    ASSERT_EQ(dpack_init_file((std::string(test_binary_dir()) + "/zelvane").c_str()), 0);
    picture pic{};
    EXPECT_EQ(dpack_load_picture("demos\\needlewood\\test_2.tga", &pic, -1, -1), 0);
    // The load above is checked with EXPECT, so this runs even when it fails and the pack's
    // directory does not stay behind for later tests.
    memset(&dpack_directory, 0, sizeof dpack_directory);
    ASSERT_EQ(pic.kind, PIC_8BIT);
    EXPECT_EQ(pic.width, MW);
    EXPECT_EQ(pic.height, MH);
    int64_t zeros = 0;
    for (int32_t i = 0; i < MW * MH; i++)
        zeros += pic_px8(&pic)[i] == 0;
    // 64-bit, because an all-black picture would give 2073600 x 4096, too much for 32 bits.
    EXPECT_GT(zeros * 4096, (int64_t)MW * MH);
    EXPECT_TRUE(nw_mask_usable(&pic));
    dpack_picture_release(&pic);
}

// Every builder's data: the five scenes and the pins' angles.
std::vector<uint8_t> all_scenes()
{
    std::vector<uint8_t> b;
    for (int32_t s = 0; s < NW_SCENES; s++) {
        const std::vector<uint8_t> one = nw_scene_bytes(s);
        b.insert(b.end(), one.begin(), one.end());
    }
    for (const nw_pin& p : nw_pins) {
        const uint8_t* a = (const uint8_t*)p.phase_a;
        // Copies both angle arrays in one run from phase_a, which needs phase_b to follow it
        // directly in nw_pin.
        b.insert(b.end(), a, a + sizeof p.phase_a + sizeof p.phase_b);
    }
    return b;
}

// The first whole command 0 of this program on the test mask.
struct first_run {
    bool done = false;
    std::vector<uint8_t> scenes;
    // The four values drawn right after command 0, which stand for the state it leaves the
    // generator in.
    int next[4];
};
first_run first;

struct NeedlewoodInitTest : NeedlewoodMaskTest {
    void init()
    {
        // A ring between radii 150 and 260 with a bar across it, far more black than the builder
        // asks for.
        put_tga8("dat/demos/needlewood/test_2.tga", MW, MH, [](int32_t x, int32_t y) -> uint32_t {
            const int32_t dx = x - 960, dy = y - 540;
            const int32_t r2 = dx * dx + dy * dy;
            return (r2 > 150 * 150 && r2 < 260 * 260) || (dy > -40 && dy < 40 && dx > -500 && dx < 500) ? 0u : 255u;
        });
        crt_srand(1);
        loaded();
        module_ctx ctx{};
        call(src_needlewood_proc, MOD_CMD_INIT, -1, &ctx);
    }
    void SetUp() override
    {
        NeedlewoodMaskTest::SetUp();
        // Whichever test of this fixture runs first does the stored run, so the tests work alone
        // or in any order.
        if (first.done)
            return;
        init();
        first.scenes = all_scenes();
        for (int& n : first.next)
            n = crt_rand();
        first.done = true;
        first_here = true;
    }
    bool first_here = false;
};

TEST_F(NeedlewoodInitTest, CommandZeroBuildsTheFiveScenes)
{
    // When another test made the stored run, this one builds again, so the checks below read fresh
    // pins and faces.
    if (!first_here) {
        nw_clear_data();
        init();
        ASSERT_TRUE(all_scenes() == first.scenes);
    }
    ASSERT_EQ(nw_picture.kind, PIC_8BIT);
    expect_on_zero_bytes(3, &nw_picture);
    // Made by our own first run; changes only with the scenes.
    EXPECT_EQ(nw_fnv1a(first.scenes), 0x32a92acc91ae3e7full) << std::hex << nw_fnv1a(first.scenes);
    for (const nw_link& l : nw_links)
        EXPECT_EQ(l.hit, 0);
    // sink and length are the scene-4 call's: its last 400 draws, which
    // follow the seed 61888, the 1536 link draws and three per face try.
    crt_srand(61888);
    std::vector<int32_t> seq;
    for (int32_t k = 0; k < 1536 + 3 * NW_FACES * 17 + NW_FACES; k++)
        seq.push_back(crt_rand());
    bool found = false;
    // The number of face tries is not stored, so each possible one from 400 to 6800 is tried as
    // the start of the sink draws. The last start, 1536 + 3 x 6800 = 21936, plus 399 is the final
    // index of seq.
    for (int32_t tries = NW_FACES; tries <= NW_FACES * 17 && !found; tries++) {
        const int32_t at = 1536 + 3 * tries;
        bool all = true;
        // A draw with remainder 128 gives sink 1125 and so length 1375.
        for (int32_t f = 0; f < NW_FACES && all; f++)
            all = nw_faces[f].sink == 1000.0f + 0.9765625f * (float)(seq[at + f] % 256) &&
                  nw_faces[f].sink + nw_faces[f].length == 2500.0f;
        found = all;
    }
    EXPECT_TRUE(found);
}

TEST_F(NeedlewoodInitTest, ASecondCommandZeroGivesTheSameScenesAndGeneratorState)
{
    nw_clear_data();
    init();
    EXPECT_TRUE(all_scenes() == first.scenes);
    // Continues from where the second run stopped; equal scenes with one draw more or less would
    // fail here.
    for (int n : first.next)
        EXPECT_EQ(crt_rand(), n);
}

}  // namespace
