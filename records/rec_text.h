// Event-log and script text: one line grammar for event logs, state scripts,
// typed command lines and the executor's "cmd" word, its readers, the
// records writer, the time text and the event-log loader.
//
// Lines are read at most 127 characters at a time (the rest of a longer line
// follows as the next line); carriage returns are dropped, a line feed or a
// byte 15 ends a line, and a byte 15 before any character of its line ends
// the text. Lines are trimmed of blanks and lower-cased. Then:
//   empty, or "#..." / ";..."           ignored
//   eof                                 reading stops
//   hh:mm:ss.fff,command[,args]         at that time (plus script_time_offset)
//   +amount,command[,args]              amount (a number or a $define name)
//                                       after the previous line
//   command[,args]                      at the running time
// `$define` names stand for numbers only where numbers are read; nothing is
// substituted into text.
//
// All of this runs on the engine thread (the event list has no lock).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/rec_event.h"

// One line as the readers deliver it: 127 characters and the terminator.
#define REC_LINE_SIZE 128

// Added to the time of every absolute line the script readers take; -1 for none.
extern int32_t script_time_offset;

// The next line of a text by the rule above, trimmed and lower-cased, from
// *pos on. 0 at the end of the text.
uint8_t rec_text_line(std::string_view text, size_t* pos, char line[REC_LINE_SIZE]);

// Reads one line into events (done 0), with *time_ms the running time.
// The line is trimmed and lower-cased in place. With split the parts between
// semicolons are read in turn until an empty part. 0 when an "eof" line or
// part stopped it, else 1.
int32_t script_line_parse(int32_t* time_ms, std::string& line, uint8_t split);
// Reads a script into events, the running time starting at start_ms.
void script_load_text(std::string_view text, int32_t start_ms);
// Copies the first line of the text holding word into out: 1, else 0 (out untouched).
int32_t script_find_line(std::string_view text, const char* word, std::string& out);

// "hh:mm:ss.fff" with whole hours (not wrapped at a day); a negative time
// reads 00:00:00.000.
void rec_time_format(char out[32], int32_t ms);
// The event as a records-file line without its line end: time text, command
// and, when it has them, its arguments, comma-separated. Carriage returns,
// line feeds and bytes 15 in the texts become blanks.
void rec_event_line(const rec_event* e, std::string& out);
// Saves the event list as an event log "dat/" + name (replacing the earlier
// file only once the whole log was written); logs
// "error saving records to %s" when that fails.
void rec_save(const char* name);

// Fills the event list from an event log in the data pack, in file order:
// 1 when it was read, 0 when not (the list is then empty).
int32_t rec_load(const char* name);
// The same without emptying the list first: the log's events follow the
// events already there, and its "$define" names already defined keep their
// value (a timeline start loads the show's log again). 1 when read, else 0.
int32_t rec_load_again(const char* name);
// rec_load on a text in memory; 1.
int32_t rec_load_text(std::string_view text);
// A "$define" line's arguments: the first field names a value, the leading
// integer of the second gives it. Lookups take a name's first value; with
// once a name already defined takes no second row (a replayed section
// defines its names again at every pass).
void rec_define_line(const char* args, uint8_t once);
