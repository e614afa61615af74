// Our decode tables: every opcode's class (raw id), and per class its
// handler, sub-function, flag rules and length; the address forms, jump
// conditions, flag bits, decimal-adjust results and parity.
#include "pcemu/pcemu_bios_tables.h"

#include <cstring>

#include "pcemu/pcemu_core.h"

namespace {

enum { NONE = 0xFF };
// Flag rule bits of a class; set_class spreads them over tables 15, 16 and 17 as 0 or 1.
enum { SZP = 1, ARITH = 2, LOGIC = 4 };

// What the tables hold for one class. len counts the opcode and, where there is one, the mode
// byte; it is 0 for the accumulator ALU forms, whose handler switches to another class.
struct op_class {
    uint8_t handler, extra, flags, len, imm, disp;
};

// Fills numbered tables inside the image and keeps track of the class ids taken. Table 51 turns an
// opcode into its class id, and that id then indexes tables 8 and 14 to 20.
struct table_writer {
    uint8_t* image;
    uint8_t* table(uint32_t i) { return image + PCEMU_TABLES_OFFSET + i * PCEMU_TABLE_SIZE; }
    bool used[256] = {};

    void set_class(uint8_t id, op_class c)
    {
        // Marking the id here keeps free_id from handing it out again, so the fixed classes must
        // be set before the first map call.
        used[id] = true;
        table(8)[id] = c.handler;
        table(14)[id] = c.extra;
        table(15)[id] = (c.flags & SZP) != 0;
        table(16)[id] = (c.flags & ARITH) != 0;
        table(17)[id] = (c.flags & LOGIC) != 0;
        table(18)[id] = c.len;
        table(19)[id] = c.imm;
        table(20)[id] = c.disp;
    }
    // A free raw id whose bit 2 is as asked (-1: either).
    uint8_t free_id(int bit2)
    {
        // The lowest free id wins, so the order of the map calls decides the numbering.
        for (uint32_t id = 0x60; id < 256; id++)
            if (!used[id] && (bit2 < 0 || (int)((id >> 2) & 1) == bit2))
                return (uint8_t)id;
        return 0xFF;
    }
    // Opcodes first..last get a new class.
    uint8_t map(uint32_t first, uint32_t last, op_class c, int bit2 = -1)
    {
        uint8_t id = free_id(bit2);
        set_class(id, c);
        // A later call overwrites the class of an opcode mapped earlier; the catch-all entry for
        // 0x00 to 0xFF relies on this and has to come first.
        for (uint32_t op = first; op <= last; op++)
            table(51)[op] = id;
        return id;
    }
    // Points opcodes at a class that is already set, without using up a new id.
    void map_id(uint32_t first, uint32_t last, uint8_t id)
    {
        for (uint32_t op = first; op <= last; op++)
            table(51)[op] = id;
    }
};

void opcode_classes(table_writer& t)
{
    // Fixed classes the handlers switch to.
    static const uint8_t alu_flags[8] = {SZP | ARITH, SZP | LOGIC, SZP, SZP, SZP | LOGIC, SZP | ARITH, SZP | LOGIC,
                                         SZP | ARITH};
    // The eight ids are consecutive in the order of the reg field, because pcemu_h_alu_imm adds
    // that field to PCEMU_RAW_ALU. ADC and SBB carry no arithmetic rule, since their handler sets
    // CF, AF and OF itself.
    for (uint8_t n = 0; n < 8; n++)
        t.set_class((uint8_t)(PCEMU_RAW_ALU + n), {9, n, alu_flags[n], 2, 0, 1});
    t.set_class(PCEMU_RAW_INCREG, {2, 0, SZP, 1, 0, 0});
    t.set_class(PCEMU_RAW_INDIRECT, {NONE, 0, 0, 0, 0, 0});
    t.set_class(PCEMU_RAW_INTERRUPT, {NONE, 0, 0, 0, 0, 0});
    t.set_class(PCEMU_RAW_STRCMP, {NONE, 0, SZP | ARITH, 1, 0, 0});

    // Everything not named below: no handler, one byte.
    t.map(0x00, 0xFF, {NONE, 0, 0, 1, 0, 0});

    // Each operation owns a row of eight opcodes: four with a mode byte, then two on the
    // accumulator. For n = 5 that is 0x28 to 0x2B and 0x2C to 0x2D, both SUB.
    for (uint8_t n = 0; n < 8; n++) {
        uint32_t base = n * 8u;
        t.map_id(base, base + 3, (uint8_t)(PCEMU_RAW_ALU + n));
        t.map(base + 4, base + 5, {7, n, 0, 0, 0, 0});
    }
    static const uint8_t seg_of[4] = {PCEMU_ES, PCEMU_CS, PCEMU_SS, PCEMU_DS};
    for (uint32_t n = 0; n < 4; n++) {
        t.map(0x06 + 8 * n, 0x06 + 8 * n, {25, seg_of[n], 0, 1, 0, 0});
        // n = 1 would be 0x0F, which gets a class of its own below.
        if (n != 1)
            t.map(0x07 + 8 * n, 0x07 + 8 * n, {26, seg_of[n], 0, 1, 0, 0});
        t.map(0x26 + 8 * n, 0x26 + 8 * n, {27, seg_of[n], 0, 1, 0, 0});
    }
    t.map(0x0F, 0x0F, {48, 0, 0, 2, 0, 0});
    // 27 and 39 number the first CF table of DAA and of DAS; pcemu_h_daa adds the flag offsets to
    // them.
    t.map(0x27, 0x27, {28, 27, SZP, 1, 0, 0});
    t.map(0x2F, 0x2F, {28, 39, SZP, 1, 0, 0});
    t.map(0x37, 0x37, {29, 2, 0, 1, 0, 0});
    t.map(0x3F, 0x3F, {29, 0, 0, 1, 0, 0});
    t.map_id(0x40, 0x47, PCEMU_RAW_INCREG);
    t.map(0x48, 0x4F, {2, 1, SZP, 1, 0, 0}, 0);
    t.map(0x50, 0x57, {3, 0, 0, 1, 0, 0});
    t.map(0x58, 0x5F, {4, 0, 0, 1, 0, 0});
    t.map(0x70, 0x7F, {0, 0, 0, 2, 0, 0});
    // imm stays 0 because pcemu_h_alu_imm moves ip past the immediate itself.
    t.map(0x80, 0x83, {8, 0, 0, 2, 0, 1});
    t.map(0x84, 0x85, {15, 0, SZP | LOGIC, 2, 0, 1});
    t.map(0x86, 0x87, {24, 0, 0, 2, 0, 1});
    // MOV shares the ALU handler as operation 8, with no flag rules, so the flags are left alone.
    t.map(0x88, 0x8B, {9, 8, 0, 2, 0, 1});
    t.map(0x8C, 0x8F, {10, 0, 0, 2, 0, 1});
    t.map(0x90, 0x97, {16, 0, 0, 1, 0, 0});
    t.map(0x98, 0x98, {30, 0, 0, 1, 0, 0});
    t.map(0x99, 0x99, {31, 0, 0, 1, 0, 0});
    t.map(0x9A, 0x9A, {32, 0, 0, 0, 0, 0});
    for (uint8_t n = 0; n < 4; n++)
        t.map(0x9C + n, 0x9C + n, {(uint8_t)(33 + n), 0, 0, 1, 0, 0});
    t.map(0xA0, 0xA3, {11, 0, 0, 1, 0, 1});
    t.map(0xA4, 0xA5, {17, 0, 0, 1, 0, 0});
    t.map(0xA6, 0xA7, {18, 0, 0, 1, 0, 0});
    t.map(0xA8, 0xA9, {47, 0, SZP | LOGIC, 1, 1, 0});
    t.map(0xAA, 0xAB, {17, 1, 0, 1, 0, 0});
    t.map(0xAC, 0xAD, {17, 2, 0, 1, 0, 0});
    t.map(0xAE, 0xAF, {18, 1, 0, 1, 0, 0});
    t.map(0xB0, 0xBF, {1, 0, 0, 1, 1, 0});
    // extra 1 makes pcemu_h_shift take the count from an immediate byte; 0xD0 to 0xD3 have 0 and
    // use 1 or CL.
    t.map(0xC0, 0xC1, {12, 1, 0, 2, 0, 1});
    t.map(0xC2, 0xC3, {19, 0, 0, 0, 0, 0});
    t.map(0xC4, 0xC4, {37, 2 * PCEMU_ES, 0, 2, 0, 1});
    t.map(0xC5, 0xC5, {37, 2 * PCEMU_DS, 0, 2, 0, 1});
    t.map(0xC6, 0xC7, {20, 0, 0, 2, 1, 1});
    t.map(0xCA, 0xCB, {19, 1, 0, 0, 0, 0});
    t.map(0xCC, 0xCC, {38, 0, 0, 0, 0, 0});
    t.map(0xCD, 0xCD, {39, 0, 0, 0, 0, 0});
    t.map(0xCE, 0xCE, {40, 0, 0, 0, 0, 0});
    t.map(0xCF, 0xCF, {19, 2, 0, 0, 0, 0});
    t.map(0xD0, 0xD3, {12, 0, 0, 2, 0, 1});
    t.map(0xD4, 0xD4, {41, 0, SZP, 2, 0, 0});
    t.map(0xD5, 0xD5, {42, 0, SZP, 2, 0, 0});
    t.map(0xD6, 0xD6, {43, 0, 0, 1, 0, 0});
    t.map(0xD7, 0xD7, {44, 0, 0, 1, 0, 0});
    t.map(0xD8, 0xDF, {NONE, 0, 0, 2, 0, 1});  // coprocessor escapes: skipped
    t.map(0xE0, 0xE3, {13, 0, 0, 2, 0, 0});
    t.map(0xE4, 0xE5, {21, 0, 0, 2, 0, 0});
    t.map(0xE6, 0xE7, {22, 0, 0, 2, 0, 0});
    t.map(0xE8, 0xEB, {14, 0, 0, 0, 0, 0});
    t.map(0xEC, 0xED, {21, 1, 0, 1, 0, 0});
    t.map(0xEE, 0xEF, {22, 1, 0, 1, 0, 0});
    t.map(0xF2, 0xF3, {23, 0, 0, 1, 0, 0});
    t.map(0xF5, 0xF5, {45, 0, 0, 1, 0, 0});
    // extra is the class TEST switches to. imm is 0 because TEST alone in this group has an
    // immediate, and its case moves ip itself.
    t.map(0xF6, 0xF7, {6, PCEMU_RAW_AND, 0, 2, 0, 1});
    static const uint8_t flag_ops[6] = {80, 81, 92, 93, 94, 95};
    for (uint8_t n = 0; n < 6; n++)
        t.map(0xF8 + n, 0xF8 + n, {46, flag_ops[n], 0, 1, 0, 0});
    t.map(0xFE, 0xFF, {5, 0, 0, 2, 0, 1}, 1);
}

void address_forms(table_writer& t)
{
    // r/m 0-7: [BX+SI] [BX+DI] [BP+SI] [BP+DI] [SI] [DI] [BP] [BX];
    // with mod 0, r/m 6 is a bare 16-bit offset in DS.
    enum { BX = PCEMU_BX, BP = PCEMU_BP, SI = PCEMU_SI, DI = PCEMU_DI, Z = PCEMU_ZERO };
    static const uint8_t base1[8] = {BX, BX, BP, BP, SI, DI, BP, BX};
    // Forms with a single register name the zero register as their second.
    static const uint8_t base2[8] = {SI, DI, SI, DI, Z, Z, Z, Z};
    static const uint8_t seg[8] = {PCEMU_DS, PCEMU_DS, PCEMU_SS, PCEMU_SS, PCEMU_DS, PCEMU_DS, PCEMU_SS, PCEMU_DS};
    for (uint32_t rm = 0; rm < 8; rm++) {
        // Tables 0 to 3 hold the forms with a displacement, tables 4 to 7 those of mod 0. Within
        // each set come the two registers, whether a displacement is added, and the default
        // segment. The sets differ in the third table and at r/m 6.
        t.table(0)[rm] = base1[rm];
        t.table(1)[rm] = base2[rm];
        t.table(2)[rm] = 1;
        t.table(3)[rm] = seg[rm];
        t.table(4)[rm] = rm == 6 ? (uint8_t)Z : base1[rm];
        t.table(5)[rm] = base2[rm];
        t.table(6)[rm] = rm == 6;
        t.table(7)[rm] = rm == 6 ? (uint8_t)PCEMU_DS : seg[rm];
    }
}

void conditions(table_writer& t)
{
    // Condition c holds when f21 | f22 | (f23 ^ f24); the zero register's
    // byte (24) stands for "no flag".
    const uint8_t CF = 40, PF = 41, ZF = 43, SF = 44, OF = 48, NO = 24;
    // Eight rows serve sixteen jumps, since an odd opcode is the negation of the even one before
    // it: 0x74 and 0x75 share row 2, ZF. Row 7, less or equal, reads ZF | (SF ^ OF).
    static const uint8_t cond[8][4] = {
        {OF, NO, NO, NO}, {CF, NO, NO, NO}, {ZF, NO, NO, NO}, {CF, ZF, NO, NO},
        {SF, NO, NO, NO}, {PF, NO, NO, NO}, {NO, NO, SF, OF}, {ZF, NO, SF, OF},
    };
    for (uint32_t c = 0; c < 8; c++)
        for (uint32_t k = 0; k < 4; k++)
            t.table(21 + k)[c] = cond[c][k];
    // Bit positions in the flags word, in the order of the flag bytes from 40 on: ZF, byte 43, is
    // entry 3 and bit 6; OF, byte 48, is entry 8 and bit 11.
    static const uint8_t bits[9] = {0, 2, 4, 6, 7, 8, 9, 10, 11};
    memcpy(t.table(25), bits, sizeof bits);
}

void decimal_adjust(table_writer& t)
{
    for (uint32_t af = 0; af < 2; af++)
        for (uint32_t cf = 0; cf < 2; cf++)
            for (uint32_t al = 0; al < 256; al++) {
                for (uint32_t sub = 0; sub < 2; sub++) {
                    uint32_t a = al, new_cf = 0, new_af = 0;
                    // As the 8086 does it: the low digit's step when it is
                    // past 9 or AF is set; the high digit's step decided on
                    // the old AL (past 0x99, or 0x9F with AF set) or CF, and
                    // CF set exactly when that step is taken: a carry or
                    // borrow out of the low step never reaches CF.
                    if ((al & 0x0F) > 9 || af) {
                        a = sub ? a - 6 : a + 6;
                        new_af = 1;
                    }
                    // This tests al, not the adjusted a. DAA of 0x9A with both flags clear goes to
                    // 0xA0, then 0x100, stored as 0x00 with CF and AF set.
                    if (al > (af ? 0x9Fu : 0x99u) || cf) {
                        a = sub ? a - 0x60 : a + 0x60;
                        new_cf = 1;
                    }
                    // DAA fills tables 26 to 37 and DAS 38 to 49, three for each state of AF and
                    // CF; DAS with only CF set starts at 44. pcemu_h_daa uses the same layout, so
                    // the two must change together.
                    uint32_t first = (sub ? 38 : 26) + 3 * af + 6 * cf;
                    t.table(first)[al] = (uint8_t)a;
                    t.table(first + 1)[al] = (uint8_t)new_cf;
                    t.table(first + 2)[al] = (uint8_t)new_af;
                }
            }
    // An entry is 1 for an even number of one bits, as PF is: 0 and 3 give 1, 1 gives 0.
    for (uint32_t v = 0; v < 256; v++)
        t.table(50)[v] = (__builtin_popcount(v) & 1) == 0;
}

}  // namespace

void pcemu_bios_tables(uint8_t* image)
{
    // Entries not written below stay 0, whatever the image held before.
    memset(image + PCEMU_DIR_OFFSET, 0, PCEMU_TABLES_END - PCEMU_DIR_OFFSET);
    for (uint32_t i = 0; i < PCEMU_TABLE_COUNT; i++) {
        // Directory entries are linear addresses, stored low byte first: table 0 lies at 0xF0100 +
        // 3 + 208 = 0xF01D3, stored as D3 01 0F 00.
        uint32_t at = PCEMU_BIOS_AT + PCEMU_TABLES_OFFSET + i * PCEMU_TABLE_SIZE;
        for (uint32_t b = 0; b < 4; b++)
            image[PCEMU_DIR_OFFSET + 4 * i + b] = (uint8_t)(at >> (8 * b));
    }
    table_writer t{image};
    opcode_classes(t);
    address_forms(t);
    conditions(t);
    decimal_adjust(t);
}
