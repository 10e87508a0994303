#include "platform/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace kestra::platform {
namespace {

/// Closes a descriptor when the scope ends.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

/// In the child: sets up standard input and replaces the process. Reports a failure through
/// `report` (closed by a successful exec) and exits without running our exit handlers.
[[noreturn]] void becomeProgram(const std::string& program, char* const argv[], bool nullInput, int report) {
  int failure = 0;
  if (nullInput) {
    const int null = open("/dev/null", O_RDONLY);
    if (null < 0 || dup2(null, STDIN_FILENO) < 0) failure = errno;
  }
  if (failure == 0) {
    execvp(program.c_str(), argv);
    failure = errno;
  }
  [[maybe_unused]] const ssize_t written = write(report, &failure, sizeof failure);
  _exit(127);
}

}  // namespace

std::optional<int> runProgram(const std::string& program, const std::vector<std::string>& args, bool nullInput) {
  if (program.empty()) return std::nullopt;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // A close-on-exec pipe tells a failed exec (the child writes errno) from a program that ran.
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  Descriptor readEnd{ends[0]};
  Descriptor writeEnd{ends[1]};

  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) becomeProgram(program, argv.data(), nullInput, writeEnd.fd);
  close(writeEnd.fd);
  writeEnd.fd = -1;

  int failure = 0;
  ssize_t got;
  do {
    got = read(readEnd.fd, &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (got > 0) return std::nullopt;
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace kestra::platform
