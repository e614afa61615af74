// The info line: the third crossfader's slider, the key focus target (a
// click or the wheel steps it through the mixers, sources, master and tool)
// and, with the MIDI touchpad, the touchpad's target.
#include "control/midi_touchpad.h"
#include "gui/gui_input.h"
#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_state.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_slider.h"
#include "gui/windows/mixer/win_mix_parts.h"
#include "gui/windows/mixer/win_mixer.h"
#include "mixer/mixer.h"
#include "modules/mod_slot.h"

// Builds the one-row window and supplies the texts and the click handler its elements use. Both
// text functions work out their answer from mod_key_focus or midi_touchpad at each call and store
// nothing, so they follow changes made elsewhere. win_key_focus_click moves mod_key_focus along
// focus_cycle, while the slider is bound directly to mixer_state.cross_fade3. The build reads
// midi_touchpad.configured once to decide whether the pad's elements are hidden, so that flag has
// to be settled before the build.
gui_window info_line_window;

// A taken keyboard wins over mod_key_focus, which is left as it is and shows again afterwards. A
// focus outside the cases, such as 4, reads "none".
const char* win_key_focus_text(void*, uint8_t*)
{
    if (gui_keyboard_taken)
        return "#B7#IGUI";
    switch (mod_key_focus) {
    case 0:
        return "#80#src1";
    case 1:
        return "#90#src2";
    case 2:
        return "#A0#src3";
    case 3:
        return "#F7#mstr";
    case 5:
        return "#10#mix1";
    case 6:
        return "#20#mix2";
    case 7:
        return "#E7#mix3";
    case 8:
        return "#17#tool";
    }
    return "none";
}

const char* win_pad_focus_text(void*, uint8_t*)
{
    const midi_touchpad_state& t = midi_touchpad;
    if (!t.configured)
        return "";
    // A slot_target of -1 picks the pfx wording, which matters for modes 10 to 13 alone.
    const bool pfx = t.slot_target == -1;
    switch (t.mode) {
    case 0:
        return "       ";
    case 1:
        return "#10#mx1#00#-#20#mx2";
    case 2:
        return "#27#con-brt";
    case 3:
        return "#37#col-clr";
    case 4:
        return "#47#blr-tds";
    case 5:
        return "#57#mouse#00#  ";
    case 6:
        return "#67#keycols";
    case 7:
        return "#77#hvshift";
    case 8:
        return "#87#row#00    ";
    case 9:
        return "#E7#mix#01# #00#MST";
    case 10:
        return pfx ? "#80#src1#01#pfx" : "#80#src1#00#    ";
    case 11:
        return pfx ? "#90#src2#01#pfx" : "#90#src2#00#    ";
    case 12:
        return pfx ? "#A0#src3#01#pfx" : "#A0#src3#00#    ";
    case 13:
        return pfx ? "#F7#mst#01# pfx" : "#F7#mst#00# #F7#src";
    }
    return "undefed";
}

// mix1, mix2, mix3, src1, src2, src3, mstr, tool.
static const int32_t focus_cycle[8] = {5, 6, 7, 0, 1, 2, 3, 8};

// Finds the current focus in focus_cycle and steps from there; a wheel movement takes precedence
// over a click, which counts as +1. From mstr (value 3, index 7) a click gives 8, which wraps to
// index 0, so the focus becomes 5, mix1. A focus not in the cycle matches nothing and stays.
void win_key_focus_click(void*)
{
    const gui_input_state_rec& in = gui_input_state;
    if ((!in.left_click && in.wheel == 0) || gui_keyboard_taken)
        return;
    for (int32_t i = 0; i < 8; i++)
        if (focus_cycle[i] == mod_key_focus) {
            mod_key_focus = focus_cycle[gui_wrap((int64_t)i + (in.wheel != 0 ? in.wheel : 1), 8)];
            return;
        }
}

static gui_label pad_label = {"PADfocus:"};
static gui_text_fn pad_text = {{}, win_pad_focus_text, nullptr, nullptr, "the MIDI touchpad's target", 0};
static gui_label key_label = {"KEYfocus:"};
static gui_text_fn key_text = {{}, win_key_focus_text, nullptr, win_key_focus_click,
                               "the key focus: click or turn the wheel to change it", 0};
static gui_slider cf3_slider;

void win_info_line_build()
{
    cf3_slider = mix_slider(GUI_SLIDER_HORIZONTAL, "#06#CF#f7#~3~#00#~166~", 8, 1, 255, &mixer_state.cross_fade3,
                            "the third crossfader");
    // An earlier build without the touchpad leaves this text empty, so it is set again before the
    // label is placed.
    pad_label.text = "PADfocus:";
    const gui_placement places[] = {
        {GUI_KIND_LABEL, 96, 0, &pad_label},
        {GUI_KIND_TEXT_FN, 105, 0, &pad_text},
        {GUI_KIND_LABEL, 115, 0, &key_label},
        {GUI_KIND_TEXT_FN, 124, 0, &key_text},
        {GUI_KIND_SLIDER, 85, 0, &cf3_slider},
        {-1, 0, 0, nullptr},
    };
    gui_window* w = &info_line_window;
    gui_window_init(w, "INFO LINE", 0, INFO_LINE_ROW, INFO_LINE_W, 1);
    gui_window_register(w);
    gui_window_add_placements(w, places);
    gui_window_layout(w);
    if (!midi_touchpad.configured) {
        pad_label.text = "";
        gui_element_hide(w, &pad_label);
        gui_element_hide(w, &pad_text);
    }
    gui_window_show(w);
}
