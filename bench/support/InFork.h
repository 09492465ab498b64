#pragma once
// Runs work in a forked child and hands back what it returned, so that the memory the work
// takes never counts in this process: neither in its own figures nor in the peak of the
// programs it starts afterwards (a spawned child's ru_maxrss starts from its parent's peak).
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <type_traits>

// The value work() returned in the child; none when the child failed or died.
template <typename Work>
auto RunInFork(Work work) -> std::optional<decltype(work())> {
  using Result = decltype(work());
  static_assert(std::is_trivially_copyable_v<Result>, "the result crosses a pipe as bytes");
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const Result result = work();
    const bool sent = write(fds[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  Result result{};
  const bool received = pid > 0 && read(fds[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
  close(fds[0]);
  int status = 0;
  const bool exited = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!received || !exited) return std::nullopt;
  return result;
}
