/*
 * Records the calls the module host makes to its modules and posteffects, and answers them from a
 * script kept per letter. The host reaches a fake_proc instance or fake_pfx_proc; both end in
 * fake_answer_call, which copies the context into fake_calls and then writes the scripted answers
 * back into it. A test changes answers through fake_of after fake_table_set, because that call
 * resets them. The records, answers and state blocks are shared without locking, so the fakes must
 * run on one thread at a time.
 */
#include "mod_fake.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/engine_state.h"
#include "app/mem.h"
#include "config/confman.h"
#include "modules/mod_input.h"
#include "modules/mod_startup.h"
#include "modules/mod_table.h"
#include "posteffects/pfx_record.h"

std::vector<fake_call> fake_calls;

static const char fake_letters[] = "abcdefgtP";
// sizeof counts the string's terminator, so there is one entry more than there are letters; 'P'
// has index 8.
static fake_answer answers[sizeof fake_letters];
static uint8_t blocks[sizeof fake_letters][FAKE_STATE_BYTES];
static module_desc table[FAKE_ROWS + 1];
static char names[FAKE_ROWS][16];

static int letter_index(char who)
{
    const char* p = strchr(fake_letters, who);
    // strchr finds the terminator when asked for a zero character, so zero has to be refused
    // separately.
    if (!p || !who) {
        ADD_FAILURE() << "no fake named " << who;
        return 0;
    }
    return (int)(p - fake_letters);
}

fake_answer& fake_of(char who)
{
    return answers[letter_index(who)];
}

uint8_t* fake_block(char who)
{
    return blocks[letter_index(who)];
}

static void fill_frame(uint32_t** target, uint32_t value, int add)
{
    if (!target || !*target)
        return;
    // With the fixture's 8 x 4 frame this is 32 pixels, which leaves the fifth row of the test
    // buffers untouched.
    size_t n = (size_t)frame_width * (size_t)frame_height;
    for (size_t i = 0; i < n; i++)
        (*target)[i] = add ? (*target)[i] + value : value;
}

static void fake_answer_call(char who, uint8_t cmd, module_ctx* ctx)
{
    fake_answer& a = fake_of(who);
    // The record is taken before any answer is written, so plusfx_on_entry holds what the host
    // passed in, not the fake's reply.
    fake_call c{};
    c.who = who;
    c.cmd = cmd;
    c.slot = ctx->slot;
    c.env = ctx->env;
    if (ctx->env) {
        c.env_x = ctx->env->x;
        c.env_kind = ctx->env->kind;
    }
    c.instance = ctx->instance;
    c.focused = ctx->focused;
    c.speed = ctx->speed;
    c.plusfx_on_entry = ctx->plusfx_channel;
    c.copy_from = ctx->copy_from;
    c.swap_a = ctx->swap_a;
    c.swap_b = ctx->swap_b;
    c.roll_master = ctx->roll_master;
    c.target = ctx->target;
    c.name = ctx->name;
    c.picture_flag = ctx->picture_flag;
    c.picture_item = ctx->picture_item;
    fake_calls.push_back(c);

    uint8_t* block = fake_block(who);
    if (cmd == MOD_CMD_INIT) {
        ctx->init_failed = a.init_failed;
        ctx->tool_flag = a.tool_flag;
        loaded_bytes += a.init_bytes;
    }
    if (cmd == MOD_CMD_RESET) {
        memset(block, a.default_byte, FAKE_STATE_BYTES);
        ctx->tick_steps_request = a.tick_steps;
    }
    // Modules overwrite and 'P' adds, so a module drawing 0x100 followed by 'P' adding 1 gives
    // 0x101; a draw of 0 leaves the frame alone.
    if (cmd == MOD_CMD_RENDER && a.draw)
        fill_frame(ctx->target, a.draw, who == 'P');
    if (cmd == MOD_CMD_RENDER && who == 'P' && a.plusfx != -1)
        ctx->plusfx_channel = a.plusfx;
    if (who == 'P')
        ctx->result = a.result;
    // A command is 0 to 255 after widening, so the default of -1 matches none.
    if ((int32_t)cmd == a.release_on)
        ctx->release_request = 1;
    if ((int32_t)cmd == a.solo_on)
        ctx->solo_request = 1;
    ctx->state_block = block;
    ctx->state_size = a.state_size;
}

// The entry signature carries no row letter, so the letter is compiled into a separate function
// for each fake.
template <char W>
static void fake_proc(uint8_t cmd, module_ctx* ctx)
{
    fake_answer_call(W, cmd, ctx);
}

void fake_pfx_proc(uint8_t cmd, module_ctx* ctx)
{
    fake_answer_call('P', cmd, ctx);
}

static mod_proc proc_of(char who)
{
    switch (who) {
    case 'a': return fake_proc<'a'>;
    case 'b': return fake_proc<'b'>;
    case 'c': return fake_proc<'c'>;
    case 'd': return fake_proc<'d'>;
    case 'e': return fake_proc<'e'>;
    case 'f': return fake_proc<'f'>;
    case 'g': return fake_proc<'g'>;
    case 't': return fake_proc<'t'>;
    }
    ADD_FAILURE() << "no fake entry " << who;
    return fake_proc<'a'>;
}

void fake_table_set(const std::vector<fake_row>& rows)
{
    memset(table, 0, sizeof table);
    // Rows past FAKE_ROWS are dropped, which keeps the last table row zero as the terminator.
    for (size_t i = 0; i < rows.size() && i < FAKE_ROWS; i++) {
        snprintf(names[i], sizeof names[i], "%s", rows[i].name);
        table[i].proc = proc_of(rows[i].who);
        table[i].name = names[i];
        table[i].short_name = names[i];
        table[i].kind = rows[i].kind;
        table[i].load_state = rows[i].load_state;
    }
    mod_table = table;
    for (auto& a : answers)
        a = fake_answer{};
    memset(blocks, 0, sizeof blocks);
    // This must follow the reset of the answers, which would put the size back to 8.
    fake_of('P').state_size = (int32_t)sizeof(pfx_record);
    fake_calls.clear();
}

std::vector<fake_call> fake_calls_of(char who)
{
    std::vector<fake_call> out;
    for (const fake_call& c : fake_calls)
        if (c.who == who)
            out.push_back(c);
    return out;
}

std::vector<fake_call> fake_calls_cmd(uint8_t cmd)
{
    std::vector<fake_call> out;
    for (const fake_call& c : fake_calls)
        if (c.cmd == cmd)
            out.push_back(c);
    return out;
}

std::string fake_order()
{
    std::string s;
    for (const fake_call& c : fake_calls)
        s += c.who;
    return s;
}

void ModHostTest::SetUp()
{
    // The host's state is saved before the first change, so TearDown can put it back.
    saved.save();
    frame_width = 8;
    frame_height = 4;
    memset(frame_a, 0, sizeof frame_a);
    memset(frame_b, 0, sizeof frame_b);
    cur_frame = frame_b;
    mod_host_free();
    mod_pfx_proc = fake_pfx_proc;
    fake_table_set({{'a', "fa", MOD_KIND_SOURCE, 0}, {'b', "fb", MOD_KIND_SOURCE, 0}, {'t', "ft", MOD_KIND_TOOL, 0}});
}

void ModHostTest::start()
{
    confman_add_line("source_fa");
    confman_add_line("source_fb");
    confman_add_line("tool_ft");
    ASSERT_EQ(mod_init_all(), 1);
    ASSERT_EQ(mod_init_posteffects(), 1);
    fake_calls.clear();
}

void ModHostTest::place(int32_t slot, int32_t module)
{
    // The old module is released while the slot still names it, and the reset comes last so that
    // it applies to the new one.
    mod_slot_release(slot);
    mod_slots[slot].module = module;
    mod_slot_reset(slot);
}

void ModHostTest::TearDown()
{
    mod_host_free();
    saved.restore();
}
