/*
 * Checks the printer channel against a temporary file named with the process id. The fixture
 * removes the file, points the printer at it and points it back afterwards; `printed` flushes the
 * printer before reading the file, so bytes still buffered are counted. Tab stops fall every eight
 * columns: "ab\tc" pads to column 8 and ends at column 9. A carriage return sets the column to 0
 * and closes the line. `llist` writes "\n" to the screen but "\r\n" to the printer, then leaves
 * only output mask 1. A device that cannot be opened makes `printerSend` fail and makes output
 * raise `DiskError`.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "machine/channels.h"
#include "unit/text/store_fixture.h"

namespace kestra::testing {
namespace {

class PrinterTest : public StoreFixture {
 protected:
  PrinterTest() : path_(::testing::TempDir() + "kestra_printer_test_" + std::to_string(::getpid()) + ".txt") {
    std::remove(path_.c_str());
    platform::resetPrinter(path_);
  }
  ~PrinterTest() override {
    platform::resetPrinter();
    std::remove(path_.c_str());
  }
  std::string printed() {
    platform::printerFlush();
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string path_;
};

TEST_F(PrinterTest, WriterExpandsTabsAndTracksTheColumn) {
  m.outputMask = exec::kChannelPrinter;
  exec::putString(m, "ab\tc");
  // "ab" reaches column 2, the tab pads to 8, and "c" ends at 9.
  EXPECT_EQ(m.printer.column, 9);
  EXPECT_TRUE(m.printer.lineOpen);
  exec::putChar(m, '\t');
  EXPECT_EQ(m.printer.column, 16);
  exec::putChar(m, '\r');
  EXPECT_EQ(m.printer.column, 0);
  EXPECT_FALSE(m.printer.lineOpen);
  exec::putString(m, "x\n");
  // After "x\n" the column reads 1 and the line is closed.
  EXPECT_EQ(m.printer.column, 1);
  EXPECT_FALSE(m.printer.lineOpen);
  EXPECT_EQ(printed(), "ab      c       \rx\n");
}

TEST_F(PrinterTest, LlistPrintsToScreenAndPrinterThenDropsThePrinter) {
  type({"10 print 1", "20 print 2"});
  direct("llist 20");
  EXPECT_TRUE(text::execLlist(m));
  EXPECT_EQ(takeOutput(), "   20   print 2\n");
  EXPECT_EQ(printed(), "   20   print 2\r\n");
  // After `llist` the output mask is 1 again, so later output no longer reaches the printer.
  EXPECT_EQ(m.outputMask, 1);
}

TEST_F(PrinterTest, AnUnwritableDeviceIsADiskError) {
  platform::resetPrinter("/nonexistent-directory/printer.txt");
  EXPECT_FALSE(platform::printerSend('a'));
  m.outputMask = exec::kChannelPrinter;
  EXPECT_EQ(errorOf([&] { exec::putChar(m, 'a'); }), Msg::DiskError);
}

}  // namespace
}  // namespace kestra::testing
