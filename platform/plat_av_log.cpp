// FFmpeg's log callback: the library's messages at its level (errors, once
// set up) as lines handed to the writer. FFmpeg calls it from any thread
// that decodes (the clips' workers and their codecs' threads, the music's
// decoder threads): it formats into its own stack buffer and keeps no state
// but the writer, which is read atomically; the show's writer takes its
// log's lock.
#include "platform/plat_av_log.h"

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

// The longest line handed on; the show's log cuts its lines there too.
#define AV_LOG_LINE_MAX 255

// Without the show's writer: the line on stderr, in one write so that lines
// of several threads never mix.
static void av_log_to_stderr(const char* line)
{
    char out[AV_LOG_LINE_MAX + 2];
    const size_t n = strnlen(line, AV_LOG_LINE_MAX);
    memcpy(out, line, n);
    out[n] = '\n';
    ssize_t w = write(STDERR_FILENO, out, n + 1);
    (void)w;
}

static std::atomic<plat_av_log_writer> av_log_writer{av_log_to_stderr};

void plat_av_log_set_writer(plat_av_log_writer write)
{
    av_log_writer.store(write ? write : av_log_to_stderr);
}

static void plat_av_log(void* avcl, int level, const char* fmt, va_list vl)
{
    clip_heard(avcl, level, fmt);
    if (level > av_log_get_level() || clip_said_before(avcl, fmt))
        return;
    char line[AV_LOG_LINE_MAX + 1];
    int prefix = 1;   // every message starts a line: "[codec @ 0x...] text"
    if (av_log_format_line2(avcl, level, fmt, vl, line, sizeof line, &prefix) < 0)
        return;
    size_t n = strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
        line[--n] = 0;
    if (n > 0)
        av_log_writer.load()(line);
}

void plat_av_log_init()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(plat_av_log);
    });
}
