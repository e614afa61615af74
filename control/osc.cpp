// The OSC receiver's datagram reader and message handler.
#include "control/osc.h"

#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "records/rec_text.h"

// Cuts a datagram into its two texts and acts on them. osc_parse works only on its arguments, so
// it can run on the receiver thread, while osc_handle_message reads and writes osc_sequence_time
// and engine state. That variable carries an open sequence from one message to the next, so
// messages must be handled in the order they came.
char osc_own_address[OSC_TEXT] = "/zelvane";
int32_t osc_sequence_time = -1;

// The zero-terminated text of data[from, len) into out; 0 when it runs over
// 127 characters.
static int32_t take_text(const uint8_t* data, size_t from, size_t len, char out[OSC_TEXT])
{
    out[0] = 0;
    if (from >= len)
        return 1;
    const uint8_t* end = (const uint8_t*)memchr(data + from, 0, len - from);
    size_t n = end ? (size_t)(end - (data + from)) : len - from;
    // A text of 127 characters still fits, with its zero in out[127]; 128 is refused.
    if (n >= OSC_TEXT)
        return 0;
    memcpy(out, data + from, n);
    out[n] = 0;
    return 1;
}

int32_t osc_parse(const uint8_t* data, size_t len, char address[OSC_TEXT], char command[OSC_TEXT])
{
    address[0] = command[0] = 0;
    if (!data || len == 0 || len > OSC_DATAGRAM_MAX)
        return 0;
    if (!memchr(data, 0, len))
        return 0;   // the address must end inside the datagram
    if (take_text(data, 0, len, address) && take_text(data, OSC_COMMAND_AT, len, command))
        return 1;
    address[0] = command[0] = 0;
    return 0;
}

static void lower(char* s)
{
    for (; *s; s++)
        if (*s >= 'A' && *s <= 'Z')
            *s = (char)(*s - 'A' + 'a');
}

void osc_handle_message(char* address, char* command)
{
    if (!address || !command)
        return;
    lower(address);
    lower(command);
    if (strcmp(address, osc_own_address) != 0)
        return;
    if (strcmp(command, "osc_seq_start") == 0) {
        osc_sequence_time = engine_time_ms;
        return;
    }
    if (strcmp(command, "osc_seq_end") == 0) {
        osc_sequence_time = -1;
        return;
    }
    std::string line(command);
    if (osc_sequence_time != -1) {
        // The parser gets the sequence time itself, so a change it makes lasts to the next
        // message; outside a sequence it gets a throwaway copy.
        script_line_parse(&osc_sequence_time, line, 0);
    } else {
        int32_t now = engine_time_ms;
        script_line_parse(&now, line, 0);
    }
}
