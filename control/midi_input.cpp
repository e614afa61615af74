#include "control/midi_input.h"

#include <cstring>

#include "app/midi_in.h"

midi_cc_ring_rec midi_cc_ring;
midi_post_queue midi_note_queue;
midi_post_queue lpad_queue;
int32_t midi_clock_device = -1;
int32_t lpad_in_device = -1;
midi_monitor_rec midi_monitor_lines;

static const midi_map_entry midi_map_empty[] = {{nullptr, 0, 0}};
const midi_map_entry* midi_map = midi_map_empty;

// Queues are full when MIDI_POST_QUEUE messages wait; later ones are dropped.
static void midi_post(midi_post_queue* q, uint8_t status, uint8_t data1, uint8_t data2)
{
    if (q->count >= MIDI_POST_QUEUE)
        return;
    q->msgs[q->count++] = midi_short_msg{status, data1, data2};
}

void midi_post_note(uint8_t status, uint8_t note, uint8_t velocity)
{
    midi_post(&midi_note_queue, status, note, velocity);
}

void lpad_post_message(uint8_t status, uint8_t data1, uint8_t data2)
{
    midi_post(&lpad_queue, status, data1, data2);
}

const char* midi_map_name_for_controller(int controller)
{
    for (const midi_map_entry* e = midi_map; e && e->name; e++) {
        if (e->enabled && e->controller == controller)
            return strncmp(e->name, "midi_", 5) == 0 ? e->name + 5 : e->name;
    }
    return nullptr;
}

void midi_input_tick()
{
    app_midi_in_tick();
    // Nothing consumes launch-pad messages, notes or controllers yet: the
    // launch pad, the source slots and the mapped parameters come later.
    lpad_queue.count = 0;
    midi_note_queue.count = 0;
    midi_cc_ring.read = midi_cc_ring.write;
}
