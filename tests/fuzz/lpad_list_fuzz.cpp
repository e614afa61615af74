// Reads the input as a launcher list through the loader, with entries read
// by a stand-in reader (names ending in "!" cannot be read), and checks that
// every entry landed on a slot of a page that shows it, with at most 192
// records.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "control/lpad.h"
#include "control/lpad_list.h"

namespace {

int32_t fake_read(const char* path, uint8_t** text)
{
    size_t n = strlen(path);
    *text = nullptr;
    if (n == 0 || n > 127 || path[n - 1] == '!')
        return -1;
    *text = (uint8_t*)strdup(path);
    return *text ? (int32_t)n : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lpad_entry_reader = fake_read;
    std::lock_guard<std::mutex> hold(lpad_lock);
    lpad_clear();
    lpad_records_count = 0;
    lpad_list_read((const char*)data, size);
    int32_t records = 0;
    for (int32_t s = 0; s < LPAD_SLOTS; s++) {
        if (!lpad_pad_table[s].data)
            continue;
        bool source = s < LPAD_SOURCES_SLOTS;
        bool record = s >= LPAD_RECORDS_FIRST && s < LPAD_RECORDS_FIRST + LPAD_RECORDS_SLOTS;
        if (!source && !record)
            abort();
        if (record && (!lpad_pad_table[s].name || strlen(lpad_pad_table[s].name) > 127))
            abort();
        records += record;
    }
    if (records > LPAD_RECORDS_SLOTS || lpad_records_count > LPAD_PAGE_SLOTS || lpad_records_count < 0)
        abort();
    lpad_clear();
    return 0;
}
