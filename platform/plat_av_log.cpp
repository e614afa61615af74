// FFmpeg's log callback: the library's messages at its level (errors, once
// set up) as lines of the show's log. FFmpeg calls it from any thread that
// decodes (the clips' workers and their codecs' threads, the music's
// decoder threads): it keeps no state of its own, formats into its own
// stack buffer and writes through the log, which takes its lock.
#include "platform/plat_av_log.h"

#include <cstdarg>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

#include "app/log.h"

static void plat_av_log(void* avcl, int level, const char* fmt, va_list vl)
{
    if (level > av_log_get_level() || clip_said_before(avcl, fmt))
        return;
    char line[LOG_LINE_MAX + 1];
    int prefix = 1;   // every message starts a line: "[codec @ 0x...] text"
    if (av_log_format_line2(avcl, level, fmt, vl, line, sizeof line, &prefix) < 0)
        return;
    size_t n = strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
        line[--n] = 0;
    if (n > 0)
        log_msg("%s", line);
}

void plat_av_log_init()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(plat_av_log);
    });
}
