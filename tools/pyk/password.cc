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
// byte at a time so that nothing after the line is consumed. A line longer
// than kPasswordLineMax bytes is not read on. Returns kRead, or the reason
// it stopped.
enum class LineResult { kRead, kError, kInterrupted, kTooLong };

LineResult ReadLine(int fd, std::string* line) {
  line->clear();
  while (true) {
    // A source that never blocks (/dev/zero) is no excuse to ignore Ctrl-C.
    if (Interrupted()) return LineResult::kInterrupted;
    char c;
    const ssize_t n = ::read(fd, &c, 1);
    // A signal that came while the read went on (or that ended it) ends it.
    if (Interrupted()) return LineResult::kInterrupted;
    if (n == 0 || (n == 1 && c == '\n')) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return LineResult::kError;
    }
    // One byte over the limit is allowed for the "\r" of a CR LF line end.
    if (line->size() > kPasswordLineMax) return LineResult::kTooLong;
    line->push_back(c);
  }
  if (line->ends_with('\r')) line->pop_back();
  if (line->size() > kPasswordLineMax) return LineResult::kTooLong;
  return LineResult::kRead;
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
  const LineResult result = ReadLine(fd, password);
  const int saved = errno;
  if (!from_stdin) ::close(fd);
  switch (result) {
    case LineResult::kRead:
      return true;
    case LineResult::kTooLong:
      *error = "the password file " + shown + " holds a line longer than " +
               std::to_string(kPasswordLineMax) + " bytes";
      break;
    case LineResult::kInterrupted:
      *error = "cannot read the password file " + shown + ": interrupted";
      break;
    case LineResult::kError:
      *error = "cannot read the password file " + shown + ": " +
               std::strerror(saved);
      break;
  }
  password->clear();
  return false;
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
  const LineResult result = ReadLine(tty, password);
  if (has_attributes) ::tcsetattr(tty, TCSAFLUSH, &saved);
  if (::write(tty, "\n", 1) < 0) {
    // As above.
  }
  ::close(tty);
  switch (result) {
    case LineResult::kRead:
      return PromptResult::kAnswered;
    case LineResult::kInterrupted:
      return PromptResult::kInterrupted;
    case LineResult::kTooLong:
    case LineResult::kError:
      break;
  }
  password->clear();
  return PromptResult::kNoTerminal;
}

}  // namespace pyk
