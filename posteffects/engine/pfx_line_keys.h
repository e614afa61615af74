// The key table of the channel parameter lines: for each key, in the order
// the writer emits them, how its line is written and when, how it is read
// and which field of the channel record it sets.
#pragma once
#include <cstdint>

#include "posteffects/pfx_record.h"

// How a line is written.
enum pfx_line_write : uint8_t {
    PFX_W_NONE,      // read only
    PFX_W_BARE,      // the key alone
    PFX_W_INT,       // key,%d
    PFX_W_LINK,      // key,%d, or key,off for no link
    PFX_W_ONOFF,     // key,on or key,off
    PFX_W_WORD,      // key,the list's word at the field's position
    PFX_W_RGB,       // key,%d,%d,%d
    PFX_W_FADER_MAP, // key,the fader map's name
    PFX_W_PICTURE,   // key,the picture's image-cache name
    PFX_W_GENS,      // gen,n,field,%d for the six generators
    PFX_W_PIPELINE,  // pipeline,key,x,y for the 60 rows
};

// When a line is written.
enum pfx_line_when : uint8_t {
    PFX_WHEN_ALWAYS,
    PFX_WHEN_ON,        // the byte at cond is set
    PFX_WHEN_OFF,       // the byte at cond is clear
    PFX_WHEN_NZ,        // the field is non-zero
    PFX_WHEN_EQ,        // the field equals lo
    PFX_WHEN_NOT_STEP,  // the field is none of 0, 63, 127, 191, 255
    PFX_WHEN_LENS,      // lens/twirl on and lens chosen
    PFX_WHEN_TWIRL,     // lens/twirl on and twirl chosen
};

// How a line is read.
enum pfx_line_read : uint8_t {
    PFX_R_INT,        // number clamped to lo..hi
    PFX_R_LINK,       // generator link
    PFX_R_WORD,       // word of the list, or its position in digits
    PFX_R_EXACT,      // one of the list's words exactly
    PFX_R_FLAG,       // on / off / a number
    PFX_R_STRICT,     // on / 1 / off / 0 only
    PFX_R_SET,        // the field = lo
    PFX_R_SWITCH,     // a switch of its class
    PFX_R_RGB,        // three numbers 0..255
    PFX_R_ALL_LEVELS, // one number for the red, green and blue levels
    PFX_R_INIT,       // the record reset
    PFX_R_FADER_MAP,  // fader map number or name
    PFX_R_PICTURE,    // picture list position or image-cache name
    PFX_R_GEN,        // gen,n,field,value
    PFX_R_PIPELINE,   // pipeline,key,x,y
};

// What a switch line does besides the switch when its value is neither
// on/1 nor off/0 (the value v being any other text, empty included).
enum pfx_switch_class : uint8_t {
    PFX_SW_PLAIN,         // nothing more
    PFX_SW_BARE_ON,       // only an empty v sets the switch
    PFX_SW_LEVEL,         // a non-empty v is read by the level key
    PFX_SW_LEVEL_ALWAYS,  // v is read by the level key, empty giving 0
    PFX_SW_WORD,          // a non-empty v is read by the second key
    PFX_SW_TYPE_WORD,     // v is read by the second key (exact words)
};

// What else a line changes with its field.
enum pfx_line_mate : uint8_t {
    PFX_MATE_NONE,
    PFX_MATE_STROBO,       // strobo_fade_up follows the switch
    PFX_MATE_ZOOM2X,       // zoom2x_dir follows the switch
    PFX_MATE_LENS,         // switched on: lens chosen
    PFX_MATE_TWIRL,        // switched on: twirl chosen
    PFX_MATE_GAPPER,       // set (switch on, or frames read): the running count follows
    PFX_MATE_ZOOM_MAP,     // the zoom map is rebuilt before its next use
};

// Ranges that follow the frame size and the loaded lists.
enum : int32_t {
    PFX_HI_W1 = -1000001,   // W - 1
    PFX_HI_H1 = -1000002,   // H - 1
    PFX_HI_H = -1000003,    // H
    PFX_HI_FONTS = -1000004,
    PFX_HI_PAIRS = -1000005,
};

struct pfx_line_key {
    const char* key;
    uint8_t write = 0;                  // pfx_line_write
    uint8_t when = 0;                   // pfx_line_when
    uint8_t read = 0;                   // pfx_line_read
    uint16_t field = 0;                 // offset in pfx_record
    uint8_t bytes = 0;                  // 1 or 4 (RGB: three int32); 0: a process-wide level
    int32_t* global = nullptr;          // the process-wide level when bytes is 0
    int32_t lo = 0, hi = 0;             // number range (hi may be a PFX_HI_ code)
    const char* words = nullptr;        // '|'-separated word list
    uint16_t cond = 0;                  // PFX_WHEN_ON / _OFF: offset of the byte tested
    uint8_t sw_class = 0;               // pfx_switch_class
    const char* level = nullptr;        // switch: key reading v
    const char* second = nullptr;       // switch: key reading value 2
    uint8_t mate = 0;                   // pfx_line_mate
};

extern const pfx_line_key pfx_line_keys[];
extern const int32_t pfx_line_key_count;

// The row of a key, null for a key outside the table.
const pfx_line_key* pfx_line_key_find(const char* key);
// The row's upper bound now (codes resolved, never below lo).
int32_t pfx_line_key_hi(const pfx_line_key* row);
// The row's field in a record: a byte, an int32 or a process-wide level.
int32_t pfx_line_key_get(const pfx_line_key* row, const pfx_record* rec);
void pfx_line_key_set(const pfx_line_key* row, pfx_record* rec, int32_t value);

// The generator fields of "gen" lines, in the writer's order; each ranges
// from 0 to its upper bound.
#define PFX_GEN_FIELDS 9
extern const char* const pfx_gen_field_names[PFX_GEN_FIELDS];
int32_t pfx_gen_field_get(const gen_state* gen, int32_t field);
void pfx_gen_field_set(gen_state* gen, int32_t field, int32_t value);
int32_t pfx_gen_field_hi(int32_t field);
