// The engine thread: the show's start, its frame loop and its shutdown.
#include "app/engine_thread.h"

#include <cstring>
#include <mutex>

#include "app/app_event.h"
#include "app/app_gui_mouse.h"
#include "app/app_gui_window.h"
#include "app/app_present.h"
#include "app/app_input.h"
#include "app/app_keys.h"
#include "app/app_shell.h"
#include "app/app_splash.h"
#include "app/app_windows.h"
#include "app/disp.h"
#include "app/engine_clock.h"
#include "app/engine_init.h"
#include "app/engine_state.h"
#include "app/engine_split.h"
#include "app/engine_workers.h"
#include "app/glshader.h"
#include "app/log.h"
#include "app/mem.h"
#include "app/midi_devices.h"
#include "app/sound.h"
#include "config/confman.h"
#include "control/lpad.h"
#include "control/osc.h"
#include "gui/gui_kit.h"
#include "gui/win_main.h"
#include "mixer/fader_maps.h"
#include "mixer/mixer.h"
#include "modules/mod_slot.h"
#include "modules/mod_startup.h"
#include "platform/plat_clock.h"
#include "platform/plat_msg.h"
#include "records/replay.h"
#include "records/timeline.h"

#define TIMELINE_RESTART_MS 2000

// Pacing: the clock reading stored at the end of the previous frame.
static uint32_t pace_last_ms;

static void start_sound()
{
    if (confman_has("nosound"))
        return;
    log_msg("> sound < init");
    sound_init();
    if (confman_has("music") && sound_open(SOUND_SLOT_MUSIC, confman_get("music")) != 0)
        log_printf("> sound < error replay sound file: %s", confman_get("music"));
}

// Render cores: 255 (automatic) becomes 4 with four or more processors, 2
// with two or three, 0 with one.
static void resolve_cores()
{
    int cpus = plat_cpu_count();
    if (render_cores == 255)
        render_cores = cpus >= 4 ? 4 : cpus >= 2 ? 2 : 0;
    if (render_cores)
        log_printf("> core < using %d render threats", render_cores);
}

// The windowed GUI takes the show window's place; when it cannot be set up
// the show goes on full screen in a plain show window.
static void windowed_gui_window()
{
    plat_window* old = app_main_window.exchange(nullptr);
    plat_window_hide(old);
    plat_window_destroy(old);
    plat_window* w = plat_window_create(credit_title, 0, -100, 0, 0, PLAT_WIN_VISIBLE, app_show_wndproc);
    app_main_window.store(w);
    if (w && app_gui_window_setup() == 0) {
        plat_window_set_title(w, credit_title);
        plat_window_accept_drops(w);
        return;
    }
    if (w)
        plat_message_box(credit_title, "Failed to start windowed GUI! Running full-screen..", PLAT_MB_OK);
    plat_window_destroy(w);
    w = plat_window_create(credit_title, 0, 0, -1, -1, PLAT_WIN_VISIBLE | PLAT_WIN_POPUP, app_show_wndproc);
    app_main_window.store(w);
    plat_window_set_title(w, credit_title);
    gui_windowed.store(0);
}

// Mode and frame writer of one display for its role.
static void display_role_setup(int32_t index, int32_t role, const char* name)
{
    if (role == DISPLAY_ROLE_OUTPUT) {
        disp_set_mode(&display_list, index, output_mode_width, output_mode_height, 32, 1);
        disp_set_writer(&display_list, index, disp_output_writer);
        log_msg("> %s < output: %d %d", name, output_mode_width, output_mode_height);
    } else if (role == DISPLAY_ROLE_GUI && !gui_windowed.load()) {
        log_msg("> %s < gui: %d %d", name, gui_width, gui_height);
        disp_set_mode(&display_list, index, gui_width, gui_height, 32, 0);
        disp_set_writer(&display_list, index, disp_gui_writer);
    }
}

// Device and surfaces of one display: 0 when up, 1 when the device failed,
// 2 when its surfaces failed.
static int display_create(int32_t index)
{
    disp_device* d = disp_find(&display_list, index);
    if (!d || disp_create(d, app_output_window.load(), index == 0 ? 1 : 0) != 0)
        return 1;
    return disp_create_surfaces(d) != 0 ? 2 : 0;
}

// 1 when the display failed and a retry is due; a display that fails with
// no retry left loses its role.
static int display_bring_up(int32_t index, int32_t* role, int attempts, const char* name)
{
    int r = display_create(index);
    if (r == 0)
        return 0;
    if (attempts < 2)
        return 1;
    *role = DISPLAY_ROLE_NONE;
    log_msg(r == 1 ? "> %s < can't init" : "> %s < can't init createSurfaces", name);
    return 0;
}

// A second display asked for on a single display device is dropped; when
// the first display has nothing to show, the show goes there instead.
static void second_display_missing()
{
    log_msg("DISPLAY_SECONDARY: no dual-head graphics card");
    if (display_primary_role == DISPLAY_ROLE_NONE) {
        display_primary_role = display_secondary_role;
        log_msg("no second display: the show goes on the first");
    }
    display_secondary_role = DISPLAY_ROLE_NONE;
}

void engine_displays_setup()
{
    if (disp_enumerate(&display_list) != 0)
        return;
    for (int attempts = 0;; attempts++) {
        if (display_secondary_role != DISPLAY_ROLE_NONE && display_list.count <= 1)
            second_display_missing();
        display_role_setup(0, display_primary_role, "primary");
        display_role_setup(1, display_secondary_role, "secondary");
        int retry = 0;
        if (display_primary_role != DISPLAY_ROLE_NONE && !gui_windowed.load())
            retry = display_bring_up(0, &display_primary_role, attempts, "primary");
        if (!retry && display_secondary_role != DISPLAY_ROLE_NONE)
            retry = display_bring_up(1, &display_secondary_role, attempts, "secondary");
        if (!retry)
            break;
        disp_release_all(&display_list);
        disp_enumerate(&display_list);
        if (attempts == 0) {
            output_mode_height = 800;
        } else {
            output_mode_width = 1440;
            output_mode_height = 900;
        }
    }
    displays_ready.store(1);
}

void engine_start()
{
    while (!engine_go.load() && run_state.load() != RUN_STATE_QUIT)
        plat_sleep_ms(1);
    log_banner();
    if (confman_has("glgpu") && !glshaders_init(frame_width, frame_height)) {
        log_msg("> glshaders < error - disabled");
        confman_remove("glgpu");
    }
    if (!confman_has("noloader"))
        app_splash_start();
    bool initialised = !error_flag.load();
    if (initialised) {
        engine_init();
        resolve_cores();
        if (!error_flag.load())
            start_sound();
    }
    // Without the engine's frames there is nothing the workers could render.
    if (!initialised || render_cores == 255)
        render_cores = 0;

    plat_window* out = plat_window_create(output_title, 0, 0, -1, -1,
                                          PLAT_WIN_VISIBLE | PLAT_WIN_POPUP | PLAT_WIN_TOPMOST, app_show_wndproc);
    app_output_window.store(out);
    if (!out)
        log_msg("> windows < error CreateWindowEx");

    if (!mod_init_all() || !mod_init_posteffects()) {
        log_msg("> modules < error init");
        run_state.store(RUN_STATE_QUIT);
    }
    if (gui_windowed.load())
        windowed_gui_window();
    // The windowed GUI shows the main screen (the timeline is loaded by now).
    if (app_gui_window_up)
        win_main_build();
    memset(&win_mouse, 0, sizeof win_mouse);
    win_mouse.x = 320;
    win_mouse.y = 240;
    app_splash_stop();

    log_msg("> display(s) init <");
    engine_displays_setup();
    log_printf(". memory usage: %d MB", (int)(loaded_bytes.load() >> 20));
    log_msg("> ZELVANE < inner loop start");
    log_show_ready(app_main_window.load(), credit_title);
    engine_workers_start(render_cores);

    if (confman_has("timeline_play"))
        timeline_start();
    for (int waited = 0; waited < TIMELINE_RESTART_MS && run_state.load() != RUN_STATE_QUIT; waited += 10)
        plat_sleep_ms(10);
    timeline_start();

    show_running.store(1);
    engine_up.fetch_add(1);
    app_clear_events();
    if (confman_has("music"))
        sound_play(SOUND_SLOT_MUSIC);
}

// Layer 2 is rendered on the engine thread (one worker) when it is needed,
// crossfader 2 shows it or a preview does.
static bool layer2_wanted()
{
    int32_t x = mixer_state.cross_fade2;
    const bool previewed = engine_layer_previewed(2);
    return mixer_state.layer_readers[2] || (x >= 1 && x <= 254) || (x == 0 && previewed) ||
           (x == 255 && (preview_mode == 1 || previewed));
}

static void render_layers()
{
    for (int j = 0; j < MIXER_LAYERS; j++) {
        int32_t readers = 0;
        for (int i = 0; i < MIXER_LAYERS; i++)
            readers += mixer_state.layer_reads[i][j];
        mixer_state.layer_readers[j] = (uint8_t)readers;
        mem_swap_ptr(&layer_frames[j], &layer_frames[j + LAYER_FRAME_SECOND]);
    }
    if (mixer_state.cross_fade == 255 && mixer_state.layer_readers[0])
        mixer_state.layer_readers[1]++;

    engine_workers_release();
    mod_layer_render(0, &cur_frame);
    if (glgpu)
        gl_shader_apply(GL_MIX_SRC1, engine_time_ms, cur_frame, 0);
    mixer_state.layer_rendered[0] = 1;
    if (engine_workers_count() == 1 && layer2_wanted()) {
        mod_layer_render(2, &layer_frames[2]);
        mixer_state.layer_rendered[2] = 1;
    }
    engine_workers_wait();
    // Layer 0 into its layer frame once the workers are free to share the
    // copy: no layer render reads the frame (sources read the layers'
    // previous frames), only the compositor after this.
    if (cur_frame && layer_frames[0])
        engine_split_copy(layer_frames[0], cur_frame, (size_t)frame_width * (size_t)frame_height * 4);
}

uint32_t engine_frame_period()
{
    if (fps25 || fps_nolimit)
        return 0;
    return (uint32_t)(1000 / (fps_max > 0 ? fps_max : 1));
}

// Holds the frame to its period by spinning on the clock (no sleep).
static void pace()
{
    uint32_t period = engine_frame_period();
    if (!period)
        return;
    uint32_t now = plat_time_ms();
    while (now - pace_last_ms < period)
        now = plat_time_ms();
    pace_last_ms = now;
}

void engine_frame()
{
    {
        std::lock_guard<plat_mutex> hold(msg_lock);
        plat_pump(app_input_has_room);
    }
    app_drain_events();
    app_key_actions();
    if (!app_minimised.load())
        app_gui_mouse();
    memset(mixer_state.layer_rendered, 0, sizeof mixer_state.layer_rendered);
    engine_frame_clock();
    if (render_cores)
        render_layers();
    uint8_t mix_point = glshader_state.mix_point;
    if (glgpu && mix_point >= GL_MIX_SRC2 && mix_point <= GL_MIX_SRC4)
        gl_shader_apply(mix_point, engine_time_ms, layer_frames[mix_point - GL_MIX_SRC1], 0);
    mixer_xfade_swap_prev();
    engine_tick();
    fps_sum += fps_now;
    fps_frames++;
    engine_frames.fetch_add(1);
    app_present();
    pace();
}

void engine_shutdown()
{
    osc_stop();
    if (!confman_has("nosound"))
        sound_release_all();
    rec_shutdown();
    if (midi_in_open)
        app_midi_in_close_all();
    lpad_leds_off();
    log_msg("> core < average fps: %f", fps_frames > 0 ? (double)(fps_sum / (float)fps_frames) : 0.0);
    if (glgpu)
        gl_shutdown();
    plat_sleep_ms(1);
    disp_release_all(&display_list);
    engine_workers_stop();
    show_ready.store(0);
    engine_up.fetch_sub(1);
}

int engine_thread(void*)
{
    engine_start();
    while (run_state.load() != RUN_STATE_QUIT)
        engine_frame();
    engine_shutdown();
    return 0;
}
