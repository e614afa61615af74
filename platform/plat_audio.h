// Music playback: each open stream decodes one media file with FFmpeg on its
// own thread into a ring buffer; one SDL audio device mixes the streams that
// are playing. Streams are driven from one thread (the engine thread); the
// decoder threads and the device's thread only meet through atomics and the
// mixer lock.
#pragma once
#include <cstdint>

// The mix format: interleaved signed 16-bit stereo at 44100 Hz.
#define PLAT_AUDIO_RATE 44100
#define PLAT_AUDIO_CHANNELS 2
// Streams mixed at once; opening more fails.
#define PLAT_AUDIO_MIX_MAX 68

struct plat_audio_stream;

// Opens a file (a path on disk) and starts its decoder, paused at the start.
// Null when the file is missing, has no audio or cannot be decoded.
plat_audio_stream* plat_audio_open(const char* path);
// Stops the decoder (cooperatively, joined), leaves the mix and frees all.
void plat_audio_close(plat_audio_stream* s);
// Starts or resumes playing from the current position.
void plat_audio_play(plat_audio_stream* s);
// Pauses; play continues from here.
void plat_audio_pause(plat_audio_stream* s);
// Moves to a position in seconds (negative or NaN means 0); playing goes on
// from there once the decoder has found it.
void plat_audio_seek(plat_audio_stream* s, double seconds);

int plat_audio_playing(const plat_audio_stream* s);
// Frames the mixer has taken from the stream since it was opened.
uint64_t plat_audio_frames_played(const plat_audio_stream* s);
// Frames decoded and waiting in the ring for the mixer.
uint32_t plat_audio_frames_buffered(const plat_audio_stream* s);
// 1 once the decoder has reached the end of the file (until the next seek).
int plat_audio_at_end(const plat_audio_stream* s);
// 1 while a seek has not yet been carried out by the decoder.
int plat_audio_seek_pending(const plat_audio_stream* s);

// Mixes frames of every playing stream into out (frames x 2 samples),
// summed and clipped to 16 bits; silence where nothing plays. The audio
// device's thread calls this; without the device the caller pulls the mix.
void plat_audio_mix(int16_t* out, uint32_t frames);

// Whether streams are sent to the SDL audio device (default 1). With 0 no
// device is opened and plat_audio_mix is the only consumer.
void plat_audio_use_device(int on);
// Closes the audio device once no stream is open (it opens again with the
// next stream).
void plat_audio_shutdown();

// Writes interleaved 16-bit samples to a media file whose kind follows the
// name's extension ("wav", "mp3", "ogg", "flac"). 0 on success, -1 on failure.
int plat_audio_write_file(const char* path, const int16_t* samples, uint32_t frames, int rate, int channels);
