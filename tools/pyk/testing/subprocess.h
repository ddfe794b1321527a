// Runs a program as a child process the way a user's shell would, for the
// tests of pyk: arguments, standard input, environment and working folder
// in; exit status, standard output and standard error out.

#ifndef PYK_TESTING_SUBPROCESS_H_
#define PYK_TESTING_SUBPROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace pyk::testing {

struct ProcessResult {
  int code = -1;  // exit status; 128 + n when killed by signal n
  std::string out;
  std::string err;
};

struct ProcessSpec {
  std::string program;
  std::vector<std::string> args;
  std::string input;                // written to standard input, then EOF
  std::vector<std::string> env;     // "NAME=value", the whole environment
  std::string folder;               // working folder; "" keeps the current
  bool stderr_on_terminal = false;  // standard error is a pseudo-terminal
  bool stdout_closed = false;       // the reader of standard output is gone
  // Run as this user and group (the caller must be root); -1: unchanged.
  int uid = -1;
  int gid = -1;
};

// Runs `spec` to its end. The child runs in a session of its own, without
// a controlling terminal.
ProcessResult RunProcess(const ProcessSpec& spec);

// Runs `spec` with a pseudo-terminal as its controlling terminal, standard
// input and standard error (standard output stays a pipe). Once the
// terminal shows `prompt`, `answer` is typed. `ProcessResult::err` holds
// what the terminal showed. Gives up (killing the child) after 20 seconds.
ProcessResult RunOnTerminal(const ProcessSpec& spec, const std::string& prompt,
                            const std::string& answer);

// A child whose standard input stays open until Finish: for tests that
// interrupt a running command.
class RunningProcess {
 public:
  explicit RunningProcess(const ProcessSpec& spec);
  ~RunningProcess();
  pid_t pid() const { return pid_; }
  // Writes to the child's standard input.
  void Write(const std::string& text);
  // Sends signal `sig` to the child.
  void Signal(int sig);
  // Closes standard input and waits for the end.
  ProcessResult Finish();

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
};

}  // namespace pyk::testing

#endif  // PYK_TESTING_SUBPROCESS_H_
