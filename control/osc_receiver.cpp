// The OSC receiver's socket and thread: one UDP socket bound at engine
// start, a thread that waits in poll() for a datagram or the stop signal,
// checks the sender and the datagram and queues it for the engine thread.
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/log.h"
#include "app/parse.h"
#include "config/confman.h"
#include "control/osc.h"
#include "platform/plat_thread.h"

// Receives datagrams on one thread and hands them to another through a fixed array. osc_open fills
// the single static record and starts receive_loop, which passes datagrams to take_datagram; that
// appends to the queue under the lock, and osc_drain empties it in arrival order. The lock covers
// only the queue and the counts: the socket, the pipe and the sender list are set before the
// thread starts and stay unchanged until osc_stop has joined it.
struct osc_message {
    char address[OSC_TEXT];
    char command[OSC_TEXT];
};

struct osc_receiver_rec {
    int socket;
    int wake[2];                      // a byte on wake[1] ends the thread's wait
    plat_thread thread;
    uint8_t open;
    int32_t port;
    uint32_t allow[OSC_ALLOW_MAX];    // network byte order
    int32_t allow_count;
    std::mutex lock;                  // the queue and the counts
    osc_message queue[OSC_QUEUE];
    int32_t queue_count;
    osc_counts counts;
};

// -1 marks a descriptor as not open; with 0 here, close_fds would close descriptor 0.
static osc_receiver_rec osc_receiver = {-1, {-1, -1}, {}, 0, 0, {}, 0, {}, {}, 0, {}};

static bool allowed(uint32_t sender)
{
    for (int32_t i = 0; i < osc_receiver.allow_count; i++)
        if (osc_receiver.allow[i] == sender)
            return true;
    return false;
}

// One datagram: the sender and the texts checked, then queued.
static void take_datagram(const uint8_t* data, ssize_t got, const sockaddr_in* from, socklen_t from_len)
{
    osc_receiver_rec* r = &osc_receiver;
    osc_message m;
    std::lock_guard<std::mutex> hold(r->lock);
    // The sender is tested before the texts, so a malformed datagram from an unlisted sender
    // counts as refused, not dropped.
    if (from_len < (socklen_t)sizeof *from || from->sin_family != AF_INET || !allowed(from->sin_addr.s_addr)) {
        r->counts.refused++;
        return;
    }
    if (got <= 0)
        return;   // an empty datagram is nothing
    // When 64 messages wait, the newcomer is dropped and the waiting ones stay.
    if (!osc_parse(data, (size_t)got, m.address, m.command) || r->queue_count >= OSC_QUEUE) {
        r->counts.dropped++;
        return;
    }
    r->queue[r->queue_count++] = m;
    r->counts.queued++;
}

static int receive_loop(void*)
{
    osc_receiver_rec* r = &osc_receiver;
    // One byte more than the largest datagram taken, so a longer one shows.
    static uint8_t buffer[OSC_DATAGRAM_MAX + 1];
    for (;;) {
        pollfd fds[2] = {{r->socket, POLLIN, 0}, {r->wake[0], POLLIN, 0}};
        int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        // The pipe is looked at before the socket, so a stop wins over datagrams still waiting.
        if (n < 0 || fds[1].revents)
            return 0;
        if (!(fds[0].revents & POLLIN)) {
            if (fds[0].revents & (POLLERR | POLLNVAL))
                return 0;
            continue;
        }
        sockaddr_in from{};
        socklen_t from_len = sizeof from;
        // MSG_TRUNC returns the datagram's real length even when the buffer cut it, so 3000 bytes
        // give got = 3000 and fail the size test below. MSG_DONTWAIT keeps the thread from
        // blocking here, where the wake pipe could not reach it.
        ssize_t got = recvfrom(r->socket, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC, (sockaddr*)&from, &from_len);
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return 0;
        }
        if ((size_t)got > OSC_DATAGRAM_MAX) {
            std::lock_guard<std::mutex> hold(r->lock);
            r->counts.dropped++;
            continue;
        }
        take_datagram(buffer, got, &from, from_len);
    }
}

static void close_fds()
{
    osc_receiver_rec* r = &osc_receiver;
    for (int* fd : {&r->socket, &r->wake[0], &r->wake[1]})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
}

static void read_allow(const char* allow)
{
    osc_receiver_rec* r = &osc_receiver;
    r->allow_count = 0;
    if (!allow || !allow[0])
        allow = "127.0.0.1";
    // i counts listed entries and allow_count the valid ones, so a bad entry takes no slot; the
    // first empty field ends the list.
    for (int32_t i = 0; i < 64 && r->allow_count < OSC_ALLOW_MAX; i++) {
        char field[32];
        parse_field(allow, field, sizeof field, i, ',', 1);
        if (!field[0])
            break;
        in_addr a{};
        if (inet_pton(AF_INET, field, &a) == 1)
            r->allow[r->allow_count++] = a.s_addr;
        else
            log_msg("osc: sender %s is no IPv4 address, not allowed", field);
    }
}

int32_t osc_open(const char* ip, int32_t port, const char* address, const char* allow)
{
    osc_stop();
    osc_receiver_rec* r = &osc_receiver;
    if (!ip || !ip[0])
        ip = "127.0.0.1";
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons((uint16_t)port);
    // The range is tested on the int, because the cast above turns 70000 into 4464. inet_pton also
    // fills in the address to bind.
    if (port < 0 || port > 65535 || inet_pton(AF_INET, ip, &at.sin_addr) != 1) {
        log_msg("osc: cannot listen on %.40s:%d", ip, port);
        return -1;
    }
    r->socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The steps stop at the first failure, and close_fds then closes just what was opened, since
    // the rest still holds -1.
    if (r->socket < 0 || pipe2(r->wake, O_CLOEXEC) != 0 || bind(r->socket, (sockaddr*)&at, sizeof at) != 0) {
        log_msg("osc: cannot listen on %.40s:%d (%s)", ip, port, strerror(errno));
        close_fds();
        return -1;
    }
    socklen_t len = sizeof at;
    // For port 0 this reads back the number the kernel chose.
    getsockname(r->socket, (sockaddr*)&at, &len);
    snprintf(osc_own_address, sizeof osc_own_address, "%s", address && address[0] ? address : "/zelvane");
    // The handler lower-cases incoming addresses before comparing, so a capital left here would
    // match nothing.
    for (char* c = osc_own_address; *c; c++)
        if (*c >= 'A' && *c <= 'Z')
            *c = (char)(*c - 'A' + 'a');
    read_allow(allow);
    {
        std::lock_guard<std::mutex> hold(r->lock);
        r->queue_count = 0;
        r->counts = {};
    }
    if (plat_thread_start(&r->thread, receive_loop, nullptr) != 0) {
        log_msg("osc: cannot start the receiver");
        close_fds();
        return -1;
    }
    r->port = ntohs(at.sin_port);
    // Set only once the thread runs, so that osc_stop joins no thread that failed to start.
    r->open = 1;
    log_msg("> osc < listening on %s:%d for %s", ip, r->port, osc_own_address);
    return 0;
}

void osc_start()
{
    if (!confman_has("osc_port"))
        return;
    int32_t port = confman_get_int("osc_port");
    if (port < 1 || port > 9999) {
        log_msg("osc: port %d outside 1..9999, no receiver", port);
        return;
    }
    osc_open(confman_has_value("osc_ip") ? confman_get("osc_ip") : nullptr, port,
             confman_has_value("osc_address") ? confman_get("osc_address") : nullptr,
             confman_has_value("osc_allow") ? confman_get("osc_allow") : nullptr);
}

int32_t osc_port()
{
    return osc_receiver.open ? osc_receiver.port : 0;
}

osc_counts osc_counts_now()
{
    std::lock_guard<std::mutex> hold(osc_receiver.lock);
    return osc_receiver.counts;
}

void osc_drain()
{
    osc_receiver_rec* r = &osc_receiver;
    osc_message taken[OSC_QUEUE];
    int32_t n;
    {
        // Copying the queue out lets the handler run without the lock, so slow script lines do not
        // hold up the receiver.
        std::lock_guard<std::mutex> hold(r->lock);
        n = r->queue_count;
        memcpy(taken, r->queue, sizeof(osc_message) * (size_t)n);
        r->queue_count = 0;
    }
    for (int32_t i = 0; i < n; i++)
        osc_handle_message(taken[i].address, taken[i].command);
}

void osc_stop()
{
    osc_receiver_rec* r = &osc_receiver;
    if (r->open) {
        uint8_t b = 1;
        while (write(r->wake[1], &b, 1) < 0 && errno == EINTR) {
        }
        plat_thread_join(&r->thread);
    }
    // Closing waits for the join, because until then the thread may still use these descriptors.
    close_fds();
    r->open = 0;
    r->port = 0;
}
