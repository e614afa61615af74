// Inside of a music stream, shared by the stream control, the decoder thread
// and the mixer (platform/plat_audio*.cpp only).
//
// The ring holds decoded frames in the mix format. Positions are frame
// counters that only grow: the decoder writes at write_pos, the mixer reads at
// read_pos, and everything below discard_pos was decoded before the last seek
// and is skipped by the mixer.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/plat_audio.h"
#include "platform/plat_thread.h"

// Ring size in frames (a power of two; about 0.74 s at 44100 Hz).
#define PLAT_AUDIO_RING_FRAMES 32768u

struct audio_decoder;

struct plat_audio_stream {
    audio_decoder* dec;   // FFmpeg state, touched only by the decoder thread
    plat_thread thread;

    int16_t* ring;        // PLAT_AUDIO_RING_FRAMES x 2 samples
    std::atomic<uint64_t> write_pos;
    std::atomic<uint64_t> read_pos;
    std::atomic<uint64_t> discard_pos;
    std::atomic<uint64_t> played;

    std::atomic<uint8_t> playing;
    std::atomic<uint8_t> at_end;
    // A seek is asked for by raising seek_gen (after storing seek_frame) and
    // is done when the decoder has copied it into seek_done.
    std::atomic<int64_t> seek_frame;
    std::atomic<uint32_t> seek_gen;
    std::atomic<uint32_t> seek_done;
};

// Opens the file's audio for decoding into the mix format; null on failure.
audio_decoder* audio_decoder_open(const char* path);
void audio_decoder_free(audio_decoder* d);
// The decoder thread's body (argument: the stream).
int audio_decoder_run(void* stream);

// Mixer channels: a stream takes one while it is open.
int audio_mix_add(plat_audio_stream* s);
void audio_mix_remove(plat_audio_stream* s);
