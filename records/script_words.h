// The executor's words, one function each, put into the word table by
// script_exec.cpp. Each takes the running event and its row's `arg`.
#pragma once
#include <cstdint>

#include "records/rec_event.h"

// The mixer, the faders and the effects (script_words_mixer.cpp). The fader
// words take the fader (0 the first, 1 the second, 2 the third).
void script_word_mixer(rec_event* e, int32_t);
void script_word_fader(rec_event* e, int32_t fader);
void script_word_fader_param(rec_event* e, int32_t fader);
void script_word_fader_seq(rec_event* e, int32_t fader);
void script_word_fader_param_seq(rec_event* e, int32_t fader);
void script_word_blur(rec_event* e, int32_t);
void script_word_blur_seq(rec_event* e, int32_t);
void script_word_fx_scene_fade(rec_event* e, int32_t);
void script_word_fx_overlay(rec_event* e, int32_t);
void script_word_preset(rec_event* e, int32_t);
void script_word_shader(rec_event* e, int32_t);
void script_word_engine(rec_event* e, int32_t);

// Scripts inserted as events (script_words_insert.cpp). "insert" takes
// arg 0, "insert+" arg 1.
void script_word_insert(rec_event* e, int32_t plus);
void script_word_insert_rand(rec_event* e, int32_t);
void script_word_cmd(rec_event* e, int32_t);
void script_word_define(rec_event* e, int32_t);
// How "insert" and "insert_rand" get a state script's text, a seam for tests
// and the fuzz target. `read` reads it whole: with loose 0 a copy saved below
// "dat/" before the pack's entry, else the path on disk; its length with the
// text and one 0 byte after it in *text, -1 when it cannot be read. The
// words are done with the text when they hand it to `release`.
// script_text_files (script_read_text and free()) unless a test puts others.
struct script_text_source_rec {
    int32_t (*read)(const char* path, uint8_t loose, uint8_t** text);
    void (*release)(uint8_t* text);
};
int32_t script_read_text(const char* path, uint8_t loose, uint8_t** text);
extern script_text_source_rec script_text_source;
extern const script_text_source_rec script_text_files;

// Time and the show (script_words_show.cpp).
void script_word_goto(rec_event* e, int32_t);
void script_word_timeline_delete_up(rec_event* e, int32_t);
void script_word_music_stop(rec_event* e, int32_t);
void script_word_log(rec_event* e, int32_t);
void script_word_time(rec_event* e, int32_t);
void script_word_screen_snap(rec_event* e, int32_t);
void script_word_state_snap(rec_event* e, int32_t);
void script_word_record(rec_event* e, int32_t);
void script_word_end(rec_event* e, int32_t);
void script_word_korvalt(rec_event* e, int32_t);

// The slots and operator input (script_words_input.cpp). "key_down" takes
// arg MOD_EVENT_KEY_DOWN, "key_up" MOD_EVENT_KEY_UP.
void script_word_source(rec_event* e, int32_t);
void script_word_state(rec_event* e, int32_t);
void script_word_posteffect(rec_event* e, int32_t);
void script_word_combo(rec_event* e, int32_t);
void script_word_key(rec_event* e, int32_t kind);
void script_word_mouse_position(rec_event* e, int32_t);
void script_word_mouse_buttons(rec_event* e, int32_t);
void script_word_mouse_wheel(rec_event* e, int32_t);
void script_word_mouse_wheel_button(rec_event* e, int32_t);
void script_word_midi(rec_event* e, int32_t);
void script_word_module_position(rec_event* e, int32_t);
void script_word_module_instrument(rec_event* e, int32_t);
