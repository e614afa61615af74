// The writer of channel parameter lines (command 5): the channel record as
// lines in the order of the key table.
#include <cstdio>
#include <cstring>

#include "app/parse.h"
#include "gfx/imgcache.h"
#include "mixer/fader_maps.h"
#include "posteffects/engine/pfx_line_keys.h"
#include "posteffects/engine/pfx_lines.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_effect.h"

// The longest name line the reader can hold has a key of 31 characters, a comma, a value of 511
// and the end: 544 bytes, which fit.
#define LINE_CHARS 600

static int32_t byte_at(const pfx_record* rec, uint16_t offset)
{
    return ((const uint8_t*)rec)[offset];
}

// Decides whether the row's line is written for this record. cond is the offset of a byte in the
// record, while the NZ, EQ and NOT_STEP cases test the row's own value.
static int32_t due(const pfx_line_key* row, const pfx_record* rec)
{
    switch (row->when) {
    case PFX_WHEN_ALWAYS: return 1;
    case PFX_WHEN_ON: return byte_at(rec, row->cond) != 0;
    case PFX_WHEN_OFF: return byte_at(rec, row->cond) == 0;
    case PFX_WHEN_NZ: return pfx_line_key_get(row, rec) != 0;
    // The counterpart of PFX_R_SET in the reader, which stores lo when it meets the bare key.
    case PFX_WHEN_EQ: return pfx_line_key_get(row, rec) == row->lo;
    case PFX_WHEN_NOT_STEP: {
        int32_t v = pfx_line_key_get(row, rec);
        // 63, 127, 191 and 255 are left out as well as 0: a value of 64 is written, 127 is not.
        return v != 0 && v != 63 && v != 127 && v != 191 && v != 255;
    }
    // Lens and twirl rows both need lens_twirl on, and the twirl byte then lets just one of the
    // two conditions hold.
    case PFX_WHEN_LENS: return rec->lens_twirl && !rec->twirl;
    case PFX_WHEN_TWIRL: return rec->lens_twirl && rec->twirl;
    default: return 0;
    }
}

// A name is written only when the reader finds it again: one field, lower
// case, no blanks at its ends, no number, within the value's length.
static int32_t name_reads_back(const char* name)
{
    // 511 is the reader's VALUE1_CHARS. A name such as 12 would be read back as a position, so it
    // is refused. The test for an empty name must come before name[strlen(name) - 1], which would
    // otherwise index before the text.
    if (!name || !name[0] || strlen(name) > 511 || parse_is_int(name) || name[0] == ' ' ||
        name[strlen(name) - 1] == ' ')
        return 0;
    for (const char* p = name; *p; p++)
        if (*p == ',' || (*p >= 'A' && *p <= 'Z'))
            return 0;
    return 1;
}

// The name of the fader map, or its number when it has no name to read back.
static void fader_map_line(char* line, const char* key, int32_t map)
{
    const char* name = map >= 0 && map < fader_map_count && map < FADER_MAPS_MAX ? fader_maps[map].name : nullptr;
    if (name_reads_back(name))
        snprintf(line, LINE_CHARS, "%s,%s", key, name);
    else
        snprintf(line, LINE_CHARS, "%s,%d", key, map);
}

// The image-cache name of the picture at the list position, or the position.
static void picture_line(char* line, const char* key, int32_t position)
{
    const picture* pic = nullptr;
    if (position >= 0 && position < PFX_PICTURE_LIST_MAX && gfx_imgcache_count() > 0)
        pic = gfx_imgcache_get(pfx_picture_list[position]);
    // When the same picture stands at two positions, its name leads the reader to the first of
    // them.
    const char* name = pic ? gfx_imgcache_name_of(pic) : nullptr;
    if (name_reads_back(name))
        snprintf(line, LINE_CHARS, "%s,%s", key, name);
    else
        snprintf(line, LINE_CHARS, "%s,%d", key, position);
}

static void write_gens(const pfx_record* rec, line_writer out)
{
    char line[LINE_CHARS];
    for (int32_t n = 0; n < PFX_GEN_COUNT; n++)
        for (int32_t i = 0; i < PFX_GEN_FIELDS; i++) {
            // One is added because read_gen takes it off again: the fields of gens[0] are written
            // under gen,1.
            snprintf(line, sizeof line, "gen,%d,%s,%d", n + 1, pfx_gen_field_names[i],
                     pfx_gen_field_get(&rec->gens[n], i));
            out(line);
        }
}

static void write_pipeline(const pfx_record* rec, line_writer out)
{
    char line[LINE_CHARS];
    for (int32_t i = 0; i < PFX_EFFECTS; i++) {
        snprintf(line, sizeof line, "pipeline,%s,%d,%d", pfx_effects[i].key ? pfx_effects[i].key : "",
                 rec->label[i].x, rec->label[i].y);
        out(line);
    }
}

static void write_row(const pfx_line_key* row, const pfx_record* rec, line_writer out)
{
    char line[LINE_CHARS];
    // A row with neither bytes nor global is given 0 instead of being asked for a value.
    int32_t v = row->bytes || row->global ? pfx_line_key_get(row, rec) : 0;
    switch (row->write) {
    case PFX_W_BARE: snprintf(line, sizeof line, "%s", row->key); break;
    case PFX_W_INT: snprintf(line, sizeof line, "%s,%d", row->key, v); break;
    case PFX_W_LINK:
        if (v)
            snprintf(line, sizeof line, "%s,%d", row->key, v);
        else
            snprintf(line, sizeof line, "%s,off", row->key);
        break;
    case PFX_W_ONOFF: snprintf(line, sizeof line, "%s,%s", row->key, v ? "on" : "off"); break;
    case PFX_W_WORD: parse_option_text(line, sizeof line, row->key, (uint8_t)v, row->words); break;
    case PFX_W_RGB: {
        const int32_t* c = (const int32_t*)((const uint8_t*)rec + row->field);
        snprintf(line, sizeof line, "%s,%d,%d,%d", row->key, c[0], c[1], c[2]);
        break;
    }
    case PFX_W_FADER_MAP: fader_map_line(line, row->key, v); break;
    case PFX_W_PICTURE: picture_line(line, row->key, v); break;
    // The generator and pipeline forms send several lines of their own, and return so that the
    // unfilled buffer here is not sent after them.
    case PFX_W_GENS: write_gens(rec, out); return;
    case PFX_W_PIPELINE: write_pipeline(rec, out); return;
    default: return;
    }
    out(line);
}

void posteffects_save(module_ctx* ctx)
{
    const pfx_record* rec = (const pfx_record*)ctx->instance;
    if (!rec || !ctx->line_writer)
        return;
    for (int32_t i = 0; i < pfx_line_key_count; i++) {
        const pfx_line_key* row = &pfx_line_keys[i];
        // The reader applies lines one at a time, mates included, so when the lines are read back
        // in this order, the later of two rows touching the same field wins.
        if (row->write != PFX_W_NONE && due(row, rec))
            write_row(row, rec, ctx->line_writer);
    }
}
