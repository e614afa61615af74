// Music streams and their mix on the SDL audio device.
#include "platform/plat_audio.h"

#include <SDL.h>

#include <cmath>
#include <mutex>
#include <new>

#include "platform/plat_audio_stream.h"

// Frames mixed per pass through the 32-bit sum.
#define MIX_CHUNK 512

// Keeps a table of open streams and adds their decoded frames together into one 16-bit output.
// Opening a stream creates its decoder and ring, enters it in the table, starts the decoder thread
// and lastly tries to open the device; closing takes it out of the table before the ring is freed.
// The device callback and direct callers both go through plat_audio_mix, which holds mix_lock
// while it reads the rings. Play, pause and seek only set atomics, which the mixer and the decoder
// thread pick up on their next pass.
static std::mutex mix_lock;   // the channel table; held while mixing
static plat_audio_stream* mix_streams[PLAT_AUDIO_MIX_MAX];
static int mix_open_count;

// Device state: touched only by the thread that drives the streams.
static SDL_AudioDeviceID audio_device;
// Set only when the code below started SDL's audio subsystem, so that shutdown leaves one started
// elsewhere running.
static int audio_inited_sdl;
static int audio_device_wanted = 1;

static void audio_device_callback(void*, Uint8* out, int len)
{
    // len is in bytes and a frame takes 4 (two 16-bit samples), so a 4096-byte buffer asks for
    // 1024 frames.
    plat_audio_mix((int16_t*)out, (uint32_t)len / (PLAT_AUDIO_CHANNELS * sizeof(int16_t)));
}

static void audio_device_open()
{
    if (audio_device || !audio_device_wanted)
        return;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return;   // no sound output: the streams still run
        audio_inited_sdl = 1;
    }
    SDL_AudioSpec want{};
    want.freq = PLAT_AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = PLAT_AUDIO_CHANNELS;
    want.samples = 1024;
    want.callback = audio_device_callback;
    SDL_AudioSpec have{};
    // With 0 as the last argument SDL converts to the hardware's format itself, so the callback
    // can rely on the format in want.
    audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // SDL opens a device paused; the callback starts running here.
    if (audio_device)
        SDL_PauseAudioDevice(audio_device, 0);
}

void plat_audio_use_device(int on)
{
    // Read at the next stream open; a device that is already open stays open.
    audio_device_wanted = on ? 1 : 0;
}

void plat_audio_shutdown()
{
    {
        // The lock covers only the count. SDL_CloseAudioDevice waits for a running callback, and
        // that callback takes mix_lock, so closing with the lock held could deadlock.
        std::lock_guard<std::mutex> hold(mix_lock);
        if (mix_open_count)
            return;
    }
    if (audio_device) {
        SDL_CloseAudioDevice(audio_device);
        audio_device = 0;
    }
    if (audio_inited_sdl) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_inited_sdl = 0;
    }
}

int audio_mix_add(plat_audio_stream* s)
{
    std::lock_guard<std::mutex> hold(mix_lock);
    for (int i = 0; i < PLAT_AUDIO_MIX_MAX; i++) {
        if (!mix_streams[i]) {
            mix_streams[i] = s;
            mix_open_count++;
            return 0;
        }
    }
    return -1;
}

void audio_mix_remove(plat_audio_stream* s)
{
    // Waits for a mix pass in progress, so after the return no pass still uses s. A stream that
    // never got a channel matches nothing and leaves the count alone.
    std::lock_guard<std::mutex> hold(mix_lock);
    for (int i = 0; i < PLAT_AUDIO_MIX_MAX; i++) {
        if (mix_streams[i] == s) {
            mix_streams[i] = nullptr;
            mix_open_count--;
        }
    }
}

// Adds up to frames of the stream into sum; called under the mixer lock.
static void mix_stream(plat_audio_stream* s, int32_t* sum, uint32_t frames)
{
    if (!s->playing.load(std::memory_order_relaxed))
        return;
    // While a seek is on its way nothing old is played.
    if (s->seek_done.load(std::memory_order_acquire) != s->seek_gen.load(std::memory_order_relaxed))
        return;
    uint64_t r = s->read_pos.load(std::memory_order_relaxed);
    uint64_t disc = s->discard_pos.load(std::memory_order_acquire);
    if (r < disc)
        r = disc;
    // Loaded after discard_pos, which is only ever set to an earlier write_pos, so w - r cannot
    // wrap below zero. The acquire makes the samples up to w visible.
    uint64_t w = s->write_pos.load(std::memory_order_acquire);
    uint32_t n = (uint32_t)(w - r < frames ? w - r : frames);
    for (uint32_t i = 0; i < n; i++) {
        // The mask turns the growing counter into a ring slot: frame 32770 lies in slot 2.
        const int16_t* f = s->ring + (size_t)((r + i) & (PLAT_AUDIO_RING_FRAMES - 1)) * PLAT_AUDIO_CHANNELS;
        for (int c = 0; c < PLAT_AUDIO_CHANNELS; c++)
            sum[i * PLAT_AUDIO_CHANNELS + c] += f[c];
    }
    // Gives the slots back to the decoder, so it must come after the samples are read.
    s->read_pos.store(r + n, std::memory_order_release);
    s->played.fetch_add(n, std::memory_order_relaxed);
}

void plat_audio_mix(int16_t* out, uint32_t frames)
{
    // 32 bits hold the worst case: 68 streams at -32768 sum to -2228224.
    int32_t sum[MIX_CHUNK * PLAT_AUDIO_CHANNELS];
    while (frames) {
        // A request for 1200 frames runs as 512, 512 and 176, with the lock released between
        // passes.
        uint32_t n = frames < MIX_CHUNK ? frames : MIX_CHUNK;
        for (uint32_t i = 0; i < n * PLAT_AUDIO_CHANNELS; i++)
            sum[i] = 0;
        {
            std::lock_guard<std::mutex> hold(mix_lock);
            for (int i = 0; i < PLAT_AUDIO_MIX_MAX; i++)
                if (mix_streams[i])
                    mix_stream(mix_streams[i], sum, n);
        }
        for (uint32_t i = 0; i < n * PLAT_AUDIO_CHANNELS; i++) {
            int32_t v = sum[i];
            out[i] = (int16_t)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
        }
        out += n * PLAT_AUDIO_CHANNELS;
        frames -= n;
    }
}

plat_audio_stream* plat_audio_open(const char* path)
{
    audio_decoder* dec = audio_decoder_open(path);
    if (!dec)
        return nullptr;
    // The empty parentheses zero the counters and flags, so a stream starts paused, with an empty
    // ring and no seek pending.
    plat_audio_stream* s = new (std::nothrow) plat_audio_stream();
    int16_t* ring = new (std::nothrow) int16_t[(size_t)PLAT_AUDIO_RING_FRAMES * PLAT_AUDIO_CHANNELS];
    // Either allocation may have failed; deleting null does nothing, and the ring is not yet owned
    // by the stream.
    if (!s || !ring) {
        delete s;
        delete[] ring;
        audio_decoder_free(dec);
        return nullptr;
    }
    s->dec = dec;
    s->ring = ring;
    if (audio_mix_add(s) != 0) {
        plat_audio_close(s);
        return nullptr;
    }
    if (plat_thread_start(&s->thread, audio_decoder_run, s) != 0) {
        plat_audio_close(s);
        return nullptr;
    }
    // A device that fails to open does not fail the stream; the next open tries again.
    audio_device_open();
    return s;
}

void plat_audio_close(plat_audio_stream* s)
{
    if (!s)
        return;
    audio_mix_remove(s);   // the mixer no longer reads the ring
    plat_thread_request_stop(&s->thread);
    // The thread uses dec and the ring until it has ended, so both are freed only after the join.
    plat_thread_join(&s->thread);
    audio_decoder_free(s->dec);
    delete[] s->ring;
    delete s;
}

void plat_audio_play(plat_audio_stream* s)
{
    if (s)
        s->playing.store(1);
}

void plat_audio_pause(plat_audio_stream* s)
{
    if (s)
        s->playing.store(0);
}

void plat_audio_seek(plat_audio_stream* s, double seconds)
{
    if (!s)
        return;
    // Comparisons with NaN are false, so the negated test catches it too.
    if (!(seconds > 0.0))
        seconds = 0.0;
    // Keeps the frame number well inside 64 bits: 1e9 s is 4.41e13 frames.
    if (seconds > 1e9)
        seconds = 1e9;
    s->seek_frame.store((int64_t)llround(seconds * PLAT_AUDIO_RATE));
    // Raised after seek_frame is stored, so a decoder that sees the new number also sees the
    // position. Several seeks before it looks end up as one, to the last position.
    s->seek_gen.fetch_add(1, std::memory_order_release);
}

int plat_audio_playing(const plat_audio_stream* s)
{
    return s && s->playing.load();
}

uint64_t plat_audio_frames_played(const plat_audio_stream* s)
{
    return s ? s->played.load() : 0;
}

uint32_t plat_audio_frames_buffered(const plat_audio_stream* s)
{
    if (!s)
        return 0;
    // Separate loads, so the count is approximate while the threads run. With read 100, discard
    // 500 and write 900 it is 400.
    uint64_t r = s->read_pos.load();
    uint64_t disc = s->discard_pos.load();
    uint64_t w = s->write_pos.load();
    if (r < disc)
        r = disc;
    return w > r ? (uint32_t)(w - r) : 0;
}

int plat_audio_at_end(const plat_audio_stream* s)
{
    return s && s->at_end.load();
}

int plat_audio_seek_pending(const plat_audio_stream* s)
{
    return s && s->seek_done.load() != s->seek_gen.load();
}
