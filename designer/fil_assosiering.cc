#include "fil_assosiering.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace pyssloarkiv::design {

namespace {

// Writes `innehall` to `fil` through a temporary file and a rename, so a
// half-written file never replaces a good one. Failures are ignored.
void SkrivFil(const QString& fil, const QString& innehall) {
  QDir().mkpath(QFileInfo(fil).absolutePath());
  QSaveFile ut(fil);
  if (!ut.open(QIODevice::WriteOnly)) return;
  ut.write(innehall.toUtf8());
  ut.commit();
}

// Runs a cache refresher when it is installed, without waiting for it.
void KorOmInstallerat(const QString& program, const QString& mapp) {
  const QString sokvag = QStandardPaths::findExecutable(program);
  if (sokvag.isEmpty()) return;
  QProcess::startDetached(sokvag, {mapp});
}

// A text for a value of a desktop entry: \, line feeds, tabs and carriage
// returns escaped.
QString DesktopVarde(const QString& text) {
  QString ut;
  for (QChar c : text) {
    switch (c.unicode()) {
      case '\\':
        ut += QLatin1String("\\\\");
        break;
      case '\n':
        ut += QLatin1String("\\n");
        break;
      case '\t':
        ut += QLatin1String("\\t");
        break;
      case '\r':
        ut += QLatin1String("\\r");
        break;
      default:
        ut += c;
    }
  }
  return ut;
}

}  // namespace

QString MimeTyp(const QString& andelse) {
  return QStringLiteral("application/x-pysslo-") + andelse.toLower();
}

QString XdgDatamapp() {
  const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
  return QDir::homePath() + QStringLiteral("/.local/share");
}

QString OppnaKommando(const QString& programfil) {
  QString citerad = QStringLiteral("\"");
  for (QChar c : programfil) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') citerad += '\\';
    citerad += c;
  }
  citerad += '"';
  // The value's own escapes come on top of the quoting; a literal % is %%.
  return DesktopVarde(citerad).replace('%', QStringLiteral("%%")) +
         QStringLiteral(" %f");
}

void RegistreraFiltyp(QString& andelse, QString& programfil, QString& typnamn) {
  const QString data = XdgDatamapp();
  const QString mime = MimeTyp(andelse);
  const QString id = QStringLiteral("pyssloarkiv-design-") + andelse.toLower();

  // The MIME type with its glob and its description (the type name).
  SkrivFil(
      data + "/mime/packages/" + id + ".xml",
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<mime-info "
          "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
          "  <mime-type type=\"%1\">\n"
          "    <comment>%2</comment>\n"
          "    <glob pattern=\"*.%3\"/>\n"
          "  </mime-type>\n"
          "</mime-info>\n")
          .arg(mime, typnamn.toHtmlEscaped(), andelse.toHtmlEscaped()));

  // The program's desktop entry, which opens files of that type.
  programfil = OppnaKommando(programfil);
  SkrivFil(data + "/applications/" + id + ".desktop",
           QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=%1\n"
                          "Exec=%2\n"
                          "MimeType=%3;\n"
                          "Terminal=false\n"
                          "Categories=Development;Database;\n")
               .arg(DesktopVarde(typnamn), programfil, mime));

  KorOmInstallerat(QStringLiteral("update-mime-database"), data + "/mime");
  KorOmInstallerat(QStringLiteral("update-desktop-database"),
                   data + "/applications");
}

}  // namespace pyssloarkiv::design
