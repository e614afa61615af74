// String variables: named texts that the event "set" defines and the "str"
// template puts into argument texts. Names are trimmed and lower-cased; the
// table holds SCRIPT_STR_MAX names, fills in the order names first come and
// keeps them until exit. Engine thread only.
#pragma once
#include <cstdint>
#include <string>

#include "records/rec_event.h"

#define SCRIPT_STR_MAX 512

struct script_str_var {
    std::string name;
    std::string value;
};

extern script_str_var script_str_vars[SCRIPT_STR_MAX];
extern int32_t script_str_count;

// Sets or replaces (logging "replac") a variable; a full table changes nothing.
void script_str_set(const char* name, const char* value);
// The value of the first variable named exactly so, or null.
const std::string* script_str_get(const char* name);
// The event "set" with the text kind,name,value: kind "str" sets the variable
// name (trimmed, lower-cased) to the value (everything after the second
// comma, as it stands). Always takes the event: 1.
int32_t script_str_event(const rec_event* e);
// Empties the table; for tests only (the show never empties it).
void script_str_clear();
