#include "app/sound.h"

#include <cstring>

#include "platform/plat_path.h"

sound_slot sound_slots[SOUND_SLOTS];
int32_t sound_ready = 0;

void sound_init()
{
    if (sound_ready)
        return;
    memset(sound_slots, 0, sizeof sound_slots);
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
