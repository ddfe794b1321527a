// FalskMotor: an engine object for the designer's tests and benchmark.
//
// Holds tables, fields and values in memory with the engine's rules for
// names (case-insensitive lookups, duplicate checks only with VisaFelMsg),
// writes no file, answers Bladdra from a queue, and records the arguments of
// Skapa, Oppna and Spara so tests can check what the window passed.

#ifndef PYSSLOARKIV_DESIGNER_TESTS_FALSK_MOTOR_H_
#define PYSSLOARKIV_DESIGNER_TESTS_FALSK_MOTOR_H_

#include <deque>
#include <string>
#include <vector>

#include "pyssloarkiv/pyssloarkiv.h"

namespace pyssloarkiv::design {

class FalskMotor : public PyssloArkiv {
 public:
  struct Falt {
    std::string namn;
    std::vector<std::string> varden;
  };
  struct Tabell {
    std::string namn;
    std::vector<Falt> falt;
  };
  // One call of Skapa, Oppna or Spara.
  struct FilAnrop {
    std::string vad;  // "Skapa", "Oppna" or "Spara"
    std::string fil;
    std::string losenord;
    pykFilAction action = pykFilInget;
    std::int32_t antal = 0;
  };

  explicit FalskMotor(PlatformServices* tjanster) : tjanster_(tjanster) {}

  // --- Test controls ---
  std::vector<Tabell> tabeller;
  std::deque<std::string> bladdra_svar;    // answers to Bladdra; "" when empty
  std::vector<std::string> bladdra_filer;  // the Fil each Bladdra was given
  std::vector<FilAnrop>* fil_anrop = nullptr;  // shared log, may be null
  bool lyckas = true;  // what Skapa, Oppna and Spara return
  bool skrivskyddad = false;
  std::string vagrat_varde;  // EditeraPost refuses this value (with a box)
  std::string kastat_varde;  // EditeraPost throws std::out_of_range on it
  bool sparad = true;
  std::string filnamn;
  int om_anrop = 0;
  int support_anrop = 0;

  // A table with `falt` fields named F1.. and `poster` records whose value
  // in field f of record p is "p:f".
  void LaggTillTabell(const std::string& namn, int falt, int poster);

  void Om(const std::string&) override { ++om_anrop; }
  void Support() override { ++support_anrop; }
  bool Sparad() const override { return sparad; }
  bool Skrivskyddad() const override { return skrivskyddad; }
  Bild Logga() override { return {}; }
  Bild Ikon() override { return {}; }
  std::string Filnamn() const override { return filnamn; }
  std::int32_t AntalTabeller() const override {
    return static_cast<std::int32_t>(tabeller.size());
  }
  std::string Bladdra(pykDialogtyp Typ, const std::string& Titel, WindowId hwnd,
                      std::string& Mapp, std::string& Fil, std::string& Filter,
                      std::int32_t& ValtFilterIndex) override;
  bool Sakerhetskopiera(WindowId, pykSäkerhetskopiering, const std::string&,
                        const std::string&, bool) override {
    return false;
  }
  std::vector<std::string> HamtaTabeller(bool VisaFelMsg) override;
  std::int32_t AntalFalt(const std::string& Tabellnamn) override;
  std::int32_t AntalPoster(const std::string& Tabellnamn,
                           bool VisaFelMsg) override;
  std::vector<std::string> HamtaFalt(const std::string& Tabellnamn) override;
  std::vector<std::string> HamtaVarden(const std::string& Tabellnamn,
                                       const std::string& Fältnamn) override;
  bool Spara(const std::string& Lösenord, WindowId hwnd, pykFilAction Action,
             std::int32_t AntalGgr, bool VisaFelMsg) override;
  bool Oppna(std::string& Databasfil, WindowId hwnd,
             const std::string& Lösenord, pykFilAction Action,
             std::int32_t AntalGgr, bool VisaFelMsg) override;
  bool Skapa(std::string& Databasfil, WindowId hwnd,
             const std::string& Lösenord, pykFilAction Action,
             std::int32_t AntalGgr, bool VisaFelMsg) override;
  std::string FixaText(const std::string&, pykTextAction, const std::string&,
                       std::int32_t, bool) override {
    return "";
  }
  bool NyTabell(const std::string& Tabellnamn, bool VisaFelMsg) override;
  bool RaderaTabell(const std::string& Tabellnamn, bool VisaFelMsg) override;
  bool EditeraTabellNamn(const std::string& Tabellnamn,
                         const std::string& NyttTabellnamn,
                         bool VisaFelMsg) override;
  bool NyttFalt(const std::string& Tabellnamn, const std::string& Fältnamn,
                bool VisaFelMsg) override;
  bool EditeraFaltNamn(const std::string& Tabellnamn,
                       const std::string& Fältnamn,
                       const std::string& NyttFältnamn,
                       bool VisaFelMsg) override;
  bool RaderaFalt(const std::string& Tabellnamn, const std::string& Fältnamn,
                  bool VisaFelMsg) override;
  std::int32_t NyPost(const std::string& Tabellnamn,
                      const std::string& Fältnamn,
                      const std::string& Värde) override;
  // Finds by the engine's four kinds (ASCII case folding only); never
  // changes or removes.
  std::int32_t LetaPost(const std::string& Tabellnamn,
                        const std::string& Fältnamn, const std::string& Värde,
                        pykLetatyp LetaTyp, std::int32_t FrånPostindex, bool,
                        bool, const std::string&) override;
  bool EditeraPost(const std::string& Tabellnamn, const std::string& Fältnamn,
                   std::int32_t PostIndex, const std::string& NyttVärde,
                   bool VisaFelMsg) override;
  bool RaderaPost(const std::string& Tabellnamn, std::int32_t PostIndex,
                  bool AllaPoster) override;
  std::optional<Matris> HamtaTabell(const std::string& Tabellnamn,
                                    bool VisaFelMsg) override;
  Matris HamtaPost(const std::string& Tabellnamn,
                   std::int32_t PostIndex) override;
  bool FinnsFalt(const std::string& Tabellnamn,
                 const std::string& Fältnamn) override;
  bool FinnsTabell(const std::string& Tabellnamn) override;
  std::string HamtaVarde(const std::string& Tabellnamn,
                         const std::string& Fältnamn, std::int32_t PostIndex,
                         bool VisaFelMsg) override;
  // The designer uses none of these; they refuse.
  bool BesokPoster(const std::string&, const PostBesokare&,
                   std::vector<std::string>*, bool) override {
    return false;
  }
  std::int32_t NyaPoster(const std::string&, const std::vector<std::string>&,
                         const std::vector<std::string_view>&, bool) override {
    return -1;
  }
  bool FixaBytes(std::string_view, pykTextAction, std::string* Utdata,
                 const std::string&, std::int32_t, bool) override {
    Utdata->clear();
    return false;
  }

 private:
  Tabell* Hitta(const std::string& namn);
  void Meddela(const std::string& text);
  PlatformServices* tjanster_;
};

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_TESTS_FALSK_MOTOR_H_
