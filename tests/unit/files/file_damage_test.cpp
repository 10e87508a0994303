// Every kind of file the interpreter reads, damaged in the ways that matter: cut at every length,
// each byte flipped, each length or count made larger. A damaged file is refused with its message
// and the work space as it was, or it is read to a state the interpreter's own checks accept.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/program_image.h"
#include "files/program_loader.h"
#include "files/work_space_image.h"
#include "platform/host_directory.h"
#include "shell/command_loop.h"
#include "text/cache_states.h"
#include "text/code_walk.h"
#include "text/line_text.h"
#include "unit/text/store_fixture.h"

namespace kestra::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint16_t wordAt(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }
std::uint32_t longAt(const Bytes& b, std::size_t at) { return wordAt(b, at) | (std::uint32_t{wordAt(b, at + 2)} << 16); }

/// One damaged copy and what was done to it, for the failure message.
struct Damaged {
  Bytes bytes;
  std::string what;
};

/// Copies of `file` cut at each `cutStride`-th length, with each `flipStride`-th byte's bits
/// flipped, and with the little-endian count of `width` bytes at each of `counts` made larger
/// (by one, by a step of the next byte, to its largest value).
std::vector<Damaged> damagedCopies(const Bytes& file, const std::vector<std::size_t>& counts, std::size_t width,
                                   std::size_t cutStride = 1, std::size_t flipStride = 1) {
  std::vector<Damaged> out;
  for (std::size_t n = 0; n < file.size(); n += cutStride) {
    out.push_back({Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)), "cut to " + std::to_string(n)});
  }
  for (std::size_t i = 0; i < file.size(); i += flipStride) {
    Bytes b = file;
    b[i] ^= 0xFF;
    out.push_back({b, "byte " + std::to_string(i) + " flipped"});
  }
  for (const std::size_t at : counts) {
    for (const std::uint64_t add : {std::uint64_t{1}, std::uint64_t{256}, ~std::uint64_t{0}}) {
      Bytes b = file;
      std::uint64_t v = 0;
      for (std::size_t k = 0; k < width; ++k) v |= std::uint64_t{b[at + k]} << (8 * k);
      v = add == ~std::uint64_t{0} ? add : v + add;
      for (std::size_t k = 0; k < width; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
      out.push_back({b, "count at " + std::to_string(at) + " enlarged"});
    }
  }
  return out;
}

/// A machine with a program, in a scratch directory of its own.
class FileDamage : public StoreFixture {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kestra-file-damage-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    old_ = platform::currentDirectory();
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    type({"10 *start: print \"hello\"; 1234567890123456789012345: a = 1//3 + #i",
          "20 for i = 1 to 3: if i = 2 then 40 else rem no",
          "30 a$ = \"x\" + \"y\": gosub *start",
          "40 next: goto 10"});
  }
  void TearDown() override {
    ASSERT_EQ(chdir(old_.c_str()), 0);
    std::system(("rm -rf " + dir_).c_str());
  }

  /// Runs typed lines and returns what they wrote.
  std::string typed(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) processTypedLine(m, line);
    return takeOutput();
  }

  static Bytes readFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void writeFile(const char* name, const Bytes& b) {
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }

  std::string dir_, old_;
};

/// True when `shown` is a message of the table (the end of a run that read a damaged file).
bool endsWithOneOf(const std::string& shown, std::initializer_list<Msg> messages) {
  for (Msg msg : messages) {
    if (shown.find(std::string(messageText(msg))) != std::string::npos) return true;
  }
  return false;
}

TEST_F(FileDamage, ProgramFilesLoadToAWalkableProgramOrLeaveTheOldOne) {
  const Bytes coded = files::codedImage(m);
  const std::string text = files::textImage(m);
  std::vector<std::size_t> links;
  for (std::size_t pos = 0; wordAt(coded, pos) != 0; pos = wordAt(coded, pos)) links.push_back(pos);
  std::vector<Damaged> variants = damagedCopies(coded, links, 2);
  for (Damaged& d : damagedCopies(Bytes(text.begin(), text.end()), {}, 0)) variants.push_back(std::move(d));

  const Bytes original = textBytes();
  for (const Damaged& d : variants) {
    Bytes bytes = d.bytes;
    text::undoAllCaches(m);
    const files::LoadOutcome outcome = files::placeProgramFile(m, bytes, m.layout.textStart);
    if (outcome == files::LoadOutcome::Success || outcome == files::LoadOutcome::BadProgram) {
      ASSERT_TRUE(text::programWalkable(m)) << d.what;
      text::forEachLine(m, [&](const text::StoredLine& line) { text::listedText(m, line.pos); });
    } else {
      ASSERT_EQ(textBytes(), original) << d.what;
    }
    std::copy(original.begin(), original.end(), m.data(m.layout.textStart));
    m.store.textEnd = static_cast<std::uint16_t>(m.layout.textStart + original.size());
    text::textChanged(m);
  }
}

TEST_F(FileDamage, ValueFilesGiveWellFormedValuesOrAMessageWithTheVariableKept) {
  typed({"open \"V\" for output as #1",
         "print #1, 0, -70000, \"odd\", 2^70, 1.5, -0.25, 1//3, 2 + 3 * #i",
         "close #1", "new",
         "10 a = 12345: open \"V\" for input as #1",
         "20 a = 12345: input #1, a: print a: goto 20"});
  const Bytes file = readFile("V.ZQD");
  ASSERT_GT(file.size(), 16u);
  std::vector<std::size_t> headers;  // each record's header word, after the 16-byte file header
  for (std::size_t at = 16; at + 1 < file.size(); at += 2 + 2 * (wordAt(file, at) & 0x3FF)) headers.push_back(at);
  for (const Damaged& d : damagedCopies(file, headers, 2)) {
    writeFile("V.ZQD", d.bytes);
    const std::string shown = typed({"run", "close", "print a"});
    ASSERT_TRUE(endsWithOneOf(shown, {Msg::NoData, Msg::ReadBadData, Msg::FileTypeMismatch, Msg::Overflow}))
        << d.what << "\n" << shown;
    ASSERT_TRUE(shown.ends_with(" 12345 \n") || shown.ends_with(" 12345\n")) << d.what << "\n" << shown;
  }
}

TEST_F(FileDamage, ArrayFilesOpenAndReadOrAreRefusedWithNothingOpened) {
  typed({"open \"R\" as file1(9) word 4",
         "file1(0) = -1234567: file1(9) = \"str\": file1(3) = 1//3: file1(4) = 2.5",
         "close file1", "new",
         "10 open \"R\" as file1: n = file1(-1): if n > 12 then n = 12",
         "20 for i = 0 to n: print file1(i);: next: print \"read\""});
  const Bytes file = readFile("R.ZQD");
  ASSERT_GT(file.size(), 16u);
  const std::size_t element = wordAt(file, 6);
  std::vector<std::size_t> headers = {2, 6};
  for (std::size_t at = 16; at + 1 < file.size(); at += element) headers.push_back(at);
  for (const Damaged& d : damagedCopies(file, headers, 2)) {
    writeFile("R.ZQD", d.bytes);
    const std::string shown = typed({"run"});
    if (shown.find("read") != std::string::npos) continue;
    ASSERT_TRUE(endsWithOneOf(shown, {Msg::ReadBadData, Msg::FileTypeMismatch, Msg::Overflow, Msg::DiskError}))
        << d.what << "\n" << shown;
    typed({"close"});
  }
  for (const Damaged& d : damagedCopies(file, {2}, 4)) {  // the largest index, a double word
    writeFile("R.ZQD", d.bytes);
    typed({"run", "close"});
  }
}

TEST_F(FileDamage, ImagesMeltToAConsistentStateOrChangeNothing) {
  typed({"20 stop", "run"});
  Bytes image = files::freezeImage(m, {3, 12, 34, 56});
  // The last counts: the bytes of screen cells and of the heap, before the heap and the checksum.
  std::size_t heapCountAt = 0;
  for (std::size_t heap = 0; heap + 12 < image.size(); ++heap) {
    if (longAt(image, image.size() - 12 - heap) == heap) {
      heapCountAt = image.size() - 12 - heap;
      break;
    }
  }
  ASSERT_NE(heapCountAt, 0u);
  std::vector<std::size_t> counts = {heapCountAt, heapCountAt - 4};
  for (std::size_t at = 8; at < 64; at += 2) counts.push_back(at);  // header sizes and positions
  typed({"new", "x = 7"});
  Bytes before = stateBytes(m);
  // Whole images are large: cut and flip at a stride; every change is sealed, so the checks behind
  // the checksum see it.
  for (Damaged& d : damagedCopies(image, counts, 4, 1999, 97)) {
    files::sealImage(d.bytes);
    const auto melted = files::meltImage(m, d.bytes);
    if (!melted) {
      ASSERT_EQ(stateBytes(m), before) << d.what;
      continue;
    }
    ASSERT_TRUE(text::programWalkable(m)) << d.what;
    typed({"list", "vlist", "new", "x = 7"});
    before = stateBytes(m);
  }
}

}  // namespace
}  // namespace kestra::testing
