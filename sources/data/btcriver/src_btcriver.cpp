/*
 * Replays a table of transactions against the engine clock, as fading marks on the frame and as
 * MIDI notes. The table, its count and the logo are shared by the instances, while each state
 * holds its own cursor, pass start, fade slots and note times. A frame releases old notes, shows
 * the rows that have fallen due, draws the fades, restarts the pass at the table's end and then,
 * in one slot, may flash the logo. The value -1 marks a free fade slot or a silent voice, so a
 * state needs the marks btcriver_reset sets before it is rendered.
 */
#include "sources/data/btcriver/src_btcriver.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "app/log.h"
#include "app/midi_devices.h"
#include "config/list_file.h"
#include "config/picture_load.h"
#include "gfx/gfx_circle.h"
#include "gfx/gfx_circle_octant.h"
#include "gfx/gfx_blit.h"
#include "gfx/gfx_fill.h"
#include "platform/plat_rand.h"
#include "sources/frame/src_frame.h"

btcriver_state btcriver_block;
// Indexed by voice. Searches for an idle voice start at a given index and go up, so the order here
// decides which drums a caller can reach.
const uint8_t btcriver_drum_notes[BTCRIVER_VOICES] = {36, 38, 43, 47, 50, 37, 39, 42, 46, 49, 51};
btcriver_row* btcriver_rows = nullptr;
int32_t btcriver_count = 0;
picture btcriver_logo;

static const src_line btcriver_line_rows[] = {SRC_LEVEL_LINES(btcriver_state, levels)};
const src_line_table btcriver_lines = {
    btcriver_line_rows, (int32_t)(sizeof btcriver_line_rows / sizeof btcriver_line_rows[0]), nullptr};

static const uint8_t white[3] = {255, 255, 255};

// ---- the table -------------------------------------------------------------

void btcriver_forget()
{
    free(btcriver_rows);
    btcriver_rows = nullptr;
    btcriver_count = 0;
    dpack_picture_release(&btcriver_logo);
}

int btcriver_init()
{
    // A repeated init drops the earlier table first, and an early return leaves no rows and a
    // count of 0.
    btcriver_forget();
    uint8_t* text = nullptr;
    int32_t size = file_list_read_text("btcriver\\data.csv", &text);
    if (size < 0)
        return 0;
    if (!mem_alloc(&btcriver_rows, sizeof(btcriver_row) * BTCRIVER_ROWS_MAX, 1)) {
        free(text);
        return 0;
    }
    // Places are worked out for the frame size of this moment and stored in the rows; they do not
    // follow a later change of size.
    int32_t w = frame_width > 0 ? frame_width : 1, h = frame_height > 0 ? frame_height : 1;
    btcriver_count = btcriver_parse_table((const char*)text, size, w, h, btcriver_rows, BTCRIVER_ROWS_MAX);
    free(text);
    // The result is not checked: a missing logo does not fail the init, and flash tests the
    // picture before drawing it.
    dpack_load_picture("btcriver\\logo.tga", &btcriver_logo, -1, -1);
    return 1;
}

// ---- MIDI ------------------------------------------------------------------

// Every message goes out on the river's handle; a refusal changes nothing.
static void send(uint8_t status, int32_t data1, int32_t data2)
{
    // The status is the low byte and the data bytes follow, each cut to 7 bits: 0x99, 36, 80 packs
    // to 0x502499.
    uint32_t m = status | (uint32_t)(data1 & 127) << 8 | (uint32_t)(data2 & 127) << 16;
    (void)plat_midi_out_short(btcriver_midi_out, m);
}

static int32_t at_most_127(int64_t v)
{
    return v > 127 ? 127 : v < 0 ? 0 : (int32_t)v;
}

// The channel-1 note of this moment: the sounding one stops first.
static void ch1_start(btcriver_state* st, int32_t note, int32_t velocity, int32_t now)
{
    // ch1_note is about to be overwritten, and without this the old pitch would never get its
    // note-off.
    if (st->ch1_on_ms != -1)
        send(0x80, st->ch1_note, 0);
    st->ch1_note = note;
    send(0x90, note, velocity);
    st->ch1_on_ms = now;
}

static void no_free_voice()
{
    // Strikes note 36, the drum of voice 0, again. No start time is recorded, so the release
    // already due for voice 0 stands.
    send(0x89, 36, 80);
    send(0x99, 36, 80);
}

static int32_t idle_voice(const btcriver_state* st, int32_t first)
{
    for (int32_t v = first < 0 ? 0 : first; v < BTCRIVER_VOICES; v++)
        if (st->voice_on_ms[v] == -1)
            return v;
    return -1;
}

void btcriver_voice_play(btcriver_state* st, int32_t first, int32_t value, int32_t now)
{
    int32_t v = idle_voice(st, first);
    if (v < 0) {
        no_free_voice();
        return;
    }
    st->voice_on_ms[v] = now;
    // The velocity runs from 40 to 103: value 20 gives 25, halved to 12, so 52; values from 100 up
    // give 103.
    send(0x99, btcriver_drum_notes[v], 40 + at_most_127(127 * (int64_t)value / 100) / 2);
    // The low four bits choose one of 16 pitches from 60 to 75: value 20 plays 64 at velocity 12.
    // Full velocity needs a value of 200.
    ch1_start(st, 60 + (value & 15), at_most_127(127 * (int64_t)value / 200), now);
}

static void release_notes(btcriver_state* st, int32_t now)
{
    // Drums are held for more than 600 ms and the channel 1 note for more than 50. The check runs
    // once a frame, so a release can come later than that by up to a frame.
    for (int32_t v = 0; v < BTCRIVER_VOICES; v++)
        if (st->voice_on_ms[v] != -1 && (int64_t)now - st->voice_on_ms[v] > 600) {
            st->voice_on_ms[v] = -1;
            send(0x89, btcriver_drum_notes[v], 80);
        }
    if (st->ch1_on_ms != -1 && (int64_t)now - st->ch1_on_ms > 50) {
        send(0x80, st->ch1_note, 0);
        st->ch1_on_ms = -1;
    }
}

// ---- drawing ---------------------------------------------------------------

// Whole units and hundredths of an amount; a negative amount has neither.
struct btcriver_amount {
    int32_t units;
    int32_t hundredths;
};

static btcriver_amount split(int32_t amount)
{
    if (amount < 0)
        return {0, 0};
    // 234567890 splits into 2 units and 34 hundredths; what is left below a hundredth is dropped,
    // so a smaller amount draws and plays nothing.
    return {amount / BTCRIVER_UNIT, (amount % BTCRIVER_UNIT) / 1000000};
}

// A disc of 4 x units and a ring of the hundredths at (x, y).
static void mark(uint32_t* frame, int64_t x, int32_t y, btcriver_amount a, uint8_t opacity)
{
    // Fades compute x in 64 bits. Dropping far values before the cast keeps it exact and leaves
    // room to add a radius.
    if (x < INT32_MIN / 2 || x > INT32_MAX / 2)
        return;
    if (a.units)
        gfx_disc(frame, (int32_t)x, y, 4 * a.units, white, opacity);
    if (a.hundredths)
        gfx_circle(frame, (int32_t)x, y, a.hundredths, white, opacity);
}

// The shown time is shared by every instance that shows the row; two
// renders may store it at once, and the later store holds.
static std::atomic_ref<int32_t> shown(btcriver_row* r)
{
    return std::atomic_ref<int32_t>(r->shown_ms);
}

static void new_pass(btcriver_state* st, int32_t now)
{
    // Cursor, start time and base second change together, since a row's due time is measured from
    // the first row's second and compared with the time since start_ms. Fade slots are left alone,
    // so old marks fade on into the new pass.
    st->cursor = 0;
    st->start_ms = now;
    st->base_s = btcriver_count > 0 && btcriver_rows ? btcriver_rows[0].time_s : 0;
}

void btcriver_reset(btcriver_state* st, int32_t now)
{
    new_pass(st, now);
    for (int32_t& s : st->slots)
        s = -1;
    // A second on, held at the last engine time (as every later flash is).
    const int64_t first_flash = (int64_t)now + 1000;
    st->next_flash_ms = first_flash > INT32_MAX ? INT32_MAX : (int32_t)first_flash;
    for (int32_t& v : st->voice_on_ms)
        v = -1;
    st->ch1_on_ms = -1;
}

// The rows that have fallen due, in table order, at most
// BTCRIVER_DUE_PER_FRAME of them: a burst (or a table whose times run
// backwards, every row due at once) is shown over the next frames, the rest
// waiting at the cursor.
static void due_rows(btcriver_state* st, uint32_t* frame, int32_t slot, int32_t now)
{
    int64_t elapsed = (int64_t)now - st->start_ms;
    if (st->cursor < 0)
        st->cursor = 0;
    for (int32_t shown_now = 0; st->cursor < btcriver_count && shown_now < BTCRIVER_DUE_PER_FRAME; shown_now++) {
        btcriver_row* r = &btcriver_rows[st->cursor];
        // A row 2 seconds after the first with an offset of 659 falls due at 2659 ms.
        int64_t due = ((int64_t)r->time_s - st->base_s) * 1000 + r->ms_offset;
        // Stops at the first row not yet due, so a row behind it waits even if its own time is
        // earlier. The comparison also holds a row back at the exact millisecond it is due.
        if (due >= elapsed)
            break;
        btcriver_amount a = split(r->amount);
        mark(frame, r->x, r->y, a, 255);
        if (slot == BTCRIVER_SLOT_PLAYS) {
            // Units are played as 4 x units, the same number as the disc's radius, so a larger
            // disc sounds louder up to the velocity limit.
            if (a.units)
                btcriver_voice_play(st, 0, 4 * a.units, now);
            if (a.hundredths)
                btcriver_voice_play(st, 2, a.hundredths, now);
            btcriver_amount a2 = split(r->amount2);
            if (a2.units) {
                btcriver_voice_play(st, 0, a2.units, now);
                btcriver_voice_play(st, 5, a.hundredths, now);
            }
        }
        // The first free slot takes the row. With all 64 in use, the row is still drawn at full
        // strength this frame but has no fade.
        for (int32_t& s : st->slots)
            if (s < 0) {
                s = st->cursor;
                shown(r).store(now, std::memory_order_relaxed);
                break;
            }
        st->cursor++;
    }
}

static void fades(btcriver_state* st, uint32_t* frame, int32_t now)
{
    for (int32_t& s : st->slots) {
        if (s < 0)
            continue;
        // Keeps a slot filled from a longer table from indexing past the rows of the present one.
        if (s >= btcriver_count) {
            s = -1;
            continue;
        }
        btcriver_row* r = &btcriver_rows[s];
        // The time is kept in the shared row, so another instance showing the same row restarts
        // this fade as well.
        int64_t age = (int64_t)now - shown(r).load(std::memory_order_relaxed);
        // A negative age, from a clock that was set back, frees the slot too.
        if (age >= BTCRIVER_FADE_MS || age < 0) {
            s = -1;
            continue;
        }
        // Runs from 64 down to 1: an age of 2500 gives 32, and 4999 still gives 1.
        uint8_t fade = (uint8_t)(64 - (age * 64) / BTCRIVER_FADE_MS);
        // One pixel each 100 ms, so this mark ends 49 pixels to the right; the second one moves
        // left at the same pace from a start shifted by 50 and a quarter of the row's drift.
        mark(frame, r->x + age / 100, r->y, split(r->amount), fade);
        mark(frame, (int64_t)r->x - age / 100 - r->drift / 4 - 50, r->y, split(r->amount2), fade);
    }
}

static void flash(btcriver_state* st, uint32_t* frame, int32_t now)
{
    if (now <= st->next_flash_ms)
        return;
    if (btcriver_logo.pixels && btcriver_logo.kind == PIC_32BIT)
        gfx_blit_add_level(frame, 0, 0, btcriver_logo.width, btcriver_logo.height, &btcriver_logo, 0, 0, 128);
    // At least 5 s plus steps of 10 ms: a remainder of 300 gives 8 s. It is set before the voice
    // search, so finding no voice does not bring the flash back on the next frame.
    int64_t next = (int64_t)now + 5000 + 10 * (crt_rand() % 60000);
    st->next_flash_ms = next > INT32_MAX ? INT32_MAX : (int32_t)next;
    // Only voices 9 and 10 can take the flash, which are notes 49 and 51.
    int32_t v = idle_voice(st, 9);
    if (v < 0) {
        no_free_voice();
        return;
    }
    st->voice_on_ms[v] = now;
    send(0x99, btcriver_drum_notes[v], 103);
    ch1_start(st, 68, 127, now);
}

void btcriver_render(btcriver_state* st, uint32_t* frame, int32_t slot, int32_t now)
{
    gfx_clear(frame);
    // Runs before new notes are started, so a voice released here can be used again in the same
    // frame.
    release_notes(st, now);
    if (btcriver_rows) {
        due_rows(st, frame, slot, now);
        fades(st, frame, now);
    }
    // With an empty table this holds on every frame, and the pass simply keeps restarting.
    if (st->cursor >= btcriver_count)
        new_pass(st, now);
    if (slot == BTCRIVER_SLOT_FLASHES)
        flash(st, frame, now);
}

// ---- entry -----------------------------------------------------------------

static src_panel_slider btcriver_sliders[] = {SRC_LEVEL_SLIDERS(btcriver_block.levels)};
static src_panel btcriver_panel;

void src_btcriver_proc(uint8_t cmd, module_ctx* ctx)
{
    btcriver_state* st = src_instance<btcriver_state>(ctx);
    switch (cmd) {
    case MOD_CMD_INIT:
        if (!btcriver_init())
            ctx->init_failed = 1;
        break;
    case MOD_CMD_RESET:
        // The reset fills the static block, not the instance that render and input work on.
        btcriver_reset(&btcriver_block, engine_time_ms);
        break;
    case MOD_CMD_INPUT:
        if (st)
            src_levels_input(ctx, &st->levels);
        break;
    case MOD_CMD_RENDER:
        if (st && ctx->target && *ctx->target)
            btcriver_render(st, *ctx->target, ctx->slot, engine_time_ms);
        break;
    case MOD_CMD_SAVE:
        if (st)
            src_lines_save(&btcriver_lines, st, ctx->line_writer);
        break;
    case MOD_CMD_LOAD_LINE:
        if (st)
            src_lines_load(&btcriver_lines, st, ctx->line);
        break;
    case MOD_CMD_BUILD_GUI:
        src_panel_build_one(&btcriver_panel, "BLACK", btcriver_sliders,
                            (int32_t)(sizeof btcriver_sliders / sizeof btcriver_sliders[0]), nullptr, 0, ctx);
        break;
    default:
        break;
    }
    src_report(ctx, btcriver_block);
}
