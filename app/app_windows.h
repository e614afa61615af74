// The program's windows, shared by the shell, the engine thread and the log.
#pragma once
#include <atomic>

#include "platform/plat_window.h"

extern std::atomic<plat_window*> app_main_window;
