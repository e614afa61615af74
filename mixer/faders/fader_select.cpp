// Giving a crossfader a type by name, and handing input events to its type as
// parameter input.
#include <cstdio>
#include <cstring>

#include "app/app_gui_mouse.h"
#include "app/engine_state.h"
#include "mixer/faders/fader_types.h"
#include "mixer/faders/fader_view.h"
#include "modules/mod_input.h"
#include "records/rec_event.h"

// What the operations touch of one crossfader.
struct fader_refs {
    int32_t n;              // 1, 2, 3
    char* type_name;
    char* param;
    fader_state* state;
    int32_t* key_level;
    int32_t mouse_view;     // the view whose mouse the type sees
    const char* param_word; // the event that records a parameter change
};

// The pointers lead into the live mixer record, so writing through them changes the fader itself.
// Any number other than 2 or 3 gives the first fader.
static fader_refs refs(int32_t n)
{
    mixer_state_rec& m = mixer_state;
    if (n == 2)
        return {2, m.fader2_type_name, m.fader2_param, &m.fader2, &m.fader2_key_level, 2, "fader2_param"};
    if (n == 3)
        return {3, m.fader3_type_name, m.fader3_param, &m.fader3, &m.fader3_key_level, 0, "fader3_param"};
    return {1, m.fader_type_name, m.fader_param, &m.fader, &m.fader_key_level, 1, "fader_param"};
}

static void text_set(char* dst, const char* text)
{
    snprintf(dst, MIXER_NAME, "%s", text);
}

// The sequence slot of a count, 0..7 whatever the count holds.
static int32_t seq_slot(int32_t n)
{
    // The first remainder can be negative: with 8 slots, -1 % 8 is -1, and adding 8 gives 7.
    // param_input depends on this when seq_next is 0.
    return ((n % MIXER_SEQ) + MIXER_SEQ) % MIXER_SEQ;
}

static void set_type(int32_t n, const char* name)
{
    const fader_refs f = refs(n);
    const int32_t old = fader_type_find(f.type_name);
    if (old >= 0) {
        // The old type works on a copy of the parameter; what it writes there is dropped with this
        // context.
        fader_ctx ctx{};
        text_set(ctx.param, f.param);
        fader_types[old].proc(FADER_CMD_DESELECT, &ctx);
    }
    const int32_t row = fader_type_find(name);
    if (row < 0)
        return;
    fader_ctx ctx{};
    engine_layer_mouse(&mod_input, f.mouse_view);
    fader_types[row].proc(FADER_CMD_SELECT, &ctx);
    ctx.param[MIXER_NAME - 1] = 0;
    // The name comes from the table row, not from the argument, so a caller may pass the stored
    // type_name buffer without it being copied onto itself.
    text_set(f.type_name, fader_types[row].name);
    text_set(f.param, ctx.param);
    const int32_t slot = seq_slot(f.state->seq_next);
    text_set(f.state->seq_type[slot], f.type_name);
    text_set(f.state->seq_param[slot], f.param);
    f.state->seq_next = (slot + 1) % MIXER_SEQ;
}

static void param_input(int32_t n)
{
    const fader_refs f = refs(n);
    const int32_t row = fader_type_find(f.type_name);
    if (row < 0)
        return;
    fader_ctx ctx{};
    text_set(ctx.param, f.param);
    char kept[MIXER_NAME];
    text_set(kept, ctx.param);
    ctx.input = &mod_input;
    engine_layer_mouse(&mod_input, f.mouse_view);
    // The type sees this fader's settings; a key level it sets is this fader's.
    fader_view saved;
    fader_view_enter(n, &saved);
    fader_types[row].proc(FADER_CMD_INPUT, &ctx);
    // Read before the view is left, because leaving puts the first fader's own key level back into
    // this field.
    const int32_t key_level = mixer_state.fader_key_level;
    // For the first fader these fields are its own, and putting the saved view back would undo a
    // key level the type has just set.
    if (n != 1) {
        fader_view_leave(&saved);
        *f.key_level = key_level;
    }
    ctx.param[MIXER_NAME - 1] = 0;
    // An event that leaves the text as it was stores nothing and records nothing.
    if (strcmp(ctx.param, kept) == 0)
        return;
    text_set(f.param, ctx.param);
    rec_event_add(engine_time_ms, f.param_word, f.param, 1);
    text_set(f.state->seq_param[seq_slot(f.state->seq_next - 1)], f.param);
}

void fader_set_type(const char* name)
{
    set_type(1, name);
}

void fader2_set_type(const char* name)
{
    set_type(2, name);
}

void fader3_set_type(const char* name)
{
    set_type(3, name);
}

void fader_param_input()
{
    param_input(1);
}

void fader2_param_input()
{
    param_input(2);
}

void fader3_param_input()
{
    param_input(3);
}

void fader_param_apply(int32_t fader)
{
    // Here 0 stands for the third crossfader, the same number as its mouse_view; numbers outside
    // 0..2 do nothing.
    if (fader == 1)
        fader_param_input();
    else if (fader == 2)
        fader2_param_input();
    else if (fader == 0)
        fader3_param_input();
}
