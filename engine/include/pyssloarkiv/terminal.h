// TerminalPlatform: platform services for command-line programs. Messages
// go to stderr; questions are asked on the terminal, or answered with the
// default button when there is no terminal; dialogs cannot be shown and count
// as cancelled.

#ifndef PYSSLOARKIV_TERMINAL_H_
#define PYSSLOARKIV_TERMINAL_H_

#include <optional>
#include <string>
#include <vector>

#include "pyssloarkiv/export.h"
#include "pyssloarkiv/platform_services.h"

namespace pyssloarkiv {

class PYSSLOARKIV_EXPORT TerminalPlatform : public PlatformServices {
 public:
  // Every question gets this answer when set (a --yes / --no switch).
  std::optional<MessageAnswer> forced_answer;
  // Information messages are not shown when true.
  bool quiet = false;

  MessageAnswer ShowMessage(const MessageRequest& request) override;
  FileDialogResult ShowFileDialog(const FileDialogRequest& request) override;
  std::string ShowFolderDialog(const FolderDialogRequest& request) override;
  CopyOutcome CopyFileWithProgress(const CopyRequest& request) override;
  bool OpenUrl(const std::string& url) override;
  bool StartProgram(const std::string& program,
                    const std::vector<std::string>& args) override;
  void ShowAbout(WindowId owner, const std::string& app_title) override;
  Bild LoadPicture(bool icon) override;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_TERMINAL_H_
