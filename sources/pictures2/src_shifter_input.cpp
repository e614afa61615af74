// The shifter's input: keys, with left Control the fade and switch keys,
// the first three knobs, the MIDI touchpad and the right-button drag.
#include <algorithm>

#include "control/midi_map.h"
#include "control/midi_touchpad.h"
#include "sources/frame/src_frame.h"
#include "sources/pictures2/src_shifter.h"

// Turns one input event into changes of a shifter instance's settings, which the tick and the
// render read later; no pixel is touched here. shifter_input picks the handler by event kind, and
// for keys also by the control state. The drag relies on shifter_dragging, shared by the whole
// module, to tell its first event from later ones.
static void keys(shifter_state* st, uint8_t key)
{
    switch (key) {
    case '0':
        st->clear_count = 0;
        st->clear_left = 0;
        return;
    case '3': case '4': case '5': case '6': case '7': case '8': case '9':
        st->clear_count = key - '0';
        // The render clears when this reaches 0, so after '5' five frames pass, the sixth is
        // cleared, then every fifth one.
        st->clear_left = (uint8_t)(key - '0');
        return;
    case 'I': st->clear_now = 1; return;
    case 'Q': st->shift_x--; return;
    case 'W': st->shift_x++; return;
    case 'A': st->shift_y--; return;
    case 'Z': st->shift_y++; return;
    case 'E': st->step_x -= 0.25f; return;
    case 'R': st->step_x += 0.25f; return;
    case 'D': st->step_y -= 0.25f; return;
    case 'C': st->step_y += 0.25f; return;
    case 'O':
        // Drift, rate and shift go together: a step left over would move the picture again at the
        // next tick.
        st->pos_x = st->step_x = 0.0f;
        st->shift_x = 0;
        return;
    case 'P':
        st->pos_y = st->step_y = 0.0f;
        st->shift_y = 0;
        return;
    default:
        break;
    }
    // The direction keys: three rows of the keyboard, up, level and down.
    static const struct {
        uint8_t key;
        int8_t x, y;
    } pulses[] = {{'T', -1, -1}, {'Y', 0, -1}, {'U', 1, -1}, {'G', -1, 0},
                  {'J', 1, 0},   {'B', -1, 1}, {'N', 0, 1},  {'M', 1, 1}};
    for (auto p : pulses)
        if (p.key == key) {
            st->pulse_x = p.x;
            st->pulse_y = p.y;
        }
}

static void ctrl_keys(shifter_state* st, uint8_t key)
{
    // The render adds this to fade_speed and skips the fade at a sum of 127; with fade_speed 127,
    // digit 5 picks row 132.
    if (key >= '0' && key <= '9')
        st->fade_satur = key - '0';
    else if (key == 'C')
        st->fire = !st->fire;
    else if (key == 'K')
        st->twirl_hold = !st->twirl_hold;
    else if (key == 'X')
        st->shift = !st->shift;
    else if (key == 'Z')
        st->twirl = !st->twirl;
}

// Adds d to a setting, held to 32 bits.
static int32_t add32(int32_t v, int64_t d)
{
    return src_clamp32((int64_t)v + d);
}

static void midi(shifter_state* st, const module_ctx* ctx)
{
    const mod_env* env = ctx->env;
    // Each slot owns SRC_KNOBS knobs in a row from base; slots past the limit have none but still
    // reach the touchpad below.
    if (ctx->slot < SRC_KNOB_SLOTS) {
        const int32_t base = ctx->slot * SRC_KNOBS, mul = env->ctrl_left ? 4 : 1;
        if (env->knob_changed[base])
            st->step_x += (float)(env->knob_delta[base] * mul);
        if (env->knob_changed[base + 1])
            st->step_y -= (float)(env->knob_delta[base + 1] * mul);
        // Loading accepts higher rows, but a turn of this knob brings the value back to at most
        // 127.
        if (env->knob_changed[base + 2])
            st->fade_speed = std::clamp(add32(st->fade_speed, env->knob_delta[base + 2] * mul), 0, 127);
    }
    if (!midi_touchpad_targets_slot(ctx->slot))
        return;
    if (midi_map_changed("midi_touchpad_x")) {
        int32_t v = midi_map_value("midi_touchpad_x");
        // Values 61 to 65 all give 0, a dead zone at the centre; 0 gives -61 and 127 gives 62.
        st->shift_x = v < 64 ? std::min(v, 61) - 61 : std::max(v - 65, 0);
    }
    if (midi_map_changed("midi_touchpad_y"))
        st->shift_y = add32(63, -(int64_t)midi_map_value("midi_touchpad_y"));
}

// The right button drags the drift: the first event of a drag starts it
// from 0, each held event moves it by an eighth of the mouse's move.
static void mouse(shifter_state* st, const mod_env* env)
{
    if (!env->right) {
        shifter_dragging = 0;
        return;
    }
    if (!shifter_dragging) {
        st->drag_x = env->x;
        st->drag_y = env->y;
        // Only the position restarts; step_x and step_y stay, so ticks go on drifting during the
        // drag.
        st->pos_x = st->pos_y = 0.0f;
        shifter_dragging = 1;
    }
    // Whole-number division: a move of 20 pixels adds 2. The starting event adds 0, its anchor
    // being just set.
    st->pos_x += (float)(((int64_t)env->x - st->drag_x) / 8);
    st->pos_y -= (float)(((int64_t)env->y - st->drag_y) / 8);
    st->drag_x = env->x;
    st->drag_y = env->y;
}

void shifter_input(shifter_state* st, const module_ctx* ctx)
{
    const mod_env* env = ctx->env;
    if (!env)
        return;
    switch (env->kind) {
    case MOD_EVENT_KEY_DOWN:
        // With ctrl set but ctrl_left not, the key is ignored.
        if (!env->ctrl)
            keys(st, env->key);
        else if (env->ctrl_left)
            ctrl_keys(st, env->key);
        break;
    case MOD_EVENT_MIDI_CC:
        midi(st, ctx);
        break;
    case MOD_EVENT_POINTER:
        mouse(st, env);
        break;
    default:
        break;
    }
}
