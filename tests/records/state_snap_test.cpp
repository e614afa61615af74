// State snapshots of a fixture show: fake modules and posteffects channels
// that write and take back lines, the mixer in a known state, a fixed name,
// files below "dat/" of a fresh working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_clock.h"
#include "app/mem.h"
#include "config/dpack.h"
#include "config/file_save.h"
#include "config/tga.h"
#include "control/lpad.h"
#include "gfx/scalers.h"
#include "mixer/preset.h"
#include "records/rec_settings.h"
#include "records/state_snap.h"
#include "tests/golden_tga.h"
#include "tests/log_capture.h"
#include "tests/records/input_fixture.h"
#include "tests/temp_dir.h"
#include "tests/test_paths.h"

namespace {

// What the fakes were handed back: "<who><slot>:<line>".
std::vector<std::string> lines_taken;
// Changed between two snapshots so that a test can tell from the text which of them wrote the
// file.
int32_t plasma_speed = 50;

// "plasma" writes two lines, "black" none; both note the lines they load.
template <char W>
void snap_fake_proc(uint8_t cmd, module_ctx* ctx)
{
    // The lines go out bare: "speed,50" reaches the file as "state,down,speed,50", with the prefix
    // added by the snapshot. The slot line tells the two plasma slots apart, 0 and 3.
    if (cmd == MOD_CMD_SAVE && W == 'p') {
        ctx->line_writer(("speed," + std::to_string(plasma_speed)).c_str());
        ctx->line_writer(("slot," + std::to_string(ctx->slot)).c_str());
    }
    // Slot and line are noted in call order, for example "p0:speed,50", so a restore can be
    // checked for the right slot and the right sequence.
    if (cmd == MOD_CMD_LOAD_LINE)
        lines_taken.push_back(std::string(1, W) + std::to_string(ctx->slot) + ":" + ctx->line);
}

// Each posteffects channel writes one line naming itself; channel 2 none.
void snap_pfx_proc(uint8_t cmd, module_ctx* ctx)
{
    // The silent channel proves that no empty line is written for it: the file goes from
    // "posteffect,up" straight to "posteffect,master".
    if (cmd == MOD_CMD_SAVE && ctx->slot != 2)
        ctx->line_writer(("pipeline,ch" + std::to_string(ctx->slot) + ",1,2").c_str());
    if (cmd == MOD_CMD_LOAD_LINE)
        lines_taken.push_back("P" + std::to_string(ctx->slot) + ":" + ctx->line);
}

// Stands in for the clock, so the file name is known beforehand and two snapshots in one test get
// the same name.
void fixed_stamp(char* dst, unsigned size)
{
    snprintf(dst, size, "%s", "010203-040506");
}

// The target must be an array of MIXER_NAME bytes. A longer text is cut and still terminated.
void name_set(char* dst, const char* text)
{
    snprintf(dst, MIXER_NAME, "%s", text);
}

// Built on InputFixture, so it makes its own temporary folder and borrows only the static file
// helpers of TempDirTest. Settings, timestamp function and working folder are globals of the
// process, hence the saved copies that TearDown puts back.
struct StateSnap : InputFixture {
    std::string dir, old_cwd;
    rec_saveavi_rec settings;
    void (*stamp)(char*, unsigned);

    void SetUp() override
    {
        InputFixture::SetUp();
        char tmpl[] = "/tmp/zelvane-test-XXXXXX";
        // mkdtemp writes the final name into the array, which is why it can't be a string literal.
        // A failure here ends SetUp before the working folder is touched.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // Read before the change of folder, since TearDown has to return to it. The paths in the
        // tests are relative, so "dat/" lands in the temporary folder.
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(dir);
        memset(&dpack_directory, 0, sizeof dpack_directory);
        settings = rec_saveavi;
        snprintf(rec_saveavi.state_dir, sizeof rec_saveavi.state_dir, "%s", "state");
        stamp = state_snap_timestamp;
        // Must follow the line that saves the old pointer, or TearDown would put the fixed stamp
        // back for later tests.
        state_snap_timestamp = fixed_stamp;
        state_snap_update_path.clear();
        // Each letter makes a separate function, because a module's proc is a plain function
        // pointer that can carry no data of its own.
        rows[FAKE_PLASMA].proc = snap_fake_proc<'p'>;
        rows[FAKE_BLACK].proc = snap_fake_proc<'b'>;
        mod_pfx_proc = snap_pfx_proc;
        lines_taken.clear();
        plasma_speed = 50;
        // With presets and pads emptied, the first state a test saves lands in bank 0, entry 0,
        // and in the first records pad. Several tests read those places directly.
        preset_clear_all();
        clear_pad();
        fixture_show();
    }
    // The launch pad's pads emptied (the snapshots put their states there).
    static void clear_pad()
    {
        // The lock covers both steps, so no other holder sees emptied pads with an old count. The
        // mutex isn't recursive: a caller must not hold it already.
        std::lock_guard<std::mutex> hold(lpad_lock);
        lpad_clear();
        lpad_records_count = 0;
    }
    void TearDown() override
    {
        state_snap_timestamp = stamp;
        state_snap_update_path.clear();
        clear_pad();
        rec_saveavi = settings;
        // One test arms this countdown. Left armed, it could make a save in a later test fail.
        file_save_fail_countdown = 0;
        memset(&dpack_directory, 0, sizeof dpack_directory);
        // The process leaves the folder before it is removed. The error code overload keeps a
        // failed removal from throwing out of TearDown.
        std::filesystem::current_path(old_cwd);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        InputFixture::TearDown();
    }

    // Slots: plasma, empty, black, plasma; faders, rings and blur named;
    // the mouse with the wheel button's byte at 2.
    static void fixture_show()
    {
        mod_slots[0].module = FAKE_PLASMA;
        mod_slots[1].module = MOD_NONE;
        mod_slots[2].module = FAKE_BLACK;
        mod_slots[3].module = FAKE_PLASMA;
        // Resets the whole mixer first, so fields not set below hold their defaults and the
        // written text doesn't depend on an earlier test.
        mixer_state = mixer_state_rec{};
        mixer_state_rec& m = mixer_state;
        name_set(m.fader_type_name, "lumakey");
        name_set(m.fader_param, "inv");
        name_set(m.fader2_type_name, "cross");
        name_set(m.fader2_param, "");
        name_set(m.fader3_type_name, "add");
        name_set(m.fader3_param, "7");
        // The names carry their index, so a swapped or shifted step shows up: step 3 gets "map"
        // with "p3" for fader 1 and "b3" for the blur.
        for (int i = 0; i < MIXER_SEQ; i++) {
            name_set(m.fader.seq_type[i], i % 2 ? "map" : "cross");
            snprintf(m.fader.seq_param[i], MIXER_NAME, "p%d", i);
            name_set(m.fader2.seq_type[i], "stripe");
            name_set(m.fader2.seq_param[i], "");
            snprintf(m.blur_seq[i], MIXER_NAME, "b%d", i);
        }
        name_set(m.blur_type, "gausian");
        m.cross_fade = 96;
        m.cross_fade2 = 200;
        m.contrast = 31;
        m.midi_note = 60;
        mod_input.x = 320;
        // The negative values of y and the wheel check that the sign survives into the file.
        mod_input.y = -4;
        mod_input.left = 1;
        mod_input.right = 0;
        mod_input.wheel = -3;
        mod_input.middle = 2;
        // The two master flags differ, so writing one in place of the other would be noticed.
        master_last_now = 1;
        master_with_fx_now = 0;
        state_shader_named = 0;
    }
    // Reads raw bytes, so the CR LF endings stay in the string for lines_of to check.
    static std::string text_of(const std::string& path)
    {
        std::vector<uint8_t> b = TempDirTest::get_file(path);
        return std::string(b.begin(), b.end());
    }
    // Splits at CR LF and drops the endings: "a\r\nb\r\n" gives "a" and "b". A last piece without
    // an ending fails the test and is left out.
    static std::vector<std::string> lines_of(const std::string& text)
    {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find("\r\n", at);
            EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
            // Without this break the position would wrap from npos + 2 to 1 and the loop would
            // never end.
            if (end == std::string::npos)
                break;
            out.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return out;
    }
    static int count_key(const std::vector<std::string>& lines, const std::string& key)
    {
        int n = 0;
        // The comma is part of the comparison, so "fader" counts "fader,lumakey" but neither
        // "fader2,cross" nor "fader_param,inv".
        for (const std::string& l : lines)
            n += l.compare(0, key.size() + 1, key + ",") == 0;
        return n;
    }
};

const char* const NEW_STATE = "dat/state/zelv-010203-040506.zrs";
const char* const NEW_THUMB = "dat/state/zelv-010203-040506.tga";

TEST_F(StateSnap, TheFixtureShowsStateFileIsItsGoldenText)
{
    LogCapture log;
    // A null frame means no thumbnail, and an empty name asks for a new file named from the
    // timestamp.
    state_snap(nullptr, "");
    std::string text = text_of(NEW_STATE);
    const std::string golden = std::string(test_data_dir()) + "/records/snapshot.zrs";
    // A rewriting run skips only the comparison with the golden text. The checks below still run
    // on the new text, so a badly formed file fails even then.
    if (golden_write_requested()) {
        TempDirTest::put_text(golden, text);
    } else {
        std::vector<uint8_t> want = test_read_file(golden);
        EXPECT_EQ(text, std::string(want.begin(), want.end())) << "ZELVANE_GOLDEN_WRITE=1 rewrites " << golden;
    }
    EXPECT_EQ(lines_with(log.lines(), "> STATE SAVE < state\\zelv-010203-040506.zrs"), 1);

    std::vector<std::string> lines = lines_of(text);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "source,down,plasma");
    EXPECT_EQ(lines[1], "state,down,speed,50");
    EXPECT_EQ(lines[2], "state,down,slot,0");
    EXPECT_EQ(lines[3], "source,up,<none>") << "no state line for the empty slot";
    EXPECT_EQ(lines[4], "source,right,black") << "a module without lines leaves its source line";
    EXPECT_EQ(lines[5], "source,master,plasma");
    // Sum over four keys that can't overlap, thanks to the comma in count_key. Fader 2 reaches the
    // same 18 although its parameters are empty, so empty names get lines too.
    EXPECT_EQ(count_key(lines, "fader") + count_key(lines, "fader_param") + count_key(lines, "fader_seq") +
                  count_key(lines, "fader_param_seq"),
              18);
    EXPECT_EQ(count_key(lines, "fader2") + count_key(lines, "fader2_param") + count_key(lines, "fader2_seq") +
                  count_key(lines, "fader2_param_seq"),
              18);
    // Fader 3 has a type and a parameter but no sequence, hence two lines and none with a "_seq"
    // key.
    EXPECT_EQ(count_key(lines, "fader3") + count_key(lines, "fader3_param"), 2);
    EXPECT_EQ(count_key(lines, "fader3_seq") + count_key(lines, "fader3_param_seq"), 0);
    EXPECT_EQ(count_key(lines, "value"), MIXER_PARAM_ROWS) << "a value line for each mixer row";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "value,midi_note,60"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "mouse_wheel_button,1"), 1) << "byte 2 writes 1";
    EXPECT_EQ(count_key(lines, "shader"), 0) << "unnamed";
    size_t last_value = 0;
    // Finds the last value line, because the engine lines must follow it directly when no shader
    // is named.
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].compare(0, 6, "value,") == 0)
            last_value = i;
    ASSERT_LT(last_value + 2, lines.size());
    EXPECT_EQ(lines[last_value + 1], "engine,master_last,1");
    EXPECT_EQ(lines[last_value + 2], "engine,master_with_fx,0");
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"posteffect,down,pipeline,ch0,1,2", "posteffect,up,pipeline,ch1,1,2",
                                        "posteffect,master,pipeline,ch3,1,2"}));
    EXPECT_FALSE(std::filesystem::exists(NEW_THUMB)) << "no frame, no thumbnail";
    // The preset is filed under the backslash name, relative to "dat/", while the tests open the
    // file with forward slashes.
    int32_t bank = -1, entry = -1;
    EXPECT_EQ(preset_find("state\\zelv-010203-040506.zrs", &bank, &entry), 0) << "the presets are told";
    EXPECT_EQ(preset_banks[0].entries[0].midi_note, 60);
}

TEST_F(StateSnap, ANamedShaderWritesItsLinesBeforeTheEngineLines)
{
    state_shader_named = 1;
    state_snap(nullptr, "");
    std::vector<std::string> lines = lines_of(text_of(NEW_STATE));
    size_t shader = 0;
    // Stops at the first shader line or at the end. The assertion after it guards the indexing
    // that follows.
    while (shader < lines.size() && lines[shader].compare(0, 7, "shader,") != 0)
        shader++;
    ASSERT_LT(shader, lines.size());
    EXPECT_EQ(lines[shader].compare(0, 12, "shader,name,"), 0) << lines[shader];
    EXPECT_EQ(lines[shader - 1].compare(0, 6, "value,"), 0);
    // Walks to the end of the shader block. Together with the check before it, this fixes the
    // order: values, shader, engine.
    size_t engine = shader;
    while (lines[engine].compare(0, 7, "shader,") == 0)
        engine++;
    EXPECT_EQ(lines[engine], "engine,master_last,1");
}

// A frame whose centred square holds a pattern and everything around it red;
// the thumbnail must equal the pattern square scaled alone.
void thumbnail_case(int32_t w, int32_t h, int32_t left, int32_t top, int32_t side_w, int32_t side_h)
{
    std::vector<uint32_t> frame((size_t)w * h, 0xFFFF0000u), square((size_t)side_w * side_h);
    for (int32_t y = 0; y < side_h; y++)
        for (int32_t x = 0; x < side_w; x++) {
            // Green grows with x, blue with y, and red stays at 0x40. At x = 540, y = 0 of a 1080
            // square the pixel is 0xFF407F00. A red border pixel leaking into the thumbnail would
            // raise the red byte, and a shifted cut would change the other two.
            uint32_t v = 0xFF000000u | (uint32_t)(x * 255 / side_w) << 8 | (uint32_t)(y * 255 / side_h) | 0x40u << 16;
            square[(size_t)y * side_w + x] = v;
            frame[(size_t)(y + top) * w + x + left] = v;
        }
    uint32_t got[STATE_THUMB_SIDE * STATE_THUMB_SIDE], want[STATE_THUMB_SIDE * STATE_THUMB_SIDE];
    state_snap_thumbnail(frame.data(), w, h, got);
    img_scale_bilinear32(want, STATE_THUMB_SIDE, STATE_THUMB_SIDE, square.data(), side_w, side_h, 0);
    EXPECT_EQ(std::vector<uint32_t>(got, got + 1600), std::vector<uint32_t>(want, want + 1600))
        << w << " x " << h;
}

TEST_F(StateSnap, ThumbnailsTakeTheCentredSquare)
{
    thumbnail_case(1920, 1080, 420, 0, 1080, 1080);
    // An odd difference can't be halved: (1281 - 720) / 2 gives 280, and taking 280 off both sides
    // leaves a cut 721 wide.
    thumbnail_case(1281, 720, 280, 0, 721, 720);
    thumbnail_case(720, 1280, 0, 280, 720, 720);
    thumbnail_case(40, 40, 0, 0, 40, 40);
}

TEST_F(StateSnap, TheThumbnailIsA24BitTgaBesideTheState)
{
    // state_snap gets only a pixel pointer and takes the size from these globals, so they must
    // match the buffer.
    frame_width = 64;
    frame_height = 48;
    std::vector<uint32_t> frame(64 * 48);
    for (size_t i = 0; i < frame.size(); i++)
        frame[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
    state_snap(frame.data(), "");
    uint32_t px[1600];
    // The expected pixels come from the thumbnail function itself, so this test checks only the
    // file's layout. The scaling has its own test.
    state_snap_thumbnail(frame.data(), 64, 48, px);
    std::vector<uint8_t> want(18 + 1600 * 3);
    // TGA header: type 2 is uncompressed true colour, then the low bytes of width and height, then
    // 24 bits a pixel. The other header bytes stay 0.
    want[2] = 2;
    want[12] = want[14] = 40;
    want[16] = 24;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++)
            for (int c = 0; c < 3; c++)
                want[18 + ((size_t)(39 - y) * 40 + x) * 3 + c] = (uint8_t)(px[y * 40 + x] >> (8 * c));
    EXPECT_EQ(TempDirTest::get_file(NEW_THUMB), want) << "rows bottom first, B G R";
    ASSERT_NE(preset_icon(0, 0), nullptr);
    EXPECT_EQ(preset_icon(0, 0)->width, 40) << "the preset got the thumbnail";
}

TEST_F(StateSnap, TheSameSecondReplacesAndAnUpdateKeepsItsPath)
{
    frame_width = 8;
    frame_height = 8;
    std::vector<uint32_t> frame(64, 0xFF102030u);
    state_snap(frame.data(), "");
    plasma_speed = 70;
    state_snap(frame.data(), "");
    EXPECT_NE(text_of(NEW_STATE).find("state,down,speed,70\r\n"), std::string::npos) << "the second replaces";
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator("dat/state"))
        files.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"zelv-010203-040506.tga", "zelv-010203-040506.zrs"}))
        << "no temporaries left";

    // An update writes the given state; a name without an extension gets
    // ".tga" added for its thumbnail.
    TempDirTest::put_text("dat/mine/a.zrs", "old\r\n");
    ASSERT_EQ(preset_add_state("mine/a.zrs", 0), 0);
    frame.assign(64, 0xFF405060u);
    LogCapture log;
    state_snap(frame.data(), "mine/a.zrs");
    EXPECT_EQ(lines_with(log.lines(), "> STATE UPDATE < mine/a.zrs"), 1);
    EXPECT_EQ(text_of("dat/mine/a.zrs").compare(0, 19, "source,down,plasma\r"), 0);
    EXPECT_EQ(TempDirTest::get_file("dat/mine/a.tga").size(), 18u + 1600 * 3);
    // Entry 2 is the one added for a.zrs, after those of the two snapshots. Entry 3 staying unused
    // shows that the update changed the preset in place and added none.
    EXPECT_NE(preset_banks[0].entries[2].script.find("speed,70"), std::string::npos) << "the preset is updated";
    EXPECT_FALSE(preset_is_used(0, 3));
    state_snap(frame.data(), "mine/plain");
    EXPECT_EQ(text_of("dat/mine/plain").compare(0, 19, "source,down,plasma\r"), 0) << "the state keeps its name";
    EXPECT_EQ(TempDirTest::get_file("dat/mine/plain.tga").size(), 18u + 1600 * 3);
}

// The launch pad reads the state by the name it was saved under (below
// "dat/", here the folder "state" as the show's settings give it): no error,
// the records pad holds the file's text, and an update reads it again.
TEST_F(StateSnap, TheLaunchPadsRecordsHoldTheSnapshot)
{
    frame_width = 8;
    frame_height = 8;
    std::vector<uint32_t> frame(64, 0xFF102030u);
    LogCapture log;
    state_snap(frame.data(), "");
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
    EXPECT_EQ(lpad_records_count, 1);
    // A reference to the table's slot, so the checks after the update see the pad's new data and
    // not a copy from before.
    const lpad_slot& pad = lpad_pad_table[LPAD_RECORDS_FIRST];
    ASSERT_NE(pad.data, nullptr);
    EXPECT_STREQ(pad.name, "state\\zelv-010203-040506.zrs");
    EXPECT_EQ(std::string((const char*)pad.data), text_of(NEW_STATE));
    EXPECT_TRUE(preset_is_used(0, 0)) << "the presets hold it too";

    plasma_speed = 70;
    log.start();
    // Updating under the pad's own name must find the same pad again: the count stays 1 and its
    // text is the new one.
    state_snap(frame.data(), pad.name);
    EXPECT_EQ(lines_with(log.lines(), "error"), 0);
    EXPECT_EQ(lpad_records_count, 1);
    EXPECT_NE(std::string((const char*)pad.data).find("state,down,speed,70\r\n"), std::string::npos);
}

TEST_F(StateSnap, AFailedSnapshotKeepsTheOldFilesAndTellsNobody)
{
    frame_width = 8;
    frame_height = 8;
    std::vector<uint32_t> frame(64, 0xFF102030u);
    // A plain file named "state" makes it impossible to create the folder, so the save fails
    // before anything is written.
    TempDirTest::put_text("dat/state", "a file where the folder should be");
    LogCapture log;
    state_snap(frame.data(), "");
    EXPECT_EQ(lines_with(log.lines(), "ERROR (state_snap) >> can't create state\\zelv-010203-040506.zrs file"), 1);
    EXPECT_FALSE(preset_is_used(0, 0));

    // A write that fails: the earlier state and thumbnail stay as they were.
    TempDirTest::put_text("dat/mine/a.zrs", "old\r\n");
    TempDirTest::put_text("dat/mine/a.tga", "old picture");
    ASSERT_EQ(preset_add_state("mine/a.zrs", 0), 0);
    // Makes the state's own save fail. The old thumbnail must survive too, which shows that it
    // isn't replaced once the state has failed.
    file_save_fail_countdown = 1;
    log.start();
    state_snap(frame.data(), "mine/a.zrs");
    EXPECT_EQ(lines_with(log.lines(), "ERROR (state_snap) >> can't create mine/a.zrs file"), 1);
    EXPECT_EQ(text_of("dat/mine/a.zrs"), "old\r\n");
    EXPECT_EQ(text_of("dat/mine/a.tga"), "old picture");
    EXPECT_EQ(preset_banks[0].entries[0].script, "old\r\n");

    // Names that leave "dat/" are refused.
    for (const char* bad : {"../x.zrs", "/tmp/x.zrs", "c:\\x.zrs"}) {
        log.start();
        state_snap(frame.data(), bad);
        EXPECT_EQ(lines_with(log.lines(), std::string("ERROR (state_snap) >> can't create ") + bad + " file"), 1);
    }
    // "../x.zrs" taken from "dat/" would land in the working folder, so that is where a stray file
    // would show.
    EXPECT_FALSE(std::filesystem::exists("x.zrs"));
}

TEST_F(StateSnap, ASnapshotInsertedBackRestoresTheShow)
{
    state_snap(nullptr, "");
    // Everything changes, then the state comes back through "insert".
    mixer_state_rec saved = mixer_state;
    // One field of each kind is spoiled, single names and steps 3, 5 and 7 of the sequences, so a
    // line that isn't read back leaves a visible difference.
    mixer_state.cross_fade = 5;
    mixer_state.contrast = 0;
    name_set(mixer_state.fader_type_name, "cross");
    name_set(mixer_state.fader.seq_type[3], "x");
    name_set(mixer_state.fader2.seq_param[5], "y");
    name_set(mixer_state.blur_seq[7], "z");
    name_set(mixer_state.fader3_param, "");
    mod_slots[0].module = MOD_NONE;
    mod_slots[1].module = FAKE_PLASMA;
    // Drops whatever was noted so far, so the list at the end holds only lines handed back by the
    // insert.
    lines_taken.clear();
    exec("insert", "state\\zelv-010203-040506.zrs", 1000);
    // The step at the insert's own time, 1000, runs the state's lines before anything is compared.
    replay_step(1000, trig_event_proc, script_exec);

    EXPECT_EQ(mixer_state.cross_fade, saved.cross_fade);
    EXPECT_EQ(mixer_state.contrast, saved.contrast);
    EXPECT_STREQ(mixer_state.fader_type_name, "lumakey");
    EXPECT_STREQ(mixer_state.fader_param, "inv");
    EXPECT_STREQ(mixer_state.fader3_param, "7");
    for (int i = 0; i < MIXER_SEQ; i++) {
        EXPECT_STREQ(mixer_state.fader.seq_type[i], saved.fader.seq_type[i]) << i;
        EXPECT_STREQ(mixer_state.fader.seq_param[i], saved.fader.seq_param[i]) << i;
        EXPECT_STREQ(mixer_state.fader2.seq_param[i], saved.fader2.seq_param[i]) << i;
        EXPECT_STREQ(mixer_state.blur_seq[i], saved.blur_seq[i]) << i;
    }
    // The table ends at a row without a name. Equal values mean the recorder sees no change, so
    // restoring a state doesn't add its own values to a recording.
    for (const mixer_param* row = mixer_params; row->name; row++)
        EXPECT_EQ(row->last_recorded, *row->value) << row->name << ": not recorded again";
    EXPECT_EQ(mod_slots[0].module, FAKE_PLASMA);
    EXPECT_EQ(mod_slots[1].module, MOD_NONE);
    EXPECT_EQ(mod_slots[2].module, FAKE_BLACK);
    // Module lines come first in slot order, then the posteffects. "black" and channel 2 wrote
    // nothing, so nothing comes back for them.
    EXPECT_EQ(lines_taken, (std::vector<std::string>{"p0:speed,50", "p0:slot,0", "p3:speed,50", "p3:slot,3",
                                                     "P0:pipeline,ch0,1,2", "P1:pipeline,ch1,1,2",
                                                     "P3:pipeline,ch3,1,2"}));
}

}  // namespace
