// Platform services that reach nobody: the C interface's handles use them.
#ifndef PYSSLOARKIV_BINDINGS_C_TYSTA_TJANSTER_H_
#define PYSSLOARKIV_BINDINGS_C_TYSTA_TJANSTER_H_

#include <string>
#include <vector>

#include "pyssloarkiv/platform_services.h"

namespace pyk_c {

// Answers every question No (Cancel where No is no button), opens no dialog,
// copies nothing and starts nothing. The last message it was given is kept
// in `senaste` instead of being shown.
class TystaTjanster final : public pyssloarkiv::PlatformServices {
 public:
  pyssloarkiv::MessageAnswer ShowMessage(
      const pyssloarkiv::MessageRequest& request) override;
  pyssloarkiv::FileDialogResult ShowFileDialog(
      const pyssloarkiv::FileDialogRequest&) override {
    return {};
  }
  std::string ShowFolderDialog(
      const pyssloarkiv::FolderDialogRequest&) override {
    return "";
  }
  pyssloarkiv::CopyOutcome CopyFileWithProgress(
      const pyssloarkiv::CopyRequest&) override {
    return pyssloarkiv::CopyOutcome::kCancelled;
  }
  bool OpenUrl(const std::string&) override { return false; }
  bool StartProgram(const std::string&,
                    const std::vector<std::string>&) override {
    return false;
  }
  void ShowAbout(pyssloarkiv::WindowId, const std::string&) override {}
  pyssloarkiv::Bild LoadPicture(bool) override { return {}; }

  std::string senaste;
};

}  // namespace pyk_c

#endif  // PYSSLOARKIV_BINDINGS_C_TYSTA_TJANSTER_H_
