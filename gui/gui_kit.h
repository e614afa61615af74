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

void gui_setup_init(uint8_t setup_requested);
void gui_paint(uint32_t* pixels, int32_t unused, int32_t pitch);
void gui_input();
