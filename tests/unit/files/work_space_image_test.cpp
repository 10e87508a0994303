// The work-space image: a frozen state melts back exactly, and every damaged or foreign image is
// refused with the running machine left as it was.
#include "files/work_space_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "../text/store_fixture.h"
#include "machine/channels.h"
#include "shell/command_loop.h"

namespace kestra::testing {
namespace {

// Every freeze gets this moment, and meltImage hands it back, which the first test compares.
constexpr files::FreezeMoment kMoment = {3, 12, 34, 56};

class WorkSpaceImageTest : public StoreFixture {
 protected:
  explicit WorkSpaceImageTest(BuildConfig config = kStandard32) : StoreFixture(config) {}

  void SetUp() override {
    type({"10 a = 5: b# = 2^200: dim c(3): c(2) = 7: s% = -3", "20 stop", "30 print a; c(2); s%"});
    processTypedLine(m, "run");
    image = files::freezeImage(m, kMoment);
  }

  std::vector<std::uint8_t> image;
};

TEST_F(WorkSpaceImageTest, MeltsBackTheFrozenStateExactly) {
  const std::vector<std::uint8_t> frozen = stateBytes(m);
  processTypedLine(m, "new");
  processTypedLine(m, "x = 1: dim y(5)");
  // The state must differ before melting; otherwise an equal result afterwards would prove
  // nothing.
  ASSERT_NE(stateBytes(m), frozen);
  const auto melted = files::meltImage(m, image);
  ASSERT_TRUE(melted);
  EXPECT_EQ(melted->moment, kMoment);
  EXPECT_EQ(stateBytes(m), frozen);
}

TEST_F(WorkSpaceImageTest, DamagedImagesAreRefusedWithNothingChanged) {
  processTypedLine(m, "new");
  const std::vector<std::uint8_t> before = stateBytes(m);
  // A fixed seed makes every variant repeatable. variant % 3 cycles through truncation, a single
  // changed byte, and an overwritten run.
  std::mt19937 random(20261213);
  for (int variant = 0; variant < 2000; ++variant) {
    std::vector<std::uint8_t> damaged = image;
    switch (variant % 3) {
      case 0:  // truncated
        // The new length is in 0 to size - 1, so every truncated image is shorter than the
        // original.
        damaged.resize(random() % image.size());
        break;
      case 1:  // one byte changed
        // XOR with a value from 1 to 255 always changes the chosen byte.
        damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        break;
      default:  // a run of bytes overwritten
        for (std::size_t i = random() % damaged.size(), n = 1 + random() % 64; n > 0 && i < damaged.size(); --n, ++i) {
          damaged[i] = static_cast<std::uint8_t>(random());
        }
        // Random bytes can happen to equal the ones they overwrite, and an unchanged image would
        // rightly melt, so such a variant is skipped.
        if (damaged == image) continue;
        break;
    }
    ASSERT_FALSE(files::meltImage(m, damaged)) << "variant " << variant;
  }
  // Two thousand refused melts must together leave the state of the cleared machine untouched.
  EXPECT_EQ(stateBytes(m), before);
}

/// A state no running interpreter can be in; frozen as it is, it must not melt.
struct Inconsistency {
  const char* what;
  void (*make)(Machine& m);
};
// Each entry breaks one rule on a machine that first melted the valid image. The image frozen from
// that broken machine must then be refused.
const Inconsistency kInconsistencies[] = {
    {"a line linked backwards", [](Machine& m) { m.setDataWord(m.layout.textStart, m.layout.textStart); }},
    {"a byte that is no token in a line", [](Machine& m) { *m.data(text::codeStartOf(m.layout.textStart)) = 0xFF; }},
    {"a flag that is neither 0 nor 1", [](Machine& m) { std::memset(&m.store.resolved, 0xD9, 1); }},
    {"a trace mode that is none", [](Machine& m) { std::memset(&m.run.trace, 3, 1); }},
    {"text end past the end marker", [](Machine& m) { m.store.textEnd += 2; }},
    {"text end beyond the text area", [](Machine& m) { m.store.textEnd = 0xFFF0; }},
    {"calculation stack between slots", [](Machine& m) { m.calc.top -= 2; }},
    {"calculation stack below its floor", [](Machine& m) { m.calc.top = m.calc.floor - m.calc.slotBytes; }},
    {"operator stack overfull", [](Machine& m) { m.calc.opDepth = numbers::kOperatorStackBytes + 1; }},
    {"too many loop frames", [](Machine& m) { m.run.loopDepth = exec::kLoopFrames + 1; }},
    {"too many routine frames", [](Machine& m) { m.run.routineDepth = exec::kRoutineFrames + 1; }},
    {"too many labels", [](Machine& m) { m.store.labelCount = text::kMaxLabels + 1; }},
    {"too many variables", [](Machine& m) { m.vars.used = exec::kVariableEntries + 1; }},
    {"variable entry without a reference code", [](Machine& m) { *m.data(m.layout.variableTable) = 0x20; }},
    {"variable area above its limit", [](Machine& m) { m.vars.areaNext = m.vars.areaLimit + 1; }},
    {"arrays past the work space", [](Machine& m) { m.vars.arrayTop = m.plan.heapEndSeg + 1; }},
    {"expanded memory prepared", [](Machine& m) { m.ems.store.allocate(0); }},
    {"a data file in no mode", [](Machine& m) { m.files.numbered[3].mode = static_cast<DataFile::Mode>(3); }},
    {"output to a file past #10", [](Machine& m) { m.files.printTarget = FileState::kNumberedFiles; }},
    {"print redirected to no file", [](Machine& m) { m.printMask |= exec::kChannelPrintFile; }},
    {"lprint redirected to the print channel", [](Machine& m) { m.lprintMask |= exec::kChannelPrintFile; }},
    {"input redirected from an output file",
     [](Machine& m) { m.files.inputRedirect.mode = DataFile::Mode::Output; }},
};

TEST_F(WorkSpaceImageTest, InconsistentStatesDoNotMelt) {
  for (const Inconsistency& c : kInconsistencies) {
    // The broken state is built on a separate machine, so m stays as it was and its state bytes
    // can show that a refused melt changed nothing.
    auto frozen = std::make_unique<Machine>();
    setUpMachine(*frozen, kStandard32, RecordingConsole::View::LineMode);
    exec::resetVariables(*frozen);
    ASSERT_TRUE(files::meltImage(*frozen, image)) << c.what;
    c.make(*frozen);
    const std::vector<std::uint8_t> bad = files::freezeImage(*frozen, kMoment);
    const std::vector<std::uint8_t> before = stateBytes(m);
    EXPECT_FALSE(files::meltImage(m, bad)) << c.what;
    EXPECT_EQ(stateBytes(m), before) << c.what;
  }
}

TEST_F(WorkSpaceImageTest, TheCommandLoopHandlerIsNeitherWrittenNorTaken) {
  m.shell.processTypedLine = processTypedLine;
  // The handler is set on m before freezing, yet the image equals the one frozen in SetUp without
  // it. The function pointer is therefore not part of the image.
  const std::vector<std::uint8_t> withHandler = files::freezeImage(m, kMoment);
  EXPECT_EQ(withHandler, image);  // frozen while no handler was set
  // The handler on m is cleared again, as it was when the image was frozen.
  m.shell.processTypedLine = nullptr;
  auto running = std::make_unique<Machine>();
  setUpMachine(*running, kStandard32, RecordingConsole::View::LineMode);
  exec::resetVariables(*running);
  running->shell.processTypedLine = processTypedLine;
  // After melting, the receiving machine still holds its own handler, not one taken from the
  // image.
  ASSERT_TRUE(files::meltImage(*running, image));
  EXPECT_EQ(running->shell.processTypedLine, &processTypedLine);
}

/// A console that shows a screen image and takes one back.
class ImageConsole final : public RecordingConsole {
 public:
  ImageConsole() : RecordingConsole(View::Raw) {}
  platform::ScreenImage shown;
  platform::ScreenImage screenImage() const override { return shown; }
  void restoreScreen(const platform::ScreenImage& image) override { shown = image; }
};

TEST_F(WorkSpaceImageTest, ScreenAndPrinterMeltBack) {
  auto frozenConsole = std::make_unique<ImageConsole>();
  platform::ScreenImage& screen = frozenConsole->shown;
  screen.columns = 90;
  screen.rows = 30;
  screen.cells.assign(screen.cellBytes(), 0x41);
  screen.cursorColumn = 3;
  screen.cursorRow = 17;
  screen.window = {1, 20, false};
  screen.textAttribute = 0x1F;
  m.console = std::move(frozenConsole);
  m.printer = {12, true};
  // Freezing takes a 90 by 30 screen with every cell byte 0x41, a cursor, a window and an
  // attribute, together with the printer's column and open line.
  const std::vector<std::uint8_t> withScreen = files::freezeImage(m, kMoment);

  auto fresh = std::make_unique<Machine>();
  setUpMachine(*fresh, kStandard32, RecordingConsole::View::LineMode);
  exec::resetVariables(*fresh);
  fresh->console = std::make_unique<ImageConsole>();
  ASSERT_TRUE(files::meltImage(*fresh, withScreen));
  // This cast is valid because the fresh machine was given an ImageConsole just before melting.
  const auto& melted = static_cast<ImageConsole&>(*fresh->console).shown;
  EXPECT_EQ(melted.columns, 90);
  EXPECT_EQ(melted.rows, 30);
  EXPECT_EQ(melted.cells, screen.cells);
  EXPECT_EQ(melted.cursorColumn, 3);
  EXPECT_EQ(melted.cursorRow, 17);
  EXPECT_EQ(melted.window, screen.window);
  EXPECT_EQ(melted.textAttribute, 0x1F);
  EXPECT_EQ(fresh->printer.column, 12);
  EXPECT_TRUE(fresh->printer.lineOpen);
}

class LargeWorkSpaceImageTest : public StoreFixture {
 protected:
  LargeWorkSpaceImageTest() : StoreFixture(kLarge32) {}
};

// An image from the large 32-bit build is refused by the standard 16-bit build and by a large
// 16-bit build whose work space is 65536 bytes smaller. The large 16-bit build with the default
// work space accepts it, so the digit width alone does not bar a melt.
TEST_F(LargeWorkSpaceImageTest, ImagesOfAnotherWordLimitOrWorkSpaceAreRefused) {
  type({"10 print 1"});
  const std::vector<std::uint8_t> large = files::freezeImage(m, kMoment);

  auto standard = std::make_unique<Machine>();
  setUpMachine(*standard, kStandard16, RecordingConsole::View::LineMode);
  exec::resetVariables(*standard);
  EXPECT_FALSE(files::meltImage(*standard, large));

  auto smaller = std::make_unique<Machine>();
  setUpMachine(*smaller, kLarge16, RecordingConsole::View::LineMode, kDefaultWorkSpaceBytes - 65536);
  exec::resetVariables(*smaller);
  EXPECT_FALSE(files::meltImage(*smaller, large));

  auto sameBuild = std::make_unique<Machine>();
  setUpMachine(*sameBuild, kLarge16, RecordingConsole::View::LineMode);
  exec::resetVariables(*sameBuild);
  EXPECT_TRUE(files::meltImage(*sameBuild, large));
}

}  // namespace
}  // namespace kestra::testing
