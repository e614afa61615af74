// The windowed GUI's previews: each preview mode's target, the four-way
// view's quarters and the layer strip, pixel for pixel against the target's
// frame scaled as the previews scale it.
#include <gtest/gtest.h>

#include <vector>

#include "app/app_gui_mouse.h"
#include "app/app_preview.h"
#include "app/engine_state.h"
#include "app/mem.h"
#include "gfx/bilinear_weights.h"
#include "gfx/scalers.h"
#include "gui/gui_preview.h"
#include "mixer/fader_maps.h"
#include "modules/mod_input.h"

namespace {

using pixels = std::vector<uint32_t>;

// Frame 960 x 540: a 640 x 360 picture 60 rows down the 640 x 480 preview.
const int32_t W = 960, H = 540, PIC_H = 360, TOP = 60;

// Where a frame's picture goes: a rectangle of the surface and the rows of
// the picture inside it.
struct place {
    int32_t x, y, w, h;
    int32_t top, pic_h;
};

struct Previews : ::testing::Test {
    // The frames the targets use: output, hold, layers 0..3, tool.
    pixels out, hold, layers[4], tool, surface;
    uint32_t* saved[7];
    int32_t saved_w = frame_width, saved_h = frame_height;

    // A frame of its own pattern: no two frames and no two neighbours alike.
    static pixels pattern(uint32_t seed)
    {
        pixels f((size_t)W * (H + 1));
        for (size_t i = 0; i < f.size(); i++)
            f[i] = (uint32_t)((i + seed * 7919u) * 2654435761u) & 0x00FFFFFFu;
        return f;
    }

    void SetUp() override
    {
        gfx_bilinear_weights_init();
        uint32_t** frames[7] = {&out_frame,       &hold_frame,      &layer_frames[0], &layer_frames[1],
                                &layer_frames[2], &layer_frames[3], &layer_frames[LAYER_FRAME_TOOL]};
        pixels* mine[7] = {&out, &hold, &layers[0], &layers[1], &layers[2], &layers[3], &tool};
        for (int i = 0; i < 7; i++) {
            saved[i] = *frames[i];
            *mine[i] = pattern((uint32_t)i + 1);
            *frames[i] = mine[i]->data();
        }
        frame_width = W;
        frame_height = H;
        surface.assign((size_t)W * H, 0x11223344u);
        preview_mode = 0;
        gui_preview_pos = 0;
        gui_flag_f12 = 0;
        mod_input.ctrl_right = mod_input.alt_right = 0;
    }
    void TearDown() override
    {
        uint32_t** frames[7] = {&out_frame,       &hold_frame,      &layer_frames[0], &layer_frames[1],
                                &layer_frames[2], &layer_frames[3], &layer_frames[LAYER_FRAME_TOOL]};
        for (int i = 0; i < 7; i++)
            *frames[i] = saved[i];
        frame_width = saved_w;
        frame_height = saved_h;
        preview_mode = 0;
        gui_preview_pos = 0;
        gui_flag_f12 = 0;
        mod_input.ctrl_right = mod_input.alt_right = 0;
    }

    // The rectangle as it must look: black, with the frame scaled to the
    // picture's rows.
    static pixels expected(const pixels& frame, const place& p)
    {
        pixels e((size_t)p.w * p.h, 0);
        gfx_scale_bilinear32(e.data() + (size_t)p.top * p.w, p.w, p.pic_h, frame.data(), W, H, W, p.w);
        return e;
    }
    pixels shown(const place& p) const
    {
        pixels s;
        for (int32_t y = 0; y < p.h; y++)
            s.insert(s.end(), surface.begin() + (size_t)(p.y + y) * W + p.x,
                     surface.begin() + (size_t)(p.y + y) * W + p.x + p.w);
        return s;
    }
    // The first pixel of the rectangle that differs, or "" when none does.
    std::string compare(const pixels& frame, const place& p) const
    {
        const pixels e = expected(frame, p), s = shown(p);
        for (size_t i = 0; i < e.size(); i++)
            if (e[i] != s[i])
                return "pixel " + std::to_string(i % p.w) + "," + std::to_string(i / p.w) + " shows " +
                       std::to_string(s[i]) + ", expected " + std::to_string(e[i]);
        return "";
    }
};

const place BIG = {0, 0, 640, 480, TOP, PIC_H};

TEST_F(Previews, EachModeShowsItsTarget)
{
    struct mode_case {
        uint8_t mode;
        const char* target;
    };
    const mode_case cases[] = {{0, "output"},  {1, "layer 0"}, {2, "layer 1"}, {3, "layer 2"}, {4, "layer 3"},
                               {5, "hold"},    {6, "hold"},    {8, "tool"},    {9, "hold"}};
    for (const mode_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << (int)c.mode << " shows " << c.target);
        const std::string name = c.target;
        const pixels& frame = name == "output"    ? out
                              : name == "hold"    ? hold
                              : name == "tool"    ? tool
                                                  : layers[name[6] - '0'];
        preview_mode = c.mode;
        surface.assign(surface.size(), 0x11223344u);
        app_preview_paint(surface.data(), W, H);
        EXPECT_EQ(compare(frame, BIG), "");
        EXPECT_EQ(surface[640], 0x11223344u) << "nothing right of the preview";
        EXPECT_EQ(surface[(size_t)480 * W], 0x11223344u) << "nothing below it";
    }
}

TEST_F(Previews, FourWayQuartersAndTheRightCtrlAltChoice)
{
    preview_mode = 7;
    const place tl = {0, 0, 320, 240, TOP / 2, PIC_H / 2}, tr = {320, 0, 320, 240, TOP / 2, PIC_H / 2};
    const place bl = {0, 240, 320, 240, TOP / 2, PIC_H / 2}, br = {320, 240, 320, 240, TOP / 2, PIC_H / 2};
    struct key_case {
        uint8_t ctrl, alt;
        const pixels* bottom_right;
    };
    const key_case cases[] = {{0, 0, &out}, {1, 0, &hold}, {0, 1, &hold}, {1, 1, &hold}};
    for (const key_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "right ctrl " << (int)c.ctrl << " right alt " << (int)c.alt);
        mod_input.ctrl_right = c.ctrl;
        mod_input.alt_right = c.alt;
        app_preview_paint(surface.data(), W, H);
        EXPECT_EQ(compare(layers[1], tl), "") << "top left: slot 1";
        EXPECT_EQ(compare(layers[2], tr), "") << "top right: slot 2";
        EXPECT_EQ(compare(layers[0], bl), "") << "bottom left: slot 0";
        EXPECT_EQ(compare(*c.bottom_right, br), "") << "bottom right";
    }
    // The mix the quarter shows is the one the compositor keeps.
    mod_input.ctrl_right = 1;
    EXPECT_EQ(engine_preview_mix(), 2);
    mod_input.ctrl_right = 0;
    mod_input.alt_right = 1;
    EXPECT_EQ(engine_preview_mix(), 1);
}

TEST_F(Previews, TheStripShowsTheFourLayersWhileOn)
{
    gui_preview_pos = 1;   // the big preview right of the strip
    const place big = {160, 0, 640, 480, TOP, PIC_H};
    app_preview_paint(surface.data(), W, H);
    EXPECT_EQ(compare(out, big), "");
    EXPECT_EQ(surface[0], 0x11223344u) << "no strip while the layer previews are off";
    EXPECT_EQ(surface[(size_t)479 * W + 159], 0x11223344u);

    gui_flag_f12 = 1;
    app_preview_paint(surface.data(), W, H);
    EXPECT_EQ(compare(out, big), "");
    for (int32_t row = 0; row < 4; row++) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        // Rows show slots 3, 2, 1, 0 from the top, 160 x 90, 15 rows down.
        EXPECT_EQ(compare(layers[3 - row], {0, row * 120, 160, 120, TOP / 4, PIC_H / 4}), "");
    }
    // Over the big preview's left edge when it starts at the GUI's edge.
    gui_preview_pos = 0;
    app_preview_paint(surface.data(), W, H);
    EXPECT_EQ(compare(layers[0], {0, 360, 160, 120, TOP / 4, PIC_H / 4}), "");
}

TEST_F(Previews, NoFrameOrNoRoomLeavesTheSurfaceAlone)
{
    // A mix no preview keeps has no frame; an empty target draws black.
    preview_mode = 0;
    EXPECT_EQ(app_preview_frame(1), nullptr);
    EXPECT_EQ(app_preview_frame(2), nullptr);
    EXPECT_EQ(app_preview_frame(-1), nullptr);
    EXPECT_EQ(app_preview_frame(8), nullptr);
    EXPECT_EQ(app_preview_frame(7), tool.data());
    layer_frames[0] = nullptr;
    preview_mode = 1;
    app_preview_paint(surface.data(), W, H);
    for (uint32_t p : shown(BIG))
        ASSERT_EQ(p, 0u) << "black";
    layer_frames[0] = layers[0].data();

    // A surface too small for the preview, or a column beyond its edge.
    surface.assign(surface.size(), 0x11223344u);
    app_preview_paint(surface.data(), W, 479);
    gui_preview_pos = 2;   // 320 + 640 is beyond 900
    app_preview_paint(surface.data(), 900, H);
    gui_preview_pos = -1;
    app_preview_paint(surface.data(), W, H);
    app_preview_paint(nullptr, W, H);
    for (uint32_t p : surface)
        ASSERT_EQ(p, 0x11223344u);
}

}  // namespace
