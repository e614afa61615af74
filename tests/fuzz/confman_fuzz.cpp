// Feeds configuration lines to the store, then reads every key back.
#include <cstdint>
#include <cstring>
#include <string>

#include "config/confman.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    confman_clear();
    std::string text((const char*)data, size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        confman_add_line(line.c_str());
        start = end + 1;
    }
    for (int i = 0; i < config_store.count; i++) {
        char key[CONFIG_TEXT];
        memcpy(key, config_store.entries[i].key, sizeof key);
        confman_get_int(key);
        confman_get_int_clamped(key, 1, 99);
        confman_is_number(key);
        confman_equals(key, "x");
        confman_remove(key);
    }
    return 0;
}
