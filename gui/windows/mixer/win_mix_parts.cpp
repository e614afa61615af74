// The mixer windows' shared pieces: placement, pair records and generator
// strips.
#include "gui/windows/mixer/win_mix_parts.h"

#include <array>
#include <utility>

#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"

// Makes the records the mixer windows are assembled from. Sliders are returned by value, while
// two-entry choices come from a fixed pool: mix_pair claims the next row and joins it to a getter
// and setter compiled for that row's index, because the choice's callbacks carry no argument
// saying which field they serve. Generator strips are filled in place and bind sliders, numbers,
// wave text and jog to one gen_state. mix_pairs_reset has to run before a rebuild claims pairs
// again, or the pool runs on towards its limit.
gui_slider mix_slider(uint8_t flags, const char* label, uint8_t width, uint8_t height, int32_t max, int32_t* value,
                      const char* help, void (*draw)(gui_slider*))
{
    gui_slider s{};
    s.flags = flags;
    s.label = label;
    s.width = width;
    s.height = height;
    s.max = max;
    s.value = value;
    // No value in 0..max equals -1, so the record starts with nothing counted as shown.
    s.shown = -1;
    s.help = help;
    s.draw = draw;
    return s;
}

// ---- pairs ----

struct pair_row {
    int32_t* field;
    mix_pair_kind kind;
};

static pair_row pair_rows[MIX_PAIRS_MAX];
static gui_choice_of<2> pair_records[MIX_PAIRS_MAX];
// Rows in use, 0 to MIX_PAIRS_MAX; rows below it are the claimed ones.
static int32_t pair_count;

// The two direction kinds differ only at 0: MIX_PAIR_DIR_NEG reads it as entry 0,
// MIX_PAIR_DIR_NONPOS as entry 1. pair_set never stores 0 for either, so that case comes from a
// value set elsewhere. A row without a field reads as entry 0.
template <int32_t I>
static int32_t pair_get()
{
    const pair_row& p = pair_rows[I];
    if (!p.field)
        return 0;
    const int32_t v = *p.field;
    switch (p.kind) {
    case MIX_PAIR_TOGGLE:
        return v != 0;
    case MIX_PAIR_RAW:
        return v;
    case MIX_PAIR_DIR_NEG:
        return v < 0;
    case MIX_PAIR_DIR_NONPOS:
        return v <= 0;
    }
    return 0;
}

template <int32_t I>
static void pair_set(int32_t index)
{
    const pair_row& p = pair_rows[I];
    if (!p.field)
        return;
    switch (p.kind) {
    case MIX_PAIR_TOGGLE:
        *p.field = index != 0;
        break;
    case MIX_PAIR_RAW:
        *p.field = index;
        break;
    case MIX_PAIR_DIR_NEG:
    case MIX_PAIR_DIR_NONPOS:
        *p.field = index == 1 ? -1 : 1;
        break;
    }
}

template <size_t... I>
static constexpr auto pair_getters(std::index_sequence<I...>)
{
    return std::array<int32_t (*)(), sizeof...(I)>{pair_get<(int32_t)I>...};
}

template <size_t... I>
static constexpr auto pair_setters(std::index_sequence<I...>)
{
    return std::array<void (*)(int32_t), sizeof...(I)>{pair_set<(int32_t)I>...};
}

// One function per pool row, made at compile time, so raising MIX_PAIRS_MAX extends both tables
// with the pool.
static constexpr auto pair_get_fns = pair_getters(std::make_index_sequence<MIX_PAIRS_MAX>{});
static constexpr auto pair_set_fns = pair_setters(std::make_index_sequence<MIX_PAIRS_MAX>{});

// Only the count goes back to 0. Choices handed out earlier keep their address but are overwritten
// as rows are claimed again, so a window must be given its new pointers in the same rebuild.
void mix_pairs_reset()
{
    pair_count = 0;
}

// The three fader windows claim 28 rows, 10 for the first and 9 for each of the others, which
// leaves 20 of the 48. Callers that place the result have to reckon with null.
gui_choice* mix_pair(int32_t* field, mix_pair_kind kind, const char* off_label, const char* on_label)
{
    if (pair_count >= MIX_PAIRS_MAX)
        return nullptr;
    const int32_t i = pair_count++;
    pair_rows[i] = {field, kind};
    pair_records[i] = {{2, -1, pair_get_fns[i], pair_set_fns[i]}, {{off_label, ""}, {on_label, ""}}};
    return &pair_records[i].head;
}

gui_choice* mix_toggle(int32_t* field, const char* off_label, const char* on_label)
{
    return mix_pair(field, MIX_PAIR_TOGGLE, off_label, on_label);
}

// ---- generator strips ----

const char* win_gen_wave_text(void* strip, uint8_t*)
{
    static const char* const waves[4] = {"#02#sin", "#02#saw", "#02#sqr", "#02#trg"};
    const gen_state* g = ((mix_gen_strip*)strip)->gen;
    const int32_t w = g ? g->wave : 0;
    // Values outside the table are clamped for display alone: a wave of 7 shows as trg, and the
    // next click makes it (7 + 1) mod 4 = 0, sin.
    return waves[w < 0 ? 0 : w > 3 ? 3 : w];
}

void win_gen_wave_click(void* strip)
{
    gen_state* g = ((mix_gen_strip*)strip)->gen;
    if (g && gui_input_state.left_click)
        g->wave = gui_wrap((int64_t)g->wave + 1, 4);
}

static gui_slider strip_slider(const char* label, int32_t max, int32_t* value)
{
    return mix_slider(GUI_SLIDER_VERTICAL, label, 1, 4, max, value);
}

static gui_number strip_number(const char* label, int32_t max, int32_t* value)
{
    return gui_number{label, 0, max, value, -1, "", -1};
}

// The strip ends up holding pointers into itself and into gen, so it must be filled where it will
// live: a copy's switches would still point at the first strip's controls. Both records have to
// outlast the window's use of them.
void mix_gen_strip_make(mix_gen_strip* s, gen_state* gen, const char* title, int32_t freq_max)
{
    *s = mix_gen_strip{};
    s->gen = gen;
    s->rand = strip_slider("#02#r", 127, &gen->rand);
    s->len = strip_slider("#02#l", 127, &gen->len);
    s->sin = strip_slider("#02#s", 127, &gen->sin);
    s->freq = strip_slider("#02#f", freq_max, &gen->freq);
    s->off = strip_slider("#02#o", 127, &gen->off);
    s->hold = strip_slider("#02#h", 127, &gen->hold);
    // The slider switch here and the number switch below share len_view, so sliders and numbers
    // change between rand and len together; off_view does the same for freq and off.
    s->rand_len = {&s->rand, &s->len, &s->len_view, -1};
    s->freq_off = {&s->freq, &s->off, &s->off_view, -1};
    s->title = {title};
    s->n_rand = strip_number("#02#~169~rnd", 127, &gen->rand);
    s->n_len = strip_number("#02#~169~len", 127, &gen->len);
    s->n_sin = strip_number("#02#~169~", 127, &gen->sin);
    s->n_freq = strip_number("#02#~169~frq", freq_max, &gen->freq);
    s->n_off = strip_number("#02#~169~off", 127, &gen->off);
    s->n_hold = strip_number("#02#~169~s&h", 127, &gen->hold);
    s->n_rand_len = {&s->n_rand, &s->n_len, &s->len_view, -1};
    s->n_freq_off = {&s->n_freq, &s->n_off, &s->off_view, -1};
    s->wave.produce = win_gen_wave_text;
    s->wave.arg = s;
    s->wave.input = win_gen_wave_click;
    s->wave.help = "the generator's wave";
    s->jog = {2, 5, &gen->out_a, &gen->base, 10, "^HELP^", {}};
}

// Positions in the table are relative to the strip. Placed at (1, 27), the title lands in column 9
// and the jog in column 17, both in row 27.
void mix_gen_strip_place(gui_window* w, mix_gen_strip* s, int32_t col, int32_t row)
{
    const gui_placement places[] = {
        {GUI_KIND_SLIDER_SWITCH, 0, 0, &s->rand_len},
        {GUI_KIND_SLIDER, 2, 0, &s->sin},
        {GUI_KIND_SLIDER_SWITCH, 4, 0, &s->freq_off},
        {GUI_KIND_SLIDER, 6, 0, &s->hold},
        {GUI_KIND_LABEL, 8, 0, &s->title},
        {GUI_KIND_NUMBER_SWITCH, 8, 1, &s->n_rand_len},
        {GUI_KIND_NUMBER, 8, 2, &s->n_sin},
        {GUI_KIND_TEXT_FN, 12, 2, &s->wave},
        {GUI_KIND_NUMBER_SWITCH, 8, 3, &s->n_freq_off},
        {GUI_KIND_NUMBER, 8, 4, &s->n_hold},
        {GUI_KIND_JOG, 16, 0, &s->jog},
        {-1, 0, 0, nullptr},
    };
    gui_window_add_placements(w, places, col, row);
}
