// The command line of pyk: which command, its arguments and its options.

#ifndef PYK_ARGS_H_
#define PYK_ARGS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pyk {

// Groups of options; each command accepts some of them.
enum OptionGroup : unsigned {
  kDatabaseOptions = 1,    // --password --password-file --crypt --yes --no
                           // --quiet --wait
  kFormatOption = 2,       // --format (the values CommandInfo::formats lists)
  kSearchOptions = 4,      // --kind --from --set --delete
  kAllOption = 8,          // --all
  kBomOption = 16,         // --bom
  kTransformOptions = 32,  // --action --password --count --quiet
  kSeparatorOption = 64,   // --separator
  kEncodingOption = 128,   // --encoding
  kReadOnlyOption = 256    // --read-only (the listing commands)
};

// How an input file is decoded (--encoding).
enum class Encoding { kAuto, kUtf8, kCp1252 };

struct Options {
  std::optional<std::string> password;
  std::optional<std::string> password_file;  // "-": standard input
  std::int32_t crypt = 0;                    // 0: the file is not enciphered
  std::optional<bool> answer;                // --yes (true) / --no (false)
  bool quiet = false;
  std::int32_t wait = 0;   // --wait: seconds to wait for a running holder
  bool read_only = false;  // --read-only: no write lock, no question
  std::optional<std::string> format;  // unset: the command's first format
  std::optional<char> separator;      // ',' ';' or '\t'
  Encoding encoding = Encoding::kAuto;
  std::int32_t kind = 0;
  std::int32_t from = 0;
  std::optional<std::string> set;
  bool remove = false;  // --delete
  bool all = false;
  bool bom = false;
  std::optional<std::int32_t> action;
  std::int32_t count = 1;
};

// One command's syntax and help.
struct CommandInfo {
  const char* name;
  int min_args;
  int max_args;  // -1: no limit
  unsigned options;
  const char* formats;      // with kFormatOption: "csv|tsv", default first
  const char* synopsis;     // the arguments, e.g. "DB TABLE"
  const char* description;  // one paragraph, may hold line breaks
};

// Every command, in the order the help lists them.
const std::vector<CommandInfo>& Commands();
// The command named `name`, or nullptr.
const CommandInfo* FindCommand(std::string_view name);

struct Invocation {
  const CommandInfo* command = nullptr;  // null with --help/--version alone
  std::vector<std::string> args;
  Options options;
  bool help = false;
  bool version = false;

  // The output format: --format, or the command's default.
  std::string format() const;
};

// Parses the arguments after the program name. Options start with "--" and
// may stand anywhere ("--name value" or "--name=value"); "--" ends them, and
// "-" or "-5" are plain arguments. Returns false with `*error` set on a
// usage error.
bool ParseArguments(const std::vector<std::string>& argv, Invocation* inv,
                    std::string* error);

// Parses a whole decimal 32-bit integer; nullopt when `text` is not one.
std::optional<std::int32_t> ParseInt(std::string_view text);

}  // namespace pyk

#endif  // PYK_ARGS_H_
