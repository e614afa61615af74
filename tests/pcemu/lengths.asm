; Every non-branching opcode in each ModR/M form, with and without prefixes,
; then the offset of every step. Stepped from `code` with DS = ES = SS =
; 0x3000 (the code in another segment), IP meets each offset in turn and
; ends on `code_end`. Header: code start, offset table, step count.
cpu 8086
bits 16
org 0

    dw code, offsets, steps

%assign NSTEP 0
; One step: its label, then the instruction.
%macro I 1+
step_%[NSTEP]:
    %1
%assign NSTEP NSTEP+1
%endmacro

; The 24 memory forms of OP(m): mod 0 (r/m 6 a bare offset), mod 1 with
; displacements of both signs, mod 2.
%macro FORMS 0
    I OP([bx+si])
    I OP([bx+di])
    I OP([bp+si])
    I OP([bp+di])
    I OP([si])
    I OP([di])
    I OP([0x1234])
    I OP([bx])
    I OP([bx+si+0x12])
    I OP([bx+di-0x12])
    I OP([bp+si+0x7F])
    I OP([bp+di-0x80])
    I OP([si+0x12])
    I OP([di-1])
    I OP([bp+0x12])
    I OP([bx-0x12])
    I OP([bx+si+0x1234])
    I OP([bx+di-0x1234])
    I OP([bp+si+0x4321])
    I OP([bp+di+0x8000])
    I OP([si+0x1234])
    I OP([di+0x7FFF])
    I OP([bp+0x1234])
    I OP([bx+0x1234])
%endmacro

; OP(m) after each segment prefix, as a step of its own.
%macro PREFIXED 0
    I db 0x26
    I OP([bx+si+0x12])
    I db 0x36
    I OP([0x1234])
    I db 0x3E
    I OP([bp+0x1234])
%endmacro

%macro ALU 1
%define OP(m) %1 byte m, al
    FORMS
    PREFIXED
%define OP(m) %1 word m, ax
    FORMS
%define OP(m) %1 al, byte m
    FORMS
    I db 0x2E
    I OP([bx+si])
%define OP(m) %1 ax, word m
    FORMS
%define OP(m) %1 byte m, 0x12
    FORMS
%define OP(m) %1 word m, 0x1234
    FORMS
%define OP(m) %1 word m, byte -3
    FORMS
    I %1 bl, cl
    I %1 bx, cx
    I %1 al, 0x12
    I %1 ax, strict word 0x1234
    I %1 dl, 0x12
    I %1 dx, 0x1234
    I %1 dx, byte 5
%endmacro

%macro SHIFT 1
%define OP(m) %1 byte m, 1
    FORMS
%define OP(m) %1 word m, 1
    FORMS
%define OP(m) %1 byte m, cl
    FORMS
%define OP(m) %1 word m, cl
    FORMS
    I %1 al, 1
    I %1 bx, 1
    I %1 dl, cl
    I %1 si, cl
%endmacro

code:
    I mov cx, 3
    ALU add
    ALU or
    ALU adc
    ALU sbb
    ALU and
    ALU sub
    ALU xor
    ALU cmp
    ; 82: the byte group with a byte immediate
    I db 0x82, 0xC2, 0x12
    I db 0x82, 0x06, 0x34, 0x12, 0x56
    I db 0x82, 0x40, 0x12, 0x56
    I db 0x82, 0xB8, 0x34, 0x12, 0x56

    I push es
    I pop es
    I push cs
    I push ss
    I pop ss
    I push ds
    I pop ds
    I db 0x0F, 0x00
    I db 0x0F, 0x01
    I db 0x0F, 0x02
    I db 0x0F, 0x03
    I db 0x0F, 0x7F
    I daa
    I das
    I aaa
    I aas
    I inc ax
    I inc cx
    I inc dx
    I inc bx
    I inc sp
    I inc bp
    I inc si
    I inc di
    I dec ax
    I dec cx
    I dec dx
    I dec bx
    I dec sp
    I dec bp
    I dec si
    I dec di
    I push ax
    I push cx
    I push dx
    I push bx
    I push sp
    I push bp
    I push si
    I push di
    I pop di
    I pop si
    I pop bp
    I pop bx
    I pop bx
    I pop bx
    I pop dx
    I pop cx
    I pop ax
%assign op 0x60
%rep 16
    I db op
%assign op op+1
%endrep
    ; conditional jumps to the next instruction: IP moves on either way
%assign op 0x70
%rep 16
    I db op, 0
%assign op op+1
%endrep

%define OP(m) test m, al
    FORMS
%define OP(m) test m, ax
    FORMS
    I db 0x2E
    I OP([bx+si+0x12])
    I test dl, bl
    I test dx, bx
%define OP(m) xchg m, al
    FORMS
%define OP(m) xchg m, ax
    FORMS
    I xchg dl, bl
    I xchg dx, bx
%define OP(m) mov m, al
    FORMS
    PREFIXED
%define OP(m) mov m, ax
    FORMS
%define OP(m) mov al, m
    FORMS
    I db 0x2E
    I OP([bp+di+0x8000])
%define OP(m) mov ax, m
    FORMS
    I mov dl, bl
    I mov dx, bx
%define OP(m) mov m, es
    FORMS
    PREFIXED
%define OP(m) mov m, ds
    FORMS
    I mov ax, ss
%define OP(m) mov es, m
    FORMS
    I push ss
    I pop es
%define OP(m) mov ds, m
    FORMS
    I push ss
    I pop ds
    I mov bx, ss
    I mov es, bx
%define OP(m) lea ax, m
    FORMS
    I db 0x26
    I OP([bx+si+0x12])
%define OP(m) push word m
    FORMS
%define OP(m) pop word m
    FORMS
    I push ax
    I pop dx

    I nop
    I xchg ax, cx
    I xchg ax, dx
    I xchg ax, bx
    I xchg ax, sp
    I xchg ax, sp
    I xchg ax, bp
    I xchg ax, si
    I xchg ax, di
    I cbw
    I cwd
    I wait
    I pushf
    I popf
    I sahf
    I lahf
    I mov al, [0x1234]
    I mov ax, [0x1235]
    I mov [0xFFFF], al
    I mov [0x8000], ax
    I db 0x26
    I mov ax, [0x1234]
    I db 0x2E
    I mov al, [0x0002]
    I movsb
    I movsw
    I cmpsb
    I cmpsw
    I test al, 0x12
    I test ax, 0x1234
    I stosb
    I stosw
    I lodsb
    I lodsw
    I scasb
    I scasw
    ; repeated string steps: CX 1, so each runs once
    I mov cx, 1
    I db 0xF3
    I movsb
    I mov cx, 1
    I db 0xF3
    I db 0x26
    I movsw
    I mov cx, 1
    I db 0x26
    I db 0xF3
    I lodsb
    I mov cx, 1
    I db 0xF2
    I stosw
    I mov cx, 1
    I db 0xF3
    I cmpsb
    I mov cx, 1
    I db 0xF2
    I scasw
    I mov cx, 0
    I db 0xF3
    I movsw
    I mov al, 0x12
    I mov cl, 0x12
    I mov dl, 0x12
    I mov bl, 0x12
    I mov ah, 0x12
    I mov ch, 0x12
    I mov dh, 0x12
    I mov bh, 0x12
    I mov ax, 0x1234
    I mov cx, 0x1234
    I mov dx, 0x1234
    I mov bx, 0x1234
    I mov sp, 0xFF00
    I mov bp, 0x1234
    I mov si, 0x1234
    I mov di, 0x1234

    ; C0, C1: shifts by an immediate count
    I db 0xC0, 0xC0, 3
    I db 0xC1, 0xE3, 17
    I db 0xC0, 0x06, 0x34, 0x12, 2
    I db 0xC1, 0x47, 0x12, 200
    I db 0xC0, 0xB8, 0x34, 0x12, 255
    I db 0xC1, 0x3E, 0x00, 0x80, 9
%define OP(m) les ax, m
    FORMS
    I push ss
    I pop es
%define OP(m) lds si, m
    FORMS
    I push ss
    I pop ds
%define OP(m) mov byte m, 0x12
    FORMS
    PREFIXED
%define OP(m) mov word m, 0x1234
    FORMS
    I db 0xC8
    I db 0xC9
    SHIFT rol
    SHIFT ror
    SHIFT rcl
    SHIFT rcr
    SHIFT shl
    SHIFT shr
    SHIFT sar
    I mov ax, 0x0123
    I aam
    I aad
    I db 0xD6
    I xlatb
    I db 0x26
    I xlatb
    ; coprocessor escapes: skipped with their operand
    I db 0xD8, 0x00
    I db 0xD9, 0x46, 0x12
    I db 0xDA, 0x06, 0x34, 0x12
    I db 0xDB, 0x80, 0x34, 0x12
    I db 0xDC, 0xC0
    I db 0xDD, 0x47, 0xFE
    I db 0xDE, 0x3E, 0x00, 0x80
    I db 0xDF, 0xBF, 0x00, 0x80
    ; loops and calls to the next instruction
    I mov cx, 5
    I db 0xE0, 0
    I db 0xE1, 0
    I db 0xE2, 0
    I db 0xE3, 0
    I db 0xE8, 0, 0
    I db 0xE9, 0, 0
    I db 0xEB, 0
    I in al, 0x12
    I in ax, 0x12
    I out 0x12, al
    I out 0x12, ax
    I mov dx, 0x3DA
    I in al, dx
    I in ax, dx
    I out dx, al
    I out dx, ax
    I db 0xF0
    I db 0xF1
    I hlt
    I cmc
%define OP(m) test byte m, 0x12
    FORMS
%define OP(m) test word m, 0x1234
    FORMS
    I test dl, 0x12
    I test dx, 0x1234
%define OP(m) not byte m
    FORMS
%define OP(m) neg word m
    FORMS
%define OP(m) mul byte m
    FORMS
%define OP(m) imul word m
    FORMS
    I not dx
    I neg dl
    I mul bl
    I imul bx
    ; divisions that fit
    I mov ax, 100
    I mov cl, 7
    I div cl
    I mov ax, -100
    I idiv cl
    I mov word [0x0200], 9
    I mov dx, 0
    I mov ax, 1000
    I div word [0x0200]
    I mov dx, 0
    I mov bx, 0x0200
    I db 0x3E
    I idiv word [bx]
    I mov dx, 0
    I div byte [bx+0x7000-0x7000]
    I clc
    I stc
    I cli
    I sti
    I std
    I movsb
    I cld
%define OP(m) inc byte m
    FORMS
%define OP(m) dec word m
    FORMS
    PREFIXED
    I inc dl
    I dec bx
    I db 0xFE, 0xC1
    I db 0xFF, 0xCB
code_end:

steps equ NSTEP
offsets:
%assign k 0
%rep NSTEP
    dw step_%[k]
%assign k k+1
%endrep
    dw code_end
