// Feeds configuration lines to the store, then reads every key back.
#include <cstdint>
#include <cstring>

#include "config/confman.h"
#include "fuzz_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The store outlives a call, so entries left from the previous input are dropped first.
    confman_clear();
    fuzz_lines(data, size, confman_add_line);
    for (int i = 0; i < config_store.count; i++) {
        char key[CONFIG_TEXT];
        // Work on a copy of the key: confman_remove below changes the store that holds the
        // original.
        memcpy(key, config_store.entries[i].key, sizeof key);
        confman_get_int(key);
        confman_get_int_clamped(key, 1, 99);
        confman_is_number(key);
        confman_equals(key, "x");
        confman_remove(key);
    }
    return 0;
}
