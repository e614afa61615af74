// The order of a frame, the special outputs and the crossfader stage.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "app/engine_state.h"
#include "compositor_fixture.h"
#include "gfx/picture.h"
#include "modules/compositor.h"
#include "modules/compositor_faders.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"

namespace {

using Frame = std::vector<uint32_t>;

// ---- special outputs

TEST_F(SpecialOutputs, TestCardBeatsLogoAndLogoBeatsSolo)
{
    // All three switches are on together and are then taken away one at a time, so each frame
    // shows the next in rank.
    mod_slots[1].solo = 1;
    logo_screen = 1;
    monoscope = 1;
    uint32_t* cur = cur_frame;
    uint32_t* out = out_frame;
    frame();
    EXPECT_EQ(fake_order(), "") << "the card alone: no logo, no layer, no posteffects";
    EXPECT_TRUE(gl_points.empty());
    // The output buffer began as zeros, so any other content was drawn by the card.
    EXPECT_NE(copy(out_frame), filled(0));
    EXPECT_EQ(cur_frame, cur);
    EXPECT_EQ(out_frame, out);

    monoscope = 0;
    frame(300);
    const std::vector<fake_call> logo = fake_calls_of('e');
    ASSERT_EQ(logo.size(), 2u);
    EXPECT_EQ(logo[0].cmd, MOD_CMD_TICK);
    EXPECT_EQ(logo[1].cmd, MOD_CMD_RENDER);
    // The logo renders straight into the output: the target logged is the address of the global
    // pointer, not a layer frame.
    EXPECT_EQ(logo[1].target, &out_frame);
    EXPECT_EQ(logo[0].slot, 0);
    EXPECT_EQ(copy(out_frame), filled(0xFF777777));
    EXPECT_EQ(renders(1), 0) << "the logo beats the solo slot";

    fake_calls.clear();
    // Slot 1 has been solo from the start, so taking the logo away is enough to bring it up.
    logo_screen = 0;
    frame();
    EXPECT_EQ(fake_order(), "bP") << "the solo slot alone, with its posteffects";
    EXPECT_EQ(copy(out_frame), filled(LAYER[1]));
    EXPECT_TRUE(blends.empty()) << "no fader runs";
    EXPECT_TRUE(gl_points.empty()) << "no GL mix point";
}

TEST_F(CompositorTest, LowerSoloSlotWinsAndAnEmptyOneIsBlack)
{
    mod_slots[2].solo = 1;
    mod_slots[3].solo = 1;
    uint32_t* cur = cur_frame;
    uint32_t* out = out_frame;
    frame();
    EXPECT_EQ(renders(2), 1);
    EXPECT_EQ(renders(3), 0);
    EXPECT_EQ(copy(out_frame), filled(LAYER[2]));
    // The render path swaps frame pointers on the way; after a solo frame both globals must name
    // the buffers they had before.
    EXPECT_EQ(cur_frame, cur) << "the exchanges are undone";
    EXPECT_EQ(out_frame, out);
    ASSERT_EQ(fake_calls_of('P').size(), 1u) << "the slot's posteffects run";
    EXPECT_EQ(fake_calls_of('P')[0].slot, 2);

    // Slot 3 is still solo here. The black picture shows that the emptied slot 2 keeps its rank
    // and the choice does not move on to slot 3.
    mod_slot_release(2);
    fake_calls.clear();
    // White beforehand, so black can only come from the frame clearing the output.
    std::fill_n(out_frame, W * H, 0xFFFFFFFF);
    frame();
    EXPECT_EQ(copy(out_frame), filled(0)) << "an empty solo slot gives black";
}

// The base fixture leaves the card pictures empty, so the switch alone must not blank the output:
// the frame falls through to the normal mix.
TEST_F(CompositorTest, CardWithoutPicturesShowsTheMix)
{
    monoscope = 1;
    types("cross");
    levels(0, 0, 0);
    frame();
    EXPECT_EQ(colours(out_frame), colours(filled(LAYER[0])));
}

// ---- the crossfader stage

struct Crossfaders : CompositorTest {
    // All three faders get the recorded type, so each blend that takes place lands in blends.
    void SetUp() override
    {
        CompositorTest::SetUp();
        types("cross");
    }
    // Which faders blended, by the layer mouse their views gave: 1, 2, 3.
    std::string faders_run()
    {
        std::string s;
        // Faders 1, 2 and 3 use mouse views 1, 2 and 6, which the fixture filled with 101, 102 and
        // 106. A question mark in the result means a blend ran under some other view.
        for (const blend_seen& b : blends)
            s += b.mouse_x == 101 ? '1' : b.mouse_x == 102 ? '2' : b.mouse_x == 106 ? '3' : '?';
        return s;
    }
    // The mix points as digits in call order, so a test compares the sequence with a short string.
    std::string gl_run()
    {
        std::string s;
        for (auto& g : gl_points)
            s += (char)('0' + g.first);
        return s;
    }
};

TEST_F(Crossfaders, ThreeFadersMixTheFourLayersInAChain)
{
    // Three different levels between the ends make all three faders blend and let a swapped level
    // show up in the picture.
    levels(128, 64, 32);
    frame();
    EXPECT_EQ(faders_run(), "123");
    // One GL point after each fader, then point 0 for the finished mix.
    EXPECT_EQ(gl_run(), "1230");
    // Each fader's result is the first input of the next: layers 0 and 1 at 128, that mix with
    // layer 2 at 64, and that with layer 3 at 32.
    const Frame mix1 = crossed(filled(LAYER[0]), filled(LAYER[1]), 128);
    const Frame mix2 = crossed(mix1, filled(LAYER[2]), 64);
    EXPECT_EQ(colours(out_frame), colours(crossed(mix2, filled(LAYER[3]), 32)));
    for (int s = 0; s < 4; s++)
        EXPECT_EQ(renders(s), 1) << "layer " << s;
    // The views replace mod_input.x while a fader runs; 7 is the value the fixture set.
    EXPECT_EQ(mod_input.x, 7) << "the operator's pointer is back";
    ASSERT_EQ(blends.size(), 3u);
    EXPECT_EQ(blends[0].slot, 1);
    EXPECT_EQ(blends[1].slot, 1);
    EXPECT_EQ(blends[2].slot, 2);
}

TEST_F(Crossfaders, FaderOneAloneLeavesOtherLayersUnrendered)
{
    // At level 0 "cross" needs only its first input, and faders 2 and 3 at 0 do not run, so a
    // single layer is rendered.
    levels(0, 0, 0);
    frame();
    EXPECT_EQ(faders_run(), "1");
    EXPECT_EQ(renders(0), 1);
    EXPECT_EQ(renders(1) + renders(2) + renders(3), 0) << "a layer nothing asks for costs nothing";
    EXPECT_EQ(colours(out_frame), colours(filled(LAYER[0])));

    fake_calls.clear();
    // The mirror case: at 255 only the second input is needed, so layer 0 is not rendered.
    levels(255, 0, 0);
    frame();
    EXPECT_EQ(renders(0), 0);
    EXPECT_EQ(renders(1), 1);
    EXPECT_EQ(colours(out_frame), colours(filled(LAYER[1]))) << "layer 1 straight into the mix";
}

TEST_F(Crossfaders, FaderTwoAtTheEndWithPreviewFive)
{
    // Fader 2 at 255 covers fader 1's mix, which the output then does not need. Preview 5 still
    // asks for it, so fader 1 has to run and its result goes to the hold frame.
    levels(128, 255, 0);
    preview_mode = 5;
    uint32_t* layer0 = layer_frames[0];
    frame();
    EXPECT_EQ(faders_run(), "12");
    EXPECT_EQ(copy(hold_frame), crossed(filled(LAYER[0]), filled(LAYER[1]), 128)) << "fader 1's mix previewed";
    // The layer frame pointer must be the same after the frame, so no buffers were swapped to get
    // layer 2 into the mix.
    EXPECT_EQ(layer_frames[0], layer0) << "no exchange at 255";
    EXPECT_EQ(colours(out_frame), colours(filled(LAYER[2])));
    EXPECT_EQ(blends[1].position, 255);

    // Without the preview fader 1 does not run at all.
    blends.clear();
    fake_calls.clear();
    preview_mode = 0;
    frame();
    EXPECT_EQ(faders_run(), "2");
    EXPECT_EQ(renders(0) + renders(1), 0);
    EXPECT_EQ(colours(out_frame), colours(filled(LAYER[2])));
}

// With fader 2 at 0 its mix is simply fader 1's. Preview 6 must still fill the hold frame,
// although fader 2 itself does not blend.
TEST_F(Crossfaders, FaderTwoAtZeroAndPreviewSix)
{
    levels(64, 0, 0);
    preview_mode = 6;
    frame();
    EXPECT_EQ(faders_run(), "1");
    const Frame mix1 = crossed(filled(LAYER[0]), filled(LAYER[1]), 64);
    EXPECT_EQ(copy(hold_frame), mix1);
    EXPECT_EQ(colours(out_frame), colours(mix1));
}

TEST_F(Crossfaders, FaderThreeCoveringSkipsFaderTwo)
{
    // Fader 3 at 255 hides everything before it. Fader 2 is skipped and layer 2 is not rendered,
    // while fader 1 still blends; the second recorded blend is therefore fader 3's.
    levels(64, 128, 255);
    uint32_t* out = out_frame;
    frame();
    EXPECT_EQ(faders_run(), "13");
    EXPECT_EQ(blends[1].position, 255);
    EXPECT_EQ(renders(2), 0);
    EXPECT_EQ(copy(out_frame), filled(LAYER[3]));
    EXPECT_EQ(out_frame, out);
}

TEST_F(Crossfaders, WithWorkersTheLayersAreHandedOver)
{
    // With workers the compositor finds its layers already drawn: the loop plays their part for
    // the layer frames, and the current frame must hold layer 0 on entry.
    render_cores = 4;
    for (int j = 0; j < 4; j++)
        std::fill_n(layer_frames[j], W * H, LAYER[j]);
    std::fill_n(cur_frame, W * H, LAYER[0]);
    levels(96, 64, 255);
    frame();
    EXPECT_EQ(fake_order(), "P") << "no layer rendered; the master channel on the mix";
    EXPECT_EQ(copy(cur_frame), filled(LAYER[3])) << "layer 3 copied into the mix";
    EXPECT_EQ(copy(out_frame), filled(LAYER[3])) << "and into the output";

    // The frame before left layer 3 here, so layer 0 is put back as the workers would hand it
    // over.
    std::fill_n(cur_frame, W * H, LAYER[0]);
    blends.clear();
    levels(96, 64, 0);
    frame();
    EXPECT_EQ(faders_run(), "12");
    const Frame mix1 = crossed(filled(LAYER[0]), filled(LAYER[1]), 96);
    EXPECT_EQ(copy(out_frame), crossed(mix1, filled(LAYER[2]), 64));
    // Blends write into the mix and not into the layer frames, which have to keep their pictures.
    EXPECT_EQ(copy(layer_frames[1]), filled(LAYER[1])) << "the layer frames stay";
    EXPECT_EQ(copy(layer_frames[0]), filled(LAYER[0]));
}

// "alfa" asks for both inputs at 255: input B must not overwrite input A.
TEST_F(Crossfaders, InputAStaysItsOwnAtTheEnd)
{
    types("alfa");
    // Alpha 0 makes the second input invisible to a type that blends by alpha, so the right result
    // at 255 is the first input.
    fake_of('b').draw = 0x00405060;   // layer 1 transparent
    levels(255, 0, 0);
    frame();
    EXPECT_EQ(colours(out_frame), colours(filled(LAYER[0]))) << "transparent B shows A";
    // Unlike "cross" at 255, which needs layer 1 alone, this type needs both layers rendered.
    EXPECT_EQ(renders(1), 1);

    // The same case with layers handed over: the frames are filled by hand, with layer 0 in the
    // current frame.
    render_cores = 4;
    std::fill_n(layer_frames[1], W * H, 0x00405060u);
    std::fill_n(cur_frame, W * H, LAYER[0]);
    frame();
    EXPECT_EQ(colours(out_frame), colours(filled(LAYER[0])));
}

TEST_F(Crossfaders, UnknownTypeBlendsNothingButKeepsItsGlPointAndTheView)
{
    levels(64, 128, 0);
    // A name that is not in the type table. Fader 2 must pass fader 1's mix on unchanged and still
    // reach its GL point; fader 3 is at 0, so point 3 is absent.
    snprintf(mixer_state.fader2_type_name, MIXER_NAME, "nosuch");
    mixer_state.fader_map = 5;
    mixer_state.fader2_map = 9;
    mixer_state.fader_key_level = 11;
    mixer_state.fader2_key_level = 22;
    frame();
    EXPECT_EQ(faders_run(), "1");
    EXPECT_EQ(gl_run(), "120");
    EXPECT_EQ(colours(out_frame), colours(crossed(filled(LAYER[0]), filled(LAYER[1]), 64))) << "fader 1's mix stands";
    // Fader 2's values 9 and 22 were swapped in for its turn. They must be swapped out again even
    // when no blend took place.
    EXPECT_EQ(mixer_state.fader_map, 5);
    EXPECT_EQ(mixer_state.fader_key_level, 11);
}

TEST_F(Crossfaders, EachFaderSeesItsOwnSettingsAsTheFirstFaders)
{
    // Each setting follows the fader number, for instance level 10 x n and key level 11 x n, so
    // one loop can check them and a value from the wrong fader stands out.
    levels(10, 20, 30);
    mixer_state_rec& m = mixer_state;
    m.fader_map = 1;
    m.fader2_map = 2;
    m.fader3_map = 3;
    // Given a value so that the check after the frame can see it come back too.
    m.fader_map_3rd = 1;
    m.fader_key_level = 11;
    m.fader2_key_level = 22;
    m.fader3_key_level = 33;
    m.fader.mix = 1;
    m.fader2.mix = 2;
    m.fader3.mix = 3;
    m.fader_outline_r = 10;
    m.fader2_outline_r = 20;
    m.fader3_outline_r = 30;
    snprintf(m.fader_param, MIXER_NAME, "p1");
    snprintf(m.fader2_param, MIXER_NAME, "p2");
    snprintf(m.fader3_param, MIXER_NAME, "p3");
    frame();
    ASSERT_EQ(blends.size(), 3u);
    // The types read only the first fader's fields, so fader n's values must appear there during
    // its blend: the third blend sees position 30, map 3, key level 33 and parameter "p3".
    for (int f = 0; f < 3; f++) {
        EXPECT_EQ(blends[f].position, 10 * (f + 1));
        EXPECT_EQ(blends[f].map, f + 1);
        EXPECT_EQ(blends[f].key_level, 11 * (f + 1));
        EXPECT_EQ(blends[f].mix, f + 1);
        EXPECT_EQ(blends[f].rgb[0], 10 * (f + 1));
        EXPECT_EQ(blends[f].param, "p" + std::to_string(f + 1));
    }
    EXPECT_EQ(m.fader_map, 1) << "fader 1's view is back";
    EXPECT_EQ(m.fader_map_3rd, 1);
    EXPECT_EQ(m.fader_key_level, 11);
    EXPECT_EQ(m.fader.mix, 1);
}

TEST_F(Crossfaders, PreviewLayersWithAndWithoutWorkers)
{
    // Preview 7 with workers: layer 0 straight into its layer frame.
    render_cores = 4;
    preview_mode = 7;
    levels(0, 0, 0);
    frame();
    std::vector<fake_call> calls = fake_calls_cmd(MOD_CMD_RENDER);
    // Only layer 0 is rendered here; the other layers are left to the workers.
    ASSERT_EQ(fake_order(), "aPP") << "layer 0 with its channel, then the master channel";
    EXPECT_EQ(calls[0].who, 'a');
    EXPECT_EQ(calls[0].target, &layer_frames[0]);
    EXPECT_EQ(copy(layer_frames[0]), filled(LAYER[0]));
    EXPECT_EQ(mixer_state.layer_rendered[0], 1);

    // Preview 4 without workers: a done layer is not rendered again.
    render_cores = 0;
    preview_mode = 4;
    fake_calls.clear();
    // The flag for layer 3 is set by hand, so frame_render is called directly; frame() would clear
    // it again.
    memset(mixer_state.layer_rendered, 0, sizeof mixer_state.layer_rendered);
    mixer_state.layer_rendered[3] = 1;
    frame_render(20);
    EXPECT_EQ(renders(3), 0);
    fake_calls.clear();
    // With the flags cleared, layer 3 is rendered although every level is 0 and no fader asks for
    // it: the preview alone needs it.
    frame();
    EXPECT_EQ(renders(3), 1);
    EXPECT_EQ(copy(layer_frames[3]), filled(LAYER[3]));

    // Preview 7 without workers: layers 0 to 2, each once.
    preview_mode = 7;
    fake_calls.clear();
    // Layer 0 is wanted by both fader 1 and the preview, yet the count must stay at one: the flag
    // set by the first render stops a second.
    frame();
    EXPECT_EQ(renders(0), 1);
    EXPECT_EQ(renders(1), 1);
    EXPECT_EQ(renders(2), 1);
    EXPECT_EQ(renders(3), 0);
    for (int j = 0; j < 3; j++)
        EXPECT_EQ(copy(layer_frames[j]), filled(LAYER[j])) << "layer " << j;
    EXPECT_EQ(colours(out_frame), colours(filled(LAYER[0])));
}

// The layer strip shows every layer: each is rendered once into its layer
// frame, whatever the faders ask for; an empty slot's frame is black.
TEST_F(Crossfaders, LayerPreviewsKeepEveryLayerAndAnEmptySlotIsBlack)
{
    // Not part of the fixture's saved state, so the test switches it off itself straight after the
    // frame.
    gui_flag_f12 = 1;
    mod_slot_release(3);
    // White beforehand tells a layer frame that was cleared for the empty slot from one that was
    // merely left alone.
    for (int j = 0; j < 4; j++)
        std::fill_n(layer_frames[j], W * H, 0xFFFFFFFFu);
    // Here the faders need only layer 0; the other renders come from the layer strip.
    levels(0, 0, 0);
    frame();
    gui_flag_f12 = 0;
    for (int j = 0; j < 3; j++) {
        EXPECT_EQ(renders(j), 1) << "layer " << j;
        EXPECT_EQ(copy(layer_frames[j]), filled(LAYER[j])) << "layer " << j;
    }
    EXPECT_EQ(copy(layer_frames[3]), filled(0)) << "the empty slot's layer";
    EXPECT_EQ(colours(out_frame), colours(filled(LAYER[0])));
}

// The four-way view's bottom right quarter shows the output, or fader 2's mix
// with right Ctrl, or fader 1's with right Alt: the compositor keeps that mix.
TEST_F(Crossfaders, FourWayKeepsTheMixItsQuarterShows)
{
    struct quarter_case {
        uint8_t ctrl, alt;
        int32_t l2;
        int mix;   // the mix held: 1 or 2, 0 none
    };
    // With both keys down Ctrl wins. The last case sets fader 2 to 255, where fader 1 would
    // normally be skipped; Alt asks for its mix, so it has to run.
    const quarter_case cases[] = {{1, 0, 128, 2}, {0, 1, 128, 1}, {1, 1, 128, 2}, {0, 0, 128, 0}, {0, 1, 255, 1}};
    preview_mode = 7;
    for (const quarter_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ctrl " << (int)c.ctrl << " alt " << (int)c.alt << " fader 2 at " << c.l2);
        mod_input.ctrl_right = c.ctrl;
        mod_input.alt_right = c.alt;
        // White marks a hold frame nobody wrote, which is the expected result when neither key is
        // down.
        std::fill_n(hold_frame, W * H, 0xFFFFFFFFu);
        levels(64, c.l2, 0);
        frame();
        const Frame mix1 = crossed(filled(LAYER[0]), filled(LAYER[1]), 64);
        const Frame mix2 = crossed(mix1, filled(LAYER[2]), c.l2);
        EXPECT_EQ(copy(hold_frame), c.mix == 1 ? mix1 : c.mix == 2 ? mix2 : filled(0xFFFFFFFFu));
    }
    mod_input.ctrl_right = mod_input.alt_right = 0;
}

TEST_F(Crossfaders, MasterPosteffectsOnTheMixUnlessTheMasterHasThem)
{
    levels(0, 0, 128);
    fake_of('P').draw = 1;
    frame();
    std::vector<fake_call> fx = fake_calls_of('P');
    ASSERT_EQ(fx.size(), 2u) << "layer 0's channel, then the master channel on the mix (layer 3 has none)";
    // Posteffects channel 3 is the master channel. Layer 3 therefore gets no call of its own,
    // although fader 3 at 128 renders it.
    EXPECT_EQ(fx[1].slot, 3);
    EXPECT_EQ(fx[1].target, &cur_frame);
    EXPECT_EQ(fx[1].plusfx_on_entry, -1);

    levels(0, 0, 0);
    // Once the master has the posteffects, the call on the mix must be gone for both values of
    // master_last, leaving only layer 0's own channel.
    for (uint8_t last : {0, 1}) {
        fake_calls.clear();
        master_with_fx = 1;
        master_last = last;
        frame();
        fx = fake_calls_of('P');
        ASSERT_EQ(fx.size(), 1u);
        EXPECT_EQ(fx[0].slot, 0) << "no channel-3 call on the mix";
    }
}

// ---- per-frame fader state

TEST_F(Crossfaders, RotatePhaseWrapsBy255)
{
    fader_state& f = mixer_state.fader;
    f.rotate = 1;
    f.rotate_dir = 1;
    f.rotate_add = 64;
    // The step is 64 x 4 ms / 256 = 1, so 254.5 becomes 255.5 and wraps by 255 to 0.5. The
    // whole-number position drops the fraction.
    f.rotate_pos_f = 254.5f;
    frame_faders_prepare(4);
    EXPECT_FLOAT_EQ(f.rotate_pos_f, 0.5f);
    EXPECT_EQ(f.rotate_pos, 0);

    // Rotation off adds no step, but a value below zero is still wrapped: -0.5 + 255 = 254.5.
    f.rotate = 0;
    f.rotate_pos_f = -0.5f;
    frame_faders_prepare(4);
    EXPECT_FLOAT_EQ(f.rotate_pos_f, 254.5f);
    EXPECT_EQ(f.rotate_pos, 254);

    // Backwards, with the generator added whatever the switch says.
    fader_state& g = mixer_state.fader3;
    g.rotate = 1;
    g.rotate_dir = -1;
    g.rotate_add = 32;
    g.rotate_gen = 1;
    mixer_state.gen.out_a = 16;
    // The step back is 32 x 16 / 256 = 2 and the generator adds 1, so 10 becomes 9.
    g.rotate_pos_f = 10;
    frame_faders_prepare(16);   // -2 + 1
    EXPECT_FLOAT_EQ(g.rotate_pos_f, 9.0f);
    EXPECT_EQ(mixer_state.fader3.rotate_pos, 9);

    // A huge step still ends in range at once.
    g.rotate_dir = 1;
    g.rotate_add = 127;
    // A step of roughly 992 million: one call has to bring it back into range, whatever the number
    // of turns.
    frame_faders_prepare(2000000000);
    EXPECT_GE(g.rotate_pos_f, 0.0f);
    EXPECT_LE(g.rotate_pos_f, 255.0f);
}

TEST_F(Crossfaders, SequencesStepByTheirDelay)
{
    fader_state& f = mixer_state.fader;
    // Type and parameter of entry k both end in the digit k, so the second character tells which
    // entry is in use and whether the two belong together.
    for (int k = 0; k < MIXER_SEQ; k++) {
        snprintf(f.seq_type[k], MIXER_NAME, "t%d", k);
        snprintf(f.seq_param[k], MIXER_NAME, "p%d", k);
    }
    f.seq_play = 1;
    // With no delay the sequence moves on every frame.
    f.seq_delay = 0;
    f.seq_pos = 0;
    std::string shown;
    for (int i = 0; i < 15; i++) {
        frame_faders_prepare(20);
        shown += frame_fader_type(1)[1];
        EXPECT_EQ(frame_fader_param(1)[1], frame_fader_type(1)[1]);
    }
    // After entry 7 the sequence goes on with entry 1, not 0: entry 0 is shown only on the first
    // pass.
    EXPECT_EQ(shown, "012345671234567");

    // With the longest delay used here, three frames of 20 ms must not be enough to leave entry 3.
    f.seq_delay = 127;
    f.seq_pos = 3;
    for (int i = 0; i < 3; i++) {
        frame_faders_prepare(20);
        EXPECT_STREQ(frame_fader_type(1), "t3");
    }

    // Fader 3's sequence gives its entry's parameter too.
    fader_state& f3 = mixer_state.fader3;
    f3.seq_play = 1;
    f3.seq_pos = 2;
    snprintf(f3.seq_type[2], MIXER_NAME, "cross");
    snprintf(f3.seq_param[2], MIXER_NAME, "q2");
    snprintf(mixer_state.fader3_param, MIXER_NAME, "own");
    frame_faders_prepare(20);
    EXPECT_STREQ(frame_fader_type(3), "cross");
    EXPECT_STREQ(frame_fader_param(3), "q2");
    // Once the sequence stops, the fader's own parameter counts again.
    f3.seq_play = 0;
    frame_faders_prepare(20);
    EXPECT_STREQ(frame_fader_param(3), "own");
}

TEST_F(Crossfaders, BlurSequenceOneEntryAFrame)
{
    mixer_state_rec& m = mixer_state;
    for (int k = 0; k < MIXER_SEQ; k++)
        snprintf(m.blur_seq[k], MIXER_NAME, "b%d", k);
    m.blur_seq_play = 1;
    m.blur_seq_pos = 0;
    std::string shown;
    for (int i = 0; i < 10; i++) {
        frame_faders_prepare(20);
        shown += frame_blur_type[1];
    }
    // Unlike the fader sequences, this one wraps to entry 0, so ten frames give 0 to 7 and then 0
    // and 1.
    EXPECT_EQ(shown, "0123456701");
    m.blur_seq_play = 0;
    frame_faders_prepare(20);
    EXPECT_STREQ(frame_blur_type, m.blur_type);
}

TEST_F(Crossfaders, OutlineColoursFadeWithTheLevel)
{
    mixer_state_rec& m = mixer_state;
    m.fader_outline_r = 200;
    m.fader_outline_g = 100;
    m.fader_outline_b = 255;
    m.fader.outline_fade = 1;
    m.fader2_outline_r = 300;   // low 8 bits
    m.fader2.outline_fade = 0;
    levels(128, 10, 0);
    frame_faders_prepare(20);
    // Faded by the level with whole-number division: 200 x 128 / 255 = 100, 100 gives 50 and 255
    // gives 128.
    EXPECT_EQ(m.outline_rgb[0][0], 200 * 128 / 255);
    EXPECT_EQ(m.outline_rgb[0][1], 100 * 128 / 255);
    EXPECT_EQ(m.outline_rgb[0][2], 128);
    // Fading is off for fader 2, so its level of 10 plays no part; only the low byte of 300 is
    // kept, which is 44.
    EXPECT_EQ(m.outline_rgb[1][0], 300 & 255);
}

TEST_F(Crossfaders, MapInversionIsOneShot)
{
    // The map table is not in the fixture's saved set. The test keeps the count and the two
    // entries it replaces, and puts them back before the local pixel vectors go away.
    const int32_t saved_count = fader_map_count;
    fader_map_entry saved[2] = {fader_maps[0], fader_maps[1]};
    std::vector<uint8_t> map0(W * H, 10), map1(W * H, 20), thumb0(32 * 24, 30), thumb1(32 * 24, 40);
    // Points a table entry at the vectors' own storage, so an inversion of the map shows directly
    // in the vector.
    auto set = [&](fader_map_entry& e, std::vector<uint8_t>& px, std::vector<uint8_t>& th) {
        e = fader_map_entry{};
        e.map.kind = PIC_8BIT;
        e.map.width = W;
        e.map.height = H;
        e.map.pixels = px.data();
        e.thumb.kind = PIC_8BIT;
        e.thumb.width = 32;
        e.thumb.height = 24;
        e.thumb.pixels = th.data();
    };
    set(fader_maps[0], map0, thumb0);
    set(fader_maps[1], map1, thumb1);
    fader_map_count = 2;
    mixer_state.fader_map = 0;
    mixer_state.fader2_map = 7;   // clamped to the last map
    mixer_state.fader2.invert = 1;
    mixer_state.fader3.invert = 1;
    frame_faders_prepare(20);
    // Each byte becomes 255 minus its value: 20 gives 235 in the map, and 40 gives 215 in its
    // thumbnail.
    EXPECT_EQ(map1, std::vector<uint8_t>(W * H, 235));
    EXPECT_EQ(thumb1, std::vector<uint8_t>(32 * 24, 215));
    EXPECT_EQ(map0, std::vector<uint8_t>(W * H, 10)) << "fader 1's map untouched";
    EXPECT_EQ(mixer_state.fader2.invert, 0);
    // The first call cleared the request. Without that, this call would turn the map back to 20.
    frame_faders_prepare(20);
    EXPECT_EQ(map1, std::vector<uint8_t>(W * H, 235)) << "inverted once";
    EXPECT_EQ(mixer_state.fader3.invert, 1) << "fader 3's request does nothing";
    fader_maps[0] = saved[0];
    fader_maps[1] = saved[1];
    fader_map_count = saved_count;
}

// ---- render ring

TEST_F(Crossfaders, RenderRingAtTheMixer)
{
    levels(0, 0, 0);
    // Users going from 0 to 1 marks a new reader: the position restarts from 7 at 0, and every
    // entry gets the current picture, so no old frame can be read.
    render_ring_users = 1;
    render_ring_users_prev = 0;
    render_ring_pos = 7;
    frame();
    EXPECT_EQ(render_ring_pos, 0);
    for (uint32_t* f : delay_frames)
        EXPECT_EQ(copy(f), filled(LAYER[0])) << "a new source finds the whole ring";
    EXPECT_EQ(render_ring_users_prev, 1);

    fake_of('a').draw = 0xFF010203;
    // The user count has not changed, so only the next entry is written; entry 2 still holds the
    // picture from the first frame.
    frame();
    EXPECT_EQ(render_ring_pos, 1);
    EXPECT_EQ(copy(delay_frames[1]), filled(0xFF010203));
    EXPECT_EQ(copy(delay_frames[2]), filled(LAYER[0])) << "one entry a frame";

    // Storing at the output: nothing at the mixer (the output point follows
    // the master chain, which leaves the same picture here).
    render_ring_at_output = 1;
    // The fake posteffects now mark the picture on each call. Layer 0 starts at 0, and its own
    // channel and the master channel add 1 each, which gives the 2 expected in the stored frame.
    fake_of('P').draw = 1;
    fake_of('a').draw = 0xFF000000;
    levels(0, 0, 0);
    frame();
    EXPECT_EQ(render_ring_pos, 2);
    EXPECT_EQ(colours(delay_frames[2]), colours(filled(0xFF000002))) << "after both posteffects";
}

}  // namespace
