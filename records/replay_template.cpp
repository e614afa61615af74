#include "records/replay_template.h"

#include <cstring>
#include <new>
#include <string>

#include "app/engine_state.h"
#include "app/parse.h"
#include "platform/plat_rand.h"
#include "records/rec_line.h"
#include "records/script_str.h"

#define TEMPLATE_TEXT_MAX 127
#define TEMPLATE_FIELD_MAX 31
#define TEMPLATE_RESULT_MAX 79
#define TEMPLATE_FIELDS 5

#define SERIES_VALUE_MAX 10240
#define SERIES_STEP_MAX 512
#define SERIES_SPAN_MAX 65536
#define RND_VALUE_MAX 512

namespace {

struct template_parts {
    std::string prefix, suffix;
    char field[TEMPLATE_FIELDS][TEMPLATE_TEXT_MAX + 1];   // keyword, then the values
    std::string result;   // the last text made, its block kept for the next
                          // (a series makes one text an event)

    const std::string& with(const std::string& value)
    {
        result.assign(prefix);
        result.append(value);
        result.append(suffix);
        return result;
    }
    const std::string& with(int64_t value) { return with(std::to_string(value)); }
    bool fits(size_t value_len) const { return prefix.size() + value_len + suffix.size() <= TEMPLATE_RESULT_MAX; }
    int32_t number(int i, int32_t min, int32_t max) const { return parse_int_or_define_clamped(field[i], min, max); }
};

// The longest text of a number between a and b.
size_t widest_number(int64_t a, int64_t b)
{
    size_t la = std::to_string(a).size(), lb = std::to_string(b).size();
    return la > lb ? la : lb;
}

// Splits the text into prefix, fields and suffix: false when it holds no
// template within the limits.
bool template_split(const std::string& text, template_parts* t)
{
    if (text.empty() || text.size() > TEMPLATE_TEXT_MAX || text.find(';') != std::string::npos)
        return false;
    size_t open = text.find('{'), close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    // The text is at most TEMPLATE_TEXT_MAX long, and so is what lies between
    // its braces.
    char body[TEMPLATE_TEXT_MAX + 1];
    const size_t body_len = close - open - 1;
    memcpy(body, text.data() + open + 1, body_len);
    body[body_len] = 0;
    for (int i = 0; i < TEMPLATE_FIELDS; i++) {
        parse_field(body, t->field[i], sizeof t->field[i], i, ',', 1);
        if (strlen(t->field[i]) > TEMPLATE_FIELD_MAX)
            return false;
    }
    t->prefix.assign(text, 0, open);
    t->suffix.assign(text, close + 1, std::string::npos);
    return true;
}

void expand_rnd(rec_event* e, template_parts& t)
{
    int32_t lo = t.number(1, -RND_VALUE_MAX, RND_VALUE_MAX);
    int32_t hi = t.number(2, -RND_VALUE_MAX, RND_VALUE_MAX);
    if (hi < lo || !t.fits(widest_number(lo, hi)))
        return;
    e->args = t.with(lo + crt_rand() % (hi - lo + 1));
}

void expand_str(rec_event* e, template_parts& t)
{
    const std::string* value = script_str_get(t.field[1]);
    std::string v = value ? *value : std::string();
    if (t.fits(v.size()))
        e->args = t.with(v);
}

// A series from a towards b: the running event takes a, the passes short of
// b are added at even times over the span, and b closes the span. A step of
// 0 gives no passes.
void expand_series(rec_event* e, template_parts& t, bool draw)
{
    int32_t a = t.number(1, -SERIES_VALUE_MAX, SERIES_VALUE_MAX);
    int32_t b = t.number(2, -SERIES_VALUE_MAX, SERIES_VALUE_MAX);
    int32_t step = t.number(3, 0, SERIES_STEP_MAX);
    int32_t span = t.number(4, 0, SERIES_SPAN_MAX);
    // Every value written (a draw too) is no longer than the longer of a and b.
    if (!t.fits(widest_number(a, b)))
        return;
    auto value = [draw](int64_t q) -> int64_t { return !draw || q == 0 ? q : crt_rand() % q; };

    e->args = t.with(value(a));
    const int32_t time = e->time;
    const std::string command = e->command;
    const int64_t distance = a < b ? (int64_t)b - a : (int64_t)a - b;
    const int64_t rate = (int64_t)step * span;   // offset(k) = k * rate / distance
    if (step > 0 && distance > 0)
        for (int64_t k = 1;;) {
            int64_t q = a < b ? a + k * step : a - k * step;
            if (a < b ? q >= b : q <= b)
                break;
            int32_t at = rec_time_clamp(time + k * rate / distance);
            if (rec_event_add(at, command.c_str(), t.with(value(q)).c_str(), 0)) {
                k++;
                continue;
            }
            // Recording is off for good: nothing more of the series is added.
            if (!rec_event_list.recording || norecord)
                return;
            // A chain link the walk refused: so are the other passes due in
            // it; go on with the first pass after the walk's time.
            if (rate == 0)
                break;
            int64_t past = (int64_t)rec_event_walk.now - time + 1;
            k = (past * distance + rate - 1) / rate;
        }
    rec_event_add(rec_time_clamp((int64_t)time + span), command.c_str(), t.with(b).c_str(), 0);
}

} // namespace

void replay_expand_template(rec_event* e)
{
    if (!e->has_args)
        return;
    try {
        template_parts t;
        if (!template_split(e->args, &t))
            return;
        const char* keyword = t.field[0];
        if (strcmp(keyword, "rnd") == 0)
            expand_rnd(e, t);
        else if (strcmp(keyword, "str") == 0)
            expand_str(e, t);
        else if (strcmp(keyword, "for") == 0 || strcmp(keyword, "f0r") == 0)
            expand_series(e, t, keyword[1] == '0');
    } catch (const std::bad_alloc&) {
        // Out of memory: what was not replaced or added stays as it was.
    }
}
