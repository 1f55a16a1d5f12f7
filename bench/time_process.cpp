// time_process: runs a program once and prints the wall-clock time, in nanoseconds, from just
// before it is started to just after it has ended, so that a benchmark script can time whole
// processes without counting the start of the script's own helpers. Standard output and
// standard error of the program go to /dev/null. Exits 1 when the program could not be run or
// did not exit with 0, so that a script does not take a failed run for a fast one.
// Usage: time_process PROGRAM [ARGUMENT...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

extern char** environ;

namespace {

long long nowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("Usage: time_process PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const long long start = nowNs();
  pid_t child = 0;
  const int error = posix_spawn(&child, argv[1], &actions, nullptr, argv + 1, environ);
  int status = 0;
  if (error == 0) waitpid(child, &status, 0);
  const long long end = nowNs();
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    std::fprintf(stderr, "time_process: cannot run %s: %s\n", argv[1], std::strerror(error));
    return 1;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "time_process: %s did not exit with 0\n", argv[1]);
    return 1;
  }
  std::printf("%lld\n", end - start);
  return 0;
}
