/*
 * Turns a source's own lines into extreme ones and plays them through fresh instances in one slot.
 * The lines come from a saved default instance or from the caller. They are loaded first all
 * together for each text, then one line at a time. Only the first pass records what the source
 * saves, one entry per text, and src_expect_held finds its entry by that position. Each instance
 * is released before the next is placed.
 */
#include "tests/sources/source_extremes.h"

#include <cctype>
#include <cstdlib>

#include "app/engine_state.h"

const std::vector<std::string>& src_extreme_texts()
{
    // Tests name these by position (src_held.text), so a new text belongs at the end.
    static const std::vector<std::string> texts = {
        "2147483647", "-2147483648", "512666666666", "-99999999999", "1e300", "-1e300", "inf", "nan", "0", "-1",
    };
    return texts;
}

// A number begins at a digit, or at a sign or point just before one.
static bool number_starts(const std::string& s, size_t i)
{
    if (isdigit((unsigned char)s[i]))
        return true;
    // A sign may also stand before a point, so "-.5" is one number starting at its minus.
    if (s[i] == '-' || s[i] == '+' || s[i] == '.')
        return i + 1 < s.size() && (isdigit((unsigned char)s[i + 1]) || (s[i + 1] == '.' && s[i] != '.'));
    return false;
}

std::vector<std::string> src_extreme_lines(const std::vector<std::string>& saved, const std::string& text)
{
    std::vector<std::string> out;
    for (const std::string& line : saved) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos)
            continue;
        // Copied unscanned up to the comma, so digits in a key survive.
        std::string made = line.substr(0, comma + 1);
        bool any = false;
        for (size_t i = comma + 1; i < line.size();) {
            if (!number_starts(line, i)) {
                made += line[i++];
                continue;
            }
            // Only digits and points continue a number: with "nan", "k,-12.5x,7" becomes
            // "k,nanx,nan".
            size_t j = i + 1;
            while (j < line.size() && (isdigit((unsigned char)line[j]) || line[j] == '.'))
                j++;
            made += text;
            any = true;
            i = j;
        }
        if (any)
            out.push_back(made);
    }
    return out;
}

// Two frames at a time near each end of the clock and at its start, the
// second 40 ms after the first (the clock wraps as the engine's does).
static void play_frames(SourceTest& t, mod_proc proc, int32_t slot)
{
    for (int32_t start : {0, INT32_MAX - 20, INT32_MIN}) {
        engine_time_ms = start;
        for (int frame = 0; frame < 2; frame++) {
            t.tick(proc, slot, 40);
            t.render(proc, slot);
            // Added as unsigned because signed overflow is undefined: 2147483627 + 40 becomes
            // -2147483629.
            engine_time_ms = (int32_t)((uint32_t)engine_time_ms + 40);
        }
    }
    engine_time_ms = 0;
}

src_extremes_seen src_play_extremes(SourceTest& t, mod_proc proc, int32_t slot, const std::vector<std::string>& extra)
{
    t.place(proc, slot);
    for (const std::string& line : extra)
        t.load(proc, slot, line);
    // Saved after the extra lines, so the extremes are made from the settings they leave.
    const std::vector<std::string> defaults = t.save(proc, slot);
    t.call(proc, MOD_CMD_RELEASE, slot);
    return src_play_extreme_lines(t, proc, slot, defaults, extra);
}

src_extremes_seen src_play_extreme_lines(SourceTest& t, mod_proc proc, int32_t slot,
                                         const std::vector<std::string>& defaults,
                                         const std::vector<std::string>& extra)
{
    src_extremes_seen seen;
    for (const std::string& text : src_extreme_texts()) {
        t.place(proc, slot);
        for (const std::string& line : extra)
            t.load(proc, slot, line);
        for (const std::string& line : src_extreme_lines(defaults, text))
            t.load(proc, slot, line);
        play_frames(t, proc, slot);
        // Saved after the frames, so a value counts as held only if ticking and rendering left it
        // in bounds too.
        seen.saved.push_back(t.save(proc, slot));
        t.call(proc, MOD_CMD_RELEASE, slot);
    }
    for (const std::string& line : defaults) {
        for (const std::string& text : src_extreme_texts()) {
            const std::vector<std::string> one = src_extreme_lines({line}, text);
            // Whether a line has a number does not depend on the text, so the other texts would
            // give nothing either.
            if (one.empty())
                break;
            t.place(proc, slot);
            for (const std::string& e : extra)
                t.load(proc, slot, e);
            t.load(proc, slot, one[0]);
            play_frames(t, proc, slot);
            t.call(proc, MOD_CMD_RELEASE, slot);
        }
    }
    return seen;
}

bool src_saved_number(const std::vector<std::string>& lines, const std::string& key, double* value)
{
    for (const std::string& line : lines) {
        // The comma is part of the comparison, so key "x" does not match "xy,3".
        if (line.compare(0, key.size() + 1, key + ",") != 0)
            continue;
        *value = strtod(line.c_str() + key.size() + 1, nullptr);
        return true;
    }
    return false;
}

void src_expect_held(const src_extremes_seen& seen, const std::vector<src_held>& held)
{
    for (const src_held& h : held) {
        SCOPED_TRACE(std::string(h.key) + " after " + src_extreme_texts()[h.text]);
        double v = 0;
        ASSERT_LT(h.text, seen.saved.size());
        // A missing key returns from the function and leaves later entries unchecked, while a
        // wrong number is reported and the loop goes on.
        ASSERT_TRUE(src_saved_number(seen.saved[h.text], h.key, &v));
        EXPECT_NEAR(v, h.want, 1e-3);
    }
}
