// FangandeTjanster: the platform services the designer gives its engine
// objects. Everything goes on to the services of the program, except that
// while a capture runs, plain messages (an OK button only) are kept instead
// of shown, so the window can tell why an open failed and show the
// messages itself afterwards. Questions are always shown at once.

#ifndef PYSSLOARKIV_DESIGNER_FANGANDE_TJANSTER_H_
#define PYSSLOARKIV_DESIGNER_FANGANDE_TJANSTER_H_

#include <string>
#include <vector>

#include "pyssloarkiv/platform_services.h"

namespace pyssloarkiv::design {

class FangandeTjanster : public PlatformServices {
 public:
  // `inre` must outlive this object.
  explicit FangandeTjanster(PlatformServices* inre) : inre_(inre) {}

  // Starts keeping plain messages; Sluta returns those kept and stops.
  void Fanga() { fangar_ = true; }
  std::vector<MessageRequest> Sluta();

  // Shows kept messages through the program's services.
  void Visa(const std::vector<MessageRequest>& meddelanden);

  MessageAnswer ShowMessage(const MessageRequest& request) override;
  FileDialogResult ShowFileDialog(const FileDialogRequest& request) override {
    return inre_->ShowFileDialog(request);
  }
  std::string ShowFolderDialog(const FolderDialogRequest& request) override {
    return inre_->ShowFolderDialog(request);
  }
  CopyOutcome CopyFileWithProgress(const CopyRequest& request) override {
    return inre_->CopyFileWithProgress(request);
  }
  bool OpenUrl(const std::string& url) override { return inre_->OpenUrl(url); }
  bool StartProgram(const std::string& program,
                    const std::vector<std::string>& args) override {
    return inre_->StartProgram(program, args);
  }
  void ShowAbout(WindowId owner, const std::string& app_title) override {
    inre_->ShowAbout(owner, app_title);
  }
  Bild LoadPicture(bool icon) override { return inre_->LoadPicture(icon); }
  std::string UserName() override { return inre_->UserName(); }
  std::string ComputerName() override { return inre_->ComputerName(); }
  std::chrono::system_clock::time_point Now() override { return inre_->Now(); }
  std::string FormatShortDate(
      std::chrono::system_clock::time_point t) override {
    return inre_->FormatShortDate(t);
  }
  std::string FormatDateTime(std::chrono::system_clock::time_point t) override {
    return inre_->FormatDateTime(t);
  }
  void ProcessEvents() override { inre_->ProcessEvents(); }

 private:
  PlatformServices* inre_;
  bool fangar_ = false;
  std::vector<MessageRequest> fangade_;
};

// Why an open failed, read from the messages the engine gave.
enum class Oppningshinder {
  kInget,      // no message that tells (opened, or another failure)
  kLosenord,   // the password was wrong, and nothing else was said
  kKrypterad,  // not a database as read: enciphered, or not one at all
};
Oppningshinder LasHinder(const std::vector<MessageRequest>& meddelanden,
                         const std::string& fil);

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_FANGANDE_TJANSTER_H_
