/*
 * Moves a source's saved fields between its state block and text lines, guided by a table of rows
 * giving key, type, byte offset and range. Loading splits a line into key and value, finds the row
 * and converts the value by the row's type; saving walks the same table and hands each finished
 * line to the writer. Both reach the fields as raw bytes, so a row's type must match the size of
 * the field at its offset.
 */
#include "sources/frame/src_lines.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/parse.h"

#define SRC_LINE_FIELD 256
#define SRC_LINE_TEXT 320

// The bounds are tested before the cast because converting a double outside the int32_t range is
// undefined; 3e9 gives INT32_MAX.
static int32_t clamp_i32(double v)
{
    return v <= INT32_MIN ? INT32_MIN : v >= INT32_MAX ? INT32_MAX : (int32_t)v;
}

static void load_value(const src_line_table* table, const src_line* row, uint8_t* field, const char* value)
{
    switch (row->type) {
    case SRC_LINE_I32: {
        int32_t v = parse_int_clamped(value, clamp_i32(row->min), clamp_i32(row->max));
        memcpy(field, &v, sizeof v);
        break;
    }
    case SRC_LINE_U8:
        *field = (uint8_t)parse_int_clamped(value, clamp_i32(row->min), clamp_i32(row->max));
        break;
    case SRC_LINE_F32:
    case SRC_LINE_F64: {
        // Text without a number gives 0 here, which the range then clamps: with a range of 1 to 10
        // it loads as 1. The next test is written negated because NaN fails every ordered
        // comparison.
        double d = strtod(value, nullptr);
        // Not a number counts as the lowest value.
        if (!(d >= row->min))
            d = row->min;
        if (d > row->max)
            d = row->max;
        if (row->type == SRC_LINE_F64) {
            memcpy(field, &d, sizeof d);
        } else {
            float f = (float)d;
            memcpy(field, &f, sizeof f);
        }
        break;
    }
    case SRC_LINE_MARK:
        *field = (uint8_t)row->max;
        break;
    case SRC_LINE_PIC: {
        int32_t c;
        // The present choice is read first because the lookup may leave it alone, and whatever c
        // holds afterwards is written back.
        memcpy(&c, field, sizeof c);
        if (table->pics)
            src_pics_load_choice(table->pics, value, &c, row->flags & ~SRC_LINE_LOAD_ONLY, row->not_found);
        memcpy(field, &c, sizeof c);
        break;
    }
    default:
        break;
    }
}

const src_line* src_lines_load(const src_line_table* table, void* instance, const char* line)
{
    if (!table || !instance || !line)
        return nullptr;
    char key[SRC_LINE_FIELD], value[SRC_LINE_FIELD];
    parse_field0(line, key, sizeof key);
    parse_field1(line, value, sizeof value);
    for (int32_t i = 0; i < table->count; i++) {
        const src_line* row = &table->rows[i];
        if (strcmp(row->key, key) != 0)
            continue;
        load_value(table, row, (uint8_t*)instance + row->offset, value);
        return row;
    }
    return nullptr;
}

void src_lines_save(const src_line_table* table, const void* instance, line_writer writer)
{
    if (!table || !instance || !writer)
        return;
    for (int32_t i = 0; i < table->count; i++) {
        const src_line* row = &table->rows[i];
        if (row->flags & SRC_LINE_LOAD_ONLY)
            continue;
        const uint8_t* field = (const uint8_t*)instance + row->offset;
        const char* sfx = row->suffix ? row->suffix : "";
        char text[SRC_LINE_TEXT];
        switch (row->type) {
        case SRC_LINE_I32:
        case SRC_LINE_PIC: {
            int32_t v;
            memcpy(&v, field, sizeof v);
            if (row->type == SRC_LINE_I32) {
                snprintf(text, sizeof text, "%s,%d%s", row->key, v, sfx);
            } else {
                // The name may point into buf, so buf must live until the line is formatted. An
                // int32_t needs at most 11 characters and the terminator.
                char buf[16];
                const char* name =
                    table->pics ? src_pics_choice_text(table->pics, v, row->flags, buf, sizeof buf) : "unknown";
                snprintf(text, sizeof text, "%s,%s%s", row->key, name, sfx);
            }
            break;
        }
        case SRC_LINE_U8:
            snprintf(text, sizeof text, "%s,%d%s", row->key, *field, sfx);
            break;
        case SRC_LINE_F32: {
            float f;
            memcpy(&f, field, sizeof f);
            snprintf(text, sizeof text, "%s,%f%s", row->key, (double)f, sfx);
            break;
        }
        case SRC_LINE_F64: {
            double d;
            memcpy(&d, field, sizeof d);
            snprintf(text, sizeof text, "%s,%f%s", row->key, d, sfx);
            break;
        }
        case SRC_LINE_MARK:
            // This continue goes on to the next row of the loop, so a switch that is off writes no
            // line at all.
            if (*field != (uint8_t)row->max)
                continue;
            snprintf(text, sizeof text, "%s", row->key);
            break;
        default:
            continue;
        }
        // The text lives only for this pass of the loop, so the pointer is good just during the
        // writer's call.
        writer(text);
    }
}
