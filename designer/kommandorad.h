// The designer's command line, and where it finds its help page.
//
// The program takes one database file, as the file manager passes it
// (quotes are removed at start-up). Three arguments of their own are read
// before the window exists, so they need no display:
//   --help          prints the usage and exits
//   --version       prints the program name and version and exits
//   --avregistrera  removes the per-user file-type registration that the
//                   designer wrote (see fil_assosiering.h) and exits
// Every other argument, also one starting with "-", is the start file.

#ifndef PYSSLOARKIV_DESIGNER_KOMMANDORAD_H_
#define PYSSLOARKIV_DESIGNER_KOMMANDORAD_H_

#include <QString>
#include <QStringList>

namespace pyssloarkiv::design {

enum class Kommando {
  kStarta,        // open the window (with the start file, if any)
  kHjalp,         // --help
  kVersion,       // --version
  kAvregistrera,  // --avregistrera
};

// What the arguments after the program name ask for. An option counts only
// as the single argument: "--help x" starts the window with "--help x".
Kommando LasKommandorad(const QStringList& argument);

// The text printed for --help, ending in a line feed.
QString HjalpText();

// The text printed for --version ("PyssloArkivDesign 1.0.0"), ending in a
// line feed.
QString VersionText();

// The help page Info.htm: beside the program when it is there (the build
// folder), else in the installed documentation folder as seen from the
// program folder `programmapp`. When neither exists, the path beside the
// program.
QString HittaHjalpsida(const QString& programmapp);

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_KOMMANDORAD_H_
