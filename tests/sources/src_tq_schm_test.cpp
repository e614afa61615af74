// The tq-schm source: the seven motion types, the tick's offsets and crops,
// the scheme and type keys and links, and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/imgcache.h"
#include "gfx/scalers.h"
#include "sources/pictures2/src_tq_schm.h"
#include "tests/log_capture.h"
#include "tests/sources/source_extremes.h"
#include "tests/sources/source_harness.h"
#include "tests/sources/source_panel_check.h"

namespace {

// Drives the tq-schm source by its lines, keys, links and clock, then compares either the offsets
// and crop left in the slot or the pixels drawn. begin caches the pictures, starts the source and
// places slot 0; frame_at sets the time, ticks and renders, in that order, since the tick works
// out the offsets and crop that the render uses. Frames are often filled with this grey
// beforehand, so a pixel that still has it was not drawn. The keys change a slot's state, while
// the panel and its links work on tq_schm_block.
const uint32_t kGrey = 0xFF808080;

uint32_t pattern(int32_t x, int32_t y)
{
    // Columns and rows get different colours within any 256 of them, as 5 and 3 are odd, so a
    // picture shifted by one pixel doesn't match. pattern(3, 8) is 0xFF0F180B.
    return 0xFF000000u | (uint32_t)(x * 5 & 255) << 16 | (uint32_t)(y * 3 & 255) << 8 | (uint32_t)((x ^ y) & 255);
}

struct TqSchmTest : SourceTest {
    void SetUp() override
    {
        SourceTest::SetUp();
        track(&tq_schm_pics);
    }
    // Cache pictures of the given sizes (pics\0.tga ...), the start-up and
    // slot 0 placed.
    void begin(const std::vector<std::pair<int32_t, int32_t>>& sizes)
    {
        // They go into the cache before the start-up and in this order: scheme 0 is pics\0.tga,
        // scheme 1 is pics\1.tga.
        for (size_t i = 0; i < sizes.size(); i++)
            cache_pic32("pics\\" + std::to_string(i) + ".tga", sizes[i].first, sizes[i].second, pattern);
        start(src_tq_schm_proc, "tq-schm");
        place(0);
    }
    // The defaults keep the offsets: a test starts them at 0.
    void place(int32_t slot)
    {
        // The base class has to be named: this place hides the one that takes a proc.
        SourceTest::place(src_tq_schm_proc, slot);
        state<tq_schm_state>(slot)->off_x = state<tq_schm_state>(slot)->off_y = 0;
    }
    tq_schm_state* st() { return state<tq_schm_state>(0); }
    void frame_at(int32_t t)
    {
        engine_time_ms = t;
        // Each call is one tick, so calling it again at the same time still moves an offset that
        // changes by the tick.
        call(src_tq_schm_proc, MOD_CMD_TICK, 0);
        render(src_tq_schm_proc, 0);
    }
};

TEST_F(TqSchmTest, EveryTypeMatchesItsGolden)
{
    begin({{100, 80}});
    const char* names[TQ_SCHM_TYPES] = {"scroll", "pan_zoom", "none", "pulse_h", "pulse_v", "pulse_hv", "tiles"};
    for (int32_t type = 0; type < TQ_SCHM_TYPES; type++) {
        engine_time_ms = 0;
        place(0);
        load(src_tq_schm_proc, 0, "type," + std::to_string(type));
        // The default v3 is 0, which leaves the grid without rows, so the tiles get values of
        // their own.
        if (type == TQ_SCHM_TILES)
            for (const char* l : {"v1,300", "v2,5", "v3,4", "v7,3"})
                load(src_tq_schm_proc, 0, l);
        fill(frame(0), kGrey);
        for (int32_t t = 0; t <= 1300; t += 325)
            frame_at(t);
        expect_hash("tq_schm", names[type], frame(0));
        if (type == TQ_SCHM_TILES)
            expect_golden("tq_schm_tiles", frame(0));
    }
}

TEST_F(TqSchmTest, TheScrollWrapsThePictureUpward)
{
    begin({{64, 80}});
    // No waves, no speed: the offset loses v3 rows a tick.
    for (const char* l : {"v1,0", "v4,1", "v5,0", "v3,30"})
        load(src_tq_schm_proc, 0, l);
    // 0 - 30 = -30 wraps to 50, the next tick gives 20, and the one after gives -10, which wraps
    // to 70.
    frame_at(0);
    EXPECT_EQ(st()->off_x, 50);
    for (int32_t y = 0; y < height(); y++)
        ASSERT_EQ(pixel(0, 7, y), pattern(7, (y + 50) % 80)) << y;
    frame_at(0);
    EXPECT_EQ(st()->off_x, 20);
    // A negative sum wraps by the picture's height.
    frame_at(0);
    EXPECT_EQ(st()->off_x, 70);
    // Many heights at once: 70 - 100000 = -99930 leaves -10 as its remainder, and one more height
    // gives 70.
    load(src_tq_schm_proc, 0, "v3,100000");
    frame_at(0);
    EXPECT_EQ(st()->off_x, ((70 - 100000) % 80 + 80) % 80);
}

TEST_F(TqSchmTest, ALongScrollStepsInSixtyFourBits)
{
    begin({{64, 1000}});
    for (const char* l : {"v1,512", "v2,1", "v4,1", "v5,0"})
        load(src_tq_schm_proc, 0, l);
    // 70 minutes after the defaults: E x v1 = 2 150 400 000.
    int32_t t = 70 * 60 * 1000;
    st()->off_x = 0;
    frame_at(t);
    // The product is a multiple of 1000, so the offset is 0; wrapped to 32 bits it would be
    // -2144567296 and end at 704.
    EXPECT_EQ(st()->off_x, (int32_t)((int64_t)t * 512 % 1000));
}

TEST_F(TqSchmTest, ThePulseSwingsAcrossTheWholePicture)
{
    begin({{1280, 720}});
    load(src_tq_schm_proc, 0, "type,3");
    load(src_tq_schm_proc, 0, "v2,4000");
    // 3000, 1000 and 0 are the lowest, highest and middle points of a sine with a 4000 ms period.
    // off_x is 320 + 320 x sin, and the crop loses that much at both sides: 1280 - 2 x 320 = 640
    // at time 0.
    frame_at(3000);
    EXPECT_EQ(st()->off_x, 0);
    EXPECT_EQ(st()->crop_w, 1280);
    EXPECT_EQ(st()->crop_h, 48);
    frame_at(1000);
    EXPECT_EQ(st()->off_x, 640);
    EXPECT_EQ(st()->crop_w, 0);
    // A crop of 0 draws nothing: the frame keeps what it had.
    fill(frame(0), kGrey);
    render(src_tq_schm_proc, 0);
    EXPECT_EQ(pixel(0, 31, 20), kGrey);
    frame_at(0);
    EXPECT_EQ(st()->off_x, 320);
    EXPECT_EQ(st()->crop_w, 640);
}

TEST_F(TqSchmTest, PanAndZoomCropsStayInsideThePicture)
{
    // Pictures smaller than the crop, and crops left by a larger picture.
    begin({{40, 30}, {300, 200}});
    load(src_tq_schm_proc, 0, "type,1");
    for (int32_t t : {0, 250, 500, 777}) {
        frame_at(t);
        EXPECT_LE(st()->crop_w, 40);
        EXPECT_LE(st()->crop_h, 30);
    }
    load(src_tq_schm_proc, 0, "scheme,1");
    frame_at(100);
    // Changed without a tick: the crop still belongs to the 300 x 200 picture when the render
    // turns to the 40 x 30 one, and the render must keep within the smaller picture.
    st()->scheme = 0;
    render(src_tq_schm_proc, 0);
    // v4 = v5 = 1 keeps the crop at the render size; no room to pan on a
    // render-size picture.
    src_pics_forget(&tq_schm_pics);
    // Emptied after the source has let go of its pictures, so begin can cache another pics\0.tga
    // and build the list again.
    gfx_imgcache_clear();
    begin({{64, 48}});
    for (const char* l : {"type,1", "v4,1", "v5,1"})
        load(src_tq_schm_proc, 0, l);
    frame_at(1234);
    EXPECT_EQ(st()->crop_w, 64);
    EXPECT_EQ(st()->crop_h, 48);
    EXPECT_EQ(st()->pan_x, 0);
    EXPECT_EQ(st()->pan_y, 0);
}

TEST_F(TqSchmTest, TilesNeverOutgrowTheFrame)
{
    begin({{90, 70}});
    for (const char* l : {"type,6", "v1,100000", "v2,1", "v3,1"})
        load(src_tq_schm_proc, 0, l);
    for (int32_t t : {0, 90, 250, 600})
        frame_at(t);
    // More columns than the picture has: no picture cell, no tile.
    load(src_tq_schm_proc, 0, "v2,100000");
    fill(frame(0), kGrey);
    frame_at(700);
    EXPECT_EQ(pixel(0, 20, 20), kGrey);
    load(src_tq_schm_proc, 0, "v3,0");
    frame_at(800);
    EXPECT_EQ(pixel(0, 20, 20), kGrey);
}

// The tile grid drawn tile by tile, each scaled whole into a picture of its
// own and copied over the frame clipped, with the amplitude taken as amp.
void reference_tiles(uint32_t* frame, const picture* p, int64_t amp1, int64_t v2, int64_t v3, int64_t v6, int64_t v7,
                     int64_t time)
{
    const int64_t w = frame_width, h = frame_height, cols = std::min<int64_t>(v2, 4096),
                  rows = std::min<int64_t>(v3, 128);
    // A screen cell may come to 0 pixels, such as 64 / 100, and its tile is still drawn, one pixel
    // wide. A picture cell of 0 has nothing to scale, so no tile is drawn at all.
    const int64_t cw = w / cols, ch = h / rows, sw = p->width / cols, sh = p->height / rows;
    if (sw < 1 || sh < 1)
        return;
    const int64_t period = v6 > 0 ? v6 : 1, t = time % period, amp = amp1 / 2;
    std::vector<uint32_t> tile((size_t)w * h);
    for (int64_t j = 0; j < rows; j++)
        for (int64_t i = 0; i < cols; i++) {
            // The phase step is 0 along the first row and column, so those tiles pulse together.
            int64_t k = i * j * v7;
            double s = sin(6.283185306 * (double)(t + k) / (double)period + (double)k);
            // z is a scale with 256 as one cell, and it runs from 0 to about amp1.
            int64_t z = (int64_t)((double)amp + (double)amp * s);
            // The added 1 keeps a tile at one pixel when z is 0; the limits keep it within the
            // scratch tile. A cell of 9 pixels at z = 512 gives 9 x 2 + 1 = 19.
            int64_t tw = std::min(((cw * z) >> 8) + 1, w), th = std::min(((ch * z) >> 8) + 1, h);
            img_scale_bilinear32(tile.data(), (int)tw, (int)th, pic_px32(p) + (size_t)(j * sh) * p->width + i * sw,
                                 (int)sw, (int)sh, p->width);
            // Centred on its cell, so a large tile can start outside the frame: 19 pixels on the
            // first 9-pixel cell start at 4 - 9 = -5. Where tiles overlap, the later one stays on
            // top.
            int64_t x0 = i * cw + cw / 2 - (tw >> 1), y0 = j * ch + ch / 2 - (th >> 1);
            for (int64_t y = std::max<int64_t>(y0, 0); y < std::min(y0 + th, h); y++)
                for (int64_t x = std::max<int64_t>(x0, 0); x < std::min(x0 + tw, w); x++)
                    frame[y * w + x] = tile[(size_t)((y - y0) * tw + (x - x0))];
        }
}

TEST_F(TqSchmTest, TilesMatchTheGridDrawnTileByTile)
{
    // A picture wider and taller than the 64 x 48 frame, so that cells under
    // a pixel (more columns or rows than the frame has) still have picture
    // cells; amplitudes around the largest one, 512, where tiles reach twice
    // their cell: past it a tile stays at twice its cell.
    begin({{300, 160}});
    struct grid {
        int32_t scheme, v1, v2, v3, v7;
        int64_t amp;
    };
    const grid grids[] = {
        {0, 256, 4, 3, 3, 256},         {0, 511, 7, 5, 1, 511},     {0, 512, 7, 5, 1, 512},
        {0, 513, 7, 5, 1, 512},         {0, 100000, 7, 5, 1, 512},  {0, 0, 9, 9, 2, 0},
        {0, 512, 64, 48, 1, 512},       {0, 512, 65, 49, 1, 512},   {0, 512, 100, 128, 7, 512},
        {0, 100000, 300, 20, 1, 512},   {0, 512, 300, 128, 1, 512}, {0, 300, 150, 30, 5, 300},
        {0, 100000, 300, 128, 3, 512},
    };
    for (const grid& g : grids) {
        place(0);
        for (const std::string& l : {std::string("type,6"), "v1," + std::to_string(g.v1), "v2," + std::to_string(g.v2),
                                     "v3," + std::to_string(g.v3), std::string("v6,700"), "v7," + std::to_string(g.v7),
                                     "scheme," + std::to_string(g.scheme)})
            load(src_tq_schm_proc, 0, l);
        for (int32_t t : {0, 170, 555}) {
            fill(frame(0), kGrey);
            frame_at(t);
            // Grey as well, so pixels that no tile reaches are compared too. The reference gets
            // the engine time t itself, not the time since place.
            std::vector<uint32_t> want((size_t)frame_width * frame_height, kGrey);
            reference_tiles(want.data(), src_pics_entry(&tq_schm_pics, g.scheme), g.amp, g.v2, g.v3, 700, g.v7, t);
            for (int32_t y = 0; y < frame_height; y++)
                for (int32_t x = 0; x < frame_width; x++)
                    ASSERT_EQ(pixel(0, x, y), want[(size_t)y * frame_width + x])
                        << "v1 " << g.v1 << " grid " << g.v2 << "x" << g.v3 << " at " << t << " ms, " << x << ","
                        << y;
        }
    }
}

TEST_F(TqSchmTest, SchemeKeysRunThroughTheLayersLinksDoNot)
{
    begin({{70, 50}, {80, 60}, {90, 70}});
    st()->scheme = 2;
    std::vector<int32_t> seen;
    for (int i = 0; i < 6; i++) {
        // The ring is the four layers, -4 to -1, followed by pictures 0 to 2, so 2 steps to -4.
        key(src_tq_schm_proc, 0, 'W');
        seen.push_back(st()->scheme);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{-4, -3, -2, -1, 0, 1}));
    st()->scheme = -4;
    key(src_tq_schm_proc, 0, 'Q');
    EXPECT_EQ(st()->scheme, 2);

    tq_schm_block.scheme = 2;
    // 1 steps forward and 0 back, through the pictures alone: 2 goes to 0, and a layer such as -3
    // stepped back lands on the last picture.
    tq_schm_scheme_link(1);
    EXPECT_EQ(tq_schm_block.scheme, 0);
    tq_schm_scheme_link(0);
    EXPECT_EQ(tq_schm_block.scheme, 2);
    tq_schm_block.scheme = -3;
    tq_schm_scheme_link(0);
    EXPECT_EQ(tq_schm_block.scheme, 2);
}

TEST_F(TqSchmTest, TheTypeLinkGivesTheTilePresetTheKeyDoesNot)
{
    begin({{70, 50}});
    st()->type = 5;
    key(src_tq_schm_proc, 0, 'X');
    EXPECT_EQ(st()->type, 6);
    EXPECT_EQ(st()->v1, 10);
    EXPECT_EQ(st()->v2, 10);
    EXPECT_EQ(st()->v3, 0);
    key(src_tq_schm_proc, 0, 'X');
    EXPECT_EQ(st()->type, 0);
    key(src_tq_schm_proc, 0, 'Z');
    EXPECT_EQ(st()->type, 6);

    engine_time_ms = 4321;
    tq_schm_block.type = 5;
    // Entering type 6 by the link loads v1, v2 and v3 with 256, 4 and 3 and restarts start_ms;
    // with the key above they kept the defaults 10, 10 and 0.
    tq_schm_type_link(1);
    EXPECT_EQ(tq_schm_block.type, 6);
    EXPECT_EQ(tq_schm_block.v1, 256);
    EXPECT_EQ(tq_schm_block.v2, 4);
    EXPECT_EQ(tq_schm_block.v3, 3);
    EXPECT_EQ(tq_schm_block.start_ms, 4321);
    tq_schm_type_link(1);
    EXPECT_EQ(tq_schm_block.type, 0);
    tq_schm_type_link(0);
    EXPECT_EQ(tq_schm_block.type, 6);
}

TEST_F(TqSchmTest, AnEmptyListClearsTheFrameButLayersShow)
{
    begin({});
    fill(frame(0), kGrey);
    frame_at(100);
    EXPECT_EQ(pixel(0, 3, 3), 0u);
    // A layer of render size, shown whole by the pulse of the defaults' crop.
    layer_output(2, pattern);
    load(src_tq_schm_proc, 0, "scheme,-3");
    load(src_tq_schm_proc, 0, "type,2");
    fill(frame(0), kGrey);
    frame_at(200);
    EXPECT_EQ(pixel(0, 3, 3), kGrey);
    load(src_tq_schm_proc, 0, "type,0");
    // off_x counts rows for this type, so frame row 3 shows layer row 3 + 5 = 8.
    st()->off_x = 5;
    frame_at(300);
    EXPECT_EQ(pixel(0, 3, 3), pattern(3, 8));
}

TEST_F(TqSchmTest, TwelveLinesRoundTrip)
{
    begin({{70, 50}, {80, 60}});
    std::vector<std::string> want = {"v1,10",  "v2,10", "v3,0",  "v4,640",  "v5,640", "v6,1000", "v7,2000",
                                     "v8,1000", "v9,2000", "scheme,pics\\0.tga", "type,0", "keep_bg,1"};
    EXPECT_EQ(save(src_tq_schm_proc, 0), want);
    LogCapture log;
    // Numbers out of range are held, v2 at 1 and keep_bg at 1, while type 9 is kept as it is. A
    // name not in the list is logged and leaves the scheme at pics\1.tga.
    for (const char* l : {"v1,0", "v2,0", "v4,0", "v6,-3", "v7,0", "v8,0", "v9,0", "scheme,pics\\1.tga", "type,9",
                          "keep_bg,4", "scheme,pics\\none.tga"})
        load(src_tq_schm_proc, 0, l);
    auto lines = log.lines();
    EXPECT_EQ(lines_with(lines, "TQ-Scheme: image pics\\none.tga not found"), 1);
    std::vector<std::string> saved = save(src_tq_schm_proc, 0);
    EXPECT_EQ(saved, (std::vector<std::string>{"v1,0", "v2,1", "v3,0", "v4,1", "v5,640", "v6,1", "v7,1", "v8,1",
                                                "v9,0", "scheme,pics\\1.tga", "type,9", "keep_bg,1"}));
    place(1);
    for (const std::string& l : saved)
        load(src_tq_schm_proc, 1, l);
    EXPECT_EQ(save(src_tq_schm_proc, 1), saved);
    load(src_tq_schm_proc, 1, "scheme,-2");
    EXPECT_EQ(save(src_tq_schm_proc, 1)[9], "scheme,-2");
    load(src_tq_schm_proc, 1, "scheme,-9");
    EXPECT_EQ(state<tq_schm_state>(1)->scheme, -4);
    // A type above 6 draws nothing.
    fill(frame(0), kGrey);
    frame_at(50);
    EXPECT_EQ(pixel(0, 1, 1), kGrey);
}

TEST_F(TqSchmTest, PanelsBindEveryControl)
{
    begin({{70, 50}, {80, 60}});
    module_ctx ctx{};
    call(src_tq_schm_proc, MOD_CMD_BUILD_GUI, -1, &ctx);
    tq_schm_state& b = tq_schm_block;
    // The sliders bind fields of tq_schm_block, not of a slot. The range for v1 ends at 512,
    // though a line can set up to 100000.
    expect_panel(ctx, "BLACK",
                 {panel_background(),
                  panel_slider(1, 0, "spd", 4, 1, 512, &b.v1),
                  panel_slider(6, 0, "divs", 4, 1, 4096, &b.v2),
                  panel_slider(11, 0, "subs", 4, 0, 128, &b.v3),
                  panel_slider(16, 0, "amp1", 4, 1, 1024, &b.v4),
                  panel_slider(21, 0, "amp2", 4, 1, 1024, &b.v5),
                  panel_slider(26, 0, "tim1", 4, 1, 10000, &b.v6),
                  panel_slider(31, 0, "tim2", 4, 1, 10000, &b.v7),
                  panel_slider(36, 0, "tim3", 4, 1, 10000, &b.v8),
                  panel_slider(41, 0, "tim4", 4, 1, 10000, &b.v9),
                  panel_toggle(1, 10, "keep bg", &b.keep_bg),
                  panel_links(20, 10, "prev,next", tq_schm_scheme_link),
                  panel_number(30, 10, 1, &b.scheme),
                  panel_links(20, 12, "fx--,fx++", tq_schm_type_link)});
}

// Every saved line at far-off values, all at once and one at a time, with
// the kept frame: held to the ranges the scheme takes, ticked and rendered
// at both ends of the clock.
TEST_F(TqSchmTest, LinesFarOffAreHeldWhereRead)
{
    begin({{100, 80}});
    const src_extremes_seen seen = src_play_extremes(*this, src_tq_schm_proc, 0, {"keep_bg,1"});
    // Far-off numbers stop at the range: v1 at 100000 from above, v2 at 1 and type at 0 from
    // below.
    src_expect_held(seen, {{0, "v1", 100000}, {1, "v2", 1}, {1, "type", 0}});
}

}  // namespace
