/*
 * Maps the program's arguments to a start command, and supplies the help text, the version text
 * and the path of the help page as plain values for the start-up code.
 */
#include "kommandorad.h"

#include <QDir>
#include <QFileInfo>

// Set by the build: the program's version, and the installed documentation
// folder relative to the installed program's folder.
#ifndef PYSSLOARKIV_VERSION
#define PYSSLOARKIV_VERSION "0.0.0"
#endif
#ifndef PYSSLOARKIV_DOKMAPP
#define PYSSLOARKIV_DOKMAPP "../share/doc/pyssloarkiv"
#endif

namespace pyssloarkiv::design {

Kommando LasKommandorad(const QStringList& argument) {
  // No argument, or more than one, starts the window whatever the arguments say.
  if (argument.size() != 1) return Kommando::kStarta;
  const QString& a = argument.front();
  if (a == QLatin1String("--help")) return Kommando::kHjalp;
  if (a == QLatin1String("--version")) return Kommando::kVersion;
  if (a == QLatin1String("--avregistrera")) return Kommando::kAvregistrera;
  return Kommando::kStarta;
}

QString HjalpText() {
  return QStringLiteral(
      "Användning: PyssloArkivDesign [DATABAS.pyk]\n"
      "\n"
      "Skapar, öppnar och redigerar Pysslo Arkiv-databaser. Med en fil som\n"
      "argument öppnas den filen; utan argument registreras filtypen .pyk\n"
      "för användaren, om inte systemet redan har gjort det.\n"
      "\n"
      "  --help          visar den här hjälpen\n"
      "  --version       visar programmets version\n"
      "  --avregistrera  tar bort filtypsregistreringen som programmet har\n"
      "                  skrivit för användaren\n");
}

QString VersionText() {
  // Adjacent string literals join at compile time, so the version macro becomes part of one
  // literal.
  return QStringLiteral("PyssloArkivDesign " PYSSLOARKIV_VERSION "\n");
}

QString HittaHjalpsida(const QString& programmapp) {
  const QString bredvid = programmapp + QStringLiteral("/Info.htm");
  if (QFileInfo(bredvid).isFile()) return bredvid;
  // The documentation folder is resolved against the program folder, and cleanPath folds its ".."
  // steps into a plain path.
  const QString installerad = QDir::cleanPath(
      QDir(programmapp)
          .filePath(QStringLiteral(PYSSLOARKIV_DOKMAPP "/Info.htm")));
  if (QFileInfo(installerad).isFile()) return installerad;
  // Falling back to the path beside the program keeps the result non-empty even when no page
  // exists.
  return bredvid;
}

}  // namespace pyssloarkiv::design
