/* The kernel's linear loops on 64-bit limbs for x86-64, in two variants: one on the base
   instruction set (mul, adc, sbb) and one on the BMI2 and ADX instructions (mulx, adcx, adox),
   whose two independent carry chains let a row of products and the destination's digits be summed
   at one limb a cycle. numbers/limb_loops.cpp chooses between them at start-up.

   A file of assembly rather than inline asm: each loop owns every register it uses, carries its
   flags across loads and stores, and is called through the C calling convention, which compilers
   cannot be made to keep around a loop written in inline asm pieces.

   Every loop reads a[0..n) (and b[0..n)), reads and writes r[0..n) and nothing else: the n % 4
   single limbs come first, then blocks of four. r may be a (or b): each limb is read before the
   same place is written.

   Arguments (System V): r in rdi, a in rsi, then b in rdx and n in rcx (add_n, sub_n), or n in rdx
   and the factor d in rcx (the rows). The carry, borrow or high limb comes back in rax. */

#if defined(__x86_64__)

        .text

/* Limb NAME(Limb* r, const Limb* a, const Limb* b, size_t n): r = a OP b, returns the carry or
   borrow (0 or 1). OP is adc or sbb. */
.macro CARRY_CHAIN name, op
        .globl  \name
        .type   \name, @function
        .p2align 4
\name:
        mov     %rcx, %r8
        and     $3, %r8
        shr     $2, %rcx
        test    %r8, %r8                /* also clears the carry flag */
        jz      1f
0:      mov     (%rsi), %rax
        \op     (%rdx), %rax
        mov     %rax, (%rdi)
        lea     8(%rsi), %rsi           /* lea and dec leave the carry flag alone */
        lea     8(%rdx), %rdx
        lea     8(%rdi), %rdi
        dec     %r8
        jnz     0b
1:      jrcxz   3f
2:      mov     (%rsi), %r8
        mov     8(%rsi), %r9
        mov     16(%rsi), %r10
        mov     24(%rsi), %r11
        \op     (%rdx), %r8
        \op     8(%rdx), %r9
        \op     16(%rdx), %r10
        \op     24(%rdx), %r11
        mov     %r8, (%rdi)
        mov     %r9, 8(%rdi)
        mov     %r10, 16(%rdi)
        mov     %r11, 24(%rdi)
        lea     32(%rsi), %rsi
        lea     32(%rdx), %rdx
        lea     32(%rdi), %rdi
        dec     %rcx
        jnz     2b
3:      mov     $0, %eax
        adc     %eax, %eax
        ret
        .size   \name, . - \name
.endm

        CARRY_CHAIN kestra_limbs_add_n, adc
        CARRY_CHAIN kestra_limbs_sub_n, sbb

/* One limb of a row on the base instructions, at byte offset k: the product a[k] * d (d in rcx)
   goes to rax:rdx; then
     mul:    r[k] = low + carry;
     addmul: r[k] = r[k] + low + carry;
     submul: r[k] = r[k] - low - carry;
   with the carry limb in r8, and the high limb, with the carries or borrows of those steps, becomes
   the next carry limb. It stays below 2^64: a * d + c + r[k] <= (2^64 - 1) * 2^64. The carry limb
   comes in last, so that the chain from one limb to the next is two instructions long. */
.macro ROW_STEP_BASE k, kind
        mov     \k(%rsi), %rax
        mul     %rcx
.ifc \kind, mul
        add     %r8, %rax
        adc     $0, %rdx
        mov     %rax, \k(%rdi)
.endif
.ifc \kind, addmul
        add     \k(%rdi), %rax
        adc     $0, %rdx
        add     %r8, %rax
        adc     $0, %rdx
        mov     %rax, \k(%rdi)
.endif
.ifc \kind, submul
        mov     \k(%rdi), %r9
        sub     %rax, %r9
        adc     $0, %rdx
        sub     %r8, %r9
        adc     $0, %rdx
        mov     %r9, \k(%rdi)
.endif
        mov     %rdx, %r8
.endm

/* Limb NAME(Limb* r, const Limb* a, size_t n, Limb d) on the base instructions: a row of kind
   mul, addmul or submul; returns the last carry limb. */
.macro ROW_BASE name, kind
        .globl  \name
        .type   \name, @function
        .p2align 4
\name:
        mov     %rdx, %r10
        xor     %r8d, %r8d
        mov     %r10, %r11
        and     $3, %r11
        shr     $2, %r10
        test    %r11, %r11
        jz      1f
0:      ROW_STEP_BASE 0, \kind
        lea     8(%rsi), %rsi
        lea     8(%rdi), %rdi
        dec     %r11
        jnz     0b
1:      test    %r10, %r10
        jz      3f
2:      ROW_STEP_BASE 0, \kind
        ROW_STEP_BASE 8, \kind
        ROW_STEP_BASE 16, \kind
        ROW_STEP_BASE 24, \kind
        lea     32(%rsi), %rsi
        lea     32(%rdi), %rdi
        dec     %r10
        jnz     2b
3:      mov     %r8, %rax
        ret
        .size   \name, . - \name
.endm

        ROW_BASE kestra_limbs_mul_1, mul
        ROW_BASE kestra_limbs_addmul_1, addmul
        ROW_BASE kestra_limbs_submul_1, submul

/* One single limb of a row on mulx, with d in rdx and the carry limb in rax: the same steps as
   ROW_STEP_BASE. */
.macro ROW_STEP_MULX kind
        mulx    (%rsi), %r8, %r9
        add     %rax, %r8
        adc     $0, %r9
.ifc \kind, mul
        mov     %r8, (%rdi)
.endif
.ifc \kind, addmul
        add     (%rdi), %r8
        adc     $0, %r9
        mov     %r8, (%rdi)
.endif
.ifc \kind, submul
        mov     (%rdi), %rcx
        sub     %r8, %rcx
        adc     $0, %r9
        mov     %rcx, (%rdi)
.endif
        mov     %r9, %rax
.endm

/* One limb of a block of four on mulx/adcx/adox, at byte offset k: the low half of a[k] * d plus
   the high half of the limb below (in hiIn) runs in the carry flag's chain (adcx), the sum with
   r[k] in the overflow flag's chain (adox); the high half goes to hiOut. A row that subtracts adds
   to the complement of r instead: ~(~r + x) = r - x, and the carry out of ~r + x is the borrow of
   r - x, so both rows are sums of two independent chains. */
.macro BLOCK_STEP_ADX k, hiIn, hiOut, kind
        mulx    \k(%rsi), %r8, \hiOut
        adcx    \hiIn, %r8
.ifc \kind, mul
        mov     %r8, \k(%rdi)
.else
        mov     \k(%rdi), %rcx
.ifc \kind, submul
        not     %rcx
.endif
        adox    %r8, %rcx
.ifc \kind, submul
        not     %rcx
.endif
        mov     %rcx, \k(%rdi)
.endif
.endm

/* Limb NAME(Limb* r, const Limb* a, size_t n, Limb d) on mulx/adcx/adox: a row of kind mul,
   addmul or submul; returns the last carry limb. A block starts with both flags clear and ends
   by adding both into its high limb, which cannot overflow: r + a * d + c < 2^320 over four
   limbs. */
.macro ROW_ADX name, kind
        .globl  \name
        .type   \name, @function
        .p2align 4
\name:
        mov     %rdx, %r10
        mov     %rcx, %rdx
        xor     %eax, %eax
        mov     %r10, %r11
        and     $3, %r11
        shr     $2, %r10
        test    %r11, %r11
        jz      1f
0:      ROW_STEP_MULX \kind
        lea     8(%rsi), %rsi
        lea     8(%rdi), %rdi
        dec     %r11
        jnz     0b
1:      test    %r10, %r10
        jz      3f
2:      xor     %r8d, %r8d              /* clears the carry and overflow flags */
        BLOCK_STEP_ADX 0, %rax, %r9, \kind
        BLOCK_STEP_ADX 8, %r9, %r11, \kind
        BLOCK_STEP_ADX 16, %r11, %r9, \kind
        BLOCK_STEP_ADX 24, %r9, %rax, \kind
        mov     $0, %r8d
        adcx    %r8, %rax
.ifnc \kind, mul
        adox    %r8, %rax
.endif
        lea     32(%rsi), %rsi
        lea     32(%rdi), %rdi
        dec     %r10
        jnz     2b
3:      ret
        .size   \name, . - \name
.endm

        ROW_ADX kestra_limbs_mul_1_adx, mul
        ROW_ADX kestra_limbs_addmul_1_adx, addmul
        ROW_ADX kestra_limbs_submul_1_adx, submul

        .section .note.GNU-stack, "", @progbits

#endif
