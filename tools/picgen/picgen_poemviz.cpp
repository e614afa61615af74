// The poemviz and banner texts: short pieces of our own prose, each a 16-bit
// little-endian text with a byte-order mark, and the list that names them
// with their keys, fonts and sizes (lines ended by CR LF).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/picgen/picgen.h"

namespace {

struct pg_poem {
    const char* file;
    const char* line;   // the list line after the file name
    const char* words;  // ASCII
};

const pg_poem poems[] = {
    {"harbour.txt", "name=harbour font=arial.ttf size=40",
     "The harbour lamps wake one by one. Boats lean on their ropes, the tide hums under the boards, "
     "and a gull keeps watch over the nets. Morning is still far away!"},
    {"signal.txt", "name=signal font=default.ttf size=36 spacing=1.2",
     "Every signal starts as noise. Listen long enough, turn the dial slowly, and the static "
     "opens into voices, numbers, music from a city you have never seen. Who is calling?"},
    {"orchard.txt", "name=orchard font=arial.ttf size=44 shift=1.4",
     "In the orchard the ladders stand alone. Apples wait in the grass, wasps circle the sweet ones, "
     "and the wind counts the leaves again. Autumn keeps its own books."},
    {"circuit.txt", "name=circuit font=default.ttf size=32 unicode",
     "Current runs the copper maze. A capacitor fills, a diode decides, a small lamp blinks twice. "
     "Machines dream in square waves!"},
    {"station.txt", "name=station font=arial.ttf size=38",
     "The last train hums through the station without stopping. Posters flutter, a clock clicks to "
     "midnight, and the rails sing long after the lights are gone."},
};

// The words as 16-bit little-endian units after the byte-order mark; a
// unicode text ends with a zero unit that its reader passes over.
std::vector<uint8_t> utf16(const char* words, bool unicode)
{
    std::vector<uint8_t> b = {0xFF, 0xFE};
    for (const char* p = words; *p; p++) {
        b.push_back((uint8_t)*p);
        b.push_back(0);
    }
    if (unicode) {
        b.push_back(0);
        b.push_back(0);
    }
    return b;
}

}  // namespace

int pg_set_poemviz()
{
    std::vector<std::string> list = {"; key, text file and options: name=, font=, size=, spacing=, shift=, unicode"};
    const char keys[] = "abcde";
    int k = 0;
    for (const pg_poem& t : poems) {
        const std::string line = t.line;
        if (pg_write_bytes(std::string("poemviz/") + t.file, utf16(t.words, line.find("unicode") != std::string::npos)) != 0)
            return -1;
        list.push_back(std::string(1, keys[k++]) + " " + t.file + " " + line);
    }
    return pg_write_list("poemviz/list.txt", list);
}

// The banner texts: single lines of our own words, 8-bit, and one 16-bit.
int pg_set_banner()
{
    struct line {
        const char* file;
        const char* options;
        const char* words;
    };
    const line lines[] = {
        {"welcome.txt", "name=welcome font=arial.ttf size=48", "WELCOME TO THE NIGHT SHIFT"},
        {"lights.txt", "name=lights font=default.ttf size=40 spacing=1.2", "lights down, volume up"},
        {"harbour.txt", "name=harbour font=arial.ttf size=36 unicode", "the harbour lamps wake one by one"},
    };
    std::vector<std::string> list = {"; key, text file and options: name=, font=, size=, spacing=, shift=, unicode"};
    const char keys[] = "abc";
    int k = 0;
    for (const line& l : lines) {
        const std::string options = l.options;
        const bool wide = options.find("unicode") != std::string::npos;
        std::vector<uint8_t> bytes;
        if (wide) {
            bytes = utf16(l.words, false);
        } else {
            const std::string w = l.words;
            bytes.assign(w.begin(), w.end());
        }
        if (pg_write_bytes(std::string("banner/") + l.file, bytes) != 0)
            return -1;
        list.push_back(std::string(1, keys[k++]) + " " + l.file + " " + options);
    }
    return pg_write_list("banner/list.txt", list);
}
