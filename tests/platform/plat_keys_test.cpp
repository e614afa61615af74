/*
 * Checks the table from SDL scancodes to key codes, then the path of a key event through the hook.
 * The fixture installs test_hook, and key() hands made-up SDL events straight to plat_key_event;
 * what the hook gets is gathered in hooked_keys. The hook's answer decides whether an application
 * key goes on to the window as a command, which appcommand_proc gathers in proc_messages. These
 * lists and hook_answer are shared by the tests, so SetUp resets them before each one.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/plat_event.h"
#include "platform/plat_keys.h"
#include "platform/plat_msg.h"
#include "platform/plat_window.h"

namespace {

TEST(KeyTable, KeysGiveTheirCodes)
{
    // Some rows differ in little: Return and keypad Enter share vk 0x0D and scan 0x1C, and only
    // ext tells them apart. Delete and the keypad period share scan 0x53 but differ in vk and ext.
    struct {
        SDL_Scancode sc;
        uint8_t vk, scan, ext;
    } cases[] = {
        {SDL_SCANCODE_A, 'A', 0x1E, 0},         {SDL_SCANCODE_Z, 'Z', 0x2C, 0},
        {SDL_SCANCODE_1, '1', 0x02, 0},         {SDL_SCANCODE_0, '0', 0x0B, 0},
        {SDL_SCANCODE_ESCAPE, 0x1B, 0x01, 0},   {SDL_SCANCODE_F1, 0x70, 0x3B, 0},
        {SDL_SCANCODE_F11, 0x7A, 0x57, 0},      {SDL_SCANCODE_F12, 0x7B, 0x58, 0},
        {SDL_SCANCODE_KP_0, 0x60, 0x52, 0},     {SDL_SCANCODE_KP_ENTER, 0x0D, 0x1C, 1},
        {SDL_SCANCODE_RETURN, 0x0D, 0x1C, 0},   {SDL_SCANCODE_LCTRL, 0xA2, 0x1D, 0},
        {SDL_SCANCODE_RCTRL, 0xA3, 0x1D, 1},    {SDL_SCANCODE_LSHIFT, 0xA0, 0x2A, 0},
        {SDL_SCANCODE_RSHIFT, 0xA1, 0x36, 0},   {SDL_SCANCODE_LALT, 0xA4, 0x38, 0},
        {SDL_SCANCODE_RALT, 0xA5, 0x38, 1},     {SDL_SCANCODE_LGUI, 0x5B, 0x5B, 1},
        {SDL_SCANCODE_PRINTSCREEN, 0x2C, 0x37, 1}, {SDL_SCANCODE_CAPSLOCK, 0x14, 0x3A, 0},
        {SDL_SCANCODE_TAB, 0x09, 0x0F, 0},      {SDL_SCANCODE_GRAVE, 0xC0, 0x29, 0},
        {SDL_SCANCODE_DELETE, 0x2E, 0x53, 1},   {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x53, 0},
        {SDL_SCANCODE_UP, 0x26, 0x48, 1},       {SDL_SCANCODE_AUDIOPLAY, 0xB3, 0x22, 1},
    };
    for (auto& c : cases) {
        // The table holds only 0 and 1 for ext, so the 9 shows when the look-up does not write it.
        uint8_t vk = 0, scan = 0, ext = 9;
        ASSERT_TRUE(plat_key_lookup(c.sc, &vk, &scan, &ext)) << c.sc;
        EXPECT_EQ(vk, c.vk) << c.sc;
        EXPECT_EQ(scan, c.scan) << c.sc;
        EXPECT_EQ(ext, c.ext) << c.sc;
    }
    uint8_t vk, scan, ext;
    EXPECT_FALSE(plat_key_lookup(SDL_SCANCODE_UNKNOWN, &vk, &scan, &ext));
    // This look-up starts from the vk, not the scancode: 0xB3 is the vk of the play key above. A
    // key without a command gives 0.
    EXPECT_EQ(plat_key_appcommand(0xB3), (uint32_t)PLAT_APPCOMMAND_MEDIA_PLAY_PAUSE);
    EXPECT_EQ(plat_key_appcommand(0xA6), (uint32_t)PLAT_APPCOMMAND_BROWSER_BACKWARD);
    EXPECT_EQ(plat_key_appcommand('A'), 0u);
}

struct hooked {
    uint32_t wparam;
    plat_key_record rec;
};
std::vector<hooked> hooked_keys;
// What test_hook returns: 1 swallows the key, 0 passes it on.
intptr_t hook_answer;

intptr_t test_hook(int code, uint32_t wparam, const plat_key_record* rec)
{
    EXPECT_EQ(code, 0);
    // The record is copied, so the tests can read it after the event is done.
    hooked_keys.push_back({wparam, *rec});
    return hook_answer;
}

std::vector<uint32_t> proc_messages;
int32_t appcommand_proc(plat_window*, uint32_t message, uint32_t, int32_t lparam)
{
    // Each message adds two entries, its number and the upper half of lparam, where the command
    // is. One command therefore makes the list 2 long.
    proc_messages.push_back(message);
    proc_messages.push_back((uint32_t)lparam >> 16);
    return 0;
}

class KeyHook : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The driver must be chosen before video starts; the dummy one needs no screen.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(plat_video_init(), 0);
        hooked_keys.clear();
        proc_messages.clear();
        hook_answer = 1;
        ASSERT_TRUE(plat_key_hook_install(test_hook));
        EXPECT_FALSE(plat_key_hook_install(test_hook)) << "one hook at a time";
    }
    void TearDown() override
    {
        // The hook has to go after each test, since the next SetUp could not install its own while
        // this one is in place.
        plat_key_hook_remove();
        plat_video_quit();
    }

    // The modifiers come from the caller, so a test has to pass the state that goes with the key:
    // Alt's own press carries KMOD_LALT. Window 0 stands for no window.
    void key(bool down, SDL_Scancode sc, SDL_Keycode sym, uint16_t mod, uint32_t window = 0)
    {
        SDL_KeyboardEvent k{};
        k.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        k.windowID = window;
        k.keysym.scancode = sc;
        k.keysym.sym = sym;
        k.keysym.mod = mod;
        plat_key_event(&k);
    }
};

TEST_F(KeyHook, RecordsCarryCodesAndFlags)
{
    key(true, SDL_SCANCODE_A, SDLK_a, 0);
    key(false, SDL_SCANCODE_A, SDLK_a, 0);
    key(true, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
    key(true, SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LALT);
    key(true, SDL_SCANCODE_F10, SDLK_F10, 0);
    key(true, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL);
    ASSERT_EQ(hooked_keys.size(), 6u);
    EXPECT_EQ(hooked_keys[0].wparam, (uint32_t)PLAT_WM_KEYDOWN);
    EXPECT_EQ(hooked_keys[0].rec.vk, (uint32_t)'A');
    EXPECT_EQ(hooked_keys[0].rec.scan, 0x1Eu);
    EXPECT_EQ(hooked_keys[0].rec.flags, 0u);
    EXPECT_EQ(hooked_keys[1].wparam, (uint32_t)PLAT_WM_KEYUP);
    EXPECT_EQ(hooked_keys[1].rec.flags, (uint32_t)PLAT_KEY_UP);
    // Alt's own press already counts as a system key and has the Alt flag set.
    EXPECT_EQ(hooked_keys[2].wparam, (uint32_t)PLAT_WM_SYSKEYDOWN);
    EXPECT_EQ(hooked_keys[2].rec.flags, (uint32_t)PLAT_KEY_ALTDOWN);
    EXPECT_EQ(hooked_keys[3].rec.vk, (uint32_t)PLAT_VK_TAB);
    EXPECT_EQ(hooked_keys[3].rec.flags, (uint32_t)PLAT_KEY_ALTDOWN);
    EXPECT_EQ(hooked_keys[4].wparam, (uint32_t)PLAT_WM_SYSKEYDOWN) << "F10 is a system key";
    EXPECT_EQ(hooked_keys[5].rec.flags, (uint32_t)PLAT_KEY_EXTENDED);
}

TEST_F(KeyHook, AltGrComesAsLeftControlThenRightAlt)
{
    // Two events make four records: 0 and 1 are the press of left Control and right Alt, 2 and 3
    // their release in the same order. The release passes no modifier, so its records lack the Alt
    // flag.
    key(true, SDL_SCANCODE_RALT, SDLK_MODE, KMOD_MODE);
    key(false, SDL_SCANCODE_RALT, SDLK_MODE, 0);
    ASSERT_EQ(hooked_keys.size(), 4u);
    EXPECT_EQ(hooked_keys[0].rec.vk, (uint32_t)PLAT_VK_LCONTROL);
    EXPECT_EQ(hooked_keys[0].rec.flags & PLAT_KEY_EXTENDED, 0u);
    EXPECT_EQ(hooked_keys[1].rec.vk, (uint32_t)PLAT_VK_RMENU);
    EXPECT_EQ(hooked_keys[1].rec.flags, (uint32_t)(PLAT_KEY_EXTENDED | PLAT_KEY_ALTDOWN));
    EXPECT_EQ(hooked_keys[1].wparam, (uint32_t)PLAT_WM_KEYDOWN) << "Ctrl+Alt is no system key";
    EXPECT_EQ(hooked_keys[2].rec.flags, (uint32_t)PLAT_KEY_UP);
    EXPECT_EQ(hooked_keys[3].rec.flags, (uint32_t)(PLAT_KEY_EXTENDED | PLAT_KEY_UP));
}

TEST_F(KeyHook, ApplicationKeysPassedOnBecomeCommands)
{
    plat_window* w = plat_window_create("k", 0, 0, 10, 10, 0, appcommand_proc);
    // Key events name their window by SDL's id, so the id is found by trying 1 to 255 until one
    // maps back to w. If sid stays 0, none did.
    uint32_t sid = 0;
    for (uint32_t id = 1; id < 256 && !sid; id++)
        if (plat_window_from_sdl(id) == w)
            sid = id;
    ASSERT_NE(sid, 0u);
    key(true, SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT, 0, sid);
    EXPECT_TRUE(proc_messages.empty()) << "a swallowed key gives no command";
    hook_answer = 0;
    // Of these three events only the first gives a command: the release of the same key gives
    // none, and B has no command.
    key(true, SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT, 0, sid);
    key(false, SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT, 0, sid);
    key(true, SDL_SCANCODE_B, SDLK_b, 0, sid);
    ASSERT_EQ(proc_messages.size(), 2u);
    EXPECT_EQ(proc_messages[0], (uint32_t)PLAT_WM_APPCOMMAND);
    EXPECT_EQ(proc_messages[1], (uint32_t)PLAT_APPCOMMAND_MEDIA_NEXTTRACK);
}

TEST_F(KeyHook, UnknownKeysReachNoHook)
{
    // This scancode has no codes in the table, so there is nothing to put in a record.
    key(true, SDL_SCANCODE_UNKNOWN, 0, 0);
    EXPECT_TRUE(hooked_keys.empty());
}

}  // namespace
