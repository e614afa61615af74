#include "app/sound.h"

#include <cstdio>
#include <cstring>

#include "app/log.h"
#include "config/dpack.h"
#include "platform/plat_av_log.h"
#include "platform/plat_file.h"
#include "platform/plat_path.h"

sound_slot sound_slots[SOUND_SLOTS];
int32_t sound_ready = 0;

void sound_init()
{
    if (sound_ready)
        return;
    memset(sound_slots, 0, sizeof sound_slots);
    // The decoder's errors are lines of the show's log.
    plat_av_log_set_writer(log_text);
    sound_ready = 1;
}

static void sound_release(sound_slot* s)
{
    plat_audio_close(s->stream);
    s->stream = nullptr;
    s->open = 0;
}

// The slot when it is ready for play, stop and seek; else null.
static sound_slot* sound_open_slot(int slot)
{
    if (!sound_ready || slot < 0 || slot >= SOUND_SLOTS || !sound_slots[slot].open)
        return nullptr;
    return &sound_slots[slot];
}

// The file as the data pack (or "dat/") holds it: the decoder reads the
// unpacked entry through the handle's name in /proc, the stream keeping the
// content alive after the handle is closed. Null when there is none.
static plat_audio_stream* sound_open_packed(const char* file)
{
    if (!plat_path_is_confined(file) || !dpack_file_exists(file))
        return nullptr;
    int fd = dpack_open_file(file);
    if (fd < 0)
        return nullptr;
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    plat_audio_stream* stream = plat_audio_open(path);
    plat_file_close(fd);
    return stream;
}

int sound_open(int slot, const char* file)
{
    sound_init();
    if (slot < 0 || slot >= SOUND_SLOTS)
        return 1;
    sound_slot* s = &sound_slots[slot];
    if (s->open || s->stream)
        sound_release(s);
    char path[PLAT_PATH_MAX];
    if (plat_path_resolve_data(file, path, sizeof path) != 0)
        return 1;
    s->stream = plat_audio_open(path);
    if (!s->stream)
        s->stream = sound_open_packed(file);
    if (!s->stream)
        return 1;
    s->open = 1;
    return 0;
}

void sound_play(int slot)
{
    if (sound_slot* s = sound_open_slot(slot))
        plat_audio_play(s->stream);
}

void sound_stop(int slot)
{
    if (sound_slot* s = sound_open_slot(slot))
        plat_audio_pause(s->stream);
}

void sound_seek(int slot, double seconds)
{
    if (sound_slot* s = sound_open_slot(slot))
        plat_audio_seek(s->stream, seconds);
}

void sound_release_all()
{
    if (!sound_ready)
        return;
    for (int i = 0; i < SOUND_SLOTS; i++)
        if (sound_slots[i].open)
            sound_release(&sound_slots[i]);
    plat_audio_shutdown();
}
