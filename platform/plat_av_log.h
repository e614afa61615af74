// FFmpeg's log, one rule for every reader of ours that uses the library (the
// clip reader, the music reader): errors only, each a line of the show's
// log; a clip's message once a clip. FFmpeg has one log callback for the
// whole process, so both readers set up this same one.
#pragma once

// Once, before a reader opens its first file (any thread): FFmpeg's level
// turned down to errors and its messages sent to the show's log.
void plat_av_log_init();

// The clip reader's part of the rule (platform/clip/clip_open.cpp): whether
// the message comes from a clip that has written it before; a clip's first
// time marks it said.
bool clip_said_before(void* avcl, const char* fmt);
