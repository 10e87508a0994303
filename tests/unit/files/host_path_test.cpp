/*
 * Tests how DOS-style names map onto host paths, and the host file operations built on them:
 * replacing a file, probing write protection and renaming without replacing. The fixture makes a
 * scratch directory, makes it current, and places a lower-case file and a mixed-case directory
 * with a file in it. Names resolve against the current directory, so the chdir in SetUp must come
 * before any call. TearDown returns to the old directory before deleting the scratch one.
 */
#include "files/host_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "files/dos_files.h"
#include "machine/messages.h"
#include "platform/host_directory.h"

namespace kestra::files {
namespace {

// A scratch directory made current for the test, holding a lower-case file and a directory.
class HostPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kestra-host-path-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The canonical path lets dir_ plus a suffix compare equal to the paths resolveDosName
    // returns.
    dir_ = platform::canonicalPath(pattern);
    old_ = platform::currentDirectory();
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    std::ofstream(dir_ + "/prog.zq") << "x";
    ASSERT_EQ(mkdir((dir_ + "/Sub").c_str(), 0755), 0);
    std::ofstream(dir_ + "/Sub/Data.ZQD") << "y";
  }
  void TearDown() override {
    ASSERT_EQ(chdir(old_.c_str()), 0);
    std::system(("rm -rf " + dir_).c_str());
  }
  std::string dir_, old_;
};

TEST_F(HostPathTest, FindsExistingNamesIgnoringCaseAndUpperCasesNewOnes) {
  struct Case {
    const char* dos;
    const char* below;  // path below the scratch directory
    bool exists;
  };
  // Existing names are found whatever their case on disk, new names come back upper-cased, and "."
  // and ".." steps are folded away.
  const Case kCases[] = {
      {"PROG.ZQ", "/prog.zq", true},
      {"prog.zq", "/prog.zq", true},
      {"sub\\data.zqd", "/Sub/Data.ZQD", true},
      {"SUB/DATA.ZQD", "/Sub/Data.ZQD", true},
      {"new.zq", "/NEW.ZQ", false},
      {"sub\\new.zq", "/Sub/NEW.ZQ", false},
      {".\\sub\\..\\prog.zq", "/prog.zq", true},
  };
  for (const Case& c : kCases) {
    const HostPath p = resolveDosName(c.dos);
    EXPECT_EQ(p.error, platform::HostError::None) << c.dos;
    EXPECT_EQ(p.path, dir_ + c.below) << c.dos;
    EXPECT_EQ(p.exists, c.exists) << c.dos;
  }
}

TEST_F(HostPathTest, RefusesWhatNamesNoFile) {
  // A missing directory, a control character and a drive letter must each give an error and an
  // empty path.
  for (const char* dos : {"nodir\\x.zq", "a\x01.zq", "q:x.zq"}) {
    const HostPath p = resolveDosName(dos);
    EXPECT_NE(p.error, platform::HostError::None) << dos;
    EXPECT_TRUE(p.path.empty()) << dos;
  }
}

// Drive C is the host root, and ".." above the root stays at the root, so both names give "/tmp".
TEST_F(HostPathTest, DriveCIsTheRootAndDotDotStopsThere) {
  EXPECT_EQ(resolveDosName("c:\\..\\..\\tmp").path, "/tmp");
  EXPECT_EQ(resolveDosName("\\tmp").path, "/tmp");
}

// The first AtomicFile is written but leaves its scope without commit, so the old content must
// survive and its temporary file must be gone.
TEST_F(HostPathTest, ReplacingKeepsTheOldFileUntilCommitted) {
  HostError error = HostError::None;
  {
    platform::AtomicFile f = beginReplacing("PROG.ZQ", error);
    ASSERT_EQ(error, HostError::None);
    const std::uint8_t bytes[] = {'n', 'e', 'w'};
    ASSERT_EQ(f.write(bytes), HostError::None);
    std::ifstream in(dir_ + "/prog.zq");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x");
  }  // abandoned
  auto entries = platform::listDirectory(dir_, error);
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), 4u);  // ".", "..", "Sub", "prog.zq": no temporary left
  platform::AtomicFile f = beginReplacing("PROG.ZQ", error);
  const std::uint8_t bytes[] = {'n', 'e', 'w'};
  ASSERT_EQ(f.write(bytes), HostError::None);
  // Only commit makes the written bytes replace the old file.
  ASSERT_EQ(f.commit(), HostError::None);
  std::ifstream in(dir_ + "/prog.zq");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
}

// The probe must throw BasicError only while the read-only bit is set, and must find the file
// whatever case its name is given in.
TEST_F(HostPathTest, ProbeHonoursTheReadOnlyBit) {
  EXPECT_NO_THROW(probeWriteProtection("prog.zq"));
  ASSERT_EQ(platform::setReadOnly(dir_ + "/prog.zq", true), HostError::None);
  EXPECT_THROW(probeWriteProtection("PROG.ZQ"), BasicError);
  ASSERT_EQ(platform::setReadOnly(dir_ + "/prog.zq", false), HostError::None);
  EXPECT_NO_THROW(probeWriteProtection("prog.zq"));
}

// An existing target makes the rename fail with AlreadyExists and leaves the source in place; a
// free target moves it.
TEST_F(HostPathTest, RenameNeverReplaces) {
  std::ofstream(dir_ + "/b.zq") << "b";
  EXPECT_EQ(platform::renameNoReplace(dir_ + "/prog.zq", dir_ + "/b.zq"), HostError::AlreadyExists);
  EXPECT_TRUE(dosFileExists("prog.zq"));
  EXPECT_EQ(platform::renameNoReplace(dir_ + "/prog.zq", dir_ + "/c.zq"), HostError::None);
  EXPECT_FALSE(dosFileExists("prog.zq"));
}

}  // namespace
}  // namespace kestra::files
