// The number-theory functions: handlers of their function-table entries. Each is entered with pc
// on its first argument (the keyword includes its `(`) and leaves one value pushed. "IP" below is
// Msg::IllegalParameter; a missing comma or `)` is Msg::SyntaxError.
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::functions {

/// gcd(a, b, ...): the greatest common divisor (>= 0) of two or more integers, folded left. One
/// argument alone is Msg::SyntaxError; a non-integer is IP.
void execGcd(Machine& m);
/// lcm(a, b, ...): a * (b / gcd(a, b)) folded left, carrying both signs. Needs four free slots
/// first (Msg::CalcStackFull).
void execLcm(Machine& m);

/// odd(x), even(x): 1 or 0 by the parity of an integer's magnitude; IP for other types.
void execOdd(Machine& m);
void execEven(Machine& m);
/// bit(n, x): bit n of |x|; 0 for a negative or long n and for a bit beyond x.
void execBit(Machine& m);
/// sft(x, n): x * 2^n for an integer or real x, truncated toward zero; Msg::Overflow past the
/// word limit or for a left shift of more than one word of bits.
void execSft(Machine& m);

/// bitcount(x), bitand(x, y), bitor(x, y), bitxor(x, y) on non-negative integers; bitset(n, x),
/// bitreset(n, x), bitreverse(n, x) with a one-word bit index n (word n / 16 + 1 within the word
/// limit). IP for anything else.
void execBitcount(Machine& m);
void execBitand(Machine& m);
void execBitor(Machine& m);
void execBitxor(Machine& m);
void execBitset(Machine& m);
void execBitreset(Machine& m);
void execBitreverse(Machine& m);

/// isqrt(x): floor(sqrt(x)) for x >= 0 (a rational or real taken by its integer part); the
/// remainder x - r^2 goes to `res`.
void execIsqrt(Machine& m);

/// prm(n): the n-th prime for 0 <= n <= 12251 (prm(0) = 1).
void execPrm(Machine& m);
/// nxtprm(x): the least prime above x (a real or rational truncated), or 0 past 32 bits.
void execNxtprm(Machine& m);
/// prmdiv(n): the least prime divisor of |n|, |n| itself when it is found prime, 0 when no prime
/// below 131072 divides a longer n; IP for a long n of the word limit without a small factor.
void execPrmdiv(Machine& m);
/// eul(n), moeb(n): Euler's totient and the Moebius function of 1 <= n < 2^32.
void execEul(Machine& m);
void execMoeb(Machine& m);

/// kro(a, b): the Kronecker symbol by the method whose refusals (IP) are part of its contract.
void execKro(Machine& m);

/// modinv(a, m): a^-1 mod m in [0, m), 0 when gcd(a, m) != 1; m >= 1.
void execModinv(Machine& m);
/// modpow(a, n, m): a^n mod m in [0, m) for n >= 0, m >= 1.
void execModpow(Machine& m);
/// modsqrt(a, p): x with x^2 = a mod p for an odd p > 1; IP when none is found.
void execModsqrt(Machine& m);

/// !(n) / factorial(n): n! for 0 <= n up to the largest n whose factorial fits the word limit.
void execFactorial(Machine& m);
/// combi(n, r): the binomial coefficient for one-word 0 <= r <= n.
void execCombi(Machine& m);

/// rnd: the next real in (0, 1) of the generator; irnd: the next integer 0..32767.
void execRnd(Machine& m);
void execIrnd(Machine& m);
/// The statement `randomize [n]`: seeds the generator from n (0..65535) or from the clock.
void execRandomize(Machine& m);

}  // namespace kestra::functions
