// Reads the input as OSC datagrams (two length bytes before each, the first
// byte of all the engine time's step) through the datagram reader and the
// handler, as the engine thread runs them, and checks the reader's texts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/engine_state.h"
#include "control/osc.h"
#include "records/rec_event.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rec_event_clear();
    rec_event_list.recording = 1;
    norecord = 0;
    osc_sequence_time = -1;
    engine_time_ms = 1000;
    size_t pos = 0;
    while (pos + 2 <= size) {
        size_t len = (size_t)data[pos] | (size_t)(data[pos + 1] & 7) << 8;
        pos += 2;
        if (len > size - pos)
            len = size - pos;
        std::vector<uint8_t> d(data + pos, data + pos + len);   // nothing readable past it
        pos += len;
        char address[OSC_TEXT], command[OSC_TEXT];
        memset(address, 0x55, sizeof address);
        memset(command, 0x55, sizeof command);
        int32_t ok = osc_parse(d.data(), d.size(), address, command);
        if (!memchr(address, 0, OSC_TEXT) || !memchr(command, 0, OSC_TEXT))
            abort();
        if (ok && (d.size() > OSC_DATAGRAM_MAX || strncmp(address, (const char*)d.data(), OSC_TEXT) != 0))
            abort();
        if (ok)
            osc_handle_message(address, command);
        engine_time_ms += 40;
    }
    rec_event_clear();
    return 0;
}
