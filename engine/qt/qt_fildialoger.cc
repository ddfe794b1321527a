#include "qt_fildialoger.h"

#include <QFileDialog>
#include <QStandardPaths>

#include "qt_plattform.h"

namespace pyssloarkiv {

QStringList QtNamnfilter(const std::vector<FileFilter>& filter) {
  QStringList ut;
  for (const FileFilter& f : filter) {
    QStringList monster;
    for (const QString& m :
         QText(f.pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString t = m.trimmed();
      if (t.isEmpty()) continue;
      monster << (t == QLatin1String("*.*") ? QStringLiteral("*") : t);
    }
    if (monster.isEmpty()) monster << QStringLiteral("*");
    const QString beskrivning = QText(f.description);
    const QString grupp =
        QLatin1Char('(') + monster.join(QLatin1Char(' ')) + QLatin1Char(')');
    ut << (beskrivning.endsWith(grupp)
               ? beskrivning
               : beskrivning + QLatin1Char(' ') + grupp);
  }
  return ut;
}

FileDialogResult VisaFilDialog(const FileDialogRequest& request) {
  const bool oppna = request.kind == FileDialogRequest::kOpen;
  QString titel = QText(request.title);
  if (titel.isEmpty()) {
    titel = oppna ? QStringLiteral("Öppna") : QStringLiteral("Spara som");
  }
  QFileDialog dialog(AgarWidget(request.owner), titel, QText(request.folder));
  dialog.setAcceptMode(oppna ? QFileDialog::AcceptOpen
                             : QFileDialog::AcceptSave);
  dialog.setFileMode(oppna ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  const QStringList filter = QtNamnfilter(request.filters);
  if (!filter.isEmpty()) {
    dialog.setNameFilters(filter);
    const int valt = request.selected_filter;
    dialog.selectNameFilter(
        filter.at(valt >= 1 && valt <= filter.size() ? valt - 1 : 0));
  }
  if (!request.file_name.empty()) dialog.selectFile(QText(request.file_name));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList valda = dialog.selectedFiles();
  if (valda.isEmpty()) return {};
  FileDialogResult svar;
  svar.accepted = true;
  svar.path = valda.first().toStdString();
  svar.selected_filter =
      filter.isEmpty() ? 0 : filter.indexOf(dialog.selectedNameFilter()) + 1;
  return svar;
}

std::string VisaMappDialog(const FolderDialogRequest& request) {
  QString start = QText(request.start_folder);
  if (start.isEmpty()) {
    start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  }
  QString titel = QText(request.title);
  if (titel.isEmpty()) titel = QStringLiteral("Välj mapp");
  QFileDialog dialog(AgarWidget(request.owner), titel, start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted) return "";
  const QStringList valda = dialog.selectedFiles();
  return valda.isEmpty() ? std::string() : valda.first().toStdString();
}

}  // namespace pyssloarkiv
