// Synthesises the show's music: 72 bars at 120 beats a minute in A minor
// (pads, bass, arpeggio and drums in sections) and writes it with FFmpeg's
// MP3 encoder. Usage: musicgen OUTPUT.mp3
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/plat_audio.h"
#include "platform/plat_rand.h"

namespace {

// Renders the whole piece into one stereo buffer of doubles, then levels it and hands it over as
// 16-bit samples. main walks the bars, looks up each one's section and chord, and lets the voice
// functions add their notes at times given in seconds. Voices only ever add to the buffer, so
// notes may overlap freely. Limiting and scaling have to wait until all of them are in.
const int RATE = 44100;
const double BEAT = 0.5;                 // seconds
const double BAR = 4 * BEAT;
const int BARS = 72;

// Chords of the four-bar round (MIDI notes, root first): Am, F, C, G.
const int CHORDS[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};

// Which voices play in a bar.
struct section {
    int bars;
    bool pad, drums, bass, arp;
};
// The lengths add up to BARS: 8 + 8 + 16 + 8 + 24 + 8 = 72.
const section SECTIONS[] = {
    {8, true, false, false, false},   // intro
    {8, true, true, false, false},
    {16, true, true, true, true},
    {8, true, false, false, true},    // breakdown
    {24, true, true, true, true},
    {8, true, false, true, false},    // outro
};

double note_hz(int note)
{
    // Note 69 is 440 Hz and 12 notes double the pitch, so 57 gives 220 Hz.
    return 440.0 * pow(2.0, (note - 69) / 12.0);
}

double saw(double phase)
{
    // The phase counts cycles, not radians; only its fraction matters, so 0.75 and 3.75 both give
    // 0.5.
    return 2.0 * (phase - floor(phase)) - 1.0;
}

struct mix_buffer {
    std::vector<double> left, right;
    explicit mix_buffer(size_t frames) : left(frames), right(frames) {}
    void add(size_t at, double l, double r)
    {
        // Frames past the end are dropped, so a voice needn't check whether its tail or echoes
        // still fit.
        if (at < left.size()) {
            left[at] += l;
            right[at] += r;
        }
    }
};

// Takes the lengths off the bar number until it falls inside a section: bar 20 becomes 12, then 4,
// which lies in the third. A bar past the table gets the first section.
const section* section_of(int bar)
{
    for (const section& s : SECTIONS) {
        if (bar < s.bars)
            return &s;
        bar -= s.bars;
    }
    return &SECTIONS[0];
}

void kick(mix_buffer& m, double t0)
{
    size_t start = (size_t)(t0 * RATE);
    double phase = 0;
    for (int i = 0; i < RATE * 0.35; i++) {
        double t = (double)i / RATE;
        // The pitch drops from 120 Hz towards 45, so the phase is summed frame by frame;
        // multiplying the current pitch by t would bend the sweep.
        phase += (45.0 + 75.0 * exp(-t * 30.0)) / RATE;
        double v = sin(2 * M_PI * phase) * exp(-t * 9.0) * 0.9;
        m.add(start + i, v, v);
    }
}

void noise_hit(mix_buffer& m, double t0, double length, double decay, double gain, double pan)
{
    size_t start = (size_t)(t0 * RATE);
    double prev = 0;
    for (int i = 0; i < RATE * length; i++) {
        double n = crt_rand() / (double)CRT_RAND_MAX * 2.0 - 1.0;
        // The difference of neighbouring samples weakens the low frequencies.
        double hp = n - prev;   // brighter
        prev = n;
        double v = hp * exp(-(double)i / RATE * decay) * gain;
        m.add(start + i, v * (1.0 - pan), v * pan);
    }
}

void bass_note(mix_buffer& m, double t0, double length, int note)
{
    size_t start = (size_t)(t0 * RATE);
    double hz = note_hz(note), lp = 0;
    for (int i = 0; i < RATE * length; i++) {
        double t = (double)i / RATE;
        double raw = saw(hz * t) * 0.6 + sin(2 * M_PI * hz * t) * 0.4;
        // The smoothing factor falls from 0.29 towards 0.04, so a note starts bright and turns
        // dull.
        double cutoff = 0.04 + 0.25 * exp(-t * 12.0);
        lp += (raw - lp) * cutoff;
        // The rise takes 5 ms, which avoids a click at the start.
        double env = fmin(1.0, t * 200.0) * exp(-t * 3.0);
        m.add(start + i, lp * env * 0.35, lp * env * 0.35);
    }
}

void pad_chord(mix_buffer& m, double t0, double length, const int* notes)
{
    size_t start = (size_t)(t0 * RATE);
    double lp_l = 0, lp_r = 0;
    for (int i = 0; i < RATE * length; i++) {
        double t = (double)i / RATE;
        double l = 0, r = 0;
        for (int n = 0; n < 3; n++) {
            double hz = note_hz(notes[n]);
            // The sides are tuned 0.3% down and up for width, and the offsets by n keep the three
            // saws from starting in step.
            l += saw(hz * 0.997 * t + n * 0.31);
            r += saw(hz * 1.003 * t + n * 0.57);
        }
        lp_l += (l - lp_l) * 0.03;
        lp_r += (r - lp_r) * 0.03;
        // Rises over 0.6 s and falls to zero over the last 0.3 s of the length.
        double env = fmin(1.0, t / 0.6) * fmin(1.0, (length - t) / 0.3);
        m.add(start + i, lp_l * env * 0.12, lp_r * env * 0.12);
    }
}

void arp_note(mix_buffer& m, double t0, double length, int note, double pan)
{
    size_t start = (size_t)(t0 * RATE);
    double hz = note_hz(note);
    for (int i = 0; i < RATE * length; i++) {
        double t = (double)i / RATE;
        // Folding the saw gives a triangle: phases 0, 0.25 and 0.5 yield 1, 0 and -1.
        double tri = 2.0 * fabs(saw(hz * t)) - 1.0;
        double v = (tri * 0.7 + sin(2 * M_PI * 2 * hz * t) * 0.3) * exp(-t * 10.0) * 0.16;
        // Two echoes, a dotted eighth apart, left and right.
        m.add(start + i, v * (1.0 - pan), v * pan);
        // 0.375 s is three quarters of a beat. The first echo swaps the pan gains, the second
        // swaps them back.
        size_t echo = (size_t)(0.375 * RATE);
        m.add(start + i + echo, v * 0.45 * pan, v * 0.45 * (1.0 - pan));
        m.add(start + i + 2 * echo, v * 0.2 * (1.0 - pan), v * 0.2 * pan);
    }
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: musicgen OUTPUT.mp3\n");
        return 2;
    }
    // A fixed seed, so that each run draws the same noise; the order of the noise hits decides
    // which numbers each one gets.
    crt_srand(1);
    // Two seconds beyond the last bar leave room for notes and echoes to ring out.
    size_t frames = (size_t)((BARS * BAR + 2.0) * RATE);
    mix_buffer m(frames);
    for (int bar = 0; bar < BARS; bar++) {
        const section* s = section_of(bar);
        const int* chord = CHORDS[bar % 4];
        double t = bar * BAR;
        // The extra 0.2 s lets a chord fade out under the start of the next.
        if (s->pad)
            pad_chord(m, t, BAR + 0.2, chord);
        for (int beat = 0; beat < 4; beat++) {
            double tb = t + beat * BEAT;
            if (s->drums) {
                kick(m, tb);
                // Beats count from 0, so the longer noise falls on the second and fourth.
                if (beat % 2)
                    noise_hit(m, tb, 0.2, 18.0, 0.35, 0.45);
                noise_hit(m, tb + BEAT / 2, 0.05, 90.0, 0.12, 0.65);
            }
            if (s->bass) {
                bass_note(m, tb, BEAT / 2 * 0.9, chord[0] - 24);
                // An octave above the first bass note, or in the last beat a fifth: for root 57
                // the notes are 33, then 45 or 40.
                bass_note(m, tb + BEAT / 2, BEAT / 2 * 0.9, chord[0] - (beat == 3 ? 17 : 12));
            }
            if (s->arp) {
                static const int steps[4] = {0, 1, 2, 1};
                // Four notes a beat, alternating sides; the third of the bar's last beat jumps up
                // another octave.
                for (int k = 0; k < 4; k++)
                    arp_note(m, tb + k * BEAT / 4, BEAT / 4, chord[steps[k]] + 12 + (k == 2 && beat == 3 ? 12 : 0),
                             k % 2 ? 0.3 : 0.7);
            }
        }
    }
    // Starts just above zero so that a silent mix doesn't divide by zero below.
    double peak = 1e-9;
    for (size_t i = 0; i < frames; i++) {
        // tanh rounds off summed peaks smoothly within -1 to 1; the peak is taken afterwards,
        // since it sets the gain.
        m.left[i] = tanh(m.left[i]);
        m.right[i] = tanh(m.right[i]);
        peak = fmax(peak, fmax(fabs(m.left[i]), fabs(m.right[i])));
    }
    std::vector<int16_t> pcm(frames * 2);
    double gain = 0.89 * 32767.0 / peak;   // -1 dB
    for (size_t i = 0; i < frames; i++) {
        // Left and right alternate; the loudest sample lands near 29163, inside the 16-bit range.
        pcm[i * 2] = (int16_t)lround(m.left[i] * gain);
        pcm[i * 2 + 1] = (int16_t)lround(m.right[i] * gain);
    }
    if (plat_audio_write_file(argv[1], pcm.data(), (uint32_t)frames, RATE, 2) != 0) {
        fprintf(stderr, "musicgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
