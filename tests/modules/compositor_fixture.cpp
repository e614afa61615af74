/*
 * Points the engine's globals at small private frames, fake modules and recording hooks for one
 * test, then puts the old values back. SetUp copies the globals into a heap record before it
 * changes them, and TearDown writes that record back. Between the two, a test sets fader levels
 * and types, runs a frame through frame_render and reads what the hooks and the fake modules
 * logged. The hooks are plain functions, so they reach the running test through a file-level
 * pointer. SpecialOutputs adds a temporary working folder with test card pictures on top of this.
 */
#include "compositor_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <cstring>

#include "app/engine_state.h"
#include "config/confman.h"
#include "config/tga.h"
#include "gfx/coltab.h"
#include "gfx/bilinear_weights.h"
#include "gfx/pix_ops.h"
#include "gfx/scalers.h"
#include "modules/compositor.h"
#include "modules/master_chain.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "modules/mod_startup.h"
#include "modules/testcard_art.h"

// The values stand in the header; before C++17 a constexpr static member that is indexed at run
// time also needs this definition.
constexpr uint32_t CompositorTest::LAYER[4];

// Set near the end of SetUp and null again from the start of TearDown; both recorders check it
// before they log.
static CompositorTest* current;
static fader_proc real_cross;

// Stands in for the "cross" entry of the type table. Blend commands are logged first, and then
// each command, logged or not, goes on to the real type, so the picture comes out as without the
// recorder.
static void recording_cross(uint8_t cmd, fader_ctx* ctx)
{
    if (cmd == FADER_CMD_BLEND && current) {
        // The settings are copied at the time of the call because the compositor swaps each
        // fader's values into the first fader's fields and puts them back later; reading them
        // after the frame would show fader 1's only.
        const mixer_state_rec& m = mixer_state;
        blend_seen b{ctx->position, ctx->param, ctx->blend_slot, mod_input.x, m.fader_map, m.fader_key_level,
                     m.fader.mix, {m.outline_rgb[0][0], m.outline_rgb[0][1], m.outline_rgb[0][2]}};
        current->blends.push_back(b);
    }
    real_cross(cmd, ctx);
}

// Logs the mix point and the frame pointer and leaves the pixels alone, so the GL stage cannot
// alter the pictures a test compares.
static void recording_gl(uint8_t mix_point, int32_t, uint32_t* frame, int32_t)
{
    if (current)
        current->gl_points.push_back({mix_point, frame});
}

// Holds what mod_host_saved does not cover, plus the frame pointers. Only pointers and values are
// kept, not the pixels behind the frame pointers.
struct CompositorTest::saved_globals {
    mod_host_saved host;
    mixer_state_rec mixer;
    uint32_t *mix, *out, *hold, *trans_out, *trans_from;
    uint32_t* fx[FX_FRAME_COUNT];
    uint32_t* tmp[TMP_FRAME_COUNT];
    uint32_t* keep[KEEP_FRAME_COUNT];
    uint32_t* delay[DELAY_FRAME_COUNT];
    uint32_t* layers[LAYER_FRAMES];
    uint8_t preview, cores, mono, logo, with_fx, last, gl;
    uint8_t ring_users, ring_at, ring_pos;
    int32_t ring_prev;
    // Its sizeof drives the copy in both directions, so it has to keep the size of fader_types.
    fader_type types[FADER_TYPES + 1];
    uint32_t* (*input_a)();
    uint32_t* (*input_b)();
    void (*gl_apply)(uint8_t, int32_t, uint32_t*, int32_t);
    picture card, digits;
};

// Hands out the next vector of store, zeroed, with one row more than the frame height. The pointer
// stays good for the whole test as long as nobody resizes that vector; store's 64 entries bound
// the number of calls.
uint32_t* CompositorTest::make_frame()
{
    std::vector<uint32_t>& f = store[stored++];
    f.assign((size_t)W * (H + 1), 0);
    return f.data();
}

void CompositorTest::SetUp()
{
    saved = new saved_globals;
    saved_globals& s = *saved;
    // Saving comes before the first assignment below; a global changed earlier would be restored
    // to the test's value.
    s.host.save();
    s.mixer = mixer_state;
    s.mix = mix_frame;
    s.out = out_frame;
    s.hold = hold_frame;
    s.trans_out = trans_out_frame;
    s.trans_from = trans_from_frame;
    memcpy(s.fx, fx_frames, sizeof s.fx);
    memcpy(s.tmp, tmp_frames, sizeof s.tmp);
    memcpy(s.keep, keep_frames, sizeof s.keep);
    memcpy(s.delay, delay_frames, sizeof s.delay);
    memcpy(s.layers, layer_frames, sizeof s.layers);
    s.preview = preview_mode;
    s.cores = render_cores;
    s.mono = monoscope;
    s.logo = logo_screen;
    s.with_fx = master_with_fx;
    s.last = master_last;
    s.gl = glgpu;
    s.ring_users = render_ring_users;
    s.ring_at = render_ring_at_output;
    s.ring_pos = render_ring_pos;
    s.ring_prev = render_ring_users_prev;
    memcpy(s.types, fader_types, sizeof s.types);
    s.input_a = fader_input_a;
    s.input_b = fader_input_b;
    s.gl_apply = compositor_gl_apply;
    s.card = test_card_pic;
    s.digits = test_card_digits;

    frame_width = W;
    frame_height = H;
    // The current frame and the mix frame start as one and the same buffer.
    cur_frame = mix_frame = make_frame();
    out_frame = make_frame();
    hold_frame = make_frame();
    trans_out_frame = make_frame();
    trans_from_frame = make_frame();
    for (uint32_t*& f : fx_frames)
        f = make_frame();
    for (int i = 0; i < TMP_FRAME_COUNT; i++) {
        tmp_frames[i] = make_frame();
        keep_frames[i] = make_frame();
    }
    for (uint32_t*& f : delay_frames)
        f = make_frame();
    for (uint32_t*& f : layer_frames)
        f = make_frame();
    // With empty pictures the monoscope switch has no card to show; SpecialOutputs loads real ones
    // afterwards.
    test_card_pic = picture{};
    test_card_digits = picture{};
    gfx_bilinear_weights_init();
    // Built once and kept for later tests, so only the first test pays for it.
    if (!coltab) {
        ASSERT_EQ(coltab_build(nullptr, 0), 0);
    }

    mod_host_free();
    mod_pfx_proc = fake_pfx_proc;
    // Row order matters: slot s below gets module number s, so letters a to d match slots 0 to 3.
    fake_table_set({{'a', "fa", MOD_KIND_SOURCE, 0},
                    {'b', "fb", MOD_KIND_SOURCE, 0},
                    {'c', "fc", MOD_KIND_SOURCE, 0},
                    {'d', "fd", MOD_KIND_SOURCE, 0}});
    for (const char* line : {"source_fa", "source_fb", "source_fc", "source_fd"})
        confman_add_line(line);
    ASSERT_EQ(mod_init_all(), 1);
    ASSERT_EQ(mod_init_posteffects(), 1);
    const char letters[] = "abcd";
    for (int32_t s = 0; s < 4; s++) {
        mod_slot_release(s);
        mod_slots[s].module = s;
        mod_slot_reset(s);
        mod_slots[s].solo = 0;
        fake_of(letters[s]).draw = LAYER[s];
    }
    // A distinct value per view lets a test tell from a blend's mouse_x which view was active: 102
    // means view 2.
    for (int v = 0; v < MOD_VIEWS; v++)
        mod_input.view_x[v] = 100 + v;
    mod_input.x = 7;
    mod_input.y = 3;

    mixer_reset();
    master_chain_reset();
    preview_mode = 0;
    render_cores = 0;
    monoscope = 0;
    logo_screen = 0;
    master_with_fx = 0;
    master_last = 0;
    glgpu = 1;
    render_ring_users = render_ring_at_output = render_ring_pos = 0;
    render_ring_users_prev = 0;
    current = this;
    // The real procedure has to be read before the next line replaces it; the other way round the
    // recorder would call itself without end.
    real_cross = fader_types[fader_type_find("cross")].proc;
    fader_types[fader_type_find("cross")].proc = recording_cross;
    compositor_gl_apply = recording_gl;
    // Drops what the start-up calls above logged, so a test counts from zero.
    fake_calls.clear();
}

void CompositorTest::TearDown()
{
    saved_globals& s = *saved;
    current = nullptr;
    // Has to run before the restore, which overwrites the slot array and with it the pointers to
    // this test's instances.
    mod_host_free();
    s.host.restore();
    mixer_state = s.mixer;
    mix_frame = s.mix;
    out_frame = s.out;
    hold_frame = s.hold;
    trans_out_frame = s.trans_out;
    trans_from_frame = s.trans_from;
    memcpy(fx_frames, s.fx, sizeof s.fx);
    memcpy(tmp_frames, s.tmp, sizeof s.tmp);
    memcpy(keep_frames, s.keep, sizeof s.keep);
    memcpy(delay_frames, s.delay, sizeof s.delay);
    memcpy(layer_frames, s.layers, sizeof s.layers);
    preview_mode = s.preview;
    render_cores = s.cores;
    monoscope = s.mono;
    logo_screen = s.logo;
    master_with_fx = s.with_fx;
    master_last = s.last;
    glgpu = s.gl;
    render_ring_users = s.ring_users;
    render_ring_at_output = s.ring_at;
    render_ring_pos = s.ring_pos;
    render_ring_users_prev = s.ring_prev;
    memcpy(fader_types, s.types, sizeof s.types);
    fader_input_a = s.input_a;
    fader_input_b = s.input_b;
    compositor_gl_apply = s.gl_apply;
    test_card_pic = s.card;
    test_card_digits = s.digits;
    delete saved;
}

// Writes the effective levels directly, so no mixer step is needed between the call and the frame.
void CompositorTest::levels(int32_t l1, int32_t l2, int32_t l3)
{
    mixer_state.cross_fade_eff = l1;
    mixer_state.cross_fade2_eff = l2;
    mixer_state.cross_fade3_eff = l3;
}

void CompositorTest::types(const char* name)
{
    for (char* t : {mixer_state.fader_type_name, mixer_state.fader2_type_name, mixer_state.fader3_type_name})
        snprintf(t, MIXER_NAME, "%s", name);
}

// The flags mark layers already rendered in this frame. Left set, they would make the next frame
// skip those layers; a test that wants that calls frame_render itself.
void CompositorTest::frame(int32_t elapsed_ms)
{
    memset(mixer_state.layer_rendered, 0, sizeof mixer_state.layer_rendered);
    frame_render(elapsed_ms);
}

std::vector<uint32_t> CompositorTest::filled(uint32_t v)
{
    return std::vector<uint32_t>((size_t)W * H, v);
}

std::vector<uint32_t> CompositorTest::copy(const uint32_t* f)
{
    return std::vector<uint32_t>(f, f + (size_t)W * H);
}

std::vector<uint32_t> CompositorTest::colours(const uint32_t* f)
{
    return colours(copy(f));
}

// Takes its argument by value and masks the copy, so the caller's frame keeps its alpha.
std::vector<uint32_t> CompositorTest::colours(std::vector<uint32_t> f)
{
    for (uint32_t& p : f)
        p &= 0xFFFFFF;
    return f;
}

// Blends into a copy of a, so a result can serve as the first input of the next expected stage.
std::vector<uint32_t> CompositorTest::crossed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int p)
{
    std::vector<uint32_t> out = a;
    pix_blend(out.data(), b.data(), p, -1);
    return out;
}

// Counts since the last clear of fake_calls. Posteffects calls ('P') carry a slot number too and
// would be counted as layer renders without the test on who.
int CompositorTest::renders(int32_t slot)
{
    int n = 0;
    for (const fake_call& c : fake_calls)
        if (c.cmd == MOD_CMD_RENDER && c.who != 'P' && c.slot == slot)
            n++;
    return n;
}

void SpecialOutputs::SetUp()
{
    CompositorTest::SetUp();
    // mkdtemp writes the final name into this buffer, so it must be a writable array.
    char tmpl[] = "/tmp/zelvane-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    old_cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir);
    std::filesystem::create_directories("dat/zelvane/testcard");
    std::vector<uint32_t> card((size_t)TEST_CARD_W * TEST_CARD_H);
    std::vector<uint8_t> digits((size_t)TEST_CARD_GLYPH_W * TESTCARD_ART_STRIP_H);
    testcard_art_card(card.data());
    testcard_art_digits(digits.data());
    ASSERT_EQ(tga_save("dat/zelvane/testcard/testcard.tga", card.data(), TEST_CARD_W, TEST_CARD_H, 2, 0), 0);
    ASSERT_EQ(tga_save("dat/zelvane/testcard/digits.tga", digits.data(), TEST_CARD_GLYPH_W, TESTCARD_ART_STRIP_H, 1,
                       0),
              0);
    compositor_init();
    ASSERT_NE(test_card_pic.pixels, nullptr);
    // The first four rows repeat the base table, so the module numbers 0 to 3 already in the slots
    // still fit; the logo row comes last as number 4.
    fake_table_set({{'a', "fa", MOD_KIND_SOURCE, 0},
                    {'b', "fb", MOD_KIND_SOURCE, 0},
                    {'c', "fc", MOD_KIND_SOURCE, 0},
                    {'d', "fd", MOD_KIND_SOURCE, 0},
                    {'e', "korvalt", MOD_KIND_SOURCE, MOD_INIT_ALWAYS}});
    const char letters[] = "abcd";
    for (int s = 0; s < 4; s++)
        fake_of(letters[s]).draw = LAYER[s];
    fake_of('e').draw = 0xFF777777;
}

void SpecialOutputs::TearDown()
{
    // Loading from an empty folder gives the pictures and the buffer back.
    std::filesystem::remove_all("dat");
    compositor_init();
    // The working folder is left before it is deleted, and the error_code overload keeps a failed
    // delete from throwing.
    std::filesystem::current_path(old_cwd);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    // The base goes last because compositor_init above changes the card pictures, which the base
    // then sets to their saved values.
    CompositorTest::TearDown();
}
