/*
 * Runs the engine's copy to a folder under a Qt progress dialog. KopieraMedFramsteg passes
 * KopieraTillMapp a progress callback. On its first call the callback builds the modal dialog. On
 * each call it scales the bytes copied to the dialog's range and lets the event loop run, so the
 * dialog repaints and its cancel button works. It returns false once cancel has been pressed. The
 * dialog lives only for this one call.
 */
#include "qt_kopiering.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <algorithm>
#include <memory>

#include "fil/kopiera_med_framsteg.h"
#include "qt_plattform.h"

namespace pyssloarkiv {

CopyOutcome KopieraMedFramsteg(const CopyRequest& request,
                               PlatformServices& tjanster, int visa_efter_ms) {
  constexpr int kSteg = 1000;
  std::unique_ptr<QProgressDialog> dialog;
  const Framsteg framsteg = [&](std::uint64_t klart, std::uint64_t totalt) {
    if (!dialog) {
      const QString namn = QFileInfo(QText(request.source)).fileName();
      // The engine has the copy made in a hidden temporary folder beside
      // the file it replaces; the user is shown the folder the copy is for.
      QFileInfo mapp(QText(request.dest_folder));
      // For example, a destination named ".Kunder.tmp" inside /arkiv is shown as /arkiv.
      const QString visad =
          mapp.fileName().startsWith(u'.') && mapp.fileName().endsWith(u".tmp")
              ? mapp.path()
              : QText(request.dest_folder);
      dialog = std::make_unique<QProgressDialog>(
          QStringLiteral("Kopierar '%1'\ntill '%2'...").arg(namn, visad),
          QStringLiteral("Avbryt"), 0, kSteg, AgarWidget(request.owner));
      dialog->setObjectName(QStringLiteral("PyssloArkivKopiering"));
      dialog->setWindowTitle(QStringLiteral("Kopierar..."));
      dialog->setWindowModality(Qt::ApplicationModal);
      dialog->setAutoClose(false);
      dialog->setAutoReset(false);
      dialog->setMinimumDuration(std::max(visa_efter_ms, 0));
      dialog->setValue(0);
      if (visa_efter_ms <= 0) dialog->show();
    }
    // An empty source (totalt 0) shows the bar full; otherwise 3 of 8 bytes copied give 3 * 1000 /
    // 8 = 375.
    const int varde =
        totalt == 0 ? kSteg : static_cast<int>(klart * kSteg / totalt);
    dialog->setValue(varde);
    QCoreApplication::processEvents();
    return !dialog->wasCanceled();
  };
  return KopieraTillMapp(request, tjanster, framsteg, nullptr);
}

}  // namespace pyssloarkiv
