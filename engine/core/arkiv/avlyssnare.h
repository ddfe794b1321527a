// Avlyssnare: platform services that pass every call on to others and keep
// the text of the last message box with only an OK button, so that the
// engine can keep the reason of a failure that a routine of its own has
// shown.

#ifndef PYSSLOARKIV_CORE_ARKIV_AVLYSSNARE_H_
#define PYSSLOARKIV_CORE_ARKIV_AVLYSSNARE_H_

#include <string>
#include <vector>

#include "pyssloarkiv/platform_services.h"

namespace pyssloarkiv {

class Avlyssnare final : public PlatformServices {
 public:
  // `bakom` gets every call and must outlive this object.
  explicit Avlyssnare(PlatformServices& bakom) : bakom_(bakom) {}

  // The text of the last OK box shown through this object, or "".
  const std::string& SenasteText() const { return senaste_; }

  MessageAnswer ShowMessage(const MessageRequest& r) override {
    if (r.buttons == MessageButtons::kOk) senaste_ = r.text;
    return bakom_.ShowMessage(r);
  }
  FileDialogResult ShowFileDialog(const FileDialogRequest& r) override {
    return bakom_.ShowFileDialog(r);
  }
  std::string ShowFolderDialog(const FolderDialogRequest& r) override {
    return bakom_.ShowFolderDialog(r);
  }
  CopyOutcome CopyFileWithProgress(const CopyRequest& r) override {
    return bakom_.CopyFileWithProgress(r);
  }
  bool OpenUrl(const std::string& url) override { return bakom_.OpenUrl(url); }
  bool StartProgram(const std::string& program,
                    const std::vector<std::string>& args) override {
    return bakom_.StartProgram(program, args);
  }
  void ShowAbout(WindowId owner, const std::string& app_title) override {
    bakom_.ShowAbout(owner, app_title);
  }
  Bild LoadPicture(bool icon) override { return bakom_.LoadPicture(icon); }
  std::string UserName() override { return bakom_.UserName(); }
  std::string ComputerName() override { return bakom_.ComputerName(); }
  std::chrono::system_clock::time_point Now() override { return bakom_.Now(); }
  std::string FormatShortDate(
      std::chrono::system_clock::time_point t) override {
    return bakom_.FormatShortDate(t);
  }
  std::string FormatDateTime(std::chrono::system_clock::time_point t) override {
    return bakom_.FormatDateTime(t);
  }
  void ProcessEvents() override { bakom_.ProcessEvents(); }

 private:
  PlatformServices& bakom_;
  std::string senaste_;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_ARKIV_AVLYSSNARE_H_
