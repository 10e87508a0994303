#include "platform/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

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
  for (char c : std::string("ab\tc")) EXPECT_TRUE(platform::printerPut(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(platform::printerColumn(), 9);
  EXPECT_TRUE(platform::printerLineOpen());
  EXPECT_TRUE(platform::printerPut('\t'));
  EXPECT_EQ(platform::printerColumn(), 16);
  EXPECT_TRUE(platform::printerPut('\r'));
  EXPECT_EQ(platform::printerColumn(), 0);
  EXPECT_FALSE(platform::printerLineOpen());
  EXPECT_TRUE(platform::printerPut('x'));
  EXPECT_TRUE(platform::printerPut('\n'));
  EXPECT_EQ(platform::printerColumn(), 1);
  EXPECT_FALSE(platform::printerLineOpen());
  EXPECT_EQ(printed(), "ab      c       \rx\n");
}

TEST_F(PrinterTest, LlistPrintsToScreenAndPrinterThenDropsThePrinter) {
  type({"10 print 1", "20 print 2"});
  direct("llist 20");
  EXPECT_TRUE(text::execLlist(m));
  EXPECT_EQ(takeOutput(), "   20   print 2\n");
  EXPECT_EQ(printed(), "   20   print 2\r\n");
  EXPECT_EQ(m.outputMask, 1);
}

TEST_F(PrinterTest, AnUnwritableDeviceIsADiskError) {
  platform::resetPrinter("/nonexistent-directory/printer.txt");
  EXPECT_FALSE(platform::printerPut('a'));
}

}  // namespace
}  // namespace kestra::testing
