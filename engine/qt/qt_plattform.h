// QtPlattform: the engine's platform services with Qt Widgets.
//
// Message boxes are QMessageBox, the file and folder dialogs QFileDialog,
// the copy runs under a QProgressDialog, addresses open with
// QDesktopServices and programs start detached without a shell. Owner
// windows are QWidget::winId() values (see motor_plugin_granssnitt.h). A
// QApplication must exist before any method that shows a window is called.

#ifndef PYSSLOARKIV_QT_QT_PLATTFORM_H_
#define PYSSLOARKIV_QT_QT_PLATTFORM_H_

#include <QString>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

#include "pyssloarkiv/platform_services.h"

class QDialog;
class QWidget;

namespace pyssloarkiv {

class QtPlattform : public PlatformServices {
 public:
  QtPlattform();

  // What OpenUrl opens an address with: QDesktopServices::openUrl unless
  // replaced.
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

// The window that owns a box or dialog for `owner` (a winId() value): that
// widget's window when it is shown; nullptr (centred on the screen) when it
// is not shown yet or unknown; the active window when `owner` is 0.
QWidget* AgarWidget(WindowId owner);

// Makes the message box `ruta` at least wide enough to show its title.
void BredSomRubriken(QDialog& ruta);

// `text` (UTF-8) as a QString.
inline QString QText(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_QT_QT_PLATTFORM_H_
