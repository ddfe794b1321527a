#include "password.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "interrupt.h"

namespace pyk {

namespace {

// Reads from `fd` up to the first line end (or the end) into `*line`, one
// byte at a time so that nothing after the line is consumed. Returns false
// on a read error or an interrupt; `*interrupted` tells which.
bool ReadLine(int fd, std::string* line, bool* interrupted) {
  line->clear();
  *interrupted = false;
  while (true) {
    char c;
    const ssize_t n = ::read(fd, &c, 1);
    if (n == 0 || (n == 1 && c == '\n')) break;
    if (n < 0) {
      if (errno == EINTR && !Interrupted()) continue;
      *interrupted = errno == EINTR;
      return false;
    }
    line->push_back(c);
  }
  if (line->ends_with('\r')) line->pop_back();
  return true;
}

}  // namespace

bool ReadPasswordFile(const std::string& path, std::string* password,
                      std::string* error) {
  const bool from_stdin = path == "-";
  const int fd = from_stdin ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const std::string shown = from_stdin ? "standard input" : "'" + path + "'";
  if (fd < 0) {
    *error =
        "cannot read the password file " + shown + ": " + std::strerror(errno);
    return false;
  }
  bool interrupted = false;
  const bool ok = ReadLine(fd, password, &interrupted);
  const int saved = errno;
  if (!from_stdin) ::close(fd);
  if (!ok) {
    *error = "cannot read the password file " + shown + ": " +
             (interrupted ? "interrupted" : std::strerror(saved));
  }
  return ok;
}

PromptResult PromptPassword(const std::string& prompt, std::string* password) {
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return PromptResult::kNoTerminal;
  termios saved;
  const bool has_attributes = ::tcgetattr(tty, &saved) == 0;
  if (has_attributes) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ICANON;
    ::tcsetattr(tty, TCSAFLUSH, &quiet);
  }
  if (::write(tty, prompt.data(), prompt.size()) < 0) {
    // The prompt is a courtesy; the answer is what counts.
  }
  bool interrupted = false;
  const bool ok = ReadLine(tty, password, &interrupted);
  if (has_attributes) ::tcsetattr(tty, TCSAFLUSH, &saved);
  if (::write(tty, "\n", 1) < 0) {
    // As above.
  }
  ::close(tty);
  if (!ok)
    return interrupted ? PromptResult::kInterrupted : PromptResult::kNoTerminal;
  return PromptResult::kAnswered;
}

}  // namespace pyk
