// The help and version texts of pyk.

#ifndef PYK_HELP_H_
#define PYK_HELP_H_

#include <string>

#include "args.h"

namespace pyk {

// The help of the whole tool: usage, commands, options, exit status.
std::string ToolHelp();
// The help of one command.
std::string CommandHelp(const CommandInfo& command);
// The version line.
std::string VersionText();

}  // namespace pyk

#endif  // PYK_HELP_H_
