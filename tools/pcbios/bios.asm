; The emulated PC's BIOS: loaded at F000:0100 and started there. Its first
; bytes jump over the decode tables (image offset 3, made by
; zelvane_pcbios_tables); then it sets the interrupt vectors, clears the
; screen, tries the boot disk (disk reads always fail), and runs its own
; small program: a banner, the hard disk's size, the time, and a prompt
; that echoes keys. Text goes to the screen through INT 10h (the host keeps
; the screen) and to the host's console through 0F 00.
cpu 8086
bits 16
org 0x100

KEY_KIND    equ 0x4A5          ; 1: the code is a scan code, 0: ASCII
KEY_CODE    equ 0x4A6
CUR_COL     equ 0x49D          ; the BIOS's own cursor
CUR_ROW     equ 0x49E
TICKS       equ 0x46C          ; 32-bit tick count
RING        equ 0x500          ; 16 keys of {ASCII, scan}
RING_HEAD   equ 0x4F0
RING_TAIL   equ 0x4F2
STACK_TOP   equ 0x7C00

%macro HOST 1
    db 0x0F, %1
%endmacro

    jmp near start
%include "tables.inc"

start:
    cli
    mov [cs:hd_sectors], ax
    mov [cs:hd_sectors + 2], cx
    xor ax, ax
    mov ss, ax
    mov sp, STACK_TOP
    mov ds, ax
    mov es, ax
    cld
    ; vectors 0-0x1F: IRET unless named below
    xor di, di
    mov cx, 32
.vectors:
    mov word [di], int_unused
    mov word [di + 2], cs
    add di, 4
    loop .vectors
    mov word [0x00 * 4], int_divide
    mov word [0x07 * 4], int_key
    mov word [0x08 * 4], int_timer
    mov word [0x10 * 4], int_video
    mov word [0x13 * 4], int_disk
    mov word [0x16 * 4], int_keyboard
    mov word [0x1A * 4], int_clock
    mov word [RING_HEAD], 0
    mov word [RING_TAIL], 0
    ; the screen: spaces, light grey on black; both cursors home
    mov ax, 0xB800
    mov es, ax
    xor di, di
    mov ax, 0x0720
    mov cx, 80 * 25
    rep stosw
    xor ax, ax
    mov es, ax
    mov ah, 0x02
    xor bx, bx
    xor dx, dx
    int 0x10
    sti
    ; the boot disk: its first sector to 0000:7C00
    mov ax, 0x0201
    mov cx, 0x0001
    xor dx, dx
    mov bx, 0x7C00
    int 0x13
    jnc boot_sector
    mov si, msg_no_boot
    call print
    mov si, msg_banner
    call print
    ; the hard disk's size in sectors
    mov si, msg_disk
    call print
    mov ax, [cs:hd_sectors]
    mov dx, [cs:hd_sectors + 2]
    call print_u32
    mov si, msg_sectors
    call print
    ; the time
    mov si, msg_time
    call print
    mov ah, 0x02
    int 0x1A
    mov al, ch
    call print_bcd
    mov al, ':'
    call putc
    mov al, cl
    call print_bcd
    mov al, ':'
    call putc
    mov al, dh
    call print_bcd
    mov si, msg_newline
    call print
prompt:
    mov si, msg_prompt
    call print
    xor bp, bp                  ; characters on the line
.key:
    xor ah, ah
    int 0x16
    cmp al, 13
    je .enter
    cmp al, 8
    je .backspace
    cmp al, 0x20
    jb .key                     ; other controls and bare scan codes
    call putc
    inc bp
    jmp .key
.backspace:
    test bp, bp
    jz .key
    dec bp
    call putc                   ; the teletype blanks the cell
    jmp .key
.enter:
    mov si, msg_newline
    call print
    jmp prompt

boot_sector:
    jmp 0x0000:0x7C00

; ---- output ----------------------------------------------------------

; One character: the screen (INT 10h teletype) and the host's console.
putc:
    push ax
    push bx
    mov ah, 0x0E
    xor bx, bx
    int 0x10
    HOST 0x00
    pop bx
    pop ax
    ret

; The zero-ended text at CS:SI.
print:
    push ax
    push si
.next:
    mov al, [cs:si]
    test al, al
    jz .done
    call putc
    inc si
    jmp .next
.done:
    pop si
    pop ax
    ret

; DX:AX in decimal.
print_u32:
    push ax
    push bx
    push cx
    push dx
    push si
    xor cx, cx                  ; digits pushed
    mov bx, 10
.divide:
    mov si, ax                  ; DX:AX / 10, high word first
    mov ax, dx
    xor dx, dx
    div bx
    xchg ax, si
    div bx                      ; SI:AX the quotient, DX the digit
    push dx
    inc cx
    mov dx, si
    mov si, ax
    or si, dx
    jnz .divide
.out:
    pop ax
    add al, '0'
    call putc
    loop .out
    pop si
    pop dx
    pop cx
    pop bx
    pop ax
    ret

; AL as two BCD digits.
print_bcd:
    push ax
    push cx
    mov ah, al
    mov cl, 4
    shr al, cl
    add al, '0'
    call putc
    mov al, ah
    and al, 0x0F
    add al, '0'
    call putc
    pop cx
    pop ax
    ret

; AL (0-99) to BCD.
to_bcd:
    aam
    push cx
    mov cl, 4
    shl ah, cl
    pop cx
    or al, ah
    ret

; ---- interrupts ------------------------------------------------------

int_unused:
    iret

int_divide:
    sti
    mov si, msg_divide
    call print
    jmp 0x0000:0x0000           ; the machine restarts the BIOS

; The host's key: into the ring, {ASCII, scan}.
int_key:
    push ax
    push bx
    push ds
    xor ax, ax
    mov ds, ax
    mov al, [KEY_CODE]
    xor ah, ah
    cmp byte [KEY_KIND], 1
    jne .ascii
    xchg al, ah
.ascii:
    mov bx, [RING_TAIL]
    mov [RING + bx], ax
    add bx, 2
    and bx, 31
    cmp bx, [RING_HEAD]
    je .full
    mov [RING_TAIL], bx
.full:
    pop ds
    pop bx
    pop ax
    iret

int_timer:
    push ds
    push ax
    xor ax, ax
    mov ds, ax
    add word [TICKS], 1
    adc word [TICKS + 2], 0
    pop ax
    pop ds
    iret

; The host has drawn the screen already; the BIOS keeps its own cursor.
int_video:
    push ds
    push ax
    push bx
    xor bx, bx
    mov ds, bx
    cmp ah, 0x02
    je .set
    cmp ah, 0x0E
    jne .done
    cmp al, 13
    je .cr
    cmp al, 10
    je .lf
    cmp al, 8
    je .bs
    cmp al, 0x1F
    jb .done
    inc byte [CUR_COL]
    cmp byte [CUR_COL], 80
    jb .done
    mov byte [CUR_COL], 0
.lf:
    inc byte [CUR_ROW]
    cmp byte [CUR_ROW], 25
    jb .done
    mov byte [CUR_ROW], 24
    jmp .done
.cr:
    mov byte [CUR_COL], 0
    jmp .done
.bs:
    cmp byte [CUR_COL], 0
    je .done
    dec byte [CUR_COL]
    jmp .done
.set:
    mov [CUR_COL], dl
    mov [CUR_ROW], dh
.done:
    pop bx
    pop ax
    pop ds
    iret

; Disk reads and writes: the host fails them (AL 0); CF set, AH 1.
int_disk:
    cmp ah, 0x02
    je .read
    cmp ah, 0x03
    jne .fail
    HOST 0x03
    jmp .fail
.read:
    HOST 0x02
.fail:
    mov ah, 0x01
    stc
    retf 2

; AH 0: wait for a key, AL ASCII and AH scan; AH 1: ZF clear when one waits.
int_keyboard:
    push bx
    push ds
    xor bx, bx
    mov ds, bx
    cmp ah, 0x01
    je .peek
.wait:
    sti
    mov bx, [RING_HEAD]
    cmp bx, [RING_TAIL]
    je .wait
    mov ax, [RING + bx]
    add bx, 2
    and bx, 31
    mov [RING_HEAD], bx
    pop ds
    pop bx
    iret
.peek:
    mov bx, [RING_HEAD]
    cmp bx, [RING_TAIL]
    mov ax, [RING + bx]
    pop ds
    pop bx
    retf 2

; AH 0: ticks in CX:DX. AH 2: the time, BCD: CH hours, CL minutes, DH seconds.
int_clock:
    cmp ah, 0x02
    je .time
    push ds
    xor cx, cx
    mov ds, cx
    mov dx, [TICKS]
    mov cx, [TICKS + 2]
    pop ds
    iret
.time:
    push ax
    push bx
    push es
    mov bx, cs
    mov es, bx
    mov bx, time_record
    HOST 0x01
    mov al, [cs:time_record + 8]    ; hours
    call to_bcd
    mov ch, al
    mov al, [cs:time_record + 4]    ; minutes
    call to_bcd
    mov cl, al
    mov al, [cs:time_record]        ; seconds
    call to_bcd
    mov dh, al
    pop es
    pop bx
    pop ax
    clc
    retf 2

; ---- data ------------------------------------------------------------

msg_no_boot db "boot disk: not ready", 13, 10, 0
msg_banner  db "ZELVANE 8086 BIOS", 13, 10, 0
msg_disk    db "hd.img: ", 0
msg_sectors db " sectors", 13, 10, 0
msg_time    db "time: ", 0
msg_newline db 13, 10, 0
msg_prompt  db "> ", 0
msg_divide  db 13, 10, "divide error: restarting", 13, 10, 0

hd_sectors  dd 0
time_record times 36 db 0

; The image may not pass 0xFF00 bytes (F000:0100 to F000:FFFF).
    times -(($ - $$) > 0xFF00) db 0
