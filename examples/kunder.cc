// Uses the engine as any program would: creates a database with one table
// and one record, saves it, opens the file again in a new engine object and
// prints what it reads back. Exits 0 only when the values came back.
//
// Usage: kunder FILE.pyk   (the file is created or replaced)

#include <cstdio>
#include <string>

#include "pyssloarkiv/pyssloarkiv.h"
#include "pyssloarkiv/terminal.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.pyk\n", argv[0]);
    return 2;
  }
  pyssloarkiv::TerminalPlatform tjanster;  // messages on stderr
  tjanster.forced_answer = pyssloarkiv::kAnswerYes;
  std::string fil = argv[1];
  {
    auto arkiv = pyssloarkiv::SkapaPyssloArkiv(&tjanster);
    if (!arkiv->Skapa(fil)) return 1;
    arkiv->NyPost("Kunder", "Namn", "Åsa");  // creates table and field
    arkiv->EditeraPost("Kunder", "Stad", 0, "Malmö");
    if (!arkiv->Spara()) return 1;
  }  // releasing the object releases the write lock

  auto arkiv = pyssloarkiv::SkapaPyssloArkiv(&tjanster);
  if (!arkiv->Oppna(fil, 0)) return 1;
  const std::string namn = arkiv->HamtaVarde("Kunder", "Namn", 0);
  const std::string stad = arkiv->HamtaVarde("Kunder", "Stad", 0);
  std::printf("%s: %d post, %s i %s\n", fil.c_str(),
              arkiv->AntalPoster("Kunder"), namn.c_str(), stad.c_str());
  return namn == "Åsa" && stad == "Malmö" ? 0 : 1;
}
