/*
 * Builds the texts that pyk prints for --help and --version. The tool's help lists every command
 * from Commands() in a column aligned on the longest name, then the shared database options and
 * the exit statuses. A command's help adds the same options block only when that command's option
 * bits include kDatabaseOptions. The version line is put together at compile time from the version
 * macros.
 */
#include "help.h"

#include <algorithm>

namespace pyk {

namespace {

// Two levels make the preprocessor expand a macro argument before # turns it into a string. One
// level would give the macro's name, not its value.
#define PYK_STR2(x) #x
#define PYK_STR(x) PYK_STR2(x)

// Shared by ToolHelp and CommandHelp, so the options read the same in both.
constexpr char kDatabaseOptionsHelp[] =
    "Database options:\n"
    "  --password P  the database password; other users can read it in the\n"
    "                process list, so prefer --password-file or PYK_PASSWORD\n"
    "  --password-file F  read the password from the first line of F\n"
    "                (\"-\": standard input); without any of these a database\n"
    "                that needs a password asks for it on the terminal\n"
    "  --crypt N     the file is enciphered N times (read and saved so)\n"
    "  --yes, --no   answer every question of the engine (take over a\n"
    "                write lock, replace a file) with yes or no; otherwise\n"
    "                a question is asked on the terminal, or gets its\n"
    "                default answer when there is none\n"
    "  --quiet, -q   show no information messages or notes, and with\n"
    "                --yes or --no not the questions either\n"
    "  --wait S      when a running program holds the write lock, wait up\n"
    "                to S seconds for it to finish (otherwise pyk fails at\n"
    "                once, naming the holder); no answer takes a lock from\n"
    "                a running program\n"
    "  --read-only   (info, tables, fields, count, get, dump, search,\n"
    "                check) read without the write lock: no lock file is\n"
    "                looked at or written, no question is asked, and a\n"
    "                password is never asked for when standard input is\n"
    "                not a terminal\n";

}  // namespace

std::string ToolHelp() {
  std::string text =
      "Usage: pyk [OPTIONS] COMMAND ARGS...\n"
      "\n"
      "Scripting, inspection, import and export of PyssloArkiv databases.\n"
      "DB is the path of a .pyk file; records are numbered from 0.\n"
      "\n"
      "Commands:\n";
  // With the names "get" and "search", width is 6. Every name is then padded to 8 characters, so
  // each synopsis starts in the same column.
  std::size_t width = 0;
  for (const CommandInfo& c : Commands()) {
    width = std::max(width, std::string(c.name).size());
  }
  for (const CommandInfo& c : Commands()) {
    std::string name = c.name;
    name.resize(width + 2, ' ');
    text += "  " + name + c.synopsis + "\n";
  }
  text += "\n";
  text += kDatabaseOptionsHelp;
  text +=
      "\n"
      "  --help, -h    this help; with a command, the command's help\n"
      "  --version     the version\n"
      "\n"
      "Exit status: 0 success, 1 the engine refused or failed (its message\n"
      "on stderr), 2 usage error, 130 interrupted (nothing saved), 141\n"
      "(SIGPIPE) the reader of the output went away.\n";
  return text;
}

std::string CommandHelp(const CommandInfo& command) {
  std::string text = std::string("Usage: pyk ") + command.name + " " +
                     command.synopsis + "\n\n" + command.description + "\n";
  // `options` is a set of bits; only commands with the kDatabaseOptions bit get the block.
  if (command.options & kDatabaseOptions) {
    text += "\n";
    text += kDatabaseOptionsHelp;
  }
  return text;
}

std::string VersionText() {
  // The adjacent string literals join at compile time. With major 1, minor 4 and patch 0 the text
  // is "pyk 1.4.0\n".
  return "pyk " PYK_STR(PYSSLO_VERSION_MAJOR) "." PYK_STR(
      PYSSLO_VERSION_MINOR) "." PYK_STR(PYSSLO_VERSION_PATCH) "\n";
}

}  // namespace pyk
