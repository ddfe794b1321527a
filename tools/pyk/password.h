// Where a database password comes from when it is not on the command line:
// a file, standard input, or the person at the terminal.

#ifndef PYK_PASSWORD_H_
#define PYK_PASSWORD_H_

#include <cstddef>
#include <optional>
#include <string>

namespace pyk {

// The longest password line read, in bytes (without its line end).
inline constexpr std::size_t kPasswordLineMax = 4096;

// Reads the first line of `path` ("-": standard input, read no further than
// that line) without its line end into `*password`. Returns false with
// `*error` set when it cannot be read, when the line is longer than
// kPasswordLineMax bytes (nothing after those is read), or when an
// interrupt or termination request arrives while reading (Interrupted()).
bool ReadPasswordFile(const std::string& path, std::string* password,
                      std::string* error);

// How asking at the terminal went.
enum class PromptResult { kAnswered, kNoTerminal, kInterrupted };

// Asks for a password on the controlling terminal with `prompt`, without
// echoing what is typed. kNoTerminal when the process has no terminal.
PromptResult PromptPassword(const std::string& prompt, std::string* password);

}  // namespace pyk

#endif  // PYK_PASSWORD_H_
