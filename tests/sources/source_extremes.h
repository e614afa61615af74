// Settings far past what a picture shows, for the tests that hold a source's
// lines to their bounds.
//
// src_extreme_lines: every line a source saves, each number in it (the key
// kept, a suffix after the digits kept) replaced by one extreme text: huge
// and tiny integers and decimals, infinities, not-a-number.
//
// src_play_extremes: for each extreme text, the source placed anew in the
// slot, every saved line loaded with that text (with the extra lines a test
// adds: pictures chosen, switches on), then ticked and rendered at engine
// times near both ends of the clock; then, one key at a time, a fresh
// instance with that one line at each extreme, ticked and rendered (where a
// source draws only with its defaults around one wild value). Each instance
// leaves the slot after its frames (command 7, as the host sends it, so
// what it holds is let go). In the
// sanitizer build any overflow or write outside a frame fails the test.
// The lines the source saves after the all-at-once load of each extreme are
// returned, so a test can check where they were held.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/sources/source_harness.h"

// The extreme texts, in the order src_play_extremes uses them.
const std::vector<std::string>& src_extreme_texts();

// The lines with every number replaced by text.
std::vector<std::string> src_extreme_lines(const std::vector<std::string>& saved, const std::string& text);

// What src_play_extremes saw: per extreme text, the lines saved after the
// all-at-once load.
struct src_extremes_seen {
    std::vector<std::vector<std::string>> saved;
};

src_extremes_seen src_play_extremes(SourceTest& t, mod_proc proc, int32_t slot,
                                    const std::vector<std::string>& extra = {});

// The same with the given lines in place of the saved ones, for a source
// that takes lines it does not save.
src_extremes_seen src_play_extreme_lines(SourceTest& t, mod_proc proc, int32_t slot,
                                         const std::vector<std::string>& lines,
                                         const std::vector<std::string>& extra = {});

// The first number of the saved line with this key (the field after the
// key), or nothing (false) when no line has the key.
bool src_saved_number(const std::vector<std::string>& lines, const std::string& key, double* value);

// A value the lines saved after one extreme must hold: the extreme's index
// in src_extreme_texts, the key, the number (to within a thousandth).
struct src_held {
    size_t text;
    const char* key;
    double want;
};
// Checks each (a missing key fails too).
void src_expect_held(const src_extremes_seen& seen, const std::vector<src_held>& held);
