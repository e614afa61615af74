// The transaction river: a table of transactions replayed at the engine
// clock. A row that falls due shows a white disc (its whole units) and ring
// (its hundredths) at the place its hash gives, then fades for 5 s, drifting
// right, beside a second disc and ring for its second amount drifting left.
// In the right slot each transaction plays drum notes on MIDI channel 10 and a
// short note on channel 1; in the up slot a logo flashes now and then with a
// cymbal. The colour levels are black's; nothing draws with them.
#pragma once
#include <cstdint>

#include "gfx/picture.h"
#include "modules/module.h"
#include "sources/data/btcriver/btcriver_table.h"
#include "sources/frame/src_levels.h"

#define BTCRIVER_FADE_SLOTS 64
#define BTCRIVER_VOICES 11
#define BTCRIVER_FADE_MS 5000
#define BTCRIVER_UNIT 100000000
// The most rows a frame shows as they fall due; the rest come in the next
// frames, in table order.
#define BTCRIVER_DUE_PER_FRAME 64
#define BTCRIVER_SLOT_PLAYS 2     // the right slot plays the notes
#define BTCRIVER_SLOT_FLASHES 1   // the up slot flashes the logo

struct btcriver_state {
    src_levels levels;
    int32_t cursor;
    int32_t start_ms;
    int32_t base_s;
    int32_t slots[BTCRIVER_FADE_SLOTS];
    int32_t next_flash_ms;
    int32_t voice_on_ms[BTCRIVER_VOICES];
    int32_t ch1_on_ms;
    int32_t ch1_note;
};

extern btcriver_state btcriver_block;
struct src_line_table;
extern const src_line_table btcriver_lines;
extern const uint8_t btcriver_drum_notes[BTCRIVER_VOICES];
// The table and the logo every instance shares, made by command 0.
extern btcriver_row* btcriver_rows;
extern int32_t btcriver_count;
extern picture btcriver_logo;

void src_btcriver_proc(uint8_t cmd, module_ctx* ctx);

// Reads "btcriver\data.csv" and "btcriver\logo.tga" for the render size; 0
// when the table cannot be read or its rows cannot be allocated.
int btcriver_init();
// A new pass from row 0 at now, no fades, no sounding notes.
void btcriver_reset(btcriver_state* st, int32_t now);
// One frame of the instance in slot at now into frame (render size).
void btcriver_render(btcriver_state* st, uint32_t* frame, int32_t slot, int32_t now);
// Starts a note of value on the lowest idle voice from first on.
void btcriver_voice_play(btcriver_state* st, int32_t first, int32_t value, int32_t now);
// Releases the table and the logo (tests load another table after it).
void btcriver_forget();
