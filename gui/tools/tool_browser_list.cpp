// The browser's listing: drives first, then the folder's entries in name
// order with their case kept; the cursor, the marks and the names shown.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/mem.h"
#include "config/file_ops.h"
#include "gui/tools/tool_browser.h"

// Keeps the one listing that the panel draws and the browser's commands act on. Reading a folder
// frees the old entries, gathers the new names, sizes the array once and then fills it, placing
// the cursor last. A null entries pointer means the listing must be read again, while the changed
// flag only asks for a redraw. The cursor is a flag on an entry, not a stored index, so moving it
// means clearing one flag and setting another.
#define SHOWN_MAX 21
#define SHOWN_PART 10

browser_listing browser_list;

struct found_entry {
    std::string name;
    uint8_t folder;
};

// Entries stay in the order file_list_folder reports them; nothing is sorted afterwards.
static void collect(void* context, const char* name, uint8_t is_folder)
{
    ((std::vector<found_entry>*)context)->push_back({name, is_folder});
}

// The caller must already have made room in the array. The count grows only once the name is
// copied, so a failed allocation leaves no half-filled entry.
static bool add_entry(const char* name, uint8_t flags)
{
    size_t n = strlen(name);
    char* copy = (char*)malloc(n + 1);
    if (!copy)
        return false;
    memcpy(copy, name, n + 1);
    browser_list.entries[browser_list.count++] = {copy, (int32_t)n, flags};
    return true;
}

// Names go before the array that points to them. The null pointer left behind makes the next panel
// refresh read the folder again.
void tool_browser_list_free()
{
    for (int32_t i = 0; browser_list.entries && i < browser_list.count; i++)
        free(browser_list.entries[i].name);
    free(browser_list.entries);
    browser_list.entries = nullptr;
    browser_list.count = 0;
    browser_list.top = 0;
}

void tool_browser_list_dir(const char* dir)
{
    tool_browser_list_free();
    std::vector<found_entry> found;
    file_list_folder(dir, &found, collect);
    const uint32_t drives = file_get_drives();
    int32_t d = 0;
    // Counts the set bits, one per drive, both to size the array and to find where the folder's
    // entries begin.
    for (int j = 0; j < 32; j++)
        d += drives >> j & 1;
    const bool root = strcmp(dir, "/") == 0;
    // At least one entry's room, so that an empty listing is not "discarded".
    if (!mem_alloc(&browser_list.entries, sizeof(browser_entry) * (d + found.size() + 1), 1))
        return;
    for (int j = 0; j < 32; j++)
        if (drives >> j & 1) {
            char name[5] = {'[', (char)('A' + j), ':', ']', 0};
            add_entry(name, BROWSER_ENTRY_DRIVE);
        }
    int32_t files = 0;
    for (const found_entry& f : found) {
        // Skipped names still have room reserved, so the array may be larger than the final count.
        if (f.name == "." || (root && f.name == ".."))
            continue;
        uint8_t flags = f.name == ".." ? BROWSER_ENTRY_PARENT : f.folder ? BROWSER_ENTRY_DIR : 0;
        if (add_entry(f.name.c_str(), flags))
            files++;
    }
    browser_list.top = 0;
    browser_list.changed = 1;
    // The cursor starts on the first folder entry, after the drives: with one drive that is index
    // 1. If the folder gave none, it starts on the first drive.
    const int32_t at = files > 0 ? d : 0;
    if (at < browser_list.count)
        browser_list.entries[at].flags |= BROWSER_ENTRY_CURSOR;
}

static int32_t cursor_index()
{
    for (int32_t i = 0; browser_list.entries && i < browser_list.count; i++)
        if (browser_list.entries[i].flags & BROWSER_ENTRY_CURSOR)
            return i;
    return -1;
}

void tool_browser_cursor_move(int32_t step)
{
    const int32_t at = cursor_index();
    if (at < 0)
        return;
    browser_list.entries[at].flags &= (uint8_t)~BROWSER_ENTRY_CURSOR;
    // An existing cursor means count is at least 1, so the clamp range is valid. The 64-bit sum
    // cannot overflow for large steps.
    const int32_t next = (int32_t)std::clamp<int64_t>((int64_t)at + step, 0, browser_list.count - 1);
    browser_list.entries[next].flags |= BROWSER_ENTRY_CURSOR;
    browser_list.top = std::min(browser_list.top, next);
    // Scrolls just far enough to show the cursor last: with top 0, entry 37 still fits, while
    // entry 38 moves top to 1.
    if (next >= browser_list.top + BROWSER_PAGE)
        browser_list.top = std::max(0, next - (BROWSER_PAGE - 1));
    browser_list.changed = 1;
}

void tool_browser_toggle_mark()
{
    const int32_t at = cursor_index();
    if (at >= 0) {
        browser_entry& e = browser_list.entries[at];
        // Folders cannot be marked and need no redraw; files, drives and ".." can be.
        if (e.flags & BROWSER_ENTRY_DIR)
            return;
        e.flags ^= BROWSER_ENTRY_MARKED;
    }
    browser_list.changed = 1;
}

void tool_browser_shown_name(const browser_entry* e, char* out, size_t out_size)
{
    std::string shown = e->name;
    // A 30-byte name becomes its first 10 bytes, ".." and its last 10, which makes 22.
    if (shown.size() > SHOWN_MAX)
        shown = shown.substr(0, SHOWN_PART) + ".." + shown.substr(shown.size() - SHOWN_PART);
    if (e->flags & BROWSER_ENTRY_DIR) {
        for (char& c : shown)
            if (c >= 'a' && c <= 'z')
                c = (char)(c - 'a' + 'A');
        // A shortened folder name loses its last byte here, down to 21; the panel puts an icon in
        // front of it.
        shown.resize(std::min(shown.size(), (size_t)SHOWN_MAX));
    }
    snprintf(out, out_size, "%s", shown.c_str());
}
