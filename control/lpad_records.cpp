// The records pages' state files (added and reloaded by the state writer,
// picked at random by the launch-pad tool) and the source-name substitution.
#include <cstdlib>
#include <cstring>

#include "app/log.h"
#include "config/dpack.h"
#include "control/lpad.h"
#include "modules/mod_slot.h"
#include "platform/plat_path.h"
#include "platform/plat_rand.h"

// At most 200 characters of the path are printed; a longer name is cut.
static void records_error(const char* path)
{
    log_msg("launcher records: error loading target %.200s", path);
}

// A state file's text, by its name below "dat/" (the name the state writer
// saved it under); -1 when it cannot be read or the name leaves "dat/".
static int32_t records_read(const char* path, uint8_t** text)
{
    char full[PLAT_PATH_MAX];
    *text = nullptr;
    // The output is already null here, so callers can pass it to free() after a refused name.
    if (plat_path_resolve_dat(path, full, sizeof full) != 0)
        return -1;
    return dpack_read_loose(full, text, DPACK_TEXT_MAX_BYTES);
}

// The file is read before lpad_lock is taken, so disk access never holds up the lock's other
// users. A failed read or name copy is logged only when a pad was free; with every pad taken the
// text is just dropped.
void lpad_records_add(const char* path)
{
    if (!path)
        return;
    uint8_t* text = nullptr;
    bool read = records_read(path, &text) >= 0;
    char* name = read ? strdup(path) : nullptr;
    std::lock_guard<std::mutex> hold(lpad_lock);
    int32_t slot = LPAD_RECORDS_FIRST;
    while (slot < LPAD_RECORDS_FIRST + LPAD_RECORDS_SLOTS && lpad_pad_table[slot].data)
        slot++;
    if (slot < LPAD_RECORDS_FIRST + LPAD_RECORDS_SLOTS) {
        if (!read || !name) {
            free(text);
            free(name);
            records_error(path);
            return;
        }
        lpad_pad_table[slot].data = text;
        // A pad counts as free by its null data alone, so it may still hold an old name to
        // release.
        free(lpad_pad_table[slot].name);
        lpad_pad_table[slot].name = name;
        lpad_records_count++;
    } else {
        free(text);
        free(name);
    }
    lpad_pads_refresh();
}

// Only the first filled pad with this name gets the new text, and a failed read is logged only if
// such a pad exists.
void lpad_records_reload(const char* path)
{
    if (!path)
        return;
    uint8_t* text = nullptr;
    bool read = records_read(path, &text) >= 0;
    std::lock_guard<std::mutex> hold(lpad_lock);
    for (int32_t slot = LPAD_RECORDS_FIRST; slot < LPAD_RECORDS_FIRST + LPAD_RECORDS_SLOTS; slot++) {
        lpad_slot* s = &lpad_pad_table[slot];
        if (!s->data || !s->name || strcmp(s->name, path) != 0)
            continue;
        if (!read) {
            records_error(path);   // the pad keeps the text it had
            return;
        }
        free(s->data);
        // The pad now owns the buffer; text is nulled next so that the free() after the loop
        // releases only a text no pad took.
        s->data = text;
        text = nullptr;
        break;
    }
    free(text);
    lpad_pads_refresh();
}

void lpad_records_pick()
{
    std::lock_guard<std::mutex> hold(lpad_lock);
    if (lpad_records_count == 0)
        return;
    int32_t marked = 0;
    for (int32_t slot = LPAD_RECORDS_FIRST; slot < LPAD_RECORDS_FIRST + LPAD_RECORDS_SLOTS; slot++)
        if (lpad_pad_table[slot].flag)
            marked++;
    // Also keeps the modulo below from dividing by zero.
    if (marked == 0)
        return;
    int32_t k = crt_rand() % marked;
    for (int32_t slot = LPAD_RECORDS_FIRST; slot < LPAD_RECORDS_FIRST + LPAD_RECORDS_SLOTS; slot++)
        if (lpad_pad_table[slot].data && lpad_pad_table[slot].flag && k-- == 0) {
            lpad_request.state_slot = slot;
            return;
        }
}

void lpad_subst_source(char* dst, size_t dst_size, const char* text, int32_t slot)
{
    if (!dst || dst_size == 0)
        return;
    dst[0] = 0;
    if (!text)
        return;
    // An out-of-range slot gives an empty name, so the token simply vanishes.
    const char* name = slot >= 0 && slot < MOD_SLOTS ? mod_slots[slot].short_name : "";
    size_t name_len = strnlen(name, MOD_SLOT_NAME), out = 0;
    while (*text && out + 1 < dst_size) {
        if (strncmp(text, "%source%", 8) == 0) {
            // The name is cut to the room left before the final zero: with dst_size 5, "x%source%"
            // and the name "abcde", 3 bytes fit and the result is "xabc".
            size_t n = name_len < dst_size - 1 - out ? name_len : dst_size - 1 - out;
            memcpy(dst + out, name, n);
            out += n;
            text += 8;
        } else {
            dst[out++] = *text++;
        }
    }
    dst[out] = 0;
}
