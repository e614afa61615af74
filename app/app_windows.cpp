#include "app/app_windows.h"

std::atomic<plat_window*> app_main_window{nullptr};
