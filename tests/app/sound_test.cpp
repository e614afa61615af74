/*
 * Plays clips through the sound slots and compares what the mix gives out with what was written to
 * the file. The usual path is to write a clip into the test's own folder, open it in a slot, play
 * it and pull frames. Before each block, pull waits until the listed slots have enough decoded
 * frames or are at their end, so results don't hang on the decoder's speed. Stereo wav clips at
 * the mix's rate must match sample for sample; resampled and mp3 sound is judged by length, level
 * or zero crossings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

#include "app/log.h"
#include "config/dpack.h"
#include "tests/app/sound_fixture.h"
#include "tests/config/pack_test_util.h"
#include "tests/log_capture.h"
#include "tests/test_paths.h"

namespace {

// A name that is no file in the working folder plays from the data pack, or
// from the loose file under "dat/".
TEST_F(SoundThread, MusicFromThePackOrFromDat)
{
    // The pack directory is a global that outlives the test, so it is emptied here and again at
    // the end. With no entries in it, loose.wav has to come from dat/.
    memset(&dpack_directory, 0, sizeof dpack_directory);
    mkdir("dat", 0700);
    std::vector<int16_t> loose = write_clip("dat/loose.wav", 5000, 5);
    ASSERT_EQ(sound_open(SOUND_SLOT_MUSIC, "loose.wav"), 0);
    sound_play(SOUND_SLOT_MUSIC);
    EXPECT_EQ(pull(5000, {SOUND_SLOT_MUSIC}), loose);

    mkdir("pk", 0700);
    std::vector<int16_t> packed = write_clip("pk/packed.wav", 8000, 6);
    load_test_pack(dir, "pk");
    // With the source file gone, a successful open shows that the sound came from the pack. The
    // upper-case name shows that the lookup there ignores case.
    unlink("pk/packed.wav");
    ASSERT_EQ(sound_open(SOUND_SLOT_TIMELINE, "PACKED.WAV"), 0);
    // 0.1 s at 44100 frames a second is frame 4410, where the expected slice starts.
    sound_seek(SOUND_SLOT_TIMELINE, 0.1);
    sound_play(SOUND_SLOT_TIMELINE);
    EXPECT_EQ(pull(3000, {SOUND_SLOT_TIMELINE}), slice(packed, 4410, 3000)) << "seeks work on the entry";
    EXPECT_EQ(sound_open(SOUND_SLOT_TIMELINE, "missing.wav"), 1);
    EXPECT_EQ(sound_open(SOUND_SLOT_TIMELINE, "../packed.wav"), 1);
    memset(&dpack_directory, 0, sizeof dpack_directory);
}

TEST_F(SoundThread, MusicSlotPlaysTheFileSampleForSample)
{
    std::vector<int16_t> clip = write_clip("clip.wav", 44100, 1);
    ASSERT_EQ(sound_open(SOUND_SLOT_MUSIC, "clip.wav"), 0);
    EXPECT_EQ(sound_slots[SOUND_SLOT_MUSIC].open, 1);

    EXPECT_TRUE(silent(pull(2000, {SOUND_SLOT_MUSIC}))) << "an opened slot waits for play";
    sound_play(SOUND_SLOT_MUSIC);
    // Full equality also shows that the silent pull before play used up none of the clip.
    EXPECT_EQ(pull(44100, {SOUND_SLOT_MUSIC}), clip);
    EXPECT_TRUE(silent(pull(1000, {SOUND_SLOT_MUSIC}))) << "after the end only silence";
}

TEST_F(SoundThread, StopPausesAndPlayResumes)
{
    std::vector<int16_t> clip = write_clip("clip.wav", 20000, 2);
    ASSERT_EQ(sound_open(SOUND_SLOT_TIMELINE, "clip.wav"), 0);
    sound_play(SOUND_SLOT_TIMELINE);
    EXPECT_EQ(pull(3000, {SOUND_SLOT_TIMELINE}), slice(clip, 0, 3000));
    sound_stop(SOUND_SLOT_TIMELINE);
    // These 500 silent frames must not move the position: play resumes at frame 3000, not 3500.
    EXPECT_TRUE(silent(pull(500, {SOUND_SLOT_TIMELINE})));
    sound_play(SOUND_SLOT_TIMELINE);
    EXPECT_EQ(pull(3000, {SOUND_SLOT_TIMELINE}), slice(clip, 3000, 3000));
}

TEST_F(SoundThread, SeekContinuesFromThePosition)
{
    std::vector<int16_t> clip = write_clip("clip.wav", 44100, 3);
    ASSERT_EQ(sound_open(SOUND_SLOT_TIMELINE, "clip.wav"), 0);
    sound_play(SOUND_SLOT_TIMELINE);
    EXPECT_EQ(pull(1000, {SOUND_SLOT_TIMELINE}), slice(clip, 0, 1000));

    // The pull that follows waits while the seek is pending, so it can't pick up frames buffered
    // from the old position. 0.5 s is frame 22050.
    sound_seek(SOUND_SLOT_TIMELINE, 0.5);   // forwards while playing
    EXPECT_EQ(pull(2000, {SOUND_SLOT_TIMELINE}), slice(clip, 22050, 2000));
    sound_seek(SOUND_SLOT_TIMELINE, 0.1);   // backwards
    EXPECT_EQ(pull(2000, {SOUND_SLOT_TIMELINE}), slice(clip, 4410, 2000));

    sound_stop(SOUND_SLOT_TIMELINE);   // a seek while stopped waits for play
    sound_seek(SOUND_SLOT_TIMELINE, 0.0);
    EXPECT_TRUE(silent(pull(100, {SOUND_SLOT_TIMELINE})));
    sound_play(SOUND_SLOT_TIMELINE);
    EXPECT_EQ(pull(1000, {SOUND_SLOT_TIMELINE}), slice(clip, 0, 1000));

    sound_seek(SOUND_SLOT_TIMELINE, 5.0);   // beyond the end: silence
    EXPECT_TRUE(silent(pull(1000, {SOUND_SLOT_TIMELINE})));
    // The slot is still playing after it ran past the end, so this seek is heard without another
    // sound_play.
    sound_seek(SOUND_SLOT_TIMELINE, -3.0);   // before the start: the start
    EXPECT_EQ(pull(500, {SOUND_SLOT_TIMELINE}), slice(clip, 0, 500));
}

TEST_F(SoundThread, TwoSlotsPlayAtOnce)
{
    std::vector<int16_t> a = write_clip("a.wav", 10000, 4);
    std::vector<int16_t> b = write_clip("b.wav", 6000, 5);
    ASSERT_EQ(sound_open(SOUND_SLOT_MUSIC, "a.wav"), 0);
    ASSERT_EQ(sound_open(SOUND_SLOT_TIMELINE, "b.wav"), 0);
    sound_play(SOUND_SLOT_MUSIC);
    sound_play(SOUND_SLOT_TIMELINE);
    std::vector<int16_t> mix = pull(10000, {SOUND_SLOT_MUSIC, SOUND_SLOT_TIMELINE});
    int clipped = 0;
    for (size_t i = 0; i < mix.size(); i++) {
        // The second clip ends after 6000 frames; from there on the first plays alone and the sum
        // is its own sample.
        int sum = a[i] + (i < b.size() ? b[i] : 0);
        if (sum > 32767 || sum < -32768)
            clipped++;
        // Sums are held at the 16-bit limits instead of wrapping round. The first left samples are
        // -26000 and -25000: their sum, -51000, must come out as -32768, where wrapping would give
        // 14536.
        ASSERT_EQ(mix[i], sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum) << "sample " << i;
    }
    EXPECT_GT(clipped, 0) << "the clips should drive the sum past 16 bits somewhere";
}

TEST_F(SoundThread, MissingOrRefusedFilesReturnOne)
{
    write_clip("clip.wav", 1000, 6);
    EXPECT_EQ(sound_open(SOUND_SLOT_MUSIC, "missing.mp3"), 1);
    EXPECT_EQ(sound_slots[SOUND_SLOT_MUSIC].open, 0);
    sound_play(SOUND_SLOT_MUSIC);   // nothing happens, nothing reported
    sound_seek(SOUND_SLOT_MUSIC, 1.0);
    sound_stop(SOUND_SLOT_MUSIC);
    // No slot is listed because wait_decoded asserts a stream, and a closed slot has none.
    EXPECT_TRUE(silent(pull(100, {})));

    // This path leads to a file that exists, so the refusal is due to the form of the name and not
    // to a missing file.
    std::string absolute = std::string(dir) + "/clip.wav";
    EXPECT_EQ(sound_open(SOUND_SLOT_MUSIC, absolute.c_str()), 1) << "names from data stay below the folder";
    EXPECT_EQ(sound_open(SOUND_SLOT_MUSIC, "../clip.wav"), 1);
    EXPECT_EQ(sound_open(SOUND_SLOT_MUSIC, nullptr), 1);
    // Slots run from 0 to SOUND_SLOTS - 1; the numbers just outside both ends must be refused by
    // open and ignored by play.
    EXPECT_EQ(sound_open(-1, "clip.wav"), 1);
    EXPECT_EQ(sound_open(SOUND_SLOTS, "clip.wav"), 1);
    sound_play(-1);
    sound_play(SOUND_SLOTS);
    EXPECT_EQ(sound_open(SOUND_SLOT_MUSIC, "CLIP.WAV"), 1) << "names outside dat/ keep their case";
    mkdir("dat", 0777);
    write_clip("dat/clip.wav", 1000, 6);
    // The backslash counts as a folder separator here, and CLIP.WAV finds clip.wav.
    EXPECT_EQ(sound_open(SOUND_SLOT_MUSIC, "dat\\CLIP.WAV"), 0) << "names under dat/ match whatever their case";
}

TEST_F(SoundThread, ReopeningASlotReleasesWhatItHeld)
{
    write_clip("a.wav", 8000, 7);
    std::vector<int16_t> b = write_clip("b.wav", 8000, 8);
    ASSERT_EQ(sound_open(SOUND_SLOT_TIMELINE, "a.wav"), 0);
    sound_play(SOUND_SLOT_TIMELINE);
    // Makes sure that the old clip has decoded frames waiting, so the silence after the reopen
    // shows that they were dropped.
    wait_decoded(SOUND_SLOT_TIMELINE, 100);
    ASSERT_EQ(sound_open(SOUND_SLOT_TIMELINE, "b.wav"), 0);
    EXPECT_TRUE(silent(pull(100, {SOUND_SLOT_TIMELINE}))) << "the new file waits for play; the old one is gone";
    sound_play(SOUND_SLOT_TIMELINE);
    EXPECT_EQ(pull(8000, {SOUND_SLOT_TIMELINE}), b);

    // A failed reopen leaves the slot closed, not playing the old file.
    ASSERT_EQ(sound_open(SOUND_SLOT_TIMELINE, "missing.wav"), 1);
    EXPECT_EQ(sound_slots[SOUND_SLOT_TIMELINE].open, 0);
    EXPECT_EQ(sound_slots[SOUND_SLOT_TIMELINE].stream, nullptr);
}

TEST_F(SoundThread, ReleaseAllReleasesOnlyOpenSlots)
{
    write_clip("clip.wav", 5000, 9);
    ASSERT_EQ(sound_open(SOUND_SLOT_TIMELINE, "clip.wav"), 0);
    sound_play(SOUND_SLOT_TIMELINE);
    // TearDown calls this again, so it must also cope with slots that are already closed.
    sound_release_all();
    for (int i = 0; i < SOUND_SLOTS; i++) {
        EXPECT_EQ(sound_slots[i].open, 0) << i;
        EXPECT_EQ(sound_slots[i].stream, nullptr) << i;
    }
    EXPECT_TRUE(silent(pull(100, {})));
    sound_play(SOUND_SLOT_TIMELINE);   // released: nothing happens
    EXPECT_TRUE(silent(pull(100, {})));
    EXPECT_EQ(sound_open(SOUND_SLOT_TIMELINE, "clip.wav"), 0) << "a released slot opens again";
}

TEST_F(SoundThread, ResamplesOtherRatesAndMonoToTheMix)
{
    std::vector<int16_t> mono(11025);
    // A ramp from 0 to 15992 in steps of 8 that starts over every 2000 samples. Sample 10500,
    // checked at the end, is 500 * 8 = 4000 and should come out near 2828. The last sample is 1024
    // * 8 = 8192, so the end of the clip stands out from the silence after it.
    for (size_t i = 0; i < mono.size(); i++)
        mono[i] = (int16_t)(i % 2000 * 8);
    ASSERT_EQ(plat_audio_write_file("mono.wav", mono.data(), (uint32_t)mono.size(), 22050, 1), 0);
    ASSERT_EQ(sound_open(SOUND_SLOT_MUSIC, "mono.wav"), 0);
    sound_play(SOUND_SLOT_MUSIC);
    // Goes past the expected 22050 frames, so that the end of the clip lies inside the output.
    std::vector<int16_t> out = pull(24000, {SOUND_SLOT_MUSIC});
    uint32_t last = 0;
    for (uint32_t i = 0; i < 24000; i++) {
        ASSERT_EQ(out[i * 2], out[i * 2 + 1]) << "mono goes to both sides alike, frame " << i;
        if (out[i * 2])
            last = i;
    }
    EXPECT_NEAR((double)last, 22050.0, 64.0) << "half a second at 22050 Hz is 22050 frames at 44100 Hz";
    // One channel reaches both sides 3 dB down.
    EXPECT_NEAR(out[21000 * 2], mono[10500] * 0.7071, 60.0);
}

TEST_F(SoundThread, Mp3MusicDecodes)
{
    const uint32_t frames = 22050;
    std::vector<int16_t> tone((size_t)frames * 2);
    for (uint32_t i = 0; i < frames; i++)
        tone[i * 2] = tone[i * 2 + 1] = (int16_t)lround(8000.0 * sin(2.0 * M_PI * 441.0 * i / 44100.0));
    ASSERT_EQ(plat_audio_write_file("tone.mp3", tone.data(), frames, 44100, 2), 0);
    ASSERT_EQ(sound_open(SOUND_SLOT_TIMELINE, "tone.mp3"), 0);
    sound_play(SOUND_SLOT_TIMELINE);
    std::vector<int16_t> out = pull(30000, {SOUND_SLOT_TIMELINE});
    uint32_t last = 0;
    double energy = 0;
    int crossings = 0, side = 0;
    for (uint32_t i = 0; i < 30000; i++) {
        int v = out[i * 2];
        // Mp3 is lossy and may leave faint noise after the tone, so only values above 16 count as
        // sound when looking for the end.
        if (abs(v) > 16)
            last = i;
        energy += (double)v * v;
        // Values from -1000 to 1000 keep the previous side, so small ripples around zero aren't
        // counted as crossings. The side stays 0 until the first loud sample, which therefore
        // counts as none.
        int now = v > 1000 ? 1 : v < -1000 ? -1 : side;
        if (side && now != side)
            crossings++;
        side = now;
    }
    // The tolerance is a little over one mp3 frame of 1152 samples.
    EXPECT_NEAR((double)last, (double)frames, 1200.0);
    // The energy is divided by the tone's 22050 frames, not the 30000 pulled, since the rest is
    // near silence. A sine of amplitude 8000 has an RMS of about 5657; 400 either way is accepted.
    EXPECT_NEAR(sqrt(energy / frames), 8000.0 / sqrt(2.0), 8000.0 * 0.05);
    // The tone has 220.5 periods, or 441 half waves. The first only sets the side, which leaves
    // 440 changes to count.
    EXPECT_NEAR(crossings, 440, 4) << "half a second of 441 Hz crosses zero 441 times";
}

TEST_F(SoundThread, DamagedFilesNeitherCrashNorHang)
{
    std::vector<int16_t> clip = write_clip("clip.wav", 20000, 10);
    FILE* f = fopen("clip.wav", "rb");
    ASSERT_NE(f, nullptr);
    // Large enough for the whole file: 20000 frames of 4 bytes are 80000 bytes, plus the header.
    std::vector<uint8_t> bytes(100000);
    bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
    fclose(f);
    size_t data = 0;   // first sample byte, after the "data" chunk header
    // The search starts behind the 12 bytes of "RIFF", size and "WAVE", and finds the samples even
    // if other chunks come before them. The 8 added bytes are the chunk's name and its size.
    for (size_t i = 12; i + 8 <= bytes.size() && !data; i++)
        if (!memcmp(&bytes[i], "data", 4))
            data = i + 8;
    ASSERT_GT(data, 0u);

    // cut.wav keeps 4000 whole frames of 4 bytes and 2 bytes of the next, so it ends in the middle
    // of a frame. header.wav stops before any samples.
    struct {
        const char* name;
        size_t keep;          // bytes kept of the good file
        bool scramble;        // bytes after the header overwritten
    } cases[] = {
        {"cut.wav", data + 4000 * 4 + 2, false},
        {"header.wav", 30, false},
        {"noise.wav", bytes.size(), true},
        {"empty.mp3", 0, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> b(bytes.begin(), bytes.begin() + c.keep);
        // The first 12 bytes stay, so the file still looks like a wav and the damage is met
        // further in. The filler follows a fixed formula, which makes a failure repeatable.
        if (c.scramble)
            for (size_t i = 12; i < b.size(); i++)
                b[i] = (uint8_t)(i * 131 + (i >> 7));
        FILE* o = fopen(c.name, "wb");
        ASSERT_NE(o, nullptr);
        if (!b.empty())
            fwrite(b.data(), 1, b.size(), o);
        fclose(o);
        // A damaged file may be refused or played. One that opens has to reach its end within the
        // 30000 frames; a decoder that neither delivers nor ends fails in wait_decoded after its
        // bounded wait.
        if (sound_open(SOUND_SLOT_MUSIC, c.name) == 0) {
            sound_play(SOUND_SLOT_MUSIC);
            pull(30000, {SOUND_SLOT_MUSIC});
            EXPECT_TRUE(plat_audio_at_end(sound_slots[SOUND_SLOT_MUSIC].stream)) << c.name;
        }
    }
    // The whole frames of the cut file play as they were.
    ASSERT_EQ(sound_open(SOUND_SLOT_MUSIC, "cut.wav"), 0);
    sound_play(SOUND_SLOT_MUSIC);
    EXPECT_EQ(pull(4000, {SOUND_SLOT_MUSIC}), slice(clip, 0, 4000));
    EXPECT_EQ(sound_open(SOUND_SLOT_MUSIC, "empty.mp3"), 1);
}

TEST_F(SoundThread, PlaysThroughTheAudioDevice)
{
    // The last argument, 0, keeps an audio driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // SetUp turned the device off so that tests could pull the mix themselves. Here the device
    // takes the frames, so the test doesn't call pull and watches the count of played frames
    // instead.
    plat_audio_use_device(1);
    write_clip("clip.wav", 44100, 11);
    ASSERT_EQ(sound_open(SOUND_SLOT_MUSIC, "clip.wav"), 0);
    sound_play(SOUND_SLOT_MUSIC);
    plat_audio_stream* st = sound_slots[SOUND_SLOT_MUSIC].stream;
    for (int i = 0; i < 60000 && plat_audio_frames_played(st) < 4096; i++)
        plat_sleep_ms(1);
    EXPECT_GE(plat_audio_frames_played(st), 4096u) << "the device takes the mix";
    sound_stop(SOUND_SLOT_MUSIC);
    sound_release_all();
    EXPECT_EQ(sound_slots[SOUND_SLOT_MUSIC].open, 0);
}

TEST_F(SoundThread, TheShowsMusicPlays)
{
    // The file is opened by a relative name, since absolute ones are refused. TearDown returns to
    // the old folder and removes the temporary one by its full path.
    ASSERT_EQ(chdir((std::string(test_source_dir()) + "/assets").c_str()), 0);
    ASSERT_EQ(sound_open(SOUND_SLOT_TIMELINE, "morundavel.mp3"), 0);
    sound_seek(SOUND_SLOT_TIMELINE, 20.0);   // drums, bass and arpeggio
    sound_play(SOUND_SLOT_TIMELINE);
    std::vector<int16_t> out = pull(44100, {SOUND_SLOT_TIMELINE});
    double energy = 0;
    for (int16_t v : out)
        energy += (double)v * v;
    // Only asks that the passage is clearly audible; the RMS is taken over both channels together.
    EXPECT_GT(sqrt(energy / out.size()), 3000.0);
}

// The library's messages follow the clip reader's rule: errors only, each a
// line of the show's log. The show's music says nothing at its start, at a
// play from the start or at its end (where the mp3 decoder warns about the
// encoder's delay and padding it skips); a damaged mp3's errors are lines
// of the log, so with the log stopped it writes none.
TEST_F(SoundThread, TheLibraryWritesErrorsOnlyAndThroughTheLog)
{
    const std::string music = std::string(test_source_dir()) + "/assets/morundavel.mp3";
    // The link gives the music a name inside the working folder, as sound_open refuses an absolute
    // path.
    ASSERT_EQ(symlink(music.c_str(), "music.mp3"), 0);
    std::vector<int16_t> tone(22050 * 2);
    for (size_t i = 0; i < tone.size(); i++)
        tone[i] = (int16_t)lround(8000.0 * sin(2.0 * M_PI * 441.0 * (double)(i / 2) / 44100.0));
    ASSERT_EQ(plat_audio_write_file("tone.mp3", tone.data(), 22050, 44100, 2), 0);
    FILE* f = fopen("tone.mp3", "r+b");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(1 << 16);
    bytes.resize(fread(bytes.data(), 1, bytes.size(), f));
    ASSERT_GT(bytes.size(), 4000u);
    // Only the middle third is overwritten: the intact start lets the file open, as every row
    // below requires, and the decoder meets the damage while playing.
    for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; i++)
        bytes[i] = (uint8_t)(i * 131 + (i >> 7));
    fseek(f, 0, SEEK_SET);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);

    const struct {
        const char* name;
        double seek;        // where play starts
        bool to_end;        // two seconds from there reach the end
        bool log_stopped;   // the log writes nothing
        bool lines;         // lines are written
    } cases[] = {
        {"music.mp3", 0.0, false, false, false},
        {"music.mp3", 145.0, true, false, false},
        {"tone.mp3", 0.0, true, false, true},
        {"tone.mp3", 0.0, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " from " << c.seek << " s"
                                        << (c.log_stopped ? ", the log stopped" : ""));
        // Puts the log's state back even when an ASSERT leaves the test early. It is declared
        // before the capture and so destroyed after it, which means the old state returns only
        // once capturing is over.
        struct log_restart {
            int32_t was = log_stopped.load();
            ~log_restart() { log_stopped.store(was); }
        } restart;
        log_stopped.store(c.log_stopped);
        LogCapture capture;
        ASSERT_EQ(sound_open(SOUND_SLOT_TIMELINE, c.name), 0);
        sound_seek(SOUND_SLOT_TIMELINE, c.seek);
        sound_play(SOUND_SLOT_TIMELINE);
        // Two seconds: past the end of the tone and of the music (146.05 s),
        // so the pull waits for the decoder to reach the end, however slow.
        pull(2 * PLAT_AUDIO_RATE, {SOUND_SLOT_TIMELINE});
        // Has to be asked before the release, which sets the slot's stream to null.
        EXPECT_EQ(plat_audio_at_end(sound_slots[SOUND_SLOT_TIMELINE].stream), c.to_end);
        sound_release_all();   // the decoder thread is over: it says nothing more
        const std::vector<std::string> lines = capture.lines();
        // The text after << is evaluated only when the check fails, so lines.front() is reached
        // only with at least one line present.
        if (c.lines)
            EXPECT_GT(lines.size(), 0u) << "the decoder's errors are said";
        else
            EXPECT_EQ(lines.size(), 0u) << lines.front();
    }
}

}   // namespace
