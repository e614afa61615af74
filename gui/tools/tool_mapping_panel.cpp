// The mapping tool's panel "MAPPING": the active triangle's number, the
// count, the add/del/cpy links, and x, y, z, u, v of the three vertices of
// the edited triangle with its texture number: one window (the sources'
// panel builder) whose items are not private.
#include <cstdio>

#include "gui/kit/core/gui_element.h"
#include "gui/kit/core/gui_window.h"
#include "gui/kit/elements/gui_callback.h"
#include "gui/kit/elements/gui_choice.h"
#include "gui/kit/elements/gui_number.h"
#include "gui/kit/elements/gui_option.h"
#include "gui/tools/tool_mapping.h"
#include "sources/frame/src_panel.h"

#define HELP "^HELP^"
#define XYZ_RANGE 1000.0f

static const char* count_text(void*, uint8_t*);

static gui_number_fn active = {"#02#~169~active", 1, 1, mapping_active_get, mapping_active_set, -1, HELP};
static gui_text_fn count = {{}, count_text, nullptr, nullptr, HELP, 0};
static gui_links_rows<3> links = {
    {3, mapping_links},
    {{0, 0, "#09#~133~add~134~", ""}, {6, 0, "#09#~133~del~134~", ""}, {12, 0, "#09#~133~cpy~134~", ""}},
};
static gui_label heading = {"#0e#VERTEX 1   VERTEX 2   VERTEX 3"};
static gui_number tex = {"", -4, 0, &mapping_block.edit.tex, -1, HELP, -1};

#define COORD(label, k, field, lo, hi, step) {label, lo, hi, step, &mapping_block.edit.v[k].field, -1, "", 0, 0}
#define VERTEX(k)                                                                                          \
    COORD("#02#~169~x", k, x, -XYZ_RANGE, XYZ_RANGE, 0.01f), COORD("#02#~169~y", k, y, -XYZ_RANGE, XYZ_RANGE, 0.01f), \
        COORD("#02#~169~z", k, z, -XYZ_RANGE, XYZ_RANGE, 0.01f), COORD("#02#~169~u", k, u, 0.0f, 1.0f, 0.001f),     \
        COORD("#02#~169~v", k, v, 0.0f, 1.0f, 0.001f)
static gui_float coords[15] = {VERTEX(0), VERTEX(1), VERTEX(2)};

// x, y, z of vertex k at column c, rows 5-7; u, v two columns right, rows 8-9.
#define VERTEX_ROWS(k, c)                                                                                     \
    {c, 5, &coords[k * 5], GUI_KIND_FLOAT}, {c, 6, &coords[k * 5 + 1], GUI_KIND_FLOAT},                        \
        {c, 7, &coords[k * 5 + 2], GUI_KIND_FLOAT}, {c + 2, 8, &coords[k * 5 + 3], GUI_KIND_FLOAT},            \
        {c + 2, 9, &coords[k * 5 + 4], GUI_KIND_FLOAT}
static const src_panel_element elements[] = {
    {1, 1, &active, GUI_KIND_NUMBER_FN}, {12, 1, &count, GUI_KIND_TEXT_FN}, {23, 1, &links, GUI_KIND_LINKS},
    {1, 3, &heading, GUI_KIND_LABEL},    VERTEX_ROWS(0, 1),                  VERTEX_ROWS(1, 12),
    VERTEX_ROWS(2, 23),                  {1, 11, &tex, GUI_KIND_NUMBER},
};

static src_panel panel;

static const char* count_text(void*, uint8_t*)
{
    static char text[32];
    snprintf(text, sizeof text, "%03d#02#~169~count", mapping_block.count);
    return text;
}

void mapping_links(int32_t index)
{
    mapping_state& st = mapping_block;
    if (index != 0 || st.count >= MAPPING_TRIANGLES)
        return;
    st.count++;
    st.active = st.count;
    active.max = st.count;
    st.edit = st.records[st.count - 1];
}

void mapping_build_panel(module_ctx* ctx)
{
    tex.max = mapping_picture_count - 1;
    src_panel_build_one(&panel, "MAPPING", nullptr, 0, elements, (int32_t)(sizeof elements / sizeof elements[0]), ctx);
}
