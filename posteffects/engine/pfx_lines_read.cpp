// The reader of channel parameter lines (command 6): one line into the
// channel record, through the key table.
#include <cstring>

#include "app/log.h"
#include "app/parse.h"
#include "gfx/imgcache.h"
#include "mixer/fader_maps.h"
#include "posteffects/engine/pfx_line_keys.h"
#include "posteffects/engine/pfx_lines.h"
#include "posteffects/pfx_buffers.h"
#include "posteffects/pfx_effect.h"
#include "posteffects/pfx_proc.h"

// Longest key, first value and second and third values of a line.
#define KEY_CHARS 31
#define VALUE1_CHARS 511
#define VALUE_CHARS 15

struct line_fields {
    char key[KEY_CHARS + 1];
    char v1[VALUE1_CHARS + 1];
    char v2[VALUE_CHARS + 1];
    char v3[VALUE_CHARS + 1];
};

// Position of the word in the '|'-separated list, or -1.
static int32_t word_of(const char* words, const char* text)
{
    char item[64];
    for (int32_t i = 0;; i++) {
        parse_field(words, item, sizeof item, i, '|', 1);
        // An empty item is taken as the end of the list, so an empty text never matches and an
        // empty word would hide those after it.
        if (!item[0])
            return -1;
        if (strcmp(item, text) == 0)
            return i;
    }
}

// Runs after the row's own value is stored and adjusts the fields that go with it. on is 1 after a
// plain value and the switch state after a switch line.
static void apply_mate(const pfx_line_key* row, pfx_record* rec, int32_t on)
{
    switch (row->mate) {
    case PFX_MATE_STROBO: rec->strobo_fade_up = (uint8_t)on; break;
    case PFX_MATE_ZOOM2X: rec->zoom2x_dir = (uint8_t)on; break;
    case PFX_MATE_LENS:
        // Lens and twirl share the one twirl byte, so a row claims it when switched on and leaves
        // it alone when switched off.
        if (on)
            rec->twirl = 0;
        break;
    case PFX_MATE_TWIRL:
        if (on)
            rec->twirl = 1;
        break;
    case PFX_MATE_GAPPER:
        // The running count restarts from gapper_frames, so a line that changes gapper_frames must
        // have stored it before the mate runs.
        if (on)
            rec->gapper_frames_cur = rec->gapper_frames;
        break;
    case PFX_MATE_ZOOM_MAP: rec->zoom_built_size = -1; break;
    default: break;
    }
}

// One value by the row's own form: numbers, links, words and flags.
static void read_value(const pfx_line_key* row, pfx_record* rec, const char* v)
{
    switch (row->read) {
    case PFX_R_INT: pfx_line_key_set(row, rec, parse_int_clamped(v, row->lo, pfx_line_key_hi(row))); break;
    case PFX_R_LINK: pfx_line_key_set(row, rec, parse_gen_mode(v)); break;
    case PFX_R_WORD: {
        // The list's words come first: "8" and "16" are words of a list.
        if (!v[0])
            return;
        int32_t i = word_of(row->words, v);
        // The present value is the starting point, so it is what goes back into the record if
        // parse_option_index leaves index as it was.
        uint8_t index = (uint8_t)pfx_line_key_get(row, rec);
        if (i >= 0)
            index = (uint8_t)i;
        else
            parse_option_index(&index, v, row->words);
        pfx_line_key_set(row, rec, index);
        break;
    }
    case PFX_R_EXACT: {
        // A text outside the list keeps the stored value, yet the row's mate below still runs.
        int32_t i = word_of(row->words, v);
        if (i >= 0)
            pfx_line_key_set(row, rec, i);
        break;
    }
    case PFX_R_FLAG: pfx_line_key_set(row, rec, parse_on_off(v)); break;
    case PFX_R_STRICT: {
        int32_t s = parse_on_off_strict(v);
        if (s >= 0)
            pfx_line_key_set(row, rec, s);
        break;
    }
    default: return;
    }
    apply_mate(row, rec, 1);
}

static void read_key_value(const char* key, pfx_record* rec, const char* v)
{
    if (const pfx_line_key* row = pfx_line_key_find(key))
        read_value(row, rec, v);
}

// Switches the row and, when the first value is neither on nor off, hands the values on to other
// rows. On a PFX_SW_LEVEL row a line of key, 40 and a word turns the switch on, sends 40 to the
// row named by level and the word to the row named by second.
static void read_switch(const pfx_line_key* row, pfx_record* rec, const line_fields& f)
{
    int32_t s = parse_on_off_strict(f.v1);
    // A bare-on row takes an empty value as on, but ignores the whole line when unrecognised text
    // stands there.
    if (s < 0 && row->sw_class == PFX_SW_BARE_ON && f.v1[0])
        return;
    // s is negative for text that is neither on nor off, and s != 0 makes that an on; only 0
    // switches off.
    pfx_line_key_set(row, rec, s != 0);
    apply_mate(row, rec, s != 0);
    if (s >= 0)
        return;
    switch (row->sw_class) {
    case PFX_SW_LEVEL:
        if (f.v1[0])
            read_key_value(row->level, rec, f.v1);
        break;
    case PFX_SW_LEVEL_ALWAYS: read_key_value(row->level, rec, f.v1); break;
    // The word cases return because the first value has already gone to the second key; the line's
    // second value is not looked at.
    case PFX_SW_WORD:
        if (f.v1[0])
            read_key_value(row->second, rec, f.v1);
        return;
    case PFX_SW_TYPE_WORD: read_key_value(row->second, rec, f.v1); return;
    default: return;
    }
    if (row->second && f.v2[0])
        read_key_value(row->second, rec, f.v2);
}

// The defaults of command 1 for the channel, then into the record.
static void read_init(module_ctx* ctx, pfx_record* rec)
{
    pfx_defaults(ctx->slot);
    // The defaults are picked up from pfx_work. When the channel record is pfx_work itself the
    // copy is skipped, as memcpy must not be given overlapping memory.
    if (rec != &pfx_work)
        memcpy(rec, &pfx_work, sizeof *rec);
}

// A fader map by number or by name.
static void read_fader_map(const pfx_line_key* row, pfx_record* rec, const char* v)
{
    if (parse_is_int(v)) {
        // With no maps the upper bound is 0 rather than -1; with 5 maps a 9 becomes 4.
        pfx_line_key_set(row, rec, parse_int_clamped(v, 0, fader_map_count > 0 ? fader_map_count - 1 : 0));
        return;
    }
    for (int32_t i = 0; i < fader_map_count && i < FADER_MAPS_MAX; i++)
        if (fader_maps[i].name && strcmp(fader_maps[i].name, v) == 0) {
            pfx_line_key_set(row, rec, i);
            return;
        }
    log_printf("Posteffects grad map: offset map image %s not found", v);
}

// A position of the picture list by number, or the first holding the
// picture of that image-cache name.
static void read_picture(const pfx_line_key* row, pfx_record* rec, const char* v)
{
    const int32_t count = pfx_picture_count < PFX_PICTURE_LIST_MAX ? pfx_picture_count : PFX_PICTURE_LIST_MAX;
    if (parse_is_int(v)) {
        pfx_line_key_set(row, rec, parse_int_clamped(v, 0, count > 0 ? count - 1 : 0));
        return;
    }
    // The list holds cache indexes, so the name is first resolved to a picture and then compared
    // by address with the picture of each entry.
    if (const picture* pic = gfx_imgcache_find(v))
        for (int32_t p = 0; p < count; p++)
            if (gfx_imgcache_get(pfx_picture_list[p]) == pic) {
                pfx_line_key_set(row, rec, p);
                return;
            }
    // A missing picture leaves the stored position as it was, and is logged only while the overlay
    // is on.
    if (rec->overlay)
        log_printf("Posteffects overlay map: image %s not found", v);
}

static void read_gen(pfx_record* rec, const line_fields& f)
{
    // Generators count from 1 in the text and from 0 in the record: 2, a field name and 40 set
    // that field in gens[1]. A number out of range or an unknown field name changes nothing.
    int32_t n = parse_decimal(f.v1);
    if (n < 1 || n > PFX_GEN_COUNT)
        return;
    for (int32_t i = 0; i < PFX_GEN_FIELDS; i++)
        if (strcmp(pfx_gen_field_names[i], f.v2) == 0)
            pfx_gen_field_set(&rec->gens[n - 1], i, parse_int_clamped(f.v3, 0, pfx_gen_field_hi(i)));
}

static void read_pipeline(pfx_record* rec, const line_fields& f)
{
    int32_t x = parse_int_clamped(f.v2, 0, 360);
    int32_t y = parse_int_clamped(f.v3, 0, 360);
    // The first letter settles most rows without a full comparison.
    for (int32_t i = 0; i < PFX_EFFECTS; i++) {
        // The loop runs on after a match, so rows sharing a key all get the position.
        const char* key = pfx_effects[i].key;
        if (key && key[0] == f.v1[0] && strcmp(key, f.v1) == 0)
            rec->label[i] = {x, y};
    }
}

void posteffects_parse_line(module_ctx* ctx)
{
    pfx_record* rec = (pfx_record*)ctx->instance;
    if (!rec || !ctx->line)
        return;
    line_fields f;
    char* const dst[4] = {f.key, f.v1, f.v2, f.v3};
    const size_t size[4] = {sizeof f.key, sizeof f.v1, sizeof f.v2, sizeof f.v3};
    parse_fields(ctx->line, ',', dst, size, 4);
    const pfx_line_key* row = pfx_line_key_find(f.key);
    if (!row)
        return;
    switch (row->read) {
    // The key alone carries the value here: whatever follows it, lo is stored.
    case PFX_R_SET: pfx_line_key_set(row, rec, row->lo); break;
    case PFX_R_SWITCH: read_switch(row, rec, f); break;
    case PFX_R_RGB: {
        int32_t* c = (int32_t*)((uint8_t*)rec + row->field);
        c[0] = parse_int_clamped(f.v1, 0, 255);
        c[1] = parse_int_clamped(f.v2, 0, 255);
        c[2] = parse_int_clamped(f.v3, 0, 255);
        break;
    }
    case PFX_R_ALL_LEVELS:
        rec->red_level = rec->green_level = rec->blue_level = parse_int_clamped(f.v1, 0, 255);
        break;
    case PFX_R_INIT: read_init(ctx, rec); break;
    case PFX_R_FADER_MAP: read_fader_map(row, rec, f.v1); break;
    case PFX_R_PICTURE: read_picture(row, rec, f.v1); break;
    case PFX_R_GEN: read_gen(rec, f); break;
    case PFX_R_PIPELINE: read_pipeline(rec, f); break;
    default: read_value(row, rec, f.v1); break;
    }
}
