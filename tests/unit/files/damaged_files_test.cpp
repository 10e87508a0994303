// Damaged files: valid coded program files and value records, truncated, with flipped bytes and
// extended, from a fixed seed. Every load ends in a program that can be walked or in its
// message with the program in memory unchanged; every record read is refused or well formed.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "exec/print_statement.h"
#include "files/program_image.h"
#include "files/program_loader.h"
#include "files/value_records.h"
#include "text/cache_states.h"
#include "text/code_walk.h"
#include "unit/text/store_fixture.h"

namespace kestra::files {
namespace {

constexpr unsigned kSeed = 20261213;
constexpr int kVariants = 3000;

using Bytes = std::vector<std::uint8_t>;

/// A damaged copy of `image`: cut short, bytes flipped, or bytes added at the end.
Bytes damage(const Bytes& image, std::mt19937& rng) {
  Bytes b = image;
  switch (rng() % 3) {
    case 0:
      b.resize(rng() % b.size());
      break;
    case 1:
      for (unsigned n = rng() % 4 + 1; n > 0; --n) b[rng() % b.size()] ^= static_cast<std::uint8_t>(rng() % 255 + 1);
      break;
    default:
      for (unsigned n = rng() % 8 + 1; n > 0; --n) b.push_back(static_cast<std::uint8_t>(rng()));
      break;
  }
  return b;
}

class DamagedFiles : public testing::StoreFixture {
 protected:
  Bytes textArea() { return Bytes(m.data(m.layout.textStart), m.data(m.store.textEnd)); }
};

TEST_F(DamagedFiles, ProgramLoadsEndInAProgramOrAMessageWithTheOldProgramKept) {
  type({"10 *start: print \"hello\"; 1234567890123456789012345",
        "20 for i=1 to 3: if i=2 then 40 else rem no",
        "30 a$=\"x\"+\"y\": gosub *start",
        "40 next: goto 10"});
  const Bytes image = codedImage(m);
  const Bytes original = textArea();
  std::mt19937 rng(kSeed);
  int loaded = 0;
  for (int n = 0; n < kVariants; ++n) {
    const Bytes file = damage(image, rng);
    Bytes bytes = file;
    text::undoAllCaches(m);
    const LoadOutcome outcome = placeProgramFile(m, bytes, m.layout.textStart);
    const bool coded = !file.empty() && file.back() == 0;
    if (outcome == LoadOutcome::Success || outcome == LoadOutcome::BadProgram) {
      ++loaded;
      ASSERT_TRUE(text::programWalkable(m)) << "variant " << n << (coded ? " coded" : " text") << " size " << file.size();
      text::forEachLine(m, [&](const text::StoredLine& line) { text::listedText(m, line.pos); });
    } else if (coded) {
      ASSERT_EQ(textArea(), original) << "variant " << n;
    }
    // Back to the original program for the next variant.
    std::copy(original.begin(), original.end(), m.data(m.layout.textStart));
    m.store.textEnd = static_cast<std::uint16_t>(m.layout.textStart + original.size());
    text::textChanged(m);
  }
  EXPECT_GT(loaded, 0);
}

TEST(ValueRecords, EachFormIsTakenOrRefused) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> record;
    bool wellFormed;
  };
  const Case kCases[] = {
      {"1//3", {0x1004, 0x0001, 0x0001, 0x0001, 0x0003}, true},
      {"a denominator of 0", {0x1003, 0x0001, 0x0001, 0x0000}, false},
      {"a denominator of 1", {0x1004, 0x0001, 0x0001, 0x0001, 0x0001}, false},
      {"a numerator of 0", {0x1003, 0x0000, 0x0001, 0x0003}, false},
      {"a negative denominator", {0x1004, 0x0001, 0x0001, 0x8001, 0x0003}, false},
      {"a two-word denominator", {0x1005, 0x0001, 0x0001, 0x0002, 0x0000, 0x0001}, true},
      {"an integer with a zero top word", {0x0002, 0x0001, 0x0000}, false},
      {"a string of odd length without bytes", {0x8800}, false},
      {"a modulus below 2", {0x1802, 0x0001, 0x0000}, false},
  };
  for (const Case& c : kCases) EXPECT_EQ(wellFormedValue(c.record, 542), c.wellFormed) << c.what;
}

TEST_F(DamagedFiles, RecordsAreRefusedOrWellFormedEnoughToPrint) {
  const std::vector<std::vector<std::uint16_t>> records = {
      {0x0002, 0x1170, 0x0001},                          // 70000
      {0x8001, 0x0005},                                  // -5
      {0x4005, 0, 0, 0, 0x8000, 0x0001},                 // 1.5
      {0x1004, 0x0001, 0x0001, 0x0001, 0x0003},          // 1//3
      {0x2003, 0x0000, 0x0001, 0x0001},                  // #i
      {0x8802, 0x6261, 0x0063},                          // "abc"
      {0x0407, 0x0002, 0x0001, 0x0007, 0x8802, 0x6261, 0x0063},  // packed (7, "abc")
      {0x0C04, 0x0002, 0x0000, 0x0001, 0x0001},          // _x
      {0x1803, 0x0007, 0x0000, 0x0001},                  // _x modulo 7
  };
  std::mt19937 rng(kSeed);
  for (int n = 0; n < kVariants; ++n) {
    std::vector<std::uint16_t> r = records[rng() % records.size()];
    switch (rng() % 3) {
      case 0:
        r.resize(rng() % r.size() + 1);
        break;
      case 1:
        r[rng() % r.size()] ^= static_cast<std::uint16_t>(1u << (rng() % 16));
        break;
      default:
        r.push_back(static_cast<std::uint16_t>(rng()));
        break;
    }
    if (!wellFormedValue(r, m.config.wordLimit)) continue;
    const std::vector<std::uint16_t> v = adjustFraction(r, 4, 2 + rng() % 6, m.config.wordLimit);
    ASSERT_TRUE(wellFormedValue(v, m.config.wordLimit)) << "variant " << n;
    const std::uint16_t slot = numbers::pushSlot(m);
    std::memcpy(m.data(slot), v.data(), v.size() * 2);
    try {
      exec::printValue(m);
    } catch (const BasicError&) {
      // a message is a fine end; a crash or a read past the value is not
    }
    numbers::drop(m);
  }
}

}  // namespace
}  // namespace kestra::files
