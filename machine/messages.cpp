/*
 * Maps each Msg to its user-visible text through a fixed table indexed by the enum's value, and
 * throws a BasicError that carries only the Msg, so the text is looked up when the error is
 * reported.
 */
#include "machine/messages.h"

#include <array>

namespace kestra {
namespace {

// A text's position in this array is its Msg value, so the texts must stay in exactly the enum's
// order; swapping two lines would report the wrong message without any compile error.
constexpr std::array<std::string_view, 62> kMessageTexts = {
    "Syntax error",
    "System error",
    "Overflow",
    "Calculation stack full",
    "Loop too complicated/illegal",
    "Illegal Line number",
    "Line too long",
    "Undefined line number/label",
    "Variables too many. Asave the program and do New.",
    "Variable area full.",
    "Division by zero",
    "Disk full",
    "Disk error",
    "Cannot do",
    "Text area full",
    "Illegal array index",
    "Undefined array/variable",
    "Array already defined",
    "Type mismatch",
    "No while(wend)",
    "No repeat(until)",
    "No for(next)",
    "No gosub",
    "No return",
    "No file",
    "Series not converge",
    "No data",
    "Illegal next variable",
    "Must be integer for \\",
    "File type mismatch",
    "Already opened",
    "Cannot open",
    "Not yet opened",
    "Must be integer",
    "No program to save",
    "Illegal parameter",
    "Write protected",
    "Read bad data",
    "Already exists",
    "Undefined user routine",
    "Array size too small",
    "Stack full",
    "No data in Stack",
    "Stack mismatch",
    "Lack of return value",
    "Labels too many(>100)",
    "Label duplicate defined",
    "Illegal program",
    "Opened file exists",
    "Cannot melt",
    "No corresponding mark",
    "No corresponding loop(endloop)",
    "Different members of blocks",
    "Too long file name",
    "Simple short cannot be passed by address",
    "Fractional number exists",
    "Lack of work area",
    "Block cannot be nested",
    "There is a variable that cannot be LOCAL",
    "Illegal modulus",
    "ema area full/illegal",
    "Word must be bigger",
};

// Fails the build when the enum and the table differ in count, for example when an enum member is
// added without its text.
static_assert(kMessageTexts.size() == static_cast<std::size_t>(Msg::WordMustBeBigger) + 1);

}  // namespace

std::string_view messageText(Msg msg) { return kMessageTexts[static_cast<std::size_t>(msg)]; }

// Unwinds every caller up to the handler; nothing is restored here.
void raise(Msg msg) { throw BasicError{msg}; }

}  // namespace kestra
