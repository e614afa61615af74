// The OSC receiver: a UDP socket read on a thread of its own. A datagram is
// read as two texts at fixed places, the address at byte 0 and the command at
// byte 16; commands for our address open and close a timed sequence or
// schedule one script line on the event list.
//
// The receiver thread only checks and queues; the engine thread drains the
// queue at the start of its control-input tick and runs the handler there.
#pragma once
#include <cstddef>
#include <cstdint>

#define OSC_DATAGRAM_MAX 1024    // longer datagrams are dropped
#define OSC_COMMAND_AT 16        // where the command starts
#define OSC_TEXT 128             // an address or a command: 127 characters
#define OSC_QUEUE 64             // datagrams waiting for the engine thread
#define OSC_ALLOW_MAX 8          // senders that may be listed in "osc_allow"

// The address the handler accepts (lower case), "/zelvane" unless
// "osc_address" names another.
extern char osc_own_address[OSC_TEXT];
// Engine time at which the open sequence started, -1 when none is open.
extern int32_t osc_sequence_time;

// What the receiver has counted since it was opened.
struct osc_counts {
    uint32_t refused;   // from senders not allowed
    uint32_t dropped;   // too long, malformed, or the queue was full
    uint32_t queued;
};

// Splits one datagram into its address and command (both zero-terminated,
// at most 127 characters). 1 when it is one to hand over, 0 when it is to be
// dropped (empty, longer than OSC_DATAGRAM_MAX, no zero ending the address
// inside it, a text over 127 characters). Reads nothing past len.
int32_t osc_parse(const uint8_t* data, size_t len, char address[OSC_TEXT], char command[OSC_TEXT]);
// One message, on the engine thread. Both texts are lower-cased in place.
void osc_handle_message(char* address, char* command);

// Opens the receiver from the configuration at engine start: only when
// "osc_port" is 1..9999 ("osc_ip", "osc_address", "osc_allow" as read by
// osc_open). Nothing when it is absent.
void osc_start();
// Binds a UDP socket to ip:port (port 0: the kernel chooses), takes the
// address and the allowed senders (comma-separated IPv4 addresses; null or
// empty: 127.0.0.1) and starts the receiver thread. 0 on success, -1 (logged)
// on failure. A receiver already open is stopped first.
int32_t osc_open(const char* ip, int32_t port, const char* address, const char* allow);
// The port the socket is bound to, 0 when none is open.
int32_t osc_port();
osc_counts osc_counts_now();
// Runs every queued message through the handler (engine thread).
void osc_drain();
// Wakes the receiver thread, joins it and closes the socket. Safe when the
// receiver never started and when called twice.
void osc_stop();
