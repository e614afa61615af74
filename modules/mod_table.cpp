/*
 * Builds the fixed list of visual sources and tools that the host drives, and turns a module index
 * into its row. Each row starts with an entry function, its names and a kind; its panels and state
 * block are null until they are filled in at run time, so the table is shared mutable state and
 * not constant data. Code reaches the rows through the mod_table pointer, usually by way of
 * mod_row, which answers null for an index outside the list. The list ends at the first row
 * without an entry function, and lookups rely on that row and not on a stored count.
 */
#include "modules/mod_table.h"

#include "gif/gifmaker.h"
#include "gui/tool_colors.h"
#include "gui/tools/tool_browser.h"
#include "gui/tools/tool_clipboard.h"
#include "gui/tools/tool_generators.h"
#include "gui/tools/tool_launchpad.h"
#include "gui/tools/tool_painter.h"
#include "gui/tools/tool_shaders.h"
#include "sources/b20/src_b20.h"
#include "sources/b20/src_b20intro.h"
#include "sources/client_logo/src_particles.h"
#include "sources/client_logo/src_vexlogo.h"
#include "sources/crypto/src_crypto.h"
#include "sources/data/src_izocube.h"
#include "sources/data/cubrik/src_cubrik.h"
#include "sources/extra3d/src_extra3d.h"
#include "sources/data/btcriver/src_btcriver.h"
#include "sources/generative/src_banner.h"
#include "sources/generative/src_black.h"
#include "sources/generative/src_copper.h"
#include "sources/generative/src_curves.h"
#include "sources/generative/src_korvalt.h"
#include "sources/generative/src_nightmural.h"
#include "sources/generative/src_plasma.h"
#include "sources/generative/src_poemviz.h"
#include "sources/generative/src_render.h"
#include "sources/generative/src_scratch.h"
#include "sources/generative/src_strings.h"
#include "sources/generative/src_typer.h"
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
#include "sources/pictures2/src_slider.h"
#include "sources/pictures2/src_tq_schm.h"
#include "sources/pin_scenes/src_needlewood.h"
#include "sources/video/aviplay/aviplay.h"
#include "sources/video/capture/src_capture.h"
#include "sources/video/vecvideo/src_geoplay.h"
#include "sources/video/vecvideo/src_vectvid.h"
#include "sources/view3d/src_gridconnect.h"
#include "sources/view3d/src_spectrum.h"
#include "sources/view3d/src_tq_3d.h"
#include "pcemu/src_ms_dos.h"

// Each row holds its module's own entry function (src_<name>_proc for
// sources, tool_<name>_proc for tools, "-" written as "_").
#define BUILT_SOURCE(proc, name, short_name) {proc, name, short_name, MOD_KIND_SOURCE, MOD_NOT_LOADED, nullptr, nullptr, nullptr, 0}
// Differs from BUILT_SOURCE only in the kind bit, which is how one entry function can stand in two
// rows: tool_painter_proc is listed once as a tool and once as a source, each row with its own
// load state and panels.
#define BUILT_TOOL(proc, name, short_name) {proc, name, short_name, MOD_KIND_TOOL, MOD_NOT_LOADED, nullptr, nullptr, nullptr, 0}

// The order matters, because a row's position is its module index: black is 0, korvalt 1, the
// painter tool 8 and the painter source 9. Inserting or moving a row renumbers those behind it, so
// an index held elsewhere would then name another module. A new row also needs MOD_TABLE_ROWS
// raised by one, since the 55 rows and the closing empty one fill the array exactly and a further
// initialiser would not compile.
module_desc mod_table_rows[MOD_TABLE_ROWS + 1] = {
    BUILT_SOURCE(src_black_proc, "black", "black"),
    // The maker-logo source: initialised without a key, never loaded.
    {src_korvalt_proc, "korvalt", "korvalt", MOD_KIND_SOURCE, MOD_INIT_ALWAYS, nullptr, nullptr, nullptr, 0},
    BUILT_SOURCE(src_rotozoom_proc, "rotozoom", "rotozum"),
    BUILT_SOURCE(src_alfapic_proc, "alfapic", "alfapic"),
    BUILT_SOURCE(src_tq_3d_proc, "tq-3d", "tq-3d"),
    BUILT_TOOL(tool_shaders_proc, "shaders", "shaders"),
    BUILT_TOOL(tool_colors_proc, "colors", "colors"),
    BUILT_TOOL(tool_launchpad_proc, "launchpad", "launchp"),
    BUILT_TOOL(tool_painter_proc, "painter", "painter"),
    BUILT_SOURCE(tool_painter_proc, "painter", "painter"),   // same entry as the painter tool
    {tool_gifmaker_proc, "gifmaker", "gifmake", MOD_KIND_TOOL, MOD_NOT_LOADED, nullptr, nullptr, nullptr, 0},
    BUILT_TOOL(tool_browser_proc, "browser", "browser"),
    BUILT_TOOL(tool_clipboard_proc, "clipboard", "clipbrd"),
    BUILT_TOOL(tool_generators_proc, "generators", "generat"),
    BUILT_SOURCE(src_shifter_proc, "shifter", "shifter"),
    BUILT_SOURCE(src_render_proc, "render", "render"),
    BUILT_SOURCE(src_capture_proc, "capture", "capture"),
    BUILT_SOURCE(src_picblur_proc, "picblur", "picblur"),
    BUILT_SOURCE(src_aviplay_proc, "aviplay", "aviplay"),
    BUILT_SOURCE(src_picliner_proc, "picliner", "picline"),
    BUILT_SOURCE(src_picblock_proc, "picblock", "picblck"),
    BUILT_SOURCE(src_picslicer_proc, "picslicer", "picslic"),
    BUILT_SOURCE(src_picwave_proc, "picwave", "picwave"),
    BUILT_SOURCE(src_picmaze_proc, "picmaze", "picmaze"),
    BUILT_SOURCE(src_picplasma_proc, "picplasma", "picplsm"),
    BUILT_SOURCE(src_tq_schm_proc, "tq-schm", "tq-schm"),
    BUILT_SOURCE(src_copper_proc, "copper", "copper"),
    BUILT_SOURCE(src_banner_proc, "banner", "banner"),
    BUILT_SOURCE(src_slider_proc, "slider", "slider"),
    BUILT_SOURCE(src_mtadist_proc, "mtadist", "mtadist"),
    BUILT_SOURCE(src_spectrum_proc, "spectrum", "spectrm"),
    BUILT_SOURCE(src_ms_dos_proc, "ms-dos", "ms-dos"),
    BUILT_SOURCE(src_typer_proc, "typer", "typer"),
    BUILT_SOURCE(src_plasma_proc, "plasma", "plasma"),
    BUILT_SOURCE(src_curves_proc, "curves", "curves"),
    BUILT_SOURCE(src_poemviz_proc, "poemviz", "poemviz"),
    BUILT_SOURCE(src_nightmural_proc, "nightmural", "nightmural"),
    BUILT_SOURCE(src_needlewood_proc, "needlewood", "needlewood"),
    BUILT_SOURCE(src_strings_proc, "strings", "strings"),
    BUILT_SOURCE(src_vectvid_proc, "vectvid", "vectvid"),
    BUILT_SOURCE(src_extra3d_proc, "extra3d", "extra3d"),
    BUILT_SOURCE(src_scratch_proc, "scratch", "scratch"),
    BUILT_SOURCE(src_vexlogo_proc, "vexlogo", "vexlog"),
    BUILT_SOURCE(src_particles_proc, "particles", "particl"),
    BUILT_SOURCE(src_lumatron_proc, "lumatron", "lumatrn"),
    BUILT_SOURCE(src_genetron_proc, "genetron", "genetrn"),
    BUILT_SOURCE(src_crypto_proc, "crypto", "crypto"),
    BUILT_SOURCE(src_geoplay_proc, "geoplay", "geoplay"),
    BUILT_SOURCE(src_btcriver_proc, "btcriver", "btcriver"),
    BUILT_SOURCE(src_cubrik_proc, "cubrik", "cubrik"),
    BUILT_SOURCE(src_izocube_proc, "izocube", "izocube"),
    BUILT_SOURCE(src_noise_proc, "noise", "noise"),
    BUILT_SOURCE(src_gridconnect_proc, "gridconnect", "gridcon"),
    BUILT_SOURCE(src_b20_proc, "b20", "b20"),
    BUILT_SOURCE(src_b20intro_proc, "b20intro", "b20intro"),
    {},
};

// Whatever table this points at must also end in a row whose proc is null, because mod_row looks
// for that row and never consults MOD_TABLE_ROWS.
module_desc* mod_table = mod_table_rows;

// The result points into the live table and is not a copy, so a write through it changes the row
// for every user, and the caller must not free it. Callers have to test for null before reading a
// field.
module_desc* mod_row(int32_t index)
{
    // An empty slot holds MOD_NONE, which is -1, so it leaves here and callers can pass a slot's
    // module number without checking it first.
    if (index < 0 || !mod_table)
        return nullptr;
    // The walk starts at row 0 instead of testing the wanted row directly, because an index past
    // the end would read outside the array. With the static table an index of 60 stops at row 55,
    // the empty one, and gives null; index 55 itself gives null too.
    for (int32_t i = 0; i <= index; i++)
        if (!mod_table[i].proc)
            return nullptr;
    // Reached only when every row from 0 up to index has an entry function, so the proc of a
    // returned row can be called without a null test.
    return &mod_table[index];
}
