/*
 * Registers the sources whose saved lines load through tables, and decides whether a table row
 * limits its value at all. Each include supplies a source's module entry and its line tables, and
 * one list ties them to the source's name and to the keys expected to be without a bound. A test
 * can walk the list, ask src_line_open about each row and compare the answer with those names. The
 * list holds the addresses of the tables, so it follows them when a row changes; only the key
 * names have to be kept in step by hand.
 */
#include "tests/sources/source_line_tables.h"

#include <cfloat>
#include <cmath>

#include "sources/crypto/src_crypto.h"
#include "sources/data/btcriver/src_btcriver.h"
#include "sources/data/cubrik/src_cubrik.h"
#include "sources/extra3d/src_extra3d.h"
#include "sources/generative/src_asd.h"
#include "sources/generative/src_banner.h"
#include "sources/generative/src_black.h"
#include "sources/generative/src_copper.h"
#include "sources/generative/src_plasma.h"
#include "sources/generative/src_poemviz.h"
#include "sources/generative/src_render.h"
#include "sources/pictures1/src_alfapic.h"
#include "sources/pictures1/src_picblock.h"
#include "sources/pictures1/src_picblur.h"
#include "sources/pictures1/src_picliner.h"
#include "sources/pictures1/src_picmaze.h"
#include "sources/pictures1/src_picplasma.h"
#include "sources/pictures1/src_picslicer.h"
#include "sources/pictures1/src_picwave.h"
#include "sources/pictures1/src_rotozoom.h"
#include "sources/pictures2/src_genetron.h"
#include "sources/pictures2/src_lumatron.h"
#include "sources/pictures2/src_mtadist.h"
#include "sources/pictures2/src_noise.h"
#include "sources/pictures2/src_shifter.h"
#include "sources/pictures2/src_tq_schm.h"
#include "sources/pictures2/src_twister.h"
#include "sources/pin_scenes/src_needlewood.h"
#include "sources/video/aviplay/aviplay.h"
#include "sources/video/vecvideo/src_geoplay.h"
#include "sources/view3d/src_gridconnect.h"
#include "sources/view3d/src_tq_3d.h"
#include "sources/view3d/tq3d_lines.h"

// Hands out a reference to one shared list, so callers may keep pointers into it until the program
// ends.
const std::vector<src_bounded_source>& src_bounded_sources()
{
    // Built on the first call. The fields of an entry are positional: name, entry, tables, apart,
    // open. A source may spread its lines over several tables, as shifter does with three. An
    // empty last field says that no key of the source is open, so a key that becomes open must be
    // added there.
    static const std::vector<src_bounded_source> sources = {
        {"alfapic", src_alfapic_proc, {&alfapic_lines}, {}, "on1 on2 roto1 roto2 int1_lin int2_lin"},
        {"picblock", src_picblock_proc, {&picblock_lines}, {}, ""},
        {"picmaze", src_picmaze_proc, {&picmaze_lines}, {}, ""},
        {"picwave", src_picwave_proc, {&picwave_lines}, {}, ""},
        {"picplasma", src_picplasma_proc, {&picplasma_lines}, {}, ""},
        {"picliner", src_picliner_proc, {&picliner_lines}, {}, ""},
        {"picslicer", src_picslicer_proc, {&picslicer_lines}, {&picslicer_dir_line}, ""},
        {"picblur", src_picblur_proc, {&picblur_head_lines, &picblur_tail_lines}, {}, "scale_anim"},
        {"rotozoom", src_rotozoom_proc, {&rotozoom_lines}, {}, "adir1 adir2"},
        {"twister", src_twister_proc, {&twister_lines}, {}, ""},
        {"noise", src_noise_proc, {&noise_lines}, {}, "pic_rand pic_seq attr_blur_type attr_static attr_solid"},
        {"tq-schm", src_tq_schm_proc, {&tq_schm_lines}, {}, ""},
        {"mtadist", src_mtadist_proc, {&mtadist_lines}, {}, ""},
        {"genetron", src_genetron_proc, {&genetron_lines}, {}, ""},
        {"lumatron", src_lumatron_proc, {&lumatron_lines}, {}, ""},
        {"shifter", src_shifter_proc, {&shifter_lines, &shifter_count_line, &shifter_switch_lines}, {}, ""},
        {"black", src_black_proc, {&black_lines}, {}, ""},
        {"plasma", src_plasma_proc, {&plasma_lines}, {}, ""},
        {"asd", src_asd_proc, {&asd_lines}, {}, ""},
        {"render", src_render_proc, {&render_lines}, {}, ""},
        {"banner", src_banner_proc, {&banner_lines}, {}, ""},
        {"poemviz", src_poemviz_proc, {&poemviz_lines}, {},
         "alfa_inv alfa_mid circ circ_alfa_glob circ_full col_grad global_z grad_swap line line_alfa_glob"},
        {"copper", src_copper_proc, {&copper_lines}, {}, ""},
        {"tq-3d", src_tq_3d_proc, {&tq3d_lines}, {&tq3d_dot_lines},
         "render_effect render2_effect render_effect_level render2_effect_level show_effect_obj1 show_effect_obj2"},
        {"gridconnect", src_gridconnect_proc, {&gridconnect_lines}, {}, ""},
        {"crypto", src_crypto_proc, {&crypto_lines}, {}, ""},
        {"extra3d", src_extra3d_proc, {&extra3d_line_table}, {}, ""},
        {"btcriver", src_btcriver_proc, {&btcriver_lines}, {}, ""},
        {"cubrik", src_cubrik_proc, {&cubrik_lines}, {}, ""},
        {"aviplay", src_aviplay_proc, {&aviplay_lines}, {}, ""},
        {"geoplay", src_geoplay_proc, {&geoplay_lines}, {}, "disp_type fill"},
        {"needlewood", src_needlewood_proc, {&nw_line_table}, {}, ""},
    };
    return sources;
}

bool src_line_open(const src_line& row)
{
    // The limits depend on how the value is stored, so the same pair of numbers can be open for
    // one type and bounded for another.
    switch (row.type) {
    case SRC_LINE_I32:
    case SRC_LINE_U8:
        // Bytes are held to the 32-bit limits too: a byte row of 0 to 255 counts as bounded.
        return row.min <= INT32_MIN && row.max >= INT32_MAX;
    case SRC_LINE_F32:
        // One end that is infinite or NaN is enough: 0 to infinity is open. With finite ends both
        // must reach the type's limit, so 0 to FLT_MAX is bounded.
        return !std::isfinite(row.min) || !std::isfinite(row.max) || (row.min <= -FLT_MAX && row.max >= FLT_MAX);
    case SRC_LINE_F64:
        // A range of -FLT_MAX to FLT_MAX, open for a float row, is bounded here.
        return !std::isfinite(row.min) || !std::isfinite(row.max) || (row.min <= -DBL_MAX && row.max >= DBL_MAX);
    default:
        // Other row types have no numeric range to judge and are never reported as open.
        return false;
    }
}
