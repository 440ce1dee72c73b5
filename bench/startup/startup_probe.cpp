// Starts a program and measures it from the outside, for the start-up benchmark (run.sh):
// the wall time from starting it to the first line of its output (standard output or
// error) that contains the marker, and its peak memory (maximum resident set size).
//
//   startup_probe [--marker TEXT] [--hold SECONDS] -- PROGRAM [ARGS...]
//
// Without --hold the program is expected to end by itself after the marker; its peak is the
// kernel's account at exit (ru_maxrss from wait4). With --hold it is left running until that
// many seconds after its start and its peak so far is read then (VmHWM), before it is asked
// to end: SIGTERM, again half a second later (the game asks before quitting on the first
// close request), SIGKILL after 5 s.
// Prints one line: `first_frame_ms=... peak_rss_kb=... rss_kb=... exit=...` (rss_kb: the
// resident size at the end of the hold, -1 without --hold).

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A "VmRSS" or "VmHWM" line of a live process's status in kB, or -1.
long StatusKb(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return -1;
}

int Usage(const char* self) {
  std::fprintf(stderr, "usage: %s [--marker TEXT] [--hold SECONDS] -- PROGRAM [ARGS...]\n", self);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string marker = "first frame presented";
  double holdSeconds = 0;
  int first = 1;
  for (; first < argc; ++first) {
    std::string arg = argv[first];
    if (arg == "--") {
      ++first;
      break;
    }
    if (arg == "--marker" && first + 1 < argc) marker = argv[++first];
    else if (arg == "--hold" && first + 1 < argc) holdSeconds = std::atof(argv[++first]);
    else return Usage(argv[0]);
  }
  if (first >= argc) return Usage(argv[0]);

  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    std::perror("pipe");
    return 1;
  }
  const Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return 1;
  }
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execvp(argv[first], argv + first);
    std::fprintf(stderr, "cannot start %s: %s\n", argv[first], std::strerror(errno));
    _exit(127);
  }
  close(pipeFds[1]);

  // Read the child's output as it comes (so that it never blocks on a full pipe), look for
  // the marker, and stop reading at the end of its output or when the hold time is up.
  double firstFrameMs = -1;
  long residentKb = -1, peakKb = -1;
  std::string pending;
  bool open = true;
  // A program that neither shows the marker nor ends is given up on after a minute.
  const double stopAtMs = holdSeconds > 0 ? holdSeconds * 1000 : 60000;
  bool stop = false;
  while (open) {
    double left = stopAtMs - MillisecondsSince(start);
    if (left <= 0) {
      stop = true;
      break;
    }
    int waitMs = int(left) + 1;
    pollfd fd{pipeFds[0], POLLIN, 0};
    if (poll(&fd, 1, waitMs) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) {
      open = false;
      break;
    }
    pending.append(buffer, size_t(n));
    if (firstFrameMs < 0 && pending.find(marker) != std::string::npos) firstFrameMs = MillisecondsSince(start);
    // Keep only the last lines, for the report if the marker never comes.
    if (pending.size() > 8192) pending.erase(0, pending.size() - 4096);
  }
  if (stop) {
    residentKb = StatusKb(pid, "VmRSS");
    peakKb = StatusKb(pid, "VmHWM");
    kill(pid, SIGTERM);
  }

  int status = 0;
  rusage usage{};
  const Clock::time_point asked = Clock::now();
  bool again = false, killed = false;
  while (true) {
    pid_t done = wait4(pid, &status, stop ? WNOHANG : 0, &usage);
    if (done == pid) break;
    if (done < 0) {
      std::perror("wait4");
      return 1;
    }
    if (!again && MillisecondsSince(asked) > 500) {
      kill(pid, SIGTERM);
      again = true;
    }
    if (!killed && MillisecondsSince(asked) > 5000) {
      kill(pid, SIGKILL);
      killed = true;
    }
    // Keep draining so that the child's last log lines cannot block it.
    char buffer[4096];
    pollfd fd{pipeFds[0], POLLIN, 0};
    if (!open || poll(&fd, 1, 20) <= 0) {
      usleep(10000);
    } else if (read(pipeFds[0], buffer, sizeof buffer) <= 0) {
      open = false;
    }
  }
  close(pipeFds[0]);

  int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (peakKb < 0) peakKb = usage.ru_maxrss;
  std::printf("first_frame_ms=%.1f peak_rss_kb=%ld rss_kb=%ld exit=%d\n", firstFrameMs, peakKb, residentKb,
              exitStatus);
  if (firstFrameMs < 0) {
    std::fprintf(stderr, "startup_probe: '%s' never appeared; last output:\n%s\n", marker.c_str(), pending.c_str());
    return 1;
  }
  return 0;
}
