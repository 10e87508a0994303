/*
 * Starts `command` under /bin/sh -c with posix_spawn and blocks until it ends, turning the outcome
 * into one status number. The child's standard input is the null device unless keyboard input is
 * wanted, and SIGINT and SIGQUIT go back to their default action in the child.
 */
#include "platform/shell_command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace kestra::platform {

int runShellCommand(const std::string& command, bool keyboard) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Without keyboard, descriptor 0 in the child is reopened read-only on the null device, so the
  // command cannot read the interpreter's keys.
  if (!keyboard) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The child starts with default signal handling (our break handler is not its business).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // The flag is what makes the default set take effect; the set alone changes nothing.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = 0;
  const int started = posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // A failed spawn gives -1, the same value as a child that did not exit normally.
  if (started != 0) return -1;
  int status = 0;
  // A wait interrupted by a signal is retried; any other failure gives -1.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child ended by a signal has no exit status, so it also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kestra::platform
