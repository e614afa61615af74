// Stand-in for the map, colour-key, stripe, push and box types until they are
// built: their rows fetch what the ends ask for and blend nothing.
#include "mixer/faders/fader_blend.h"

void fader_standin_proc(uint8_t cmd, fader_ctx* ctx)
{
    if (cmd == FADER_CMD_SELECT) {
        ctx->param[0] = 0;
    } else if (cmd == FADER_CMD_BLEND) {
        uint32_t *a, *b;
        fader_inputs(ctx, &a, &b);
    }
}
