/*
 * Names the processor and measures the speed of its time-stamp counter. cpu_name reads the vendor
 * text and signature with the CPUID instruction and hands them to cpu_name_of, which splits the
 * signature into fields and searches the table from the top. cpu_tsc_rate passes the real counters
 * to cpu_tsc_measure, which works with any pair of counter functions. On other processors the name
 * is looked up with nothing read, and the rate is 0.
 */
#include "app/cpu.h"

#include <cstring>

#include "app/log.h"
#include "platform/plat_clock.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define CPU_X86 1
#else
#define CPU_X86 0
#endif

// The fields taken from a signature are never negative, so -1 cannot collide with a real value.
#define CPU_ANY -1

// One row of the name table. The first row matching vendor, family, model,
// family_ex and model_ex names the processor; CPU_ANY matches every value.
struct cpu_row {
    const char* vendor;
    int16_t family;
    int16_t model;
    int16_t family_ex;
    int16_t model_ex;
    const char* name;
};

static const char CPU_INTEL[] = "GenuineIntel";
static const char CPU_AMD[] = "AuthenticAMD";

// The order matters because the first match wins. A row with CPU_ANY must come after the more
// specific rows of its family: the "INTEL unknown fam=6" row placed above the Pentium rows would
// hide all of them.
static const cpu_row cpu_table[] = {
    {CPU_INTEL, 4, 0, CPU_ANY, CPU_ANY, "INTEL 486 DX-25/33"},
    {CPU_INTEL, 4, 1, CPU_ANY, CPU_ANY, "INTEL 486 DX-50"},
    {CPU_INTEL, 4, 2, CPU_ANY, CPU_ANY, "INTEL 486 SX"},
    {CPU_INTEL, 4, 3, CPU_ANY, CPU_ANY, "INTEL 486 DX2"},
    {CPU_INTEL, 4, 4, CPU_ANY, CPU_ANY, "INTEL 486 SL"},
    {CPU_INTEL, 4, 5, CPU_ANY, CPU_ANY, "INTEL 486 SX2"},
    {CPU_INTEL, 4, 7, CPU_ANY, CPU_ANY, "INTEL 486 DX2-WB"},
    {CPU_INTEL, 4, 8, CPU_ANY, CPU_ANY, "INTEL 486 DX4"},
    {CPU_INTEL, 4, 9, CPU_ANY, CPU_ANY, "INTEL 486 DX4-WB"},
    {CPU_INTEL, 4, CPU_ANY, CPU_ANY, CPU_ANY, "INTEL 486 Unknown"},
    {CPU_INTEL, 5, 0, CPU_ANY, CPU_ANY, "INTEL Pentium 60/66 A-step"},
    {CPU_INTEL, 5, 1, CPU_ANY, CPU_ANY, "INTEL Pentium 60/66"},
    {CPU_INTEL, 5, 2, CPU_ANY, CPU_ANY, "INTEL Pentium 75-200"},
    {CPU_INTEL, 5, 3, CPU_ANY, CPU_ANY, "INTEL OverDrive PODP5V83"},
    {CPU_INTEL, 5, 4, CPU_ANY, CPU_ANY, "INTEL Pentium MMX"},
    {CPU_INTEL, 5, 7, CPU_ANY, CPU_ANY, "INTEL Mobile Pentium 75-200"},
    {CPU_INTEL, 5, 8, CPU_ANY, CPU_ANY, "INTEL Mobile Pentium MMX"},
    {CPU_INTEL, 5, CPU_ANY, CPU_ANY, CPU_ANY, "INTEL Unknown fam=5"},
    {CPU_INTEL, 6, 1, CPU_ANY, CPU_ANY, "INTEL Pentium Pro A-Step"},
    {CPU_INTEL, 6, 2, CPU_ANY, CPU_ANY, "INTEL Pentium Pro"},
    {CPU_INTEL, 6, 3, CPU_ANY, CPU_ANY, "INTEL Pentium II Klamath"},
    {CPU_INTEL, 6, 5, CPU_ANY, CPU_ANY, "INTEL Pentium II Deschutes"},
    {CPU_INTEL, 6, 6, CPU_ANY, CPU_ANY, "INTEL Celeron Mendocino"},
    {CPU_INTEL, 6, 7, CPU_ANY, CPU_ANY, "INTEL Pentium III Katmai"},
    {CPU_INTEL, 6, 8, CPU_ANY, CPU_ANY, "INTEL Pentium III Coppermine"},
    {CPU_INTEL, 6, 9, CPU_ANY, CPU_ANY, "INTEL Mobile Pentium III"},
    {CPU_INTEL, 6, 10, CPU_ANY, CPU_ANY, "INTEL Pentium III (0.18um)"},
    {CPU_INTEL, 6, 11, CPU_ANY, CPU_ANY, "INTEL Pentium III (0.13um)"},
    {CPU_INTEL, 6, 15, CPU_ANY, CPU_ANY, "INTEL Core 2 Duo"},
    {CPU_INTEL, 6, CPU_ANY, CPU_ANY, CPU_ANY, "INTEL unknown fam=6"},
    {CPU_INTEL, 7, CPU_ANY, CPU_ANY, CPU_ANY, "INTEL Itanium"},
    {CPU_INTEL, 15, CPU_ANY, 0, 0, "INTEL Pentium IV (0.18 um)"},
    {CPU_INTEL, 15, CPU_ANY, 0, 1, "INTEL Pentium IV (0.18 um)"},
    {CPU_INTEL, 15, CPU_ANY, 0, 2, "INTEL Pentium IV (0.13 um)"},
    {CPU_INTEL, 15, CPU_ANY, 0, 3, "INTEL Pentium IV (0.09 um)"},
    {CPU_INTEL, 15, CPU_ANY, 0, CPU_ANY, "INTEL Pentium IV"},
    {CPU_INTEL, 15, CPU_ANY, 1, CPU_ANY, "INTEL Itanium 2 (IA-64)"},
    {CPU_AMD, 4, 3, CPU_ANY, CPU_ANY, "AMD 486 DX2"},
    {CPU_AMD, 4, 7, CPU_ANY, CPU_ANY, "AMD 486 DX2-WB"},
    {CPU_AMD, 4, 8, CPU_ANY, CPU_ANY, "AMD 486 DX4"},
    {CPU_AMD, 4, 9, CPU_ANY, CPU_ANY, "AMD 486 DX4-WB"},
    {CPU_AMD, 4, 14, CPU_ANY, CPU_ANY, "AMD Am5x86-WT"},
    {CPU_AMD, 4, 15, CPU_ANY, CPU_ANY, "AMD Am5x86-WB"},
    {CPU_AMD, 5, 0, CPU_ANY, CPU_ANY, "AMD K5 SSA5"},
    {CPU_AMD, 5, 1, CPU_ANY, CPU_ANY, "AMD K5"},
    {CPU_AMD, 5, 2, CPU_ANY, CPU_ANY, "AMD K5"},
    {CPU_AMD, 5, 3, CPU_ANY, CPU_ANY, "AMD K5"},
    {CPU_AMD, 5, 6, CPU_ANY, CPU_ANY, "AMD K6"},
    {CPU_AMD, 5, 7, CPU_ANY, CPU_ANY, "AMD K6"},
    {CPU_AMD, 5, 8, CPU_ANY, CPU_ANY, "AMD K6-2"},
    {CPU_AMD, 5, 9, CPU_ANY, CPU_ANY, "AMD K6-3"},
    {CPU_AMD, 5, 13, CPU_ANY, CPU_ANY, "AMD K6-3+"},
    {CPU_AMD, 6, 0, CPU_ANY, CPU_ANY, "AMD Athlon (25um)"},
    {CPU_AMD, 6, 1, CPU_ANY, CPU_ANY, "AMD Athlon (25um)"},
    {CPU_AMD, 6, 2, CPU_ANY, CPU_ANY, "AMD Athlon (18um)"},
    {CPU_AMD, 6, 3, CPU_ANY, CPU_ANY, "AMD Duron"},
    {CPU_AMD, 6, 4, CPU_ANY, CPU_ANY, "AMD Athlon Thunderbird"},
    {CPU_AMD, 6, 6, CPU_ANY, CPU_ANY, "AMD Athlon Palamino"},
    {CPU_AMD, 6, 7, CPU_ANY, CPU_ANY, "AMD Duron Morgan"},
    {CPU_AMD, 6, 8, CPU_ANY, CPU_ANY, "AMD Athlon Thoroughbred"},
    {CPU_AMD, 6, 10, CPU_ANY, CPU_ANY, "AMD Athlon Barton"},
    {CPU_AMD, 15, 3, CPU_ANY, CPU_ANY, "AMD Athlon 64x2 dual"},
    {CPU_AMD, 15, 4, CPU_ANY, CPU_ANY, "AMD Turion 64"},
    {CPU_AMD, 15, 12, CPU_ANY, CPU_ANY, "AMD Athlon 64"},
    {CPU_AMD, 15, CPU_ANY, 0, 4, "AMD Athlon 64"},
    {CPU_AMD, 15, CPU_ANY, 0, 5, "AMD Athlon 64FX Operon"},
    {"CyrixInstead", CPU_ANY, CPU_ANY, CPU_ANY, CPU_ANY, "Cyrix"},
    {"CentaurHauls", CPU_ANY, CPU_ANY, CPU_ANY, CPU_ANY, "Centaur"},
};

static bool cpu_field_matches(int16_t want, int value)
{
    return want == CPU_ANY || want == value;
}

// Signature 0x6F6 with the Intel vendor gives family 6 and model 15, hence "INTEL Core 2 Duo".
// Signature 0xF29 gives family 15, model 2 and extended family 0, so model_ex is 2 and the 0.13 um
// Pentium IV row matches. The result is never null and points to a string literal, so the caller
// must not free it.
const char* cpu_name_of(const char* vendor, uint32_t signature)
{
    // The family and model fields. The family-15 rows pick by the extended
    // family (0 for the Pentium IV and Athlon 64 lines, 1 for the Itanium 2)
    // and by the model number they list (Pentium IV models 0 to 3, Athlon 64
    // models 4 and 5), which is the model field itself.
    int family = (int)((signature >> 8) & 0xF);
    int model = (int)((signature >> 4) & 0xF);
    // Outside family 15 both extended values are forced to 0. The rows of those families accept
    // any value here, so the zeros show up only in the log line.
    int family_ex = family == 15 ? (int)((signature >> 20) & 0xFF) : 0;
    int model_ex = family == 15 ? model : 0;
    for (const cpu_row& row : cpu_table) {
        if (strcmp(row.vendor, vendor) == 0 && cpu_field_matches(row.family, family) &&
            cpu_field_matches(row.model, model) && cpu_field_matches(row.family_ex, family_ex) &&
            cpu_field_matches(row.model_ex, model_ex))
            return row.name;
    }
    log_msg("unknown cpu - vendor: %s family: %d model: %d family_ex: %d model_ex: %d", vendor, family,
            model, family_ex, model_ex);
    return "unknown";
}

const char* cpu_name()
{
    // Twelve characters and a terminator, which the table lookup needs because it compares with
    // strcmp. If CPUID cannot be used, the text stays empty, no row matches and the result is
    // "unknown".
    char vendor[13] = {0};
    uint32_t signature = 0;
#if CPU_X86
    unsigned int a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        // The instruction returns the text in the order EBX, EDX, ECX, so the d register is copied
        // before c: "Genu", "ineI", "ntel".
        memcpy(vendor, &b, 4);
        memcpy(vendor + 4, &d, 4);
        memcpy(vendor + 8, &c, 4);
        // Saved now because the next query overwrites a with the signature.
        unsigned int max_leaf = a;
        if (max_leaf >= 1 && __get_cpuid(1, &a, &b, &c, &d))
            signature = a;
    }
#endif
    return cpu_name_of(vendor, signature);
}

// Since the wait lasts one second, the tick difference is already the rate and needs no division
// by time. The shift by 20 makes it fit 32 bits: 3,000,000,000 ticks give 2861. The reference
// counter must keep advancing, or the loop never ends.
uint32_t cpu_tsc_measure(const cpu_clock_source* source)
{
    uint64_t t0 = source->read_tsc();
    uint64_t end = source->read_counter() + source->counter_rate;
    while (source->read_counter() < end) {
    }
    // Read after the loop, so any time the thread loses to others at the end of the wait is
    // counted too and raises the result a little.
    uint64_t t1 = source->read_tsc();
    return (uint32_t)((t1 - t0) >> 20);
}

#if CPU_X86
// A real function around the intrinsic, so that its address can be stored in a cpu_clock_source.
static uint64_t cpu_read_tsc()
{
    return __rdtsc();
}
#endif

uint32_t cpu_tsc_rate()
{
#if CPU_X86
    // The reference clock counts microseconds, hence 1000000 ticks per second. The caller is
    // blocked, with one core busy, for that whole second.
    static const cpu_clock_source source = {cpu_read_tsc, plat_time_us, 1000000};
    return cpu_tsc_measure(&source);
#else
    return 0;
#endif
}
