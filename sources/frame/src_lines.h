// Parameter lines of a source, driven by a table of its saved fields: one row
// a key, in the order the source saves them. Saving writes "key,value" (with
// the row's suffix after the value) through the host's line writer; loading
// takes the key (before the first comma) and the value (the second field),
// both trimmed and lower-cased, and sets the field of the first row whose key
// matches exactly. A key that matches no row changes nothing.
//
// Integer fields load through the row's range: the decimal value of the text
// (0 without digits), clamped to min .. max; byte fields keep the low byte of
// what the range lets through. Fields a source divides by, or uses as a
// period, take their panel minimum as their load minimum.
//
// Every row's range is what a picture can show, not what the field's type
// holds: positions and sizes in pixels, periods in milliseconds, angles,
// scales, counts and levels each within the bounds below (or the source's
// own, next to its table), wide enough for every value a panel, a knob or a
// saved show gives, and narrow enough that the source's sums and products of
// them, with the engine time anywhere in 32 bits, stay within their types.
// A loaded value outside its range loads as the bound. Only a value that
// enters no sum or product spans SRC_LO .. SRC_HI: a switch byte (which keeps
// the low byte, as every byte field does) or a choice tested for 0.
#pragma once
#include <cstddef>
#include <cstdint>

#include "modules/module.h"
#include "sources/frame/src_pics.h"

enum src_line_type : uint8_t {
    SRC_LINE_I32,   // int32_t, saved "%d"
    SRC_LINE_U8,    // uint8_t, saved "%d"
    SRC_LINE_F32,   // float, saved "%f", loaded by strtod and clamped
    SRC_LINE_F64,   // double, saved "%f", loaded by strtod and clamped
    SRC_LINE_PIC,   // picture choice (int32_t) of the source's list
    SRC_LINE_MARK,  // a switch line: the key alone, saved while the byte field
                    // holds the row's max; loading it sets that value
    SRC_LINE_CUSTOM,  // a key the source applies and saves itself: loading
                      // returns its row and changes nothing, saving leaves it out
};

// A second key of a field: loaded, never saved.
#define SRC_LINE_LOAD_ONLY 0x80

#define SRC_LO INT32_MIN
#define SRC_HI INT32_MAX
// A position, offset, size, distance, amplitude or speed in pixels: a
// frame is at most a few thousand pixels a side, and this leaves room for
// motion from far off it while sums of a few such values and their products
// with the sources' 1/1024 fixed-point units stay within 32 bits.
#define SRC_POS_LO (-65536)
#define SRC_POS_HI 65536
// A period, duration or delay in milliseconds: an hour, thirty times the
// longest any panel sets (two minutes). Sums of engine time and a few such
// values still need 64 bits (the engine time may be anywhere in 32), but
// their products with the other bounds here do not leave 64.
#define SRC_MS_HI 3600000
// An angle, or the swing of one, in units of 1/n of a turn (n per turn, as
// the source counts them): 64 turns either way. Panels set at most a few
// turns; past that an angle only wraps around.
#define SRC_TURNS 64
#define SRC_ANGLE_HI(n) ((double)SRC_TURNS * (n))
#define SRC_ANGLE_LO(n) (-(double)SRC_TURNS * (n))
// The same in radians (floats), 64 turns: 64 x 2 pi.
#define SRC_RADIANS_HI 402.1238596594935
// A scale, zoom or factor in units of 1/n (n for 1:1): 64 times either
// way, a picture blown up far past any frame (a negative one mirrors).
#define SRC_SCALE_TIMES 64
#define SRC_SCALE_HI(n) ((double)SRC_SCALE_TIMES * (n))
#define SRC_SCALE_LO(n) (-(double)SRC_SCALE_TIMES * (n))

struct src_line {
    const char* key;
    uint8_t type;        // src_line_type
    uint8_t flags;       // SRC_LINE_LOAD_ONLY, and for pictures the SRC_PIC_* rules
    size_t offset;       // of the field in the state block
    double min, max;     // load range
    const char* suffix;  // written after the value; null for none
    const char* not_found;  // pictures: logged with a name that is not found
};

// Every row of a source's table and the list its picture rows choose from.
struct src_line_table {
    const src_line* rows;
    int32_t count;
    src_pic_list* pics;
};

// Sets the instance's field named by the line's key. Returns the row that
// matched, or null.
const src_line* src_lines_load(const src_line_table* table, void* instance, const char* line);
// Writes one line per row (load-only rows left out), in table order.
void src_lines_save(const src_line_table* table, const void* instance, line_writer writer);

// Table rows: the field's offset in the state record S.
#define SRC_I32(S, key, field, lo, hi) {key, SRC_LINE_I32, 0, offsetof(S, field), lo, hi, nullptr, nullptr}
// A second key of an integer field, loaded only.
#define SRC_I32_ALIAS(S, key, field, lo, hi) \
    {key, SRC_LINE_I32, SRC_LINE_LOAD_ONLY, offsetof(S, field), lo, hi, nullptr, nullptr}
#define SRC_I32_SFX(S, key, field, lo, hi, sfx) {key, SRC_LINE_I32, 0, offsetof(S, field), lo, hi, sfx, nullptr}
#define SRC_U8(S, key, field, lo, hi) {key, SRC_LINE_U8, 0, offsetof(S, field), lo, hi, nullptr, nullptr}
#define SRC_F32(S, key, field, lo, hi) {key, SRC_LINE_F32, 0, offsetof(S, field), lo, hi, nullptr, nullptr}
#define SRC_F64(S, key, field, lo, hi) {key, SRC_LINE_F64, 0, offsetof(S, field), lo, hi, nullptr, nullptr}
#define SRC_MARK(S, key, field, value) {key, SRC_LINE_MARK, 0, offsetof(S, field), value, value, nullptr, nullptr}
#define SRC_CUSTOM(key, flags) {key, SRC_LINE_CUSTOM, flags, 0, 0, 0, nullptr, nullptr}
#define SRC_PIC(S, key, field, rules, msg) {key, SRC_LINE_PIC, rules, offsetof(S, field), 0, 0, nullptr, msg}
#define SRC_PIC_ALIAS(S, key, field, rules, msg) \
    {key, SRC_LINE_PIC, (uint8_t)((rules) | SRC_LINE_LOAD_ONLY), offsetof(S, field), 0, 0, nullptr, msg}
