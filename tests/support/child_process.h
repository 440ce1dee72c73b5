#pragma once
// Runs the real game binary as a child process, for tests of the program as a whole.

#include <string>
#include <vector>

namespace testing_support {

struct ChildResult {
  int exitCode = -1;  // -1 when killed by a signal
  int signal = 0;
  std::string out, err;
};

// Runs `program` with `args`, feeding `input` to its standard input.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, const std::string& input = "");

// A child whose standard input and output stay open, for interactive use through pipes.
class InteractiveChild {
 public:
  InteractiveChild(const std::string& program, const std::vector<std::string>& args);
  ~InteractiveChild();
  void send(const std::string& line);
  // Reads one line of standard output; empty with `ok` false on timeout or end of output.
  std::string readLine(int timeoutMs, bool& ok);
  // Closes standard input and waits for the exit status.
  int finish();
  // Sends `signal` to the child (SIGKILL ends it on the spot); finish() then reaps it.
  void kill(int signal);

 private:
  int pid_ = -1, in_ = -1, out_ = -1;
  std::string buffer_;
};

// A fresh empty folder under the system's temp folder, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace testing_support
