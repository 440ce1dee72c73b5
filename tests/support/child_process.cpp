/*
 * Starts programs with their standard streams joined to pipes, either for one complete run or for
 * a line-by-line exchange. Both ways go through Spawn, which forks and hands back the parent's
 * pipe ends; the caller then owns those and must reap the process. Both also ignore SIGPIPE for
 * the whole test process, so writing to a child that has ended fails instead of killing the tests.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

namespace {

std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

int Spawn(const std::string& program, const std::vector<std::string>& args, int& in, int& out, int* err) {
  int pin[2], pout[2], perr[2];
  if (pipe(pin) || pipe(pout) || (err && pipe(perr))) throw std::runtime_error("pipe failed");
  auto argv = Argv(program, args);
  int pid = fork();
  if (pid == 0) {
    dup2(pin[0], 0);
    dup2(pout[1], 1);
    if (err) dup2(perr[1], 2);
    // If the child kept its own copy of this write end, it would never see the end of its input.
    close(pin[1]);
    close(pout[0]);
    if (err) close(perr[0]);
    // The final 0 keeps a value already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stream buffers copied from
    // the parent.
    _exit(127);
  }
  close(pin[0]);
  close(pout[1]);
  in = pin[1];
  out = pout[0];
  if (err) {
    close(perr[1]);
    *err = perr[0];
  }
  return pid;
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, const std::string& input) {
  int in, out, err;
  int pid = Spawn(program, args, in, out, &err);
  signal(SIGPIPE, SIG_IGN);
  if (!input.empty()) [[maybe_unused]] auto n = write(in, input.data(), input.size());
  close(in);
  ChildResult r;
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  int open = 2;
  char buf[4096];
  while (open > 0) {
    if (poll(fds, 2, 60000) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe may report POLLHUP alone; reading it then returns 0 and retires the slot,
      // whose negative descriptor poll skips from then on.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? r.out : r.err).append(buf, size_t(n));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

InteractiveChild::InteractiveChild(const std::string& program, const std::vector<std::string>& args) {
  signal(SIGPIPE, SIG_IGN);
  pid_ = Spawn(program, args, in_, out_, nullptr);
}

InteractiveChild::~InteractiveChild() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (in_ >= 0) close(in_);
  if (out_ >= 0) close(out_);
}

void InteractiveChild::send(const std::string& line) {
  std::string l = line + "\n";
  [[maybe_unused]] auto n = write(in_, l.data(), l.size());
}

// Bytes after the newline wait in buffer_ for the next call: from "one\ntw" it returns "one" and
// keeps "tw". The timeout applies to each wait, so a line arriving in pieces may take longer.
std::string InteractiveChild::readLine(int timeoutMs, bool& ok) {
  ok = false;
  while (true) {
    size_t nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      ok = true;
      return line;
    }
    pollfd fd{out_, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return "";
    char buf[1024];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return "";
    buffer_.append(buf, size_t(n));
  }
}

int InteractiveChild::finish() {
  close(in_);
  in_ = -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  // Marks the process as reaped, so the destructor neither kills nor waits for a pid the system
  // may have reused.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void InteractiveChild::kill(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "bp-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error code overload reports a failed removal without throwing from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
