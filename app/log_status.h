// Status lines: messages the operator must see, such as a save that worked
// or failed. Each is logged as log_msg logs it (one line on stderr, a
// spinner step in the title until the show is ready), but its own text (cut
// at 255 characters) goes into the log list in place of the spinner text,
// so the info view's log page shows it.
#pragma once

void log_status(const char* format, ...) __attribute__((format(printf, 1, 2)));
