// Token values and the layout of a coded line: the bytes that programs are stored, run and saved in.
#pragma once
#include <cstdint>

namespace kestra::text {

/// Layout of a stored line: link word, line number word, indent byte, code, CR.
constexpr std::uint16_t kLinkOffset = 0;
constexpr std::uint16_t kLineNumberOffset = 2;
constexpr std::uint16_t kIndentOffset = 4;
constexpr std::uint16_t kCodeOffset = 5;
constexpr std::uint8_t kCR = 0x0D;
constexpr std::uint8_t kMinIndent = 3;
constexpr std::uint8_t kMaxIndent = 255;
/// Largest coded line (link, number, indent, code, CR) and the longest direct-mode code.
constexpr std::uint16_t kCodedLineBytes = 1088;
constexpr std::uint16_t kDirectCodeBytes = 396;

/// First bytes of tokens (one-byte tokens of tables A and B, prefixes and literal forms).
namespace tok {
// Prefix of a table C keyword; the next byte is its token.
constexpr std::uint8_t kTableC = 0x80;
// Variable references: type byte, length byte, name.
constexpr std::uint8_t kShortVar = 0x81;
constexpr std::uint8_t kShortArray = 0x82;
constexpr std::uint8_t kLongVar = 0x83;
constexpr std::uint8_t kLongArray = 0x84;
constexpr std::uint8_t kFullVar = 0x85;
constexpr std::uint8_t kFullArray = 0x86;
// Table A.
constexpr std::uint8_t kGoto = 0x87;
constexpr std::uint8_t kGosub = 0x88;
constexpr std::uint8_t kFor = 0x89;
constexpr std::uint8_t kTo = 0x8A;
constexpr std::uint8_t kStep = 0x8B;
constexpr std::uint8_t kNext = 0x8C;
constexpr std::uint8_t kIf = 0x8D;
constexpr std::uint8_t kThen = 0x8E;
constexpr std::uint8_t kElse = 0x8F;
constexpr std::uint8_t kWhile = 0x90;
constexpr std::uint8_t kWend = 0x91;
constexpr std::uint8_t kRepeat = 0x92;
constexpr std::uint8_t kUntil = 0x93;
constexpr std::uint8_t kCancel = 0x94;
constexpr std::uint8_t kReturn = 0x95;
constexpr std::uint8_t kStop = 0x96;
constexpr std::uint8_t kEndif = 0x97;
constexpr std::uint8_t kRem = 0x98;
constexpr std::uint8_t kPrint = 0x99;
constexpr std::uint8_t kLprint = 0x9A;
constexpr std::uint8_t kRead = 0x9B;
constexpr std::uint8_t kData = 0x9C;
constexpr std::uint8_t kRestore = 0x9D;
constexpr std::uint8_t kImagUnit = 0x9E;  // #i
constexpr std::uint8_t kWord = 0x9F;
constexpr std::uint8_t kInc = 0xA0;
constexpr std::uint8_t kDec = 0xA1;
constexpr std::uint8_t kBlock = 0xA2;
constexpr std::uint8_t kRes = 0xA3;
constexpr std::uint8_t kDim = 0xA4;
constexpr std::uint8_t kSwap = 0xA5;
constexpr std::uint8_t kReduce = 0xA6;
constexpr std::uint8_t kInput = 0xA7;
constexpr std::uint8_t kClr = 0xA8;
constexpr std::uint8_t kPoint = 0xA9;
constexpr std::uint8_t kErase = 0xAA;
constexpr std::uint8_t kNop = 0xAB;
constexpr std::uint8_t kLocate = 0xAC;
constexpr std::uint8_t kLlocate = 0xAD;
constexpr std::uint8_t kCall = 0xAE;
constexpr std::uint8_t kElseif = 0xAF;
constexpr std::uint8_t kElseifCondition = 0xB0;  // no spelling: the `if` half of `elseif`
constexpr std::uint8_t kStrinput = 0xB1;
constexpr std::uint8_t kTableD = 0xB2;  // prefix of a table D keyword
constexpr std::uint8_t kFn = 0xB3;
constexpr std::uint8_t kNeg = 0xB4;
constexpr std::uint8_t kNot = 0xB5;
constexpr std::uint8_t kJump = 0xB6;
constexpr std::uint8_t kPower2 = 0xB7;  // **
constexpr std::uint8_t kLoop = 0xB8;
constexpr std::uint8_t kEndloop = 0xB9;
constexpr std::uint8_t kLocal = 0xBA;
constexpr std::uint8_t kHex = 0xBB;  // 0x
constexpr std::uint8_t kEval = 0xBC;
constexpr std::uint8_t kEvalEnd = 0xBD;  // no spelling: ends text run by eval(
constexpr std::uint8_t kOr = 0xBE;
constexpr std::uint8_t kEnd = 0xBF;
constexpr std::uint8_t kAnd = 0xC5;
constexpr std::uint8_t kGraph = 0xC6;  // the graphics statements run from here to kPaint
constexpr std::uint8_t kView = 0xC7;
constexpr std::uint8_t kColor = 0xC8;
constexpr std::uint8_t kWindow = 0xC9;
constexpr std::uint8_t kScreen = 0xCA;
constexpr std::uint8_t kLine = 0xCB;  // the graphics statement
constexpr std::uint8_t kPset = 0xCC;
constexpr std::uint8_t kCircle = 0xCD;
constexpr std::uint8_t kPaint = 0xCE;
constexpr std::uint8_t kLastTableA = 0xCE;  // table A tokens lie in 0x87..0xCE
// Table B.
constexpr std::uint8_t kColon = 0xC0;
constexpr std::uint8_t kSemicolon = 0xC1;
constexpr std::uint8_t kComma = 0xC2;
constexpr std::uint8_t kDotDot = 0xC3;
constexpr std::uint8_t kEq = 0xD1;
constexpr std::uint8_t kGt = 0xD2;
constexpr std::uint8_t kGe = 0xD3;
constexpr std::uint8_t kLt = 0xD4;
constexpr std::uint8_t kLe = 0xD5;
constexpr std::uint8_t kNe = 0xD6;
constexpr std::uint8_t kUnaryMinus = 0xDC;  // no spelling: unary minus pending in the evaluator
constexpr std::uint8_t kPlus = 0xDD;
constexpr std::uint8_t kMinus = 0xDE;
constexpr std::uint8_t kTimes = 0xE5;
constexpr std::uint8_t kSlash = 0xE6;
constexpr std::uint8_t kAt = 0xE7;
constexpr std::uint8_t kBackslash = 0xE8;
constexpr std::uint8_t kRatio = 0xE9;  // //
constexpr std::uint8_t kCaret = 0xEF;
// Literal and reference forms.
constexpr std::uint8_t kZero = 0xF0;
constexpr std::uint8_t kWordInt = 0xF1;      // 16-bit integer or line number
constexpr std::uint8_t kLongInt = 0xF2;      // count word, then words
constexpr std::uint8_t kResolvedLine = 0xF4; // position of the target line's code
constexpr std::uint8_t kLabel = 0xF5;        // length, name, slot
constexpr std::uint8_t kResolvedLabel = 0xF6;
constexpr std::uint8_t kQuote = 0x22;
constexpr std::uint8_t kOpenParen = '(';
constexpr std::uint8_t kCloseParen = ')';
constexpr std::uint8_t kHash = '#';  // the file-number mark
constexpr std::uint8_t kFractionMark = 0x2E;  // `.`
}  // namespace tok

/// True for a variable reference's type byte.
constexpr bool isVariableToken(std::uint8_t b) { return b >= tok::kShortVar && b <= tok::kFullArray; }

/// True for the tokens after which a number is a line reference (`restore #` excepted).
constexpr bool takesLineReference(std::uint8_t b) {
  return b == tok::kGoto || b == tok::kGosub || b == tok::kThen || b == tok::kElse || b == tok::kRestore;
}

/// Table C tokens (coded behind tok::kTableC).
namespace tokc {
constexpr std::uint8_t kList = 0x80;
constexpr std::uint8_t kLlist = 0x81;
constexpr std::uint8_t kRun = 0x82;
constexpr std::uint8_t kDelete = 0x83;
constexpr std::uint8_t kRenum = 0x84;
constexpr std::uint8_t kSave = 0x85;
constexpr std::uint8_t kLoad = 0x86;
constexpr std::uint8_t kAsave = 0x87;
constexpr std::uint8_t kDir = 0x88;
constexpr std::uint8_t kVxref = 0x89;
constexpr std::uint8_t kLvxref = 0x8A;
constexpr std::uint8_t kVlist = 0x8B;
constexpr std::uint8_t kLvlist = 0x8C;
constexpr std::uint8_t kSystem = 0x8D;
constexpr std::uint8_t kNew = 0x8E;
constexpr std::uint8_t kVchg = 0x8F;
constexpr std::uint8_t kRevive = 0x90;
constexpr std::uint8_t kAppend = 0x91;
constexpr std::uint8_t kOpen = 0x92;
constexpr std::uint8_t kOutput = 0x93;
constexpr std::uint8_t kAs = 0x94;
constexpr std::uint8_t kClose = 0x95;
constexpr std::uint8_t kSet = 0x96;
constexpr std::uint8_t kKill = 0x98;
constexpr std::uint8_t kEdit = 0x97;
constexpr std::uint8_t kDate = 0x99;
constexpr std::uint8_t kTime = 0x9A;
constexpr std::uint8_t kTron = 0x9D;
constexpr std::uint8_t kWidth = 0x9B;
constexpr std::uint8_t kBload = 0x9C;
constexpr std::uint8_t kTroff = 0x9E;
constexpr std::uint8_t kCont = 0x9F;
constexpr std::uint8_t kCopy = 0xA0;
constexpr std::uint8_t kFreeze = 0xA1;
constexpr std::uint8_t kXref = 0xA2;
constexpr std::uint8_t kLxref = 0xA3;
constexpr std::uint8_t kBeep = 0xA4;
constexpr std::uint8_t kLdir = 0xA5;
constexpr std::uint8_t kMelt = 0xA6;
constexpr std::uint8_t kFree = 0xA7;
constexpr std::uint8_t kAuto = 0xA9;
constexpr std::uint8_t kUseema = 0xAA;
constexpr std::uint8_t kEmaword = 0xAB;
constexpr std::uint8_t kSkip = 0xAC;
constexpr std::uint8_t kCls = 0xAD;
constexpr std::uint8_t kAndBlock = 0xE7;  // and{ : a slot follows
constexpr std::uint8_t kOrBlock = 0xE8;   // or{ : a slot follows
constexpr std::uint8_t kConsole = 0xAE;
constexpr std::uint8_t kPut = 0xAF;
constexpr std::uint8_t kGet = 0xFA;
constexpr std::uint8_t kFirstFunction = 0xB0;  // 0x80..0xAF are commands
constexpr std::uint8_t kMid = 0xBB;
constexpr std::uint8_t kTab = 0xE2;
constexpr std::uint8_t kUsing = 0xEC;
constexpr std::uint8_t kPi = 0xCD;
constexpr std::uint8_t kEof = 0xD2;
constexpr std::uint8_t kFile1Element = 0xD4;  // file1( ; file2( and file3( follow two apart
constexpr std::uint8_t kFile1 = 0xD5;         // file1 ; file2 and file3 follow two apart
constexpr std::uint8_t kFile2Element = 0xD6;
constexpr std::uint8_t kFile2 = 0xD7;
constexpr std::uint8_t kFile3Element = 0xD8;
constexpr std::uint8_t kFile3 = 0xD9;
// Number-theory functions.
constexpr std::uint8_t kRandomize = 0xA8;  // a command
constexpr std::uint8_t kIrnd = 0xB2;
constexpr std::uint8_t kCombi = 0xB8;
constexpr std::uint8_t kBit = 0xC3;
constexpr std::uint8_t kGcd = 0xC4;
constexpr std::uint8_t kIsqrt = 0xC6;
constexpr std::uint8_t kKro = 0xC8;
constexpr std::uint8_t kPrm = 0xCE;
constexpr std::uint8_t kMoeb = 0xCF;
constexpr std::uint8_t kEul = 0xD0;
constexpr std::uint8_t kPrmdiv = 0xD1;
constexpr std::uint8_t kModpow = 0xDA;
constexpr std::uint8_t kModinv = 0xDB;
constexpr std::uint8_t kNxtprm = 0xDE;
constexpr std::uint8_t kSft = 0xE1;
constexpr std::uint8_t kOdd = 0xE5;
constexpr std::uint8_t kEven = 0xE6;
constexpr std::uint8_t kFactorial = 0xE9;  // !(
constexpr std::uint8_t kRnd = 0xEA;
constexpr std::uint8_t kEma = 0xF5;  // ema(
// Parts of numbers and the smallest real.
constexpr std::uint8_t kConj = 0xB3;
constexpr std::uint8_t kRe = 0xB4;
constexpr std::uint8_t kIm = 0xB5;
constexpr std::uint8_t kAlen = 0xDD;
constexpr std::uint8_t kEps = 0xEF;  // #eps
// Polynomials.
constexpr std::uint8_t kPoly = 0xFB;
constexpr std::uint8_t kVal = 0xFD;
constexpr std::uint8_t kCoeff = 0xFF;
// Elementary functions and constants.
constexpr std::uint8_t kArg = 0xB1;
constexpr std::uint8_t kSinh = 0xB6;
constexpr std::uint8_t kCosh = 0xB7;
constexpr std::uint8_t kSqrt = 0xC5;  // sqrt( and sqr(
constexpr std::uint8_t kSin = 0xC9;
constexpr std::uint8_t kCos = 0xCA;
constexpr std::uint8_t kExp = 0xCB;
constexpr std::uint8_t kLog = 0xCC;
constexpr std::uint8_t kAtan = 0xEB;  // atan( and atn(
constexpr std::uint8_t kTan = 0xED;
constexpr std::uint8_t kE = 0xEE;  // #e
constexpr std::uint8_t kEuler = 0xF0;
constexpr std::uint8_t kBesselj = 0xF2;
constexpr std::uint8_t kBesseli = 0xF3;
constexpr std::uint8_t kPiTimes = 0xF4;  // pi(
// Rounding, measures and choices of numbers.
constexpr std::uint8_t kRound = 0xB0;
constexpr std::uint8_t kAbsmax = 0xBE;
constexpr std::uint8_t kAbsadd = 0xBF;
constexpr std::uint8_t kAbs = 0xC0;
constexpr std::uint8_t kSgn = 0xC1;
constexpr std::uint8_t kLen = 0xC2;
constexpr std::uint8_t kFix = 0xC7;
constexpr std::uint8_t kInt = 0xDC;
constexpr std::uint8_t kMax = 0xDF;
constexpr std::uint8_t kMin = 0xE0;
constexpr std::uint8_t kCvr = 0xF7;
// Strings, packed values and their conversions.
constexpr std::uint8_t kAsc = 0xB9;
constexpr std::uint8_t kRight = 0xBA;
constexpr std::uint8_t kLeft = 0xBC;
constexpr std::uint8_t kPack = 0xBD;
constexpr std::uint8_t kChr = 0xD3;
constexpr std::uint8_t kSpc = 0xE3;
constexpr std::uint8_t kEncode = 0xF8;
constexpr std::uint8_t kDecode = 0xF9;
constexpr std::uint8_t kStr = 0xFC;
constexpr std::uint8_t kMember = 0xFE;
// The keyboard, logic lists and the array search.
constexpr std::uint8_t kFind = 0xE4;
constexpr std::uint8_t kInputChars = 0xF1;  // input$(
constexpr std::uint8_t kInkey = 0xF6;
}  // namespace tokc

/// Table D tokens (coded behind tok::kTableD).
namespace tokd {
constexpr std::uint8_t kKey = 0x80;
constexpr std::uint8_t kOut = 0x81;
constexpr std::uint8_t kDefseg = 0x82;
constexpr std::uint8_t kPoke = 0x83;
constexpr std::uint8_t kPokew = 0x84;
constexpr std::uint8_t kGsave = 0x85;
constexpr std::uint8_t kGload = 0x86;
constexpr std::uint8_t kGprint = 0x87;
constexpr std::uint8_t kGsize = 0x89;
constexpr std::uint8_t kRoll = 0x8B;
constexpr std::uint8_t kOn = 0x8C;
constexpr std::uint8_t kError = 0x8D;
constexpr std::uint8_t kPokes = 0x8E;
constexpr std::uint8_t kGlocate = 0x88;
constexpr std::uint8_t kGcolor = 0x8A;
constexpr std::uint8_t kRename = 0x8F;
constexpr std::uint8_t kHelp = 0x90;
constexpr std::uint8_t kDoscmd = 0x92;
constexpr std::uint8_t kPause = 0x93;
constexpr std::uint8_t kFirstFunction = 0xC0;  // 0x80..0x94 are statements
constexpr std::uint8_t kDot = 0xC0;
constexpr std::uint8_t kFind2 = 0xC3;
constexpr std::uint8_t kKeyscan = 0xCF;
constexpr std::uint8_t kMapx = 0xD4;
constexpr std::uint8_t kMapy = 0xD5;
constexpr std::uint8_t kGposx = 0xD8;
constexpr std::uint8_t kGposy = 0xD9;
constexpr std::uint8_t kGxxfer = 0xEF;
constexpr std::uint8_t kGyxfer = 0xF0;
constexpr std::uint8_t kSchool = 0x94;
constexpr std::uint8_t kExist = 0xDA;
constexpr std::uint8_t kGetenv = 0xE4;
// Number-theory functions.
constexpr std::uint8_t kLcm = 0xE3;
constexpr std::uint8_t kModsqrt = 0xE5;
constexpr std::uint8_t kBitor = 0xE8;
constexpr std::uint8_t kBitand = 0xE9;
constexpr std::uint8_t kBitxor = 0xEA;
constexpr std::uint8_t kBitset = 0xEB;
constexpr std::uint8_t kBitreset = 0xEC;
constexpr std::uint8_t kBitreverse = 0xED;
constexpr std::uint8_t kBitcount = 0xEE;
// Numerator and denominator.
constexpr std::uint8_t kNum = 0xC4;
constexpr std::uint8_t kDen = 0xC5;
// Polynomials and the modulus (a statement that is also an operand).
constexpr std::uint8_t kModulus = 0x91;
constexpr std::uint8_t kDeg = 0xDB;
constexpr std::uint8_t kDiff = 0xDC;
constexpr std::uint8_t kMonic = 0xDD;
constexpr std::uint8_t kLcoeff = 0xDE;
constexpr std::uint8_t kCcoeff = 0xDF;
constexpr std::uint8_t kModmul = 0xE0;
// Rounding and the kinds of values.
constexpr std::uint8_t kType = 0xCC;
constexpr std::uint8_t kAttrib = 0xCD;
constexpr std::uint8_t kFloor = 0xF1;
constexpr std::uint8_t kCeil = 0xF2;
// Strings.
constexpr std::uint8_t kInstr = 0xC1;
constexpr std::uint8_t kInstr2 = 0xC2;
constexpr std::uint8_t kHex = 0xC8;
constexpr std::uint8_t kUpper = 0xC9;
constexpr std::uint8_t kLower = 0xCA;
constexpr std::uint8_t kZenkaku = 0xD0;
constexpr std::uint8_t kHankaku = 0xD1;
constexpr std::uint8_t kCutspc = 0xD2;
constexpr std::uint8_t kCutlspc = 0xD3;
// The machine.
constexpr std::uint8_t kPosx = 0xC6;
constexpr std::uint8_t kPosy = 0xC7;
constexpr std::uint8_t kInp = 0xCB;
constexpr std::uint8_t kVarptr = 0xCE;
constexpr std::uint8_t kPeek = 0xD6;
constexpr std::uint8_t kPeekw = 0xD7;
constexpr std::uint8_t kVersion = 0xE1;
constexpr std::uint8_t kPeeks = 0xE2;
constexpr std::uint8_t kXmax = 0xE6;  // #xmax
constexpr std::uint8_t kYmax = 0xE7;  // #ymax
}  // namespace tokd

}  // namespace kestra::text
