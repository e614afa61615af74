/*
 * Stores the about lines as one array, walked without a count.
 */
#include "app/about_texts.h"

const char* const about_texts[] = {
    ABOUT_PRODUCT_LINE,
    ABOUT_MAKERS_LINE,
    ABOUT_USES_LINE,
    ABOUT_LIBRARIES_LINE,
    ABOUT_GRAPHICS_LINE,
    ABOUT_GREETING_LINE,
    nullptr,
};
