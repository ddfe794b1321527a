#include "qt_plattform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGridLayout>
#include <QMessageBox>
#include <QProcess>
#include <QSpacerItem>
#include <QStringList>
#include <QWidget>

#include "frm_om.h"
#include "qt_fildialoger.h"
#include "qt_kopiering.h"
#include "tjanster/button_answers.h"

namespace pyssloarkiv {

namespace {

QMessageBox::Icon QtIkon(MessageIcon ikon) {
  switch (ikon) {
    case MessageIcon::kCritical:
      return QMessageBox::Critical;
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
    case MessageIcon::kExclamation:
      return QMessageBox::Warning;
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    case MessageIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

struct Knapp {
  QMessageBox::StandardButton qt;
  MessageAnswer svar;
  const char* text;
};

// The button that gives `svar`, with its text.
Knapp KnappFor(MessageAnswer svar) {
  switch (svar) {
    case kAnswerOk:
      break;
    case kAnswerCancel:
      return {QMessageBox::Cancel, svar, "Avbryt"};
    case kAnswerYes:
      return {QMessageBox::Yes, svar, "&Ja"};
    case kAnswerNo:
      return {QMessageBox::No, svar, "&Nej"};
  }
  return {QMessageBox::Ok, kAnswerOk, "OK"};
}

}  // namespace

QWidget* AgarWidget(WindowId owner) {
  QWidget* agare =
      owner == 0 ? nullptr : QWidget::find(static_cast<WId>(owner));
  if (agare != nullptr) agare = agare->window();
  // A window not yet shown has no place: the box is centred on the screen.
  if (agare != nullptr && !agare->isVisible()) return nullptr;
  // No owner given (an engine object that has not opened a file yet): the
  // program's active window owns the box.
  if (agare == nullptr && owner == 0) agare = QApplication::activeWindow();
  return agare;
}

void BredSomRubriken(QDialog& ruta) {
  auto* lager = qobject_cast<QGridLayout*>(ruta.layout());
  if (lager == nullptr) return;
  // The caption bar's font is the window system's, often bold and larger
  // than the dialog's, beside an icon and up to three buttons: the dialog's
  // font in bold at a quarter larger, with room for those, is a safe measure.
  QFont rubrikfont = ruta.font();
  rubrikfont.setBold(true);
  rubrikfont.setPointSizeF(rubrikfont.pointSizeF() * 1.25);
  const QFontMetrics matt(rubrikfont);
  const int bredd =
      matt.horizontalAdvance(ruta.windowTitle()) + matt.averageCharWidth() * 12;
  lager->addItem(
      new QSpacerItem(bredd, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
      lager->rowCount(), 0, 1, lager->columnCount());
}

QtPlattform::QtPlattform()
    : oppna_url(
          [](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

MessageAnswer QtPlattform::ShowMessage(const MessageRequest& request) {
  // Texts keep their Windows line breaks; a label wants only "\n".
  QString text = QText(request.text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QtIkon(request.icon), QText(request.caption), text,
                  QMessageBox::NoButton, AgarWidget(request.owner));
  box.setTextFormat(Qt::PlainText);
  if (!request.detail.empty()) box.setInformativeText(QText(request.detail));
  std::vector<Knapp> knappar;
  for (const MessageAnswer svar : ButtonAnswers(request.buttons)) {
    knappar.push_back(KnappFor(svar));
  }
  QMessageBox::StandardButtons alla;
  for (const Knapp& k : knappar) alla |= k.qt;
  box.setStandardButtons(alla);
  for (const Knapp& k : knappar) {
    box.button(k.qt)->setText(QString::fromUtf8(k.text));
  }
  box.setDefaultButton(KnappFor(DefaultAnswer(request)).qt);
  BredSomRubriken(box);
  const int tryckt = box.exec();
  for (const Knapp& k : knappar) {
    if (tryckt == k.qt) return k.svar;
  }
  // Closed without a button (only possible where Escape has a meaning).
  return knappar.size() == 1 ? knappar[0].svar : kAnswerCancel;
}

FileDialogResult QtPlattform::ShowFileDialog(const FileDialogRequest& request) {
  return VisaFilDialog(request);
}

std::string QtPlattform::ShowFolderDialog(const FolderDialogRequest& request) {
  return VisaMappDialog(request);
}

CopyOutcome QtPlattform::CopyFileWithProgress(const CopyRequest& request) {
  return KopieraMedFramsteg(request, *this);
}

bool QtPlattform::OpenUrl(const std::string& url) {
  // The address is taken as written; QUrl escapes what a URL cannot hold.
  return oppna_url(QUrl(QText(url), QUrl::TolerantMode));
}

bool QtPlattform::StartProgram(const std::string& program,
                               const std::vector<std::string>& args) {
  QStringList qargs;
  for (const std::string& a : args) qargs << QText(a);
  return QProcess::startDetached(QText(program), qargs);
}

void QtPlattform::ShowAbout(WindowId owner, const std::string& app_title) {
  FrmOm form(*this, app_title, AgarWidget(owner));
  form.exec();
}

Bild QtPlattform::LoadPicture(bool icon) {
  QFile fil(icon ? FrmOm::kIkonResurs : FrmOm::kLoggaResurs);
  if (!fil.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = fil.readAll();
  return Bild{"svg", data.toStdString()};
}

void QtPlattform::ProcessEvents() { QCoreApplication::processEvents(); }

}  // namespace pyssloarkiv
