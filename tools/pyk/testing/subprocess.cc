/*
 * Starts child processes for the tests with pipes or a pseudo-terminal on their standard streams,
 * feeds their input and collects their output and exit status. Start forks and wires the streams,
 * and ChildCommon then switches group, user and folder and executes the program. Pump moves data
 * through poll until both output streams end, and Wait reaps the child. RunProcess runs these in
 * sequence, RunningProcess spreads them over its constructor and Finish, and RunOnTerminal uses
 * forkpty instead.
 */
#include "subprocess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace pyk::testing {

namespace {

// The argument and environment vectors of a spec for execve, made before
// the fork (the child only uses them).
class ExecArgs {
 public:
  // The pointer vectors point into the strings of args_ and env_, so copying is deleted: a copy's
  // pointers would still refer to the strings of the original.
  explicit ExecArgs(const ProcessSpec& spec)
      : args_{spec.program}, env_(spec.env) {
    args_.insert(args_.end(), spec.args.begin(), spec.args.end());
    argv_ = Pointers(args_);
    envp_ = Pointers(env_);
  }
  ExecArgs(const ExecArgs&) = delete;
  ExecArgs& operator=(const ExecArgs&) = delete;

  char* const* argv() const { return argv_.data(); }
  char* const* envp() const { return envp_.data(); }

 private:
  static std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> p;
    for (std::string& t : texts) p.push_back(t.data());
    p.push_back(nullptr);
    return p;
  }

  std::vector<std::string> args_;
  std::vector<std::string> env_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// In the child: takes the user, folder and program of `spec`.
[[noreturn]] void ChildCommon(const ProcessSpec& spec, const ExecArgs& exec) {
  // Supplementary groups and the group are changed before the user, since once the process is no
  // longer root these calls would be refused.
  if (spec.gid >= 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(spec.gid) != 0)) {
    // Distinct exit codes tell which step failed: 125 for the user or group, 126 for the folder
    // and 127 for execve, which returns only on failure.
    _exit(125);
  }
  if (spec.uid >= 0 && ::setuid(spec.uid) != 0) _exit(125);
  if (!spec.folder.empty() && ::chdir(spec.folder.c_str()) != 0) _exit(126);
  ::execve(spec.program.c_str(), exec.argv(), exec.envp());
  _exit(127);
}

// Starts the child; returns its pid and the parent's pipe ends.
pid_t Start(const ProcessSpec& spec, int* in, int* out, int* err) {
  int pin[2], pout[2], perr[2];
  if (::pipe2(pin, O_CLOEXEC) != 0 || ::pipe2(pout, O_CLOEXEC) != 0)
    std::abort();
  int tty_slave = -1;
  if (spec.stderr_on_terminal) {
    int master = -1;
    if (::openpty(&master, &tty_slave, nullptr, nullptr, nullptr) != 0) {
      std::abort();
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    perr[0] = master;
    perr[1] = tty_slave;
  } else if (::pipe2(perr, O_CLOEXEC) != 0) {
    std::abort();
  }
  // Built before fork, so the child between fork and execve only reads memory that already exists.
  const ExecArgs exec(spec);
  const pid_t pid = ::fork();
  // The child leaves the test's session with setsid and gets the pipe ends as 0, 1 and 2; the pipe
  // ends made with O_CLOEXEC close at execve. The parent then closes the child's ends, so its
  // reads see end of file once the child closes its own.
  if (pid == 0) {
    ::setsid();
    ::dup2(pin[0], 0);
    ::dup2(pout[1], 1);
    ::dup2(perr[1], 2);
    ChildCommon(spec, exec);
  }
  ::close(pin[0]);
  ::close(pout[1]);
  ::close(perr[1]);
  *in = pin[1];
  *out = pout[0];
  *err = perr[0];
  return pid;
}

// Reads `out` and `err` to their ends while writing `input` to `in` (then
// closing it, unless `keep_open`).
void Pump(int* in, int out, int err, const std::string& input,
          ProcessResult* r) {
  std::size_t written = 0;
  // With no input, standard input is closed at once so the child sees end of file instead of
  // waiting.
  if (*in >= 0 && input.empty()) {
    ::close(*in);
    *in = -1;
  }
  bool out_open = true, err_open = true;
  ::signal(SIGPIPE, SIG_IGN);
  // Ignoring SIGPIPE makes a write to a child that has closed its input fail with an error instead
  // of ending the test process; the loop runs until both output streams end.
  while (out_open || err_open) {
    pollfd fds[3];
    int n = 0;
    if (out_open) fds[n++] = {out, POLLIN, 0};
    if (err_open) fds[n++] = {err, POLLIN, 0};
    if (*in >= 0) fds[n++] = {*in, POLLOUT, 0};
    if (::poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == *in) {
        const ssize_t w =
            ::write(*in, input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        if (w < 0 || written == input.size()) {
          ::close(*in);
          *in = -1;
        }
        continue;
      }
      char buf[65536];
      const ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        (fds[i].fd == out ? r->out : r->err).append(buf, got);
      } else if (got == 0 || errno != EINTR) {
        // A pseudo-terminal reports EIO once the child has gone.
        (fds[i].fd == out ? out_open : err_open) = false;
      }
    }
  }
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Exit codes pass through, and a death by signal n becomes 128 + n as in a shell, e.g. SIGKILL
  // (9) gives 137; -1 covers any other status.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ProcessResult RunProcess(const ProcessSpec& spec) {
  ProcessResult r;
  int in, out, err;
  const pid_t pid = Start(spec, &in, &out, &err);
  if (spec.stdout_closed) {
    // Like "| head -0": the reader leaves at once; pyk's writes then fail.
    ::close(out);
    out = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  }
  Pump(&in, out, err, spec.input, &r);
  if (in >= 0) ::close(in);
  ::close(out);
  ::close(err);
  r.code = Wait(pid);
  return r;
}

ProcessResult RunOnTerminal(const ProcessSpec& spec, const std::string& prompt,
                            const std::string& answer) {
  int pout[2];
  if (::pipe2(pout, O_CLOEXEC) != 0) std::abort();
  const ExecArgs exec(spec);
  int master = -1;
  // forkpty makes the terminal the child's controlling terminal and its 0, 1 and 2; the child then
  // points 1 at the pipe, so only standard output bypasses the terminal.
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) std::abort();
  if (pid == 0) {
    ::dup2(pout[1], 1);
    ChildCommon(spec, exec);
  }
  ::close(pout[1]);
  ProcessResult r;
  bool answered = false, term_open = true, out_open = true;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (term_open || out_open) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd fds[2];
    int n = 0;
    if (term_open) fds[n++] = {master, POLLIN, 0};
    if (out_open) fds[n++] = {pout[0], POLLIN, 0};
    if (::poll(fds, n, 100) <= 0) continue;
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      const bool is_term = fds[i].fd == master;
      if (got <= 0) {
        if (got < 0 && errno == EINTR) continue;
        (is_term ? term_open : out_open) = false;
        continue;
      }
      (is_term ? r.err : r.out).append(buf, got);
    }
    // The whole terminal output so far is searched, so a prompt split across reads is still found;
    // the answer is typed once, followed by a newline.
    if (!answered && r.err.find(prompt) != std::string::npos) {
      const std::string typed = answer + "\n";
      if (::write(master, typed.data(), typed.size()) < 0) break;
      answered = true;
    }
  }
  ::close(master);
  ::close(pout[0]);
  r.code = Wait(pid);
  return r;
}

RunningProcess::RunningProcess(const ProcessSpec& spec) {
  pid_ = Start(spec, &in_, &out_, &err_);
}

// A process that the test has not finished is killed and then reaped through Finish.
RunningProcess::~RunningProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    Finish();
  }
}

void RunningProcess::Write(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t w = ::write(in_, text.data() + done, text.size() - done);
    if (w <= 0) break;
    done += static_cast<std::size_t>(w);
  }
}

void RunningProcess::Signal(int sig) { ::kill(pid_, sig); }

// Closing in_ before Pump gives the child end of file; pid_ is reset afterwards so the destructor
// leaves the reaped process alone.
ProcessResult RunningProcess::Finish() {
  ProcessResult r;
  if (in_ >= 0) ::close(in_);
  in_ = -1;
  Pump(&in_, out_, err_, "", &r);
  ::close(out_);
  ::close(err_);
  r.code = Wait(pid_);
  pid_ = -1;
  return r;
}

}  // namespace pyk::testing
