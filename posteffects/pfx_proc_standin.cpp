// Stand-in until the posteffects engine is built: reports its working record,
// writes zero defaults and runs no effects.
#include <cstring>

#include "posteffects/pfx_proc.h"
#include "posteffects/pfx_record.h"

static pfx_record pfx_work;

void pfx_proc(uint8_t cmd, module_ctx* ctx)
{
    if (cmd == MOD_CMD_RESET)
        memset(&pfx_work, 0, sizeof pfx_work);
    ctx->state_block = &pfx_work;
    ctx->state_size = (int32_t)sizeof pfx_work;
}
