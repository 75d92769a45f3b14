/*
 * Pipes generated code through a rustfmt child process and hands back the formatted text, or
 * nullopt when that fails, so the caller needs another layout to fall back on. The child is
 * spawned with its standard streams redirected, exchange() then moves the data both ways, and the
 * child's exit status is collected last to decide whether the output counts.
 */
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;
#endif

#include "expand_tool.h"

namespace marrowkit::expand_tool {

#ifdef _WIN32

// Windows builds print the tool's own layout: piping through a child process
// is left to the POSIX build.
std::optional<std::string> run_rustfmt(std::string_view) { return std::nullopt; }

#else

namespace {

// Feeds `input` to the child's stdin while draining its stdout, so neither
// side blocks on a full pipe.
bool exchange(int to_child, int from_child, std::string_view input, std::string& output) {
  size_t written = 0;
  // Closing at once gives the child end of file; from here on, -1 marks the write end as closed
  // and drops it from the poll set.
  if (input.empty()) {
    close(to_child);
    to_child = -1;
  }
  char buffer[1 << 14];
  while (from_child >= 0) {
    pollfd fds[2] = {{from_child, POLLIN, 0}, {to_child, POLLOUT, 0}};
    if (poll(fds, to_child >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (to_child >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(to_child, input.data() + written, input.size() - written);
      if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
      // A write may take only part of the input, so the next one resumes at this offset.
      if (n > 0) written += static_cast<size_t>(n);
      if (written == input.size()) {
        close(to_child);
        to_child = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
      ssize_t n = read(from_child, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      // Zero means the child closed its stdout, the normal way out of the loop.
      if (n <= 0) break;
      output.append(buffer, static_cast<size_t>(n));
    }
  }
  if (to_child >= 0) close(to_child);
  return written == input.size();
}

}  // namespace

std::optional<std::string> run_rustfmt(std::string_view code) {
  int in_pipe[2];
  int out_pipe[2];
  if (pipe(in_pipe) != 0) return std::nullopt;
  if (pipe(out_pipe) != 0) {
    close(in_pipe[0]);
    close(in_pipe[1]);
    return std::nullopt;
  }
  int null_fd = open("/dev/null", O_WRONLY);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  // rustfmt's complaints about code it cannot format are not ours to show.
  if (null_fd >= 0) posix_spawn_file_actions_adddup2(&actions, null_fd, STDERR_FILENO);
  // The child must not keep in_pipe[1]: while it held a write end of its own stdin, it would never
  // see end of file.
  for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], null_fd}) {
    if (fd >= 0) posix_spawn_file_actions_addclose(&actions, fd);
  }
  char arg0[] = "rustfmt", arg1[] = "--edition", arg2[] = "2021", arg3[] = "--emit", arg4[] = "stdout";
  char* argv[] = {arg0, arg1, arg2, arg3, arg4, nullptr};
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, "rustfmt", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the child's ends as well, since read() on out_pipe[0] reports end of file
  // only once no write end is left open.
  close(in_pipe[0]);
  close(out_pipe[1]);
  if (null_fd >= 0) close(null_fd);
  if (spawned != 0) {
    close(in_pipe[1]);
    close(out_pipe[0]);
    return std::nullopt;
  }
  std::string output;
  bool sent = exchange(in_pipe[1], out_pipe[0], code, output);
  close(out_pipe[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Output counts only if all input was sent and the child exited normally with status 0.
  if (!sent || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty()) return std::nullopt;
  return output;
}

#endif

}  // namespace marrowkit::expand_tool
