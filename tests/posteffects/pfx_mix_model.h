// What each frame mix type makes of two frames, test side, from the picture
// library's and the faders' operations.
#pragma once
#include "gfx/pix_ops.h"
#include "mixer/fader_luma.h"
#include "pfx_fx_fixture.h"

// What a mix type does to D with S at level L, in the channel's luma-key
// slot; the offset type's result is built apart and returned.
inline pframe mixed(int type, const pframe& D, const pframe& S, int L, int slot)
{
    pframe d = D;
    switch (type) {
    case 0: pix_blend(d.data(), S.data(), L, -1); break;
    case 1:
        fader_lumakey_tables(slot, 0);
        pix_blend_lumakey(slot, d.data(), S.data(), L, -1);
        break;
    case 2: fader_lumashade(slot, d.data(), S.data(), L); break;
    case 3: pix_mul_mix(d.data(), S.data(), L); break;
    case 4: pix_add_fold_mix(d.data(), S.data(), L, -1); break;
    case 5: pix_add_mix(d.data(), S.data(), L, -1); break;
    case 6: pix_sub_fold_mix(d.data(), S.data(), L); break;
    case 7: {
        pframe t(D.size(), 0);
        pix_displace(t.data(), D.data(), S.data(), L < 128 ? L : 255 - L);
        if (L >= 128)
            pix_blend(t.data(), S.data(), 2 * L - 256, -1);
        return t;
    }
    case 8: fader_lumacut(d.data(), S.data(), L); break;
    case 9: fader_lumacut_inv(d.data(), S.data(), 255 - L); break;
    default: break;
    }
    return d;
}
