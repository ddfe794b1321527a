#include "fil_assosiering.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace pyssloarkiv::design {

namespace {

// The key of the per-user desktop entry that records the program's path.
constexpr char kProgramNyckel[] = "X-PyssloArkiv-Program";

// Writes `innehall` to `fil` through a temporary file and a rename, so a
// half-written file never replaces a good one. Failures are ignored.
void SkrivFil(const QString& fil, const QByteArray& innehall) {
  QDir().mkpath(QFileInfo(fil).absolutePath());
  QSaveFile ut(fil);
  if (!ut.open(QIODevice::WriteOnly)) return;
  ut.write(innehall);
  ut.commit();
}

// Runs a cache refresher on `mapp` when it is installed: without waiting,
// or (`vanta`) until it ends, at most ten seconds.
void KorOmInstallerat(const QString& program, const QString& mapp, bool vanta) {
  const QString sokvag = QStandardPaths::findExecutable(program);
  if (sokvag.isEmpty() || !QFileInfo(mapp).isDir()) return;
  if (!vanta) {
    QProcess::startDetached(sokvag, {mapp});
    return;
  }
  QProcess process;
  process.start(sokvag, {mapp});
  process.waitForFinished(10000);
}

void UppdateraCacher(const QString& data, bool vanta) {
  KorOmInstallerat(QStringLiteral("update-mime-database"), data + "/mime",
                   vanta);
  KorOmInstallerat(QStringLiteral("update-desktop-database"),
                   data + "/applications", vanta);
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

// The value of a desktop entry key with its escapes (\s \n \t \r \\) undone.
QString LasDesktopVarde(const QString& varde) {
  QString ut;
  for (qsizetype i = 0; i < varde.size(); ++i) {
    if (varde[i] != '\\' || i + 1 == varde.size()) {
      ut += varde[i];
      continue;
    }
    const QChar c = varde[++i];
    if (c == 's') {
      ut += ' ';
    } else if (c == 'n') {
      ut += '\n';
    } else if (c == 't') {
      ut += '\t';
    } else if (c == 'r') {
      ut += '\r';
    } else {
      ut += c;
    }
  }
  return ut;
}

// The keys of the [Desktop Entry] group of the desktop entry `fil`, values
// unescaped; empty when the file cannot be read.
QHash<QString, QString> LasDesktopPost(const QString& fil) {
  QHash<QString, QString> nycklar;
  QFile in(fil);
  if (!in.open(QIODevice::ReadOnly)) return nycklar;
  bool i_gruppen = false;
  for (const QByteArray& rad_bytes : in.readAll().split('\n')) {
    const QString rad = QString::fromUtf8(rad_bytes).trimmed();
    if (rad.startsWith('[')) {
      i_gruppen = rad == QLatin1String("[Desktop Entry]");
      continue;
    }
    const qsizetype lika = rad.indexOf('=');
    if (!i_gruppen || rad.startsWith('#') || lika <= 0) continue;
    nycklar.insert(rad.left(lika).trimmed(),
                   LasDesktopVarde(rad.mid(lika + 1).trimmed()));
  }
  return nycklar;
}

// The program of an Exec value: its first word, with the quoting of the
// desktop entry rules undone.
QString ForstaOrdet(const QString& exec) {
  QString ord;
  if (exec.startsWith('"')) {
    for (qsizetype i = 1; i < exec.size() && exec[i] != '"'; ++i) {
      if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
      ord += exec[i];
    }
    return ord;
  }
  return exec.section(' ', 0, 0);
}

// True when `program` (a path, or a bare name looked up on PATH) is an
// executable file.
bool ProgramFinns(const QString& program) {
  if (program.isEmpty()) return false;
  if (!program.contains('/')) {
    return !QStandardPaths::findExecutable(program).isEmpty();
  }
  const QFileInfo info(program);
  return info.isFile() && info.isExecutable();
}

QString PostId(const QString& andelse) {
  return QStringLiteral("pyssloarkiv-design-") + andelse.toLower();
}

// The per-user files of `andelse`: desktop entry, MIME package, icon.
QStringList AnvandarFiler(const QString& andelse) {
  const QString data = XdgDatamapp();
  const QString id = PostId(andelse);
  return {data + "/applications/" + id + ".desktop",
          data + "/mime/packages/" + id + ".xml",
          data + "/icons/hicolor/scalable/apps/" + kIkonnamn + ".svg"};
}

// The MIME package: the type with its glob, its description (Swedish, and
// English for English locales) and the program's icon, as packaged.
QByteArray MimePaket(const QString& andelse) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info "
             "xmlns=\"http://www.freedesktop.org/standards/"
             "shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>%2</comment>\n"
             "    <comment xml:lang=\"en\">Pysslo Arkiv database</comment>\n"
             "    <icon name=\"%3\"/>\n"
             "    <glob pattern=\"*.%4\"/>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(MimeTyp(andelse), QString::fromUtf8(kMimeKommentar),
           QString::fromUtf8(kIkonnamn), andelse.toHtmlEscaped())
      .toUtf8();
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

QStringList XdgSystemmappar() {
  QStringList mappar;
  for (const QString& mapp :
       qEnvironmentVariable("XDG_DATA_DIRS").split(':', Qt::SkipEmptyParts)) {
    if (QDir::isAbsolutePath(mapp)) mappar << mapp;
  }
  if (mappar.isEmpty()) {
    mappar << QStringLiteral("/usr/local/share")
           << QStringLiteral("/usr/share");
  }
  return mappar;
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

bool SystemetAssosierar(const QString& andelse) {
  const QString mime = MimeTyp(andelse);
  const QString glob = QStringLiteral("\"*.%1\"").arg(andelse);
  for (const QString& mapp : XdgSystemmappar()) {
    const auto post = LasDesktopPost(mapp + "/applications/" + kPaketeradPost);
    if (!post.value(QStringLiteral("MimeType")).split(';').contains(mime)) {
      continue;
    }
    QFile paket(mapp + "/mime/packages/" + kPaketeradMime);
    if (!paket.open(QIODevice::ReadOnly) ||
        !QString::fromUtf8(paket.readAll()).contains(glob)) {
      continue;
    }
    const QString program =
        post.contains(QStringLiteral("TryExec"))
            ? post.value(QStringLiteral("TryExec"))
            : ForstaOrdet(post.value(QStringLiteral("Exec")));
    if (ProgramFinns(program)) return true;
  }
  return false;
}

QStringList AvregistreraFiltyp(const QString& andelse) {
  QStringList borttagna;
  for (const QString& fil : AnvandarFiler(andelse)) {
    if (QFile::remove(fil)) borttagna << fil;
  }
  if (!borttagna.isEmpty()) UppdateraCacher(XdgDatamapp(), true);
  return borttagna;
}

void RegistreraFiltyp(QString& andelse, QString& programfil, QString& typnamn) {
  const QString program = QFileInfo(programfil).absoluteFilePath();
  programfil = OppnaKommando(programfil);
  const QStringList filer = AnvandarFiler(andelse);

  if (SystemetAssosierar(andelse)) {
    // The packaged entry serves; a per-user one whose program is gone would
    // only shadow it.
    const auto post = LasDesktopPost(filer[0]);
    if (post.contains(kProgramNyckel) &&
        !ProgramFinns(post.value(kProgramNyckel))) {
      AvregistreraFiltyp(andelse);
    }
    return;
  }

  SkrivFil(filer[1], MimePaket(andelse));

  QFile ikon(QStringLiteral(":/design/fonster.svg"));
  if (ikon.open(QIODevice::ReadOnly)) SkrivFil(filer[2], ikon.readAll());

  // The program's desktop entry, which opens files of that type.
  SkrivFil(filer[0],
           QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=%1\n"
                          "Icon=%2\n"
                          "Exec=%3\n"
                          "MimeType=%4;\n"
                          "Terminal=false\n"
                          "Categories=Development;Database;\n"
                          "%5=%6\n")
               .arg(DesktopVarde(typnamn), QString::fromUtf8(kIkonnamn),
                    programfil, MimeTyp(andelse),
                    QString::fromUtf8(kProgramNyckel), DesktopVarde(program))
               .toUtf8());

  UppdateraCacher(XdgDatamapp(), false);
}

}  // namespace pyssloarkiv::design
