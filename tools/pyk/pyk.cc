#include "pyk.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "args.h"
#include "commands.h"
#include "help.h"
#include "interrupt.h"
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
  return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
}

}  // namespace

int UsageError(const std::string& message) {
  std::fprintf(stderr, "pyk: %s\nTry 'pyk --help'.\n", message.c_str());
  return kExitUsage;
}

int Main(int argc, char** argv) {
  InstallInterruptHandler();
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
  if (!inv.options.password) {
    if (const char* env = std::getenv("PYK_PASSWORD")) {
      inv.options.password = env;
    }
  }
  for (const Handler& h : kHandlers) {
    if (std::string_view(h.name) == inv.command->name) {
      const int status = h.run(inv);
      return Interrupted() && status != kExitOk ? kExitInterrupted : status;
    }
  }
  return UsageError("unknown command");
}

}  // namespace pyk
