// FFmpeg's log, one rule for every reader of ours that uses the library (the
// clip reader, the music reader): errors only, each a line of the show's
// log; a clip's message once a clip. FFmpeg has one log callback for the
// whole process, so both readers set up this same one.
#pragma once

// Where the lines go: one line a call, without its newline. The show hands
// its log's writer over before its readers open files (the platform layer
// knows nothing of the show); until then a line goes to stderr.
typedef void (*plat_av_log_writer)(const char* line);
void plat_av_log_set_writer(plat_av_log_writer write);

// Once, before a reader opens its first file (any thread): FFmpeg's level
// turned down to errors and its messages sent to the writer.
void plat_av_log_init();

// The clip reader's part of the rule (platform/clip/clip_open.cpp): a
// message of a clip's decoder at `level`, of format `fmt`, heard, whatever
// the log prints (its errors tell of damage); whether the message comes
// from a clip that has written it before (a clip's first time marks it
// said).
void clip_heard(void* avcl, int level, const char* fmt);
bool clip_said_before(void* avcl, const char* fmt);
