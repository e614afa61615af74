// The 8086 instruction handlers, by handler id (0-48; others do nothing).
#pragma once
#include <cstdint>

void pcemu_run_handler(uint8_t id);

// Parts of the handlers shared between their files.
void pcemu_h_alu();     // 9: ALU r/m, reg and MOV
void pcemu_h_group5();  // 5: FE/FF
void pcemu_h_xchg();    // 24
void pcemu_h_shift();   // 12
void pcemu_h_group6();  // 6: F6/F7
void pcemu_h_string();  // 17: MOVS, STOS, LODS
void pcemu_h_compare(); // 18: CMPS, SCAS
void pcemu_h_in();      // 21
void pcemu_h_out();     // 22
void pcemu_h_host();    // 48: 0F nn
void pcemu_h_alu_imm_acc(); // 7
void pcemu_h_alu_imm();     // 8
void pcemu_h_daa();         // 28
void pcemu_h_aaa();         // 29
void pcemu_h_aam();         // 41
void pcemu_h_aad();         // 42
// Signed low byte of a value.
inline int32_t pcemu_sbyte(int32_t v) { return (int8_t)(uint8_t)v; }
// Adds the DF step to a word register (SI or DI).
void pcemu_advance(uint32_t reg);
