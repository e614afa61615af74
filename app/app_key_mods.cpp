#include "app/app_keys.h"
#include "platform/plat_keys.h"

// Modifier bits of mod_env.modifiers.
enum {
    MODBIT_SHIFT = 0x01,
    MODBIT_CTRL = 0x02,
    MODBIT_LCTRL = 0x04,
    MODBIT_RCTRL = 0x08,
    MODBIT_ALT = 0x10,
    MODBIT_LALT = 0x20,
    MODBIT_RALT = 0x40,
    MODBIT_WIN = 0x80,
};

// A pair of side keys (Ctrl or Alt): the extended bit names the right one. A
// press adds the side's bits; a release leaves only the plain bit, and that
// only while the other side is still down.
static void side_pair(mod_env* rec, const key_event* k, uint8_t* either, uint8_t* left, uint8_t* right,
                      uint8_t plain_bit, uint8_t left_bit, uint8_t right_bit)
{
    bool is_right = (k->flags & PLAT_KEY_EXTENDED) != 0;
    uint8_t* side = is_right ? right : left;
    uint8_t* other = is_right ? left : right;
    *side = k->down;
    *either = k->down;
    if (k->down)
        rec->modifiers |= (uint8_t)(plain_bit | (is_right ? right_bit : left_bit));
    else
        rec->modifiers = *other ? plain_bit : 0;
}

int app_key_modifiers(mod_env* rec, const key_event* k)
{
    switch (k->vk) {
    case PLAT_VK_LCONTROL:
    case PLAT_VK_RCONTROL:
        side_pair(rec, k, &rec->ctrl, &rec->ctrl_left, &rec->ctrl_right, MODBIT_CTRL, MODBIT_LCTRL, MODBIT_RCTRL);
        return 0;
    case PLAT_VK_LMENU:
    case PLAT_VK_RMENU:
        side_pair(rec, k, &rec->alt, &rec->alt_left, &rec->alt_right, MODBIT_ALT, MODBIT_LALT, MODBIT_RALT);
        return 0;
    case PLAT_VK_LWIN:
        rec->win_key = k->down;
        rec->modifiers = k->down ? (uint8_t)(rec->modifiers | MODBIT_WIN) : 0;
        return 0;
    case PLAT_VK_LSHIFT:
    case PLAT_VK_RSHIFT:
        rec->shift = k->down;
        rec->modifiers = k->down ? (uint8_t)(rec->modifiers | MODBIT_SHIFT) : 0;
        return 1;
    case PLAT_VK_RETURN:
        rec->enter = k->down;
        return 0;
    default:
        return 0;
    }
}
