// The engine thread: start, frame loop and shutdown of the show.
#pragma once

int engine_thread(void* unused);
