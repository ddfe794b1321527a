// QtPlattform: the engine's platform services with Qt Widgets.
//
// Message boxes are QMessageBox, the file and folder dialogs QFileDialog,
// the copy runs under a QProgressDialog, addresses open with
// QDesktopServices and programs start detached without a shell. Owner
// windows are QWidget::winId() values (see plugin.h). A QApplication must
// exist before any method that shows a window is called.

#ifndef PYSSLOARKIV_QT_QT_PLATTFORM_H_
#define PYSSLOARKIV_QT_QT_PLATTFORM_H_

#include <QString>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "pyssloarkiv/platform_services.h"

class QWidget;

namespace pyssloarkiv {

class QtPlattform : public PlatformServices {
 public:
  QtPlattform();

  // Opens an address; QDesktopServices::openUrl unless replaced (tests
  // capture the address here instead of starting a browser).
  std::function<bool(const QUrl&)> oppna_url;

  MessageAnswer ShowMessage(const MessageRequest& request) override;
  FileDialogResult ShowFileDialog(const FileDialogRequest& request) override;
  std::string ShowFolderDialog(const FolderDialogRequest& request) override;
  CopyOutcome CopyFileWithProgress(const CopyRequest& request) override;
  bool OpenUrl(const std::string& url) override;
  bool StartProgram(const std::string& program,
                    const std::vector<std::string>& args) override;
  void ShowAbout(WindowId owner, const std::string& app_title) override;
  Bild LoadPicture(bool icon) override;
  void ProcessEvents() override;
};

// The widget whose winId() is `owner`, or nullptr (0, or no such widget).
QWidget* AgarWidget(WindowId owner);

// `text` (UTF-8) as a QString.
inline QString QText(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_QT_QT_PLATTFORM_H_
