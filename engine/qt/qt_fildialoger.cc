/*
 * Turns the engine's file and folder requests into modal QFileDialogs. QtNamnfilter converts each
 * FileFilter into a Qt name filter. VisaFilDialog shows these filters, selects the requested one,
 * and maps the filter left chosen back to a 1-based number through ValtFilter. That mapping
 * depends on the strings QtNamnfilter built. VisaMappDialog first settles on an existing start
 * folder.
 */
#include "qt_fildialoger.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "qt_plattform.h"

namespace pyssloarkiv {

QStringList QtNamnfilter(const std::vector<FileFilter>& filter) {
  QStringList ut;
  for (const FileFilter& f : filter) {
    QStringList monster;
    // For the pattern "*.txt; ;*.*", the split gives "*.txt", " " and "*.*"; the blank part trims
    // to empty and is skipped, and the filter becomes "Textfiler (*.txt *)".
    for (const QString& m :
         QText(f.pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString t = m.trimmed();
      if (t.isEmpty()) continue;
      monster << (t == QLatin1String("*.*") ? QStringLiteral("*") : t);
    }
    // An empty pattern still yields a usable filter, "(*)", which matches every file.
    if (monster.isEmpty()) monster << QStringLiteral("*");
    ut << QText(f.description) + QStringLiteral(" (") +
              monster.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return ut;
}

namespace {

// The 1-based number of the filter the dialog shows as chosen; with hidden
// details the dialog names it by its description alone.
int ValtFilter(const QStringList& filter, const QString& valt) {
  // The description is everything before the last " (", so "Textfiler (*.txt *.csv)" matches
  // either itself or "Textfiler". When two descriptions are the same, the first one wins.
  for (int i = 0; i < filter.size(); ++i) {
    const QString& f = filter.at(i);
    const QString beskrivning =
        f.left(f.lastIndexOf(QStringLiteral(" ("))).trimmed();
    if (valt == f || valt == beskrivning) return i + 1;
  }
  // When nothing matches, the result falls back to the first filter; it is 0 only when there are
  // no filters.
  return filter.isEmpty() ? 0 : 1;
}

}  // namespace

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
    // A selected_filter of 0 or past the end selects the first filter instead of indexing out of
    // range.
    dialog.selectNameFilter(
        filter.at(valt >= 1 && valt <= filter.size() ? valt - 1 : 0));
  }
  if (!request.file_name.empty()) dialog.selectFile(QText(request.file_name));
  // Cancelling returns a default FileDialogResult, with accepted left unset.
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList valda = dialog.selectedFiles();
  if (valda.isEmpty()) return {};
  FileDialogResult svar;
  svar.accepted = true;
  svar.path = valda.first().toStdString();
  // When there are no filters, filter is empty and the returned number is 0.
  svar.selected_filter = ValtFilter(filter, dialog.selectedNameFilter());
  return svar;
}

std::string VisaMappDialog(const FolderDialogRequest& request) {
  // The dialog starts in a folder that exists: the one asked for (the
  // desktop when none), else the user's home.
  QString start = QText(request.start_folder);
  if (start.isEmpty()) {
    start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  }
  // This test covers both a requested folder that does not exist and a desktop location that is
  // empty or missing.
  if (!QFileInfo(start).isDir()) start = QDir::homePath();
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
