// The GUI kit: the cell-based GUI drawn into a surface, and its input.
#pragma once
#include <atomic>
#include <cstdint>

// Set once the GUI is set up.
extern std::atomic<uint8_t> gui_ready;
// The GUI size in pixels (also the GUI display size).
extern int32_t gui_width;
extern int32_t gui_height;
// Frames of full repaint asked for after the GUI comes back, and the count a
// full repaint takes.
extern int32_t gui_full_repaint;
extern int32_t gui_repaint_count;

// GUI start-up, once gui_width and gui_height are set: the kit's state, the
// cell screen, an empty window list, then the setup window.
void gui_setup_init();
// The same without the setup window: state zeroed and set (capture, input,
// context, clip, display paint), the window list emptied, the cell screen,
// the pattern sheet and the pointer made; gui_ready set.
void gui_kit_init();
// One paint pass onto pixels (rows pitch bytes apart): the cells due, then
// every visible window's refresh.
void gui_paint(uint32_t* pixels, int32_t pitch);
// Routes the event in gui_input_state to the elements.
void gui_input();
