// The grid launch pad: eight pages of 8 x 8 pads with their slots, the
// messages that change pages, sub-pages, selections and marks, the launch
// requests they leave, and every LED.
//
// The engine thread handles the messages and runs the start-up load; the main
// thread refreshes the LEDs; the state writer's thread adds and reloads
// records. One lock (lpad_lock) guards everything below; the refresh flag is
// atomic so the main thread can look at it without the lock.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#define LPAD_PAGES 8
#define LPAD_SLOTS 512
#define LPAD_PAGE_SLOTS 64
#define LPAD_PAGE_SOURCES 0
#define LPAD_PAGE_COMBOS 1
#define LPAD_PAGE_SAMPLES 3
#define LPAD_PAGE_RECORDS 4
#define LPAD_PAGE_MIXER 7
#define LPAD_RECORDS_PAGES 3
#define LPAD_RECORDS_FIRST (LPAD_PAGE_RECORDS * LPAD_PAGE_SLOTS)   // 256
#define LPAD_RECORDS_SLOTS (LPAD_RECORDS_PAGES * LPAD_PAGE_SLOTS)  // 192
#define LPAD_SOURCES_SLOTS 128
#define LPAD_SAMPLES_FIRST (LPAD_PAGE_SAMPLES * LPAD_PAGE_SLOTS)   // 192
#define LPAD_NO_SELECTION 255
#define LPAD_LED_OFF 0x0C
#define LPAD_TOP_FIRST 104   // controller of top button 0

struct lpad_slot {
    uint8_t* data;   // owned (free()): a launcher text or state file; a sample record
    uint8_t flag;    // mark of a records pad
    char* name;      // owned copy of the state file's path (records pages)
};

struct lpad_pick {
    uint8_t column, row;   // LPAD_NO_SELECTION: none
};

// The latest launch requests; nothing reads them yet. A request names the
// slot whose text it launches (-1: none), so a reload never leaves it
// pointing at a released text.
struct lpad_request_rec {
    int32_t source_slot;
    int32_t source_layer;    // 0..3
    int32_t state_slot;
    int32_t combo_channel;   // 0..3, -1 none
    int32_t combo_index;     // in the combo table, -1 none
};

extern std::mutex lpad_lock;
extern uint8_t lpad_page;
extern uint8_t lpad_sub_page[LPAD_PAGES];
extern lpad_pick lpad_selection[LPAD_PAGES][8];
extern lpad_slot lpad_pad_table[LPAD_SLOTS];
extern int32_t lpad_records_count;
extern int32_t lpad_samples_count;
extern lpad_request_rec lpad_request;
// Set when the page or a sub-page changed; cleared by lpad_leds_refresh.
extern std::atomic<uint8_t> lpad_refresh_pending;

extern const uint8_t lpad_color_page[LPAD_PAGES];
extern const uint8_t lpad_color_select[LPAD_PAGES][8];
extern const uint8_t lpad_color_pad[LPAD_PAGES][8];

// One message from the launch pad, on the engine thread.
void lpad_handle_message(int32_t status, int32_t data1, int32_t data2);
// Top buttons, scene buttons and pads; clears lpad_refresh_pending (main thread).
void lpad_leds_refresh();
// Every LED dark, only while a launch pad is attached (engine stop).
void lpad_leds_off();
// A state file just saved under a new name goes on the first free records pad.
// path is the name below "dat/" that the state writer saved it under.
void lpad_records_add(const char* path);
// A state file saved over an existing one (path below "dat/", as it was
// added) is read again into its pad.
void lpad_records_reload(const char* path);
// A random marked records pad becomes the state request.
void lpad_records_pick();
// Copies text into dst (dst_size bytes, always terminated, cut when it does
// not fit) with every "%source%" replaced by the short name of source slot.
void lpad_subst_source(char* dst, size_t dst_size, const char* text, int32_t slot);
// Start-up of an attached launch pad: LEDs, sub-pages and the launcher list.
void lpad_launcher_load();

// With lpad_lock held:
// The pad becomes the selection of the current page and group; LEDs of the
// old and new selection.
void lpad_select_pad(int32_t column, int32_t row);
// The 64 pad LEDs of the current page and sub-page.
void lpad_pads_refresh();
// The top-button and scene-button LEDs.
void lpad_buttons_refresh();
// One LED message (status | data1 << 8 | data2 << 16) to the output; a
// missing output is ignored.
void lpad_send(uint8_t status, uint8_t data1, uint8_t data2);
// Empties every slot, mark, name and selection; sub-pages 0.
void lpad_clear();
