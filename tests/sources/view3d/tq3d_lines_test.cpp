// The tq-3d parameter lines: every key against the field it names and its
// range, the model and texture keys, the keys that stamp times or act, and
// the 152 saved lines that bring an instance back.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/engine_state.h"
#include "gfx/imgcache.h"
#include "gui/tool_colors.h"
#include "r3d/model3d_build.h"
#include "r3d/model3d_file.h"
#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_lines.h"
#include "sources/view3d/tq3d_list.h"
#include "tests/log_capture.h"
#include "tests/model3d_writer.h"
#include "tests/sources/source_harness.h"

namespace {

// Every state field a key names, by its own name.
struct field_at {
    // A size of 1 marks a byte field; read_field takes 4 bytes for other sizes, so a field of
    // another width needs a new branch there.
    size_t offset, size;
};
// The key text and the offset come from one token, so a key cannot point at a differently named
// field. A renamed field stops the build here instead of testing the wrong bytes.
#define F(name) {#name, {offsetof(tq3d_state, name), sizeof(tq3d_state::name)}}
// Adds the field of the first model and its twin of the second: F2(pos_x) gives pos_x and pos_x2.
// It suits just the names that take the 2 at the end.
#define F2(a) F(a), F(a##2)
// The dot keys are missing here because they write to the global dot_params and not to tq3d_state;
// the first test checks them from a table of its own.
const std::map<std::string, field_at> fields = {
    F(keep_bg), F(clear_bg), F(levels), F(overlay), F(model_on), F(model_flat), F(model_flat_level),
    F(model_tmap), F(model_line), F(model_alfa), F(model_dots), F(model_dots_alfa), F2(hor_s), F2(hor_e),
    F2(scale), F2(scale_time), F2(scale_amp), F2(pos_x), F2(pos_xs), F2(pos_xa), F2(pos_y), F2(pos_ys),
    F2(pos_ya), F2(pos_z), F2(pos_zs), F2(pos_za), F2(rot_x), F2(rot_xs), F2(rot_xa), F2(rot_xadd), F2(rot_y),
    F2(rot_ys), F2(rot_ya), F2(rot_yadd), F2(rot_z), F2(rot_zs), F2(rot_za), F2(rot_zadd), F(pos_x_add),
    F(pos_y_add), F(pos_z_add), F(model2_on), F(model2_flat), F(model2_flat_level), F(model2_tmap),
    F(model2_line), F(model2_alfa), F(model2_dots), F(model2_dots_alfa), F(merge_on), F(merge_line),
    F(merge_dir), F(merge_alfa), F(merge_skip), F(merge_dots), F(merge_dots_alfa), F(col1_r), F(col1_g),
    F(col1_b), F(col2_r), F(col2_g), F(col2_b), F(col3_r), F(col3_g), F(col3_b), F(col4_r), F(col4_g),
    F(col4_b), F(col5_r), F(col5_g), F(col5_b), F(fft_distort), F(distort_level), F(distort_type),
    F(distort_style), F(distort_component), F(distort_dir), F(obj_morph), F(obj_morph_type),
    F(obj_morph_level), F(obj_morph_speed), F(fft2_distort), F(distort2_level), F(distort2_type),
    F(distort2_style), F(distort2_component), F(distort2_dir), F(obj2_morph), F(obj2_morph_type),
    F(obj2_morph_level), F(obj2_morph_speed), F(master_rot_x), F(master_rot_y), F(master_rot_z),
    F(master_pos_x), F(master_pos_y), F(master_pos_z), F(master_scale), F(master_hor_s), F(master_on),
    F(master_obj1_on), F(master_obj2_on), F(master_morph_time), F(show_effect_obj1), F(show_effect_obj1_time),
    F(show_effect_obj2), F(show_effect_obj2_time), F(render_effect), F(render2_effect), F(render_effect_level),
    F(render2_effect_level),
};
#undef F2
#undef F

// Both ends are inclusive. 64 bits let the tests form lo - 1 and hi + 1 at the ends of int32_t
// without overflow.
struct range {
    int64_t lo, hi;
};
const int64_t R = 100000, W = 900000;
const range any = {INT32_MIN, INT32_MAX};

// Load ranges other than -100000..100000.
range range_of(const std::string& key)
{
    // Exact names are looked up before the prefix and period rules below, so an entry here
    // overrides them.
    static const std::map<std::string, range> own = {
        {"keep_bg", {0, 1}}, {"clear_bg", {0, 1}}, {"levels", {0, 255}}, {"overlay", {0, 255}},
        {"model_flat_level", {0, 255}}, {"pos_x_add", {-W, W}}, {"pos_y_add", {-W, W}}, {"pos_z_add", {-W, W}},
        {"model2_on", {-W, W}}, {"model2_tmap", {-W, W}}, {"model2_line", {-W, W}}, {"obj_morph", {0, 1}},
        {"obj2_morph", {0, 1}}, {"obj_morph_type", {0, 255}}, {"obj2_morph_type", {0, 255}},
        {"obj_morph_speed", {1, R}}, {"obj2_morph_speed", {1, R}}, {"master_on", {0, 1}},
        {"master_obj1_on", {0, 1}}, {"master_obj2_on", {0, 1}}, {"master_morph_time", {0, R}},
        {"show_effect_obj1_time", {0, R}}, {"show_effect_obj2_time", {0, R}}, {"show_effect_obj1", any},
        {"show_effect_obj2", any}, {"render_effect", any}, {"render2_effect", any}, {"render_effect_level", any},
        {"render2_effect_level", any},
    };
    auto it = own.find(key);
    if (it != own.end())
        return it->second;
    // This covers col1_r to col5_b. The clamp is far wider than the byte they are kept in, so
    // 100000 passes the clamp and reads back as 160.
    if (key.rfind("col", 0) == 0)
        return {0, R};
    // The oscillation periods divide: at least 1.
    for (const char* p : {"pos_xs", "pos_ys", "pos_zs", "rot_xs", "rot_ys", "rot_zs"})
        if (key == p || key == std::string(p) + "2")
            return {1, R};
    return {-R, R};
}

// The keys that are no plain field.
const std::set<std::string> special = {"model",          "model2",       "model_txt",          "model2_txt",
                                       "master_morph",   "master_morph_store", "new_interpol"};

// Bytes are read unsigned, so a stored -1 comes back as 255; stored() gives the expected value in
// the same form.
int64_t read_field(const tq3d_state& st, const field_at& f)
{
    const uint8_t* p = (const uint8_t*)&st + f.offset;
    if (f.size == 1)
        return *p;
    // Copying avoids reading an int32_t through a byte pointer, and keeps the sign.
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Turns a clamped value into what the field can hold: for one byte, 300 gives 44 and -1 gives 255;
// wider fields keep the value.
int64_t stored(int64_t v, size_t size)
{
    return size == 1 ? (v & 0xFF) : v;
}

// A list of `count` models of four points (names m0.3d ...), built in
// memory; entries 0 and 1 make an animator.
void make_models(int32_t count)
{
    // Earlier entries are dropped first, so index i is model mi.3d whatever a test had loaded
    // before.
    tq3d_tables_clear();
    std::string text;
    for (int32_t i = 0; i < count; i++)
        text += "m" + std::to_string(i) + ".3d" + (i == 0 ? ",is\n" : i == 1 ? ",if\n" : "\n");
    // The lambda captures nothing and so converts to a plain function pointer. The second loader
    // can stay null because the names built above all end in .3d.
    tq3d_loaders loaders = {[](const char* path, model3d* m) -> int32_t {
                                // The name has to be set by the loader, since the model keys
                                // search by it and the saved lines write it.
                                model3d_set_name(m, path);
                                model3d_writer_object o;
                                // The points zigzag in z (0, 1, 0, 1), so the face 0, 1, 2 has an
                                // area. Equal point counts let m0 and m1 join in one animator.
                                for (int i = 0; i < 4; i++)
                                    o.points.push_back({(float)i, 0, (float)(i & 1), 0, 0});
                                o.faces.push_back({0, 1, 2});
                                std::vector<uint8_t> b = model3d_write({o});
                                return model3d_parse(b.data(), b.size(), m);
                            },
                            nullptr};
    tq3d_list_parse(text.data(), (int32_t)text.size(), &loaders);
}

// Runs an instance of the source in slot 0. The dot sets, the model tables and tq3d_block are
// globals, so the fixture puts them back or clears them between tests.
struct TqLinesTest : SourceTest {
    // One copy for each element of dot_params, so the array follows if the number of sets changes.
    dot_param_set dots_were[sizeof dot_params / sizeof dot_params[0]];
    void SetUp() override
    {
        SourceTest::SetUp();
        memcpy(dots_were, dot_params, sizeof dots_were);
        // The source is started before an instance is placed; st() and line() then work on slot 0.
        start(src_tq_3d_proc, "tq-3d");
        place(src_tq_3d_proc, 0);
    }
    void TearDown() override
    {
        // The dot keys write outside the instance, so without this copy one test's dot values
        // would reach the next.
        memcpy(dot_params, dots_were, sizeof dots_were);
        tq3d_tables_clear();
        tq3d_block = {};
        SourceTest::TearDown();
    }
    tq3d_state* st() { return state<tq3d_state>(0); }
    void line(const std::string& l) { load(src_tq_3d_proc, 0, l); }
};

TEST_F(TqLinesTest, EveryKeyNamesItsFieldAndClampsToItsRange)
{
    // insert reports false for a key already present, so a key listed twice, even once in either
    // table, fails with its name.
    std::set<std::string> keys;
    for (const src_line_table* t : {&tq3d_lines, &tq3d_dot_lines})
        for (int32_t i = 0; i < t->count; i++)
            EXPECT_TRUE(keys.insert(t->rows[i].key).second) << t->rows[i].key;
    // The sum is 137 plain fields, 7 special keys and 30 dot keys (3 sets of 10). A new key needs
    // this count raised and an entry in fields or special.
    EXPECT_EQ(keys.size(), 174u);

    for (int32_t i = 0; i < tq3d_lines.count; i++) {
        std::string key = tq3d_lines.rows[i].key;
        SCOPED_TRACE(key);
        // These keys look up a name, copy values or restart an animator, so they have tests of
        // their own.
        if (special.count(key))
            continue;
        auto f = fields.find(key);
        // A key of the table without an entry in fields stops the test here, before f is
        // dereferenced.
        ASSERT_NE(f, fields.end());
        range r = range_of(key);
        // Both ends, one step outside either end, and a value a third of the way up. For 1..100000
        // the last is 1 + 99999 / 3 = 33334.
        struct {
            int64_t given, want;
        } cases[] = {{r.lo, r.lo}, {r.hi, r.hi}, {r.lo - 1, r.lo}, {r.hi + 1, r.hi}, {r.lo + (r.hi - r.lo) / 3, r.lo + (r.hi - r.lo) / 3}};
        for (auto c : cases) {
            line(key + "," + std::to_string(c.given));
            // The clamp comes before the cut to a byte, so the wanted value goes through stored().
            // For full-range keys, the text -2147483649 must end at INT32_MIN and not wrap round.
            EXPECT_EQ(read_field(*st(), f->second), stored(c.want, f->second.size)) << c.given;
        }
        // Text reads as 0, then clamped.
        line(key + ",abc");
        // Zero is kept where the range holds it; obj_morph_speed starts at 1, so there the text
        // gives 1.
        EXPECT_EQ(read_field(*st(), f->second), stored(r.lo > 0 ? r.lo : r.hi < 0 ? r.hi : 0, f->second.size));
    }

    // The dot sets: -10000..10000, periods 1..10000.
    for (int32_t n = 1; n <= 3; n++) {
        // Keys count the sets from 1 and the array from 0: dot1_col belongs to dot_params[0].
        dot_param_set& d = dot_params[n - 1];
        // The upper limit is 10000 for the whole table, so just the lower one is listed. size_wrap
        // is a byte: -20000 clamps to -10000 and reads 240, 20000 clamps to 10000 and reads 16.
        struct {
            const char* name;
            const void* field;
            int64_t lo;
            size_t size;
        } dots[] = {{"col", &d.col, -10000, 4},      {"size", &d.size, -10000, 4},  {"size_wrap", &d.size_wrap, -10000, 1},
                    {"sin", &d.sin, 1, 4},           {"amp", &d.amp, -10000, 4},    {"mul", &d.mul, -10000, 4},
                    {"zsub", &d.zsub, -10000, 4},    {"size_sin", &d.size_sin, 1, 4}, {"size_amp", &d.size_amp, -10000, 4},
                    {"size_mul", &d.size_mul, -10000, 4}};
        for (auto& c : dots) {
            std::string key = "dot" + std::to_string(n) + "_" + c.name;
            SCOPED_TRACE(key);
            // Reads the field anew at each call, since the line loaded just before has changed it.
            auto value = [&]() -> int64_t {
                if (c.size == 1)
                    return *(const uint8_t*)c.field;
                return *(const int32_t*)c.field;
            };
            line(key + ",-20000");
            EXPECT_EQ(value(), stored(c.lo, c.size));
            line(key + ",20000");
            EXPECT_EQ(value(), stored(10000, c.size));
            // 77 is inside both kinds of range and fits a byte, so no conversion is needed.
            line(key + ",77");
            EXPECT_EQ(value(), 77);
        }
    }
}

TEST_F(TqLinesTest, ByteFieldsKeepTheLowByte)
{
    // 256 lies within the load range, so it is not clamped, and its low byte is 0: a large value
    // can switch a model off.
    line("model_on,256");
    EXPECT_EQ(st()->model_on, 0);
    line("col1_r,300");
    EXPECT_EQ(st()->col1_r, 44);
    line("model2_on,-1");
    EXPECT_EQ(st()->model2_on, 255);
    line("obj_morph_speed,0");
    EXPECT_EQ(st()->obj_morph_speed, 1);
    // Here the range itself ends at 255, so the clamp acts first and 300 gives 255, not 44.
    line("levels,300");
    EXPECT_EQ(st()->levels, 255);
    line("keep_bg,5");
    EXPECT_EQ(st()->keep_bg, 1);
    line("render_effect,123456");
    EXPECT_EQ(st()->render_effect, 123456);
    // Neither an unknown key nor one that merely begins with a known key may change the state, so
    // it is compared as a whole.
    tq3d_state before = *st();
    line("no_such_key,5");
    line("model_onx,5");
    EXPECT_EQ(memcmp(&before, st(), sizeof before), 0);
}

TEST_F(TqLinesTest, ModelsByNameOrIndex)
{
    make_models(10);
    // The name is matched with its folder, and the next line shows that case is ignored.
    line("model,3dview\\m7.3d");
    EXPECT_EQ(st()->model, 7);
    line("model2,3DVIEW\\M2.3D");
    EXPECT_EQ(st()->model2, 2);
    line("model,3");
    EXPECT_EQ(st()->model, 3);
    // Capturing starts after the valid lines, so the three messages are exactly those of the
    // refused ones.
    LogCapture log;
    line("model,99");
    // The message says "model" for model2 too; the log does not tell which key failed.
    line("model2,-1");
    line("model,3dview\\none.3d");
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines, (std::vector<std::string>{"3dview: model 99 not found", "3dview: model -1 not found",
                                               "3dview: model 3dview\\none.3d not found"}));
    // A refused line leaves the earlier choice in place.
    EXPECT_EQ(st()->model, 3);
    EXPECT_EQ(st()->model2, 2);
}

TEST_F(TqLinesTest, TexturesByNameIndexOrLayer)
{
    picture* a = cache_pic32("pics\\a.tga", 4, 4, [](int32_t, int32_t) { return 1u; });
    // An 8-bit image goes into the same cache between the two 32-bit ones, to show that it takes
    // no texture index.
    picture* grey = make_pic8(4, 4, [](int32_t, int32_t) { return 1u; });
    ASSERT_EQ(gfx_imgcache_add(grey, "pics\\grey.tga", "test"), 1);
    cache_pic32("pics\\b.tga", 4, 4, [](int32_t, int32_t) { return 2u; });
    // SetUp started the source before these images were cached, so it is started again to list
    // them. Two of the three count, which makes b.tga texture 1.
    start(src_tq_3d_proc, "tq-3d");
    ASSERT_EQ(tq3d_texture_count, 2);
    ASSERT_EQ(tq3d_textures[0], a);

    line("model_txt,pics\\b.tga");
    EXPECT_EQ(st()->model_txt, 1);
    line("model_txt,pics\\grey.tga");  // cached, not a texture: ignored
    EXPECT_EQ(st()->model_txt, 1);
    line("model2_txt,0");
    EXPECT_EQ(st()->model2_txt, 0);
    // Negative numbers name layers and are kept as they stand; -5 below is refused.
    line("model_txt,-2");
    EXPECT_EQ(st()->model_txt, -2);
    LogCapture log;
    line("model_txt,-5");
    // With two textures the valid indices are 0 and 1, so 2 is the first one too high.
    line("model2_txt,2");
    line("model2_txt,nothing");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"3dview: texture image -5 not found",
                                                     "3dview: texture image 2 not found",
                                                     "3dview: texture image nothing not found"}));
    EXPECT_EQ(st()->model_txt, -2);
    EXPECT_EQ(st()->model2_txt, 0);

    // A layer is saved as its number, but a texture chosen by index is saved by file name: index 0
    // comes back as pics\a.tga.
    std::vector<std::string> saved = save(src_tq_3d_proc, 0);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "model_txt,-2"), 1);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "model2_txt,pics\\a.tga"), 1);
}

TEST_F(TqLinesTest, KeysThatStampTheTimeOrAct)
{
    make_models(3);
    // A time other than 0 tells a fresh stamp from a start field that was not touched.
    engine_time_ms = 4321;
    line("pos_x_add,1000");
    EXPECT_EQ(st()->pos_x_add, 1000);
    EXPECT_EQ(st()->pos_x_add_start, 4321);
    line("pos_z_add,-5");
    EXPECT_EQ(st()->pos_z_add_start, 4321);
    // The axes have separate starts, so the x and z lines leave y at 0.
    EXPECT_EQ(st()->pos_y_add_start, 0);
    // The field is a byte: 261 - 256 = 5. The same line also sets the start time.
    line("show_effect_obj2,261");
    EXPECT_EQ(st()->show_effect_obj2, 5);
    EXPECT_EQ(st()->show_effect_obj2_start, 4321);
    line("master_morph,1");
    EXPECT_EQ(st()->master_morph_start, 4321);
    // "obj_morph" switches on without a start.
    line("obj_morph,1");
    EXPECT_EQ(st()->obj_morph_start, 0);

    // Both animator groups into slot 2's snapshot.
    place(src_tq_3d_proc, 2);
    // The values are written by index from scale and scale2, so the test counts on the
    // TQ3D_MOTION_VALUES fields of either group lying one after another in tq3d_state.
    tq3d_state* s2 = state<tq3d_state>(2);
    for (int32_t i = 0; i < TQ3D_MOTION_VALUES; i++) {
        (&s2->scale)[i] = 100 + i;
        (&s2->scale2)[i] = 200 + i;
    }
    // The key acts without a value. The snapshot holds the first group and then the second, so
    // scale2 lands at index TQ3D_MOTION_VALUES.
    load(src_tq_3d_proc, 2, "master_morph_store");
    for (int32_t i = 0; i < TQ3D_MOTION_VALUES; i++) {
        EXPECT_EQ(tq3d_morph_store[2][i], 100 + i);
        EXPECT_EQ(tq3d_morph_store[2][TQ3D_MOTION_VALUES + i], 200 + i);
    }
    // The snapshot is kept by slot; storing for slot 2 must not reach slot 0.
    EXPECT_EQ(tq3d_morph_store[0][0], 0);

    // The animator of model 1's entry begins again.
    tq3d_animator[0].start.store(777);
    // make_models puts m0 and m1 in animator 0, so choosing m0 makes that the one to restart. A
    // start of -1 is also what a newly parsed animator has.
    line("model,0");
    line("new_interpol");
    EXPECT_EQ(tq3d_animator[0].start.load(), -1);
    tq3d_animator[0].start.store(777);
    line("model,2");  // an entry on none
    line("new_interpol");
    EXPECT_EQ(tq3d_animator[0].start.load(), 777);
    // This fixture's TearDown does not put the clock back, so the test does.
    engine_time_ms = 0;
}

// The saved keys in order, as an instance writes them.
std::vector<std::string> saved_order()
{
    std::vector<std::string> k = {"keep_bg", "clear_bg", "levels", "overlay"};
    // These follow the order of saving, with scale and hor_s last, and not the order of the fields
    // in memory.
    const char* motion[] = {"pos_x", "pos_xs", "pos_xa", "pos_y", "pos_ys", "pos_ya", "pos_z", "pos_zs", "pos_za",
                            "rot_x", "rot_xs", "rot_xa", "rot_xadd", "rot_y", "rot_ys", "rot_ya", "rot_yadd", "rot_z",
                            "rot_zs", "rot_za", "rot_zadd", "hor_s", "hor_e", "scale", "scale_time", "scale_amp"};
    // The second model takes its 2 inside the model keys (model2_line) but at the end of the
    // motion keys (pos_x2). The empty suffix gives the bare key "model".
    for (std::string m : {"model", "model2"}) {
        for (std::string f : {"", "_line", "_on", "_flat", "_flat_level", "_tmap", "_txt", "_alfa", "_dots", "_dots_alfa"})
            k.push_back(m + f);
        for (const char* f : motion)
            k.push_back(std::string(f) + (m == "model" ? "" : "2"));
    }
    for (const char* f : {"merge_on", "merge_line", "merge_dir", "merge_alfa", "merge_skip", "merge_dots", "merge_dots_alfa"})
        k.push_back(f);
    for (int c = 1; c <= 5; c++)
        for (const char* ch : {"_r", "_g", "_b"})
            k.push_back("col" + std::to_string(c) + ch);
    for (int d = 1; d <= 3; d++)
        for (const char* f : {"_col", "_size", "_size_wrap", "_sin", "_amp", "_mul", "_zsub", "_size_sin", "_size_amp", "_size_mul"})
            k.push_back("dot" + std::to_string(d) + f);
    // The percent sign marks where the 2 goes: "distort%_level" gives distort_level and then
    // distort2_level.
    for (std::string n : {"", "2"})
        for (std::string f : {"fft%_distort", "distort%_level", "distort%_type", "distort%_style", "distort%_component",
                              "distort%_dir", "obj%_morph", "obj%_morph_type", "obj%_morph_level", "obj%_morph_speed"})
            k.push_back(f.replace(f.find('%'), 1, n));
    for (const char* f : {"render_effect", "render2_effect", "render_effect_level", "render2_effect_level"})
        k.push_back(f);
    // The parts add up to 4 + 2 * 36 + 7 + 15 + 30 + 20 + 4 = 152. The master, show_effect, pos
    // add, snapshot and restart keys can be loaded but are not saved.
    return k;
}

// Without a comma, find gives npos and the whole line is the key.
std::string key_of(const std::string& line)
{
    return line.substr(0, line.find(','));
}

TEST_F(TqLinesTest, SavedLinesInOrderBringTheInstanceBack)
{
    make_models(5);
    std::vector<std::string> defaults = save(src_tq_3d_proc, 0);
    ASSERT_EQ(defaults.size(), 152u);
    std::vector<std::string> order = saved_order();
    ASSERT_EQ(order.size(), 152u);
    for (size_t i = 0; i < order.size(); i++)
        EXPECT_EQ(key_of(defaults[i]), order[i]) << i;
    EXPECT_EQ(defaults[4], "model,3dview\\m0.3d");
    EXPECT_EQ(defaults[10], "model_txt,0");

    // Every saved field given another value within its range.
    int32_t n = 0;
    // n counts from 1 and varies the values, so two fields that were mixed up would mostly show
    // different numbers.
    for (const std::string& key : order) {
        n++;
        if (key == "model" || key == "model2") {
            line(key + ",3dview\\m" + std::to_string(key == "model" ? 3 : 4) + ".3d");
        } else if (key == "model_txt" || key == "model2_txt") {
            line(key + "," + (key == "model_txt" ? "-3" : "-1"));
        } else if (key.rfind("dot", 0) == 0) {
            // The dot keys are numbers 99 to 128, giving 199 to 228: inside their ranges and small
            // enough for the byte size_wrap.
            line(key + "," + std::to_string(100 + n));
        } else {
            range r = range_of(key);
            // Switches are flipped. Others get 1 to 90 above 0, or above a positive lower end:
            // pos_xs is key 16 with lower end 1, so it gets 18. The values stay under 256, so byte
            // fields keep them whole.
            int64_t v = r.lo == 0 && r.hi == 1 ? 1 - read_field(*st(), fields.at(key)) : (r.lo > 0 ? r.lo : 0) + 1 + (n % 90);
            line(key + "," + std::to_string(v));
        }
    }
    // Each line must differ from its default; otherwise a key that failed to load could pass the
    // comparison below.
    std::vector<std::string> changed = save(src_tq_3d_proc, 0);
    ASSERT_EQ(changed.size(), 152u);
    for (size_t i = 0; i < changed.size(); i++)
        EXPECT_NE(changed[i], defaults[i]) << i;

    // A new instance (the dot sets back at their start) given the lines.
    for (dot_param_set& d : dot_params)
        d = {0, 8, 0, 5000, 0, 0, 0, 5000, 0, 0};
    // The dot sets are shared by the instances, so without the reset above slot 1 would save the
    // changed values even if the dot lines did nothing.
    place(src_tq_3d_proc, 1);
    for (const std::string& l : changed)
        load(src_tq_3d_proc, 1, l);
    // Comparing saved text covers the 152 keys at once; the two checks after it look at the state
    // itself.
    EXPECT_EQ(save(src_tq_3d_proc, 1), changed);
    EXPECT_EQ(state<tq3d_state>(1)->model, 3);
    EXPECT_EQ(state<tq3d_state>(1)->model2_txt, -1);
}

TEST_F(TqLinesTest, AnEntryWithoutANameIsSavedByItsIndex)
{
    tq3d_tables_clear();
    // An empty line and a .txt line both take an entry, but no model is loaded for them, so
    // neither has a name to save.
    std::string text = "\nx.txt\n";
    tq3d_list_parse(text.data(), (int32_t)text.size(), &tq3d_file_loaders);
    line("model,1");
    std::vector<std::string> saved = save(src_tq_3d_proc, 0);
    EXPECT_EQ(saved[4], "model,1");
    line("model,0");
    line("model,");  // no empty name matches
    EXPECT_EQ(st()->model, 0);
}

}  // namespace
