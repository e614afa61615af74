#include "control/midi_input.h"

#include <cstdio>

#include "app/engine_state.h"
#include "app/midi_in.h"
#include "control/lpad.h"
#include "control/osc.h"
#include "control/midi_mapper.h"
#include "mixer/preset.h"
#include "modules/mod_input.h"
#include "modules/mod_slot.h"
#include "records/rec_event.h"
#include "records/rec_keys.h"

midi_cc_ring_rec midi_cc_ring;
midi_post_queue midi_note_queue;
midi_post_queue lpad_queue;
int32_t midi_clock_device = -1;
int32_t lpad_in_device = -1;
midi_monitor_rec midi_monitor_lines;

void midi_post_note(uint8_t status, uint8_t note, uint8_t velocity)
{
    midi_post_queue* q = &midi_note_queue;
    // Only the newest note is played: a full queue keeps it in its last entry.
    if (q->count >= MIDI_POST_QUEUE)
        q->count = MIDI_POST_QUEUE - 1;
    q->msgs[q->count++] = midi_short_msg{status, note, velocity};
}

void lpad_post_message(uint8_t status, uint8_t data1, uint8_t data2)
{
    midi_post_queue* q = &lpad_queue;
    if (q->count >= MIDI_POST_QUEUE)
        return;
    q->msgs[q->count++] = midi_short_msg{status, data1, data2};
}

// The newest waiting note to the presets and to the modules of slots 0-3.
static void midi_note_take()
{
    if (midi_note_queue.count <= 0)
        return;
    const midi_short_msg& m = midi_note_queue.msgs[midi_note_queue.count - 1];
    mod_input.midi_note = m.data1;
    mod_input.kind = MOD_EVENT_MIDI_NOTE;
    preset_play_midi_note(m.data1);
    module_ctx ctx{};
    ctx.env = &mod_input;
    for (int32_t s = 0; s <= MOD_SLOT_MASTER; s++)
        mod_slot_call(s, MOD_CMD_INPUT, &ctx);
    midi_note_queue.count = 0;
}

// The "midi" event of one controller change: the map name of the controller
// (or its number), a comma, the held modifiers and the value.
static void midi_record(uint8_t controller, uint8_t value)
{
    char text[64];
    const char* name = midi_map_event_name(controller);
    char number[8];
    if (!name) {
        snprintf(number, sizeof number, "%d", controller);
        name = number;
    }
    snprintf(text, sizeof text, "%s,%s%d", name, rec_modifier_words().c_str(), value);
    rec_event_add(engine_time_ms, "midi", text, 1);
}

void midi_input_tick()
{
    osc_drain();
    app_midi_in_tick();
    // Every launch-pad message: a press and its release may share a frame.
    for (int32_t i = 0; i < lpad_queue.count && i < MIDI_POST_QUEUE; i++)
        lpad_handle_message(lpad_queue.msgs[i].status, lpad_queue.msgs[i].data1, lpad_queue.msgs[i].data2);
    lpad_queue.count = 0;
    midi_note_take();
    midi_cc_ring_rec* ring = &midi_cc_ring;
    while (ring->read != ring->write) {
        ring->read = (ring->read + 1) % MIDI_CC_RING_SIZE;
        const midi_cc_entry& e = ring->entries[ring->read];
        midi_record(e.controller, e.value);
        midi_apply_controller(e.controller, e.value);
    }
}
