// The shooter scene on the show's own pictures: the enemies' entry, flight
// and exit, the player's shot and its hits, the explosion frames, the
// script, the stage end, narrow frames, missing pictures, and whole frames
// at 1920 x 1080 against their golden hashes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/engine_trunc.h"
#include "gfx/gfx_blit.h"
#include "platform/plat_rand.h"
#include "tests/sources/crypto/crypto_assets_fixture.h"

namespace {

// Runs the shooter scene on the shared crypto_block, with engine_time_ms as a clock the tests move
// by hand. new_scene resets the source, loads the pictures and lays out the enemies; ticks then
// advance the state, and the render turns state and clock into a frame. Many tests plant positions
// or times straight into the state and then tick or render once, which pins down a single rule.
// The clock has to be set before the tick or render that reads it.
struct CryptoShooter : CryptoAssetsTest {
    src_crypto_state* st = &crypto_block;
    void SetUp() override
    {
        CryptoAssetsTest::SetUp();
        size(1920, 1080);
        new_scene();
    }
    // The source's reset, then the scene started at engine time 0.
    void new_scene()
    {
        // The clock goes back to 0 before the init, and scene_start is set to 0 after it, so the
        // enemies' appear times can be read directly as engine times.
        src_crypto_reset(st, width(), height(), src_crypto_phrase);
        engine_time_ms = 0;
        src_crypto_shooter_init();
        st->scene_start = 0;
    }
    // Ticks of dt ms up to engine time until, the clock advanced first.
    void run_until(int32_t until, int32_t dt = 20)
    {
        // Stops at the last whole tick that does not pass until: from 0 with 20 ms ticks, 990
        // would end at 980. If until is less than one tick away, nothing runs.
        while (engine_time_ms + dt <= until) {
            engine_time_ms += dt;
            src_crypto_shooter_tick(st, dt);
        }
    }
    // Only enemy i takes part (the others wait for ever), the script is over
    // and no shot or blast is under way.
    void alone(int32_t i)
    {
        // With i = -1 no index matches, so every enemy is put out of play.
        for (int32_t k = 0; k < CRYPTO_ENEMIES; k++)
            if (k != i) {
                st->enemies[k].active = 0;
                // 1 << 30 ms is about twelve days, far beyond the times used in these tests.
                st->enemies[k].appear = 1 << 30;
            }
        st->script_pos = st->script_count;
        st->shot_on = 0;
        st->shot_time = -100000;
    }
    std::vector<uint32_t> rendered()
    {
        // Rendering does not advance the scene, so two calls at the same clock and state give
        // equal frames. The comparisons below rely on that.
        std::vector<uint32_t> f = blank();
        src_crypto_shooter_render(f.data(), st);
        return f;
    }
    // A scene picture keyed onto a frame, as the render draws its sprites.
    static void keyed(std::vector<uint32_t>& f, int32_t pic, int32_t x, int32_t y)
    {
        gfx_blit_key(f.data(), x, y, -1, -1, &crypto_shooter_pics[pic], 0, 0, 0);
    }
};

TEST_F(CryptoShooter, InitLoadsThePicturesAndLaysOutTheScene)
{
    for (int32_t i = 0; i < SHOOTER_PICS; i++)
        EXPECT_EQ(crypto_shooter_pics[i].kind, PIC_32BIT) << crypto_shooter_files[i];
    // The show's pictures: sprites on opaque black (keyed out), the terrain
    // as tall as the rows the strips read, the banner with its own alpha.
    const struct {
        int32_t pic, w, h;
    } sizes[] = {{SHOOTER_PIC_SHIP, 64, 64},           {SHOOTER_PIC_SHOT, 6, 24},
                 {SHOOTER_PIC_ENEMY + 1, 64, 64},      {SHOOTER_PIC_ENEMY_SHOT, 12, 32},
                 {SHOOTER_PIC_TERRAIN, 328, 2160},     {SHOOTER_PIC_EXPLOSION + 15, 48, 48},
                 {SHOOTER_PIC_BLAST + 6, 12, 16},      {SHOOTER_PIC_STAGE_END, 640, 64}};
    for (const auto& z : sizes) {
        EXPECT_EQ(crypto_shooter_pics[z.pic].width, z.w) << crypto_shooter_files[z.pic];
        EXPECT_EQ(crypto_shooter_pics[z.pic].height, z.h) << crypto_shooter_files[z.pic];
    }
    for (int32_t i = 0; i < SHOOTER_PIC_STAGE_END; i++)
        if (i != SHOOTER_PIC_SHOT && i != SHOOTER_PIC_TERRAIN) {
            // The first pixel stands for the background of the sprite. It has to be exactly opaque
            // black, because a near-black would not be keyed out and would show as a box.
            EXPECT_EQ(pic_px32(&crypto_shooter_pics[i])[0], 0xFF000000u) << crypto_shooter_files[i];
        }
    const picture& banner = crypto_shooter_pics[SHOOTER_PIC_STAGE_END];
    // All three kinds of alpha must occur: fully clear, partly covered and solid. A banner that
    // had lost its alpha channel would fill just one count.
    int32_t clear = 0, soft = 0, opaque = 0;
    for (int32_t i = 0; i < banner.width * banner.height; i++) {
        const uint32_t a = pic_px32(&banner)[i] >> 24;
        clear += a == 0;
        soft += a > 0 && a < 255;
        opaque += a == 255;
    }
    EXPECT_GT(clear, 0);
    EXPECT_GT(soft, 0);
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(st->script_count, 12);
    EXPECT_EQ(st->script_pos, 0);
    EXPECT_EQ(st->ship_x, 960.0f);
    for (int32_t i = 0; i < CRYPTO_ENEMIES; i++) {
        const crypto_shooter_enemy& e = st->enemies[i];
        EXPECT_EQ(e.appear, 1000 * i);
        EXPECT_EQ(e.y, -32.0f);
        EXPECT_EQ(e.pattern, crypto_shooter_patterns[i]);
        // The first and last steps go straight down, and from step 1 to step 8 the direction
        // differs from the step before.
        EXPECT_EQ(e.dirs[0], 0);
        EXPECT_EQ(e.dirs[9], 0);
        EXPECT_NE(e.dirs[1], 0);
        for (int32_t k = 1; k < 9; k++)
            EXPECT_NE(e.dirs[k], e.dirs[k - 1]) << i << " " << k;
        // Enemies 3 and 5 are shifted by -100 and +150 after the random column is chosen, so the
        // shift is taken off before the range check. An enemy 3 at x = 400 therefore has base 500.
        const float base = e.x - (i == 3 ? -100.0f : i == 5 ? 150.0f : 0.0f);
        EXPECT_GE(base, 480.0f);
        EXPECT_LT(base, 480.0f + 896.0f);
    }
}

TEST_F(CryptoShooter, AnEnemyWaitsUnseenTurnsActiveAtItsTimeAndMovesFromTheNextTick)
{
    alone(1);
    crypto_shooter_enemy& e = st->enemies[1];
    e.x = 700;
    // 980 is the last tick before enemy 1's time of 1000.
    run_until(980);
    EXPECT_EQ(e.active, 0);
    EXPECT_EQ(e.y, -32.0f);
    // Waiting, it is not drawn wherever it stands.
    e.y = 500;
    const std::vector<uint32_t> unseen = rendered();
    e.y = 300;
    EXPECT_EQ(rendered(), unseen);
    // Back to the entry height, which the drawing check above had changed; the next checks expect
    // -32 again.
    e.y = -32;
    run_until(1000);
    EXPECT_EQ(e.active, 1);
    EXPECT_EQ(e.step_start, 1000);
    EXPECT_EQ(e.y, -32.0f);
    EXPECT_EQ(e.x, 700.0f);
    // The tick at 1000 only made it active. This one moves it 4 pixels in 20 ms, from -32 to -28.
    run_until(1020);
    EXPECT_EQ(e.y, -28.0f);
    EXPECT_EQ(e.x, 700.0f);  // step 0 goes straight down
    e.y = 500;
    EXPECT_NE(rendered(), unseen);
}

TEST_F(CryptoShooter, BelowTheFrameAnEnemyIsGoneAndItsShotsWithIt)
{
    alone(0);
    run_until(20);
    crypto_shooter_enemy& e = st->enemies[0];
    ASSERT_EQ(e.active, 1);
    // Two ticks of 4 pixels take it from 1073 through 1077, still in play, to 1081, where it is
    // gone.
    e.y = 1073;
    e.shots[2] = {1, 800, 500, 0};
    run_until(40);
    EXPECT_EQ(e.y, 1077.0f);
    EXPECT_EQ(e.gone, 0);
    EXPECT_EQ(e.shots[2].y, 508.0f);
    run_until(60);
    EXPECT_EQ(e.y, 1081.0f);
    EXPECT_EQ(e.gone, 1);
    EXPECT_EQ(e.shots[2].on, 1);
    // The shot falls 8 pixels a tick and still moves in the tick in which its enemy goes; from the
    // next tick on it stands still.
    EXPECT_EQ(e.shots[2].y, 516.0f);
    // Gone, neither it nor its shot moves or shows.
    const std::vector<uint32_t> with_shot = rendered();
    // Switching the shot off changes no pixel, so it was not being drawn although its on flag was
    // still 1.
    e.shots[2].on = 0;
    EXPECT_EQ(rendered(), with_shot);
    e.shots[2].on = 1;
    run_until(100);
    EXPECT_EQ(e.y, 1081.0f);
    EXPECT_EQ(e.shots[2].y, 516.0f);
}

TEST_F(CryptoShooter, TheShotHitsWithinTwentyFourPixels)
{
    // The reach is a square with its edge left out: each axis on its own must be under 24. The
    // pair (-23.9, -23.9) hits although it is almost 34 pixels away on the diagonal.
    const struct {
        float dx, dy;
        bool hit;
    } cases[] = {{24, 0, false},  {23.9f, 0, true}, {0, 24, false},     {0, 23.9f, true},  {-24, 0, false},
                 {-23.9f, 0, true}, {0, -24, false}, {-23.9f, -23.9f, true}, {24, 24, false}, {0, 0, true}};
    for (const auto& c : cases) {
        new_scene();
        alone(0);
        run_until(20);
        crypto_shooter_enemy& e = st->enemies[0];
        e.x = 1000 + c.dx;
        e.y = 500 + c.dy;
        st->shot_on = 1;
        st->shot_x = 1000;
        st->shot_y = 500;
        engine_time_ms = 5000;
        // The hit is judged on the planted positions, before this tick moves anything. If the shot
        // rose its 8 pixels first, the case (0, -24) would come within 16 and count. On a hit the
        // shot stays at 500, on a miss it goes on to 492.
        src_crypto_shooter_tick(st, 20);
        EXPECT_EQ(st->kills, c.hit ? 1 : 0) << c.dx << "," << c.dy;
        EXPECT_EQ(e.hit, c.hit ? 1 : 0);
        EXPECT_EQ(st->shot_on, c.hit ? 0 : 1);
        EXPECT_EQ(st->shot_y, c.hit ? 500 : 492);
        if (c.hit) {
            EXPECT_EQ(e.hit_time, 5000);
            EXPECT_EQ(st->kill_time, 5000);
            // The starts checked here fit 5000 + 25 * (k - 2): piece 2 at once, piece 3 after 25
            // ms and piece 15 after 325 ms.
            EXPECT_EQ(e.debris[2].start, 5000);
            EXPECT_EQ(e.debris[3].start, 5025);
            EXPECT_EQ(e.debris[15].start, 5325);
            // The spread widens with the piece's number: -2..1 for piece 0, -8..7 for piece 2.
            for (int32_t k = 0; k < 3; k++)
                EXPECT_TRUE(e.debris[k].dx >= -3 * k - 2 && e.debris[k].dx <= 3 * k + 1) << k;
        }
    }
}

TEST_F(CryptoShooter, OfTwoEnemiesInReachTheLowerNumberedIsHitTheSameWayEveryTime)
{
    crypto_shooter_debris first[CRYPTO_DEBRIS];
    for (int pass = 0; pass < 2; pass++) {
        new_scene();
        alone(2);
        st->enemies[2].appear = 0;
        // Copying enemy 2 over enemy 5 brings 5 back into play after alone had put it out, with
        // the same time and state. Both are then moved to one spot, 10 pixels from the shot on
        // each axis.
        st->enemies[5] = st->enemies[2];
        run_until(20);
        st->enemies[2].x = st->enemies[5].x = 900;
        st->enemies[2].y = st->enemies[5].y = 400;
        st->shot_on = 1;
        st->shot_x = 910;
        st->shot_y = 410;
        // The two passes start from different seeds, 1234 and 1235, yet the debris must match byte
        // for byte. The clock is 3000 in both, because the start times are part of the compared
        // bytes.
        crt_srand(1234u + pass);
        engine_time_ms = 3000;
        src_crypto_shooter_tick(st, 20);
        EXPECT_EQ(st->enemies[2].hit, 1);
        EXPECT_EQ(st->enemies[5].hit, 0);
        EXPECT_EQ(st->kills, 1);
        // The burst follows the enemy's own seed, whatever the generator held.
        if (pass == 0)
            memcpy(first, st->enemies[2].debris, sizeof first);
        else
            EXPECT_EQ(memcmp(first, st->enemies[2].debris, sizeof first), 0);
    }
}

TEST_F(CryptoShooter, AShotAboveMinusTenIsOff)
{
    // A tick takes 8 pixels off: from -2 the shot ends at -10 and still flies, from -3 it ends at
    // -11 and is off.
    const struct {
        int32_t from;
        int32_t to;
        bool flies;
    } cases[] = {{-3, -11, false}, {-2, -10, true}, {100, 92, true}, {5, -3, true}};
    for (const auto& c : cases) {
        alone(-1);
        st->shot_on = 1;
        st->shot_x = 500;
        st->shot_y = c.from;
        src_crypto_shooter_tick(st, 20);
        EXPECT_EQ(st->shot_y, c.to);
        EXPECT_EQ(st->shot_on, c.flies ? 1 : 0) << c.from;
    }
}

TEST_F(CryptoShooter, ExplosionFramesFollowTheFlashAge)
{
    // The expected frames fit age * 15 / 199 rounded down: 14 gives 1, 100 gives 7, 198 gives 14
    // and 199 gives 15. At 200 the flash is over, and at -1 it has not begun.
    const struct {
        int32_t age;
        int32_t frame;  // -1: nothing
    } cases[] = {{0, 0}, {1, 0}, {14, 1}, {100, 7}, {198, 14}, {199, 15}, {200, -1}, {-1, -1}};
    alone(0);
    run_until(20);
    crypto_shooter_enemy& e = st->enemies[0];
    e.x = 300;
    e.y = 300;
    e.hit = 1;
    engine_time_ms = 10000;
    e.hit_time = 10000 - 300;  // the ship itself is gone after 200 ms
    // Pushes every flash into the future, so the frame taken next is the picture without any, and
    // piece 4 alone is then brought in.
    for (crypto_shooter_debris& d : e.debris)
        d = {0, 0, 1 << 30};
    const std::vector<uint32_t> none = rendered();
    for (const auto& c : cases) {
        e.debris[4] = {5, -7, 10000 - c.age};
        // The flash is expected at x = 300 - 24 + 5 = 281 and y = 300 - 64 - 7 = 229: half its 48
        // pixel width to the left, 64 up, then its own offset.
        std::vector<uint32_t> want = none;
        if (c.frame >= 0)
            keyed(want, SHOOTER_PIC_EXPLOSION + c.frame, 300 - 24 + 5, 300 - 64 - 7);
        EXPECT_EQ(rendered(), want) << c.age;
    }
    // Flashes of a hit more than five seconds old are not drawn.
    e.hit_time = 10000 - 5000;
    // At age 0 this piece would show frame 0; the age of the hit alone keeps it away. Exactly 5000
    // ms already counts as too old.
    e.debris[4] = {5, -7, 10000};
    EXPECT_EQ(rendered(), none);
}

TEST_F(CryptoShooter, ATickOfNoTimeMovesNothingButEnemiesAppearAndStep)
{
    // One tick short of enemy 2's time of 2000. The copy keeps the positions to compare with after
    // the tick.
    run_until(1980);
    const auto copy = std::make_unique<src_crypto_state>(*st);
    const src_crypto_state& before = *copy;
    crypto_shooter_enemy& e0 = st->enemies[0];
    e0.step_start = 1000;  // its step is over
    const int32_t step = e0.step;
    engine_time_ms = 2000;
    // Appearing and stepping follow the clock, while movement follows dt. With dt at 0 the first
    // two still happen at 2000 and every position stays.
    src_crypto_shooter_tick(st, 0);
    EXPECT_EQ(st->enemies[2].active, 1);
    EXPECT_EQ(st->enemies[2].step_start, 2000);
    EXPECT_EQ(e0.step, step + 1);
    EXPECT_EQ(e0.step_start, 2000);
    EXPECT_EQ(st->ship_x, before.ship_x);
    for (int32_t i = 0; i < CRYPTO_ENEMIES; i++) {
        EXPECT_EQ(st->enemies[i].x, before.enemies[i].x) << i;
        EXPECT_EQ(st->enemies[i].y, before.enemies[i].y) << i;
    }
    EXPECT_EQ(st->shot_y, before.shot_y);
}

TEST_F(CryptoShooter, TheScriptLastsItsStepsAndFiresOnEnteringItsFiringSteps)
{
    // In steps of 10 ms every step ends exactly on time.
    alone(-1);
    // alone has just ended the script, so it is started again here, with no enemies to get in the
    // way.
    st->script_pos = 0;
    run_until(10700, 10);
    EXPECT_EQ(st->script_pos, 11);
    run_until(10710, 10);
    EXPECT_EQ(st->script_pos, 12);
    const float end_x = st->ship_x;
    run_until(11000, 10);
    EXPECT_EQ(st->ship_x, end_x);

    // In 20 ms ticks: which steps fire.
    new_scene();
    std::vector<int32_t> fired;
    int32_t last_shot = st->shot_time;
    // The scene is run one tick at a time so that script_pos is still the step that fired when a
    // new shot_time is seen. shot_on would not do as a sign, since it can drop again on a hit or
    // at the top edge.
    while (engine_time_ms < 12000) {
        run_until(engine_time_ms + 20);
        if (st->shot_time != last_shot) {
            fired.push_back(st->script_pos);
            EXPECT_EQ(st->shot_time, engine_time_ms);
            last_shot = st->shot_time;
        }
    }
    EXPECT_EQ(fired, (std::vector<int32_t>{2, 4, 6, 8, 9, 10, 11}));
}

TEST_F(CryptoShooter, SevenKillsRaiseTheShipAndShowTheStageEndNeitherHappensAtEight)
{
    alone(-1);
    engine_time_ms = 20000;
    // The clock stands two seconds after the last kill.
    st->kill_time = 18000;
    const struct {
        int32_t kills;
        bool won;
    } cases[] = {{6, false}, {7, true}, {8, false}, {9, false}};
    st->kills = 0;
    const std::vector<uint32_t> plain = rendered();
    for (const auto& c : cases) {
        st->kills = c.kills;
        st->ship_rise = 0;
        src_crypto_shooter_tick(st, 20);
        EXPECT_EQ(st->ship_rise, c.won ? 10.0f : 0.0f) << c.kills;
        // Put back before the render, so that a changed frame comes from the stage end and not
        // from a raised ship.
        st->ship_rise = 0;
        EXPECT_EQ(rendered() != plain, c.won) << c.kills;
    }
    // The rise grows without end; the ship leaves the frame and nothing breaks.
    st->kills = 7;
    // 3e9 is beyond the largest int32_t, 2147483647, and infinity fits no integer at all. The
    // render has to return for these too; its picture is not compared.
    for (float rise : {1e6f, 3e9f, INFINITY}) {
        st->ship_rise = rise;
        rendered();
    }
}

TEST_F(CryptoShooter, TheShipsFramesCycleEverySixtyFourMilliseconds)
{
    alone(-1);
    st->ship_x = 500;
    const struct {
        // The frame is now / 64 modulo 3: 192 starts again at 0, and 64 * 31 gives 31 modulo 3 =
        // 1.
        int32_t now, frame;
    } cases[] = {{0, 0}, {63, 0}, {64, 1}, {127, 1}, {128, 2}, {191, 2}, {192, 0}, {64 * 31, 1}};
    for (const auto& c : cases) {
        engine_time_ms = c.now;
        // With the ship far off to the left, the frame holds everything else at this very clock.
        // Keying the expected ship picture onto it at (468, 978) must give the real frame.
        st->ship_x = -10000;
        std::vector<uint32_t> want = rendered();
        keyed(want, SHOOTER_PIC_SHIP + c.frame, 500 - 32, 1080 - 102);
        st->ship_x = 500;
        EXPECT_EQ(rendered(), want) << c.now;
    }
}

TEST_F(CryptoShooter, NarrowFramesPutTheEnemiesAtTheFirstColumn)
{
    for (int32_t w : {1024, 640}) {
        size(w, 480);
        // At these widths the base column is 480 for every enemy, but the init still draws random
        // numbers, more than one per enemy.
        const int32_t draws = (int32_t)crt_rand_draws();
        src_crypto_shooter_init();
        EXPECT_GT((int32_t)crt_rand_draws() - draws, CRYPTO_ENEMIES) << w;
        st->scene_start = 0;
        for (int32_t i = 0; i < CRYPTO_ENEMIES; i++)
            EXPECT_EQ(st->enemies[i].x, 480.0f + (i == 3 ? -100 : i == 5 ? 150 : 0)) << w << " " << i;
        // The first width leaves the clock at 12000, so it is set back before the second run.
        // Twelve seconds are enough for the whole script, which takes about 10.7.
        engine_time_ms = 0;
        std::vector<uint32_t> f = blank();
        while (engine_time_ms < 12000) {
            run_until(engine_time_ms + 20);
            if (engine_time_ms % 1000 == 0)
                src_crypto_shooter_render(f.data(), st);
        }
        EXPECT_EQ(st->script_pos, 12);
    }
}

TEST_F(CryptoShooter, FramesAtZeroThreeAndTwelveSecondsMatchTheirGoldens)
{
    const struct {
        int32_t ms;
        const char* name;
    } cases[] = {{0, "scene_0s"}, {3000, "scene_3s"}, {12000, "scene_12s"}};
    // run_until(0) makes no tick, so this one of zero length lets enemy 0 appear before the first
    // frame is taken.
    src_crypto_shooter_tick(st, 0);
    for (const auto& c : cases) {
        // The clock only runs forward here, so the cases must stay in rising order.
        run_until(c.ms);
        const std::vector<uint32_t> f = rendered();
        expect_hash("crypto_shooter", c.name, f.data());
    }
}

TEST_F(CryptoShooter, WithoutPicturesNothingFaultsAndTheStarsStillFall)
{
    // remove takes a link or an empty directory but throws on a filled one. An empty directory
    // then takes its place, so the init finds no picture to load.
    std::filesystem::remove("dat");
    std::filesystem::create_directory("dat");
    src_crypto_shooter_init();
    for (const picture& p : crypto_shooter_pics)
        EXPECT_EQ(p.pixels, nullptr);
    size_t lit = 0;
    while (engine_time_ms < 12000) {
        run_until(engine_time_ms + 20);
        // Looks at the frame at 3, 6, 9 and 12 seconds.
        if (engine_time_ms % 3000 == 0) {
            const std::vector<uint32_t> f = rendered();
            lit = 0;
            for (size_t i = 0; i < (size_t)1920 * 1080; i++)
                lit += (f[i] & 0xFFFFFF) != 0;
            EXPECT_GT(lit, 315u);
        }
    }
    expect_hash("crypto_shooter", "scene_12s_no_pictures", rendered().data());
}

TEST_F(CryptoShooter, ASecondInitReleasesTheFirstsPictures)
{
    // Taken after SetUp has loaded one set of pictures. An init that kept the earlier set would
    // raise the count by one set per call, so two more calls must leave it unchanged.
    const int64_t once = loaded_bytes.load();
    src_crypto_shooter_init();
    src_crypto_shooter_init();
    EXPECT_EQ(loaded_bytes.load(), once);
}

}  // namespace
