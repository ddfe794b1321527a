#include "pyk.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "args.h"
#include "commands.h"
#include "help.h"
#include "interrupt.h"
#include "password.h"
#include "session.h"

namespace pyk {

namespace {

struct Handler {
  const char* name;
  int (*run)(const Invocation&);
};

constexpr Handler kHandlers[] = {
    {"create", RunCreate},
    {"info", RunInfo},
    {"tables", RunTables},
    {"fields", RunFields},
    {"count", RunCount},
    {"get", RunGet},
    {"dump", RunDump},
    {"search", RunSearch},
    {"add-table", RunAddTable},
    {"rename-table", RunRenameTable},
    {"drop-table", RunDropTable},
    {"add-field", RunAddField},
    {"rename-field", RunRenameField},
    {"drop-field", RunDropField},
    {"add-record", RunAddRecord},
    {"set", RunSet},
    {"delete-record", RunDeleteRecord},
    {"import", RunImport},
    {"export", RunExport},
    {"transform", RunTransform},
    {"backup", RunBackup},
    {"restore", RunRestore},
    {"check", RunCheck},
};

int Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0) return kExitOk;
  return errno == EPIPE ? kExitPipe : kExitFailed;
}

// Whether the command reads its data from standard input.
bool ReadsStandardInput(const Invocation& inv) {
  const std::string name = inv.command->name;
  if (name == "import") return inv.args.size() > 2 && inv.args[2] == "-";
  if (name == "transform") return inv.args.empty() || inv.args[0] == "-";
  return false;
}

// Takes the password from --password-file, else from PYK_PASSWORD, unless
// --password gave it. Returns kExitOk or the status after a refusal.
int ResolvePassword(Invocation* inv) {
  Options& o = inv->options;
  if (o.password_file) {
    if (o.password) {
      return UsageError(
          "--password and --password-file cannot be given "
          "together");
    }
    if (*o.password_file == "-" && ReadsStandardInput(*inv)) {
      return UsageError(
          "--password-file - and the data cannot both come "
          "from standard input");
    }
    std::string password, error;
    if (!ReadPasswordFile(*o.password_file, &password, &error)) {
      Refuse(error);
      return Interrupted() ? kExitInterrupted : kExitFailed;
    }
    o.password = password;
  } else if (!o.password) {
    if (const char* env = std::getenv("PYK_PASSWORD")) o.password = env;
  }
  return kExitOk;
}

// Ends the process the way one ended by SIGPIPE does, after the command has
// cleaned up (lock and temporary files are gone).
int EndByBrokenPipe() {
  std::fflush(stderr);
  ::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  ::sigprocmask(SIG_UNBLOCK, &pipe_only, nullptr);
  ::raise(SIGPIPE);
  return kExitPipe;
}

// The database a command works on, for the out-of-memory message: its first
// argument, or the copy a restore would replace.
std::string DatabaseOf(const Invocation& inv) {
  const std::string name = inv.command->name;
  if (inv.args.empty()) return "";
  if (name == "restore" && inv.args.size() > 1) {
    const std::string& file = inv.args[0];
    const std::string& folder = inv.args[1];
    return (folder.empty() || folder.back() == '/' ? folder : folder + "/") +
           file.substr(file.rfind('/') + 1);
  }
  return inv.args[0];
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The files a command may create for its database (the name as given and
// with ".pyk" added) that do not exist before it runs.
std::vector<std::string> MissingDatabaseFiles(const Invocation& inv) {
  std::vector<std::string> missing;
  const std::string name = inv.command->name;
  if (inv.args.empty() || name == "transform" || name == "backup" ||
      name == "restore") {
    return missing;
  }
  for (const std::string& path : {inv.args[0], inv.args[0] + ".pyk"}) {
    if (!Exists(path)) missing.push_back(path);
  }
  return missing;
}

// Runs `h` for `inv`. Memory that runs out in the middle of a command ends
// it with a message and exit 1 instead of an abort: by the time the message
// is printed the command's objects are gone, so the lock is released and
// temporary files are removed; a database file the command created is
// removed too, as after any other failed creation.
int RunHandler(const Handler& h, const Invocation& inv) {
  const std::vector<std::string> missing = MissingDatabaseFiles(inv);
  try {
    return h.run(inv);
  } catch (const std::bad_alloc&) {
    for (const std::string& path : missing) {
      struct stat st;
      // Only a regular file small enough to be the empty database written at
      // creation; anything larger is not the command's unfinished work.
      if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          st.st_size <= 4096) {
        ::unlink(path.c_str());
      }
    }
    // The message names what the command worked on: the database, or a
    // transform's input file.
    const bool transform = std::string_view(inv.command->name) == "transform";
    const std::string what =
        transform ? (inv.args.empty() ? "-" : inv.args[0]) : DatabaseOf(inv);
    std::fprintf(stderr,
                 "pyk: Det finns inte tillräckligt med minne för %s '%s'.\n",
                 transform ? "filen" : "databasen", what.c_str());
    return kExitFailed;
  }
}

}  // namespace

int UsageError(const std::string& message) {
  std::fprintf(stderr, "pyk: %s\nTry 'pyk --help'.\n", message.c_str());
  return kExitUsage;
}

namespace {

int Run(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  Invocation inv;
  std::string error;
  if (!ParseArguments(args, &inv, &error)) return UsageError(error);
  if (inv.command != nullptr && std::string_view(inv.command->name) == "help") {
    if (inv.args.empty()) return Print(ToolHelp());
    const CommandInfo* c = FindCommand(inv.args[0]);
    if (c == nullptr)
      return UsageError("unknown command '" + inv.args[0] + "'");
    return Print(CommandHelp(*c));
  }
  if (inv.help) {
    return Print(inv.command ? CommandHelp(*inv.command) : ToolHelp());
  }
  if (inv.version) return Print(VersionText());
  if (const int status = ResolvePassword(&inv)) return status;
  for (const Handler& h : kHandlers) {
    if (std::string_view(h.name) == inv.command->name) {
      const int status = RunHandler(h, inv);
      if (status == kExitPipe) return status;
      return Interrupted() && status != kExitOk ? kExitInterrupted : status;
    }
  }
  return UsageError("unknown command");
}

}  // namespace

int Main(int argc, char** argv) {
  InstallInterruptHandler();
  const int status = Run(argc, argv);
  return status == kExitPipe ? EndByBrokenPipe() : status;
}

}  // namespace pyk
