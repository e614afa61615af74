// Test helpers for the music players: a working folder per test and
// generated clips pulled through the mix.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/sound.h"
#include "platform/plat_audio.h"
#include "platform/plat_clock.h"


// Every test works in a folder of its own, since file names from data are
// relative to the working folder.
class SoundThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
        strcpy(dir, "/tmp/zelvane-sound-XXXXXX");
        ASSERT_NE(mkdtemp(dir), nullptr);
        ASSERT_EQ(chdir(dir), 0);
        plat_audio_use_device(0);
        sound_init();
    }
    void TearDown() override
    {
        sound_release_all();
        plat_audio_use_device(1);
        ASSERT_EQ(chdir(old_dir), 0);
        std::string rm = std::string("rm -rf ") + dir;
        ASSERT_EQ(system(rm.c_str()), 0);
    }
    char old_dir[1024];
    char dir[64];
};

// A stereo clip whose every sample is different, so a frame out of place shows.
inline std::vector<int16_t> pattern(uint32_t frames, int seed)
{
    std::vector<int16_t> s((size_t)frames * 2);
    for (uint32_t i = 0; i < frames; i++) {
        s[i * 2] = (int16_t)((int)((i * 37u + (unsigned)seed * 1000u) % 60000u) - 30000);
        s[i * 2 + 1] = (int16_t)(((int)((i * 11u + (unsigned)seed) % 9000u)) * (seed % 2 ? 2 : -2));
    }
    return s;
}

inline std::vector<int16_t> write_clip(const char* name, uint32_t frames, int seed)
{
    std::vector<int16_t> s = pattern(frames, seed);
    EXPECT_EQ(plat_audio_write_file(name, s.data(), frames, PLAT_AUDIO_RATE, 2), 0);
    return s;
}

// Waits (without a time limit that matters) until the slot's decoder has
// frames ready or has reached the end of the file.
inline void wait_decoded(int slot, uint32_t frames)
{
    plat_audio_stream* st = sound_slots[slot].stream;
    ASSERT_NE(st, nullptr);
    for (int i = 0; i < 60000; i++) {
        if (!plat_audio_seek_pending(st) &&
            (plat_audio_frames_buffered(st) >= frames || plat_audio_at_end(st)))
            return;
        plat_sleep_ms(1);
    }
    FAIL() << "the decoder did not deliver";
}

// Pulls frames from the mix, letting every listed slot decode ahead first.
inline std::vector<int16_t> pull(uint32_t frames, std::initializer_list<int> slots)
{
    std::vector<int16_t> out((size_t)frames * 2);
    for (uint32_t at = 0; at < frames;) {
        uint32_t n = frames - at < 4096 ? frames - at : 4096;
        for (int slot : slots)
            wait_decoded(slot, n);
        plat_audio_mix(out.data() + (size_t)at * 2, n);
        at += n;
    }
    return out;
}

inline std::vector<int16_t> slice(const std::vector<int16_t>& s, uint32_t from, uint32_t frames)
{
    return std::vector<int16_t>(s.begin() + from * 2, s.begin() + (from + frames) * 2);
}

inline bool silent(const std::vector<int16_t>& s)
{
    for (int16_t v : s)
        if (v)
            return false;
    return true;
}
