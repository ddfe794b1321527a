// DesignKontroll: the designer window's controller. Owns the engine object
// `Motor`, runs the commands of the buttons through one table (number,
// button, handler, what it needs) inside the common start and end, asks the
// save and deletion questions, keeps the status line and the window flags,
// and refreshes the buttons. Commands: design_kontroll.cc (the frame),
// databaskommandon.cc (create, open, save, copy, cancel) and
// tabellkommandon.cc (tables, fields and records).

#ifndef PYSSLOARKIV_DESIGNER_DESIGN_KONTROLL_H_
#define PYSSLOARKIV_DESIGNER_DESIGN_KONTROLL_H_

#include <QPointer>
#include <QSettings>
#include <QString>
#include <QTextBrowser>
#include <memory>
#include <vector>

#include "fangande_tjanster.h"
#include "knapplagen.h"
#include "kontroller.h"
#include "meny.h"
#include "motor_kalla.h"
#include "pyssloarkiv/platform_services.h"
#include "pyssloarkiv/pyssloarkiv.h"

namespace pyssloarkiv::design {

class DesignVy;
class ListPresentator;

// The program title: window caption base, message box caption, file type
// name.
inline constexpr char kProgramTitel[] = "Pysslo Arkiv - Design";

// The window's flags (all false at start) and the last status text.
struct Fonsterlage {
  // The program changes the lists' or the grid's selection: list clicks are
  // ignored.
  bool uppdaterar = false;
  // Password or cipher options changed since the last create, open, save.
  bool andrade_val = false;
  // The cancel button was pressed; loads stop at their next check.
  bool avbryt_begart = false;
  // A command runs or the controls are locked: the status routine does not
  // refresh the buttons.
  bool upptagen = false;
  QString senaste_info;
};

class DesignKontroll {
 public:
  // `programfil` is the program's own path; its folder holds the help page
  // Info.htm and is the default folder of new databases.
  DesignKontroll(DesignVy& vy, MotorKalla kalla, const QString& programfil);
  ~DesignKontroll();

  void KopplaListor(ListPresentator* listor) { listor_ = listor; }

  // Runs the start-up sequence with the command-line argument text (""
  // when started without one). Returns false when the start-up failed: the
  // failure has been shown, the help page opened, and the program is to
  // end.
  bool Starta(const QString& argument);

  // The command routine: runs the command of `knapp` inside the common
  // start and end (the cancel command without the end). Buttons pass their
  // number; numbers without a command act as Knapp::Uppdatera.
  void Kommando(Knapp knapp);
  void Kommando(int nummer);
  // Runs a menu command without a button (save as, backup, restore)
  // inside the same common start and end; other commands do nothing.
  void KorMenyval(Menyval val);

  // The recent files, newest first, as kept in the settings; files that
  // no longer exist are left out.
  QStringList SenasteFiler() const;
  // Puts `fil` first among the recent files (at most kMaxSenaste).
  void KomIhagFil(const QString& fil);
  static constexpr int kMaxSenaste = 8;

  // The save question: 0 nothing to save, 6 saved, 7 not saved, 2 stop.
  int QSpara();

  // Status line: shows "Vänta..." + text + "..." when the text differs from
  // the last one, else (not busy) refreshes the buttons.
  void Info(const QString& text = QString());

  // Enables (true) or disables (false) every control; disabling marks the
  // window busy and enables the cancel button.
  void DöljKontroller(bool visa);

  // The deletion question; true to go ahead.
  bool FrågaRadera(const QString& text);

  // A message box of the designer, owned by the window; returns the answer.
  int Meddela(const QString& text, MessageIcon ikon,
              MessageButtons knappar = MessageButtons::kOk,
              int standardknapp = 0, const QString& rubrik = kProgramTitel);

  // Whether the window may close now (asks the save question); releases
  // the engine object when it may, after keeping the window's size, place
  // and record option in the settings.
  bool FarStanga();

  // Opens `fil` as the Open button does, without its file dialog (a file
  // dropped on the window).
  void OppnaSlappt(const QString& fil);

  // Keeps the window's size, place and record option in the settings.
  void SparaFonstret();

  // The settings of the designer (window, options, column widths).
  std::unique_ptr<QSettings> Installningar() const;

  // The folder file dialogs start in: the open database's, else the
  // user's documents folder, else the home folder.
  QString StartMapp() const;
  // `namn` as an absolute path: a relative one is taken from the working
  // folder when it names a file there, else from StartMapp().
  QString AbsolutNamn(const QString& namn) const;

  // Events of the view.
  void TextAndrad(Ruta ruta);
  void AlternativKlick(Val val);
  void EnterI(Ruta ruta);
  void OppnaHjalp();
  void BildKlick(Bildruta bild);

  // The values the refresh and the commands read from the window.
  KnappIndata LasIndata() const;

  PyssloArkiv* Motor() const { return motor_.get(); }

  // The column widths the user gave table `tabell` of the open database,
  // kept in the settings; empty when none were kept.
  std::vector<int> Kolumnbredder(const QString& tabell) const;
  void SparaKolumnbredder(const QString& tabell,
                          const std::vector<int>& bredder);
  Fonsterlage& Lage() { return lage_; }
  const Fonsterlage& Lage() const { return lage_; }
  const QString& Hjalpsida() const { return hjalpsida_; }
  WindowId Hwnd() const;

 private:
  using Hanterare = void (DesignKontroll::*)(const KnappIndata&);
  // What a command needs of the common frame.
  enum Behov : unsigned {
    kInget = 0,
    kLosenordskontroll = 1,  // the password boxes must agree
    kUtanSlut = 2,           // returns without the common end
  };
  struct Kommandobeskrivning {
    Knapp knapp;
    Hanterare kor;  // null: nothing beyond the frame
    unsigned behov;
  };
  static const Kommandobeskrivning& Rad(int nummer);
  struct Menybeskrivning {
    Menyval val;
    Hanterare kor;
    unsigned behov;
  };
  // Runs `kor` with `behov` inside the common start and end.
  void KorIRamen(Hanterare kor, unsigned behov);

  // The frame.
  bool LosenordGodkant();
  void GemensamtSlut();
  void FelRuta(int nummer, const QString& beskrivning);
  void Starthaveri(int nummer, const QString& beskrivning);
  void UppdateraKnappar();
  // The caption: program title, database name, read-only mark, and "*"
  // while there are unsaved changes.
  void SattRubrik();
  std::unique_ptr<PyssloArkiv> NyttMotorobjekt();
  // Replaces the engine object (the grid lets go of the old one first).
  void BytMotor(std::unique_ptr<PyssloArkiv> ny);
  // The password and encipher options of one open.
  struct Oppningsval {
    std::string losenord;
    pykFilAction action = pykFilInget;
    std::int32_t antal = 1;
    bool fragat = false;  // the user answered the password question
  };
  // Opens `fil` in a fresh engine object with `val`. While the engine
  // refuses the password, or the file reads as a database only once
  // deciphered, asks for the password (and the count) and tries again.
  // Returns the object with `val` as it opened, or null when the open
  // failed (its messages shown) or the user gave up.
  std::unique_ptr<PyssloArkiv> OppnaMedFragor(const std::string& fil,
                                              Oppningsval& val);
  // Shows the options an answered password question opened with in the
  // window's option boxes, so that a save keeps them.
  void VisaOppningsval(const Oppningsval& val);
  // Shows or hides the password and count boxes by their check boxes.
  void VisaValrutor();
  // The password box's text when password protection is ticked, else "".
  QString Losenord() const;
  bool SparKnappenBehovs() const;
  // Puts back the remembered record option before the first load, and
  // the remembered size and place (or a first start's) after it.
  void LasInstallningarFore();
  void LasInstallningarEfter();

  // Commands (databaskommandon.cc).
  void SkapaDatabas(const KnappIndata& in);
  void OppnaDatabas(const KnappIndata& in);
  void SparaDatabas(const KnappIndata& in);
  void KopieraMarkering(const KnappIndata& in);
  void AvbrytLaddning(const KnappIndata& in);
  // Menu commands (menykommandon.cc).
  void SparaSom(const KnappIndata& in);
  void Sakerhetskopiera(const KnappIndata& in);
  void Aterlas(const KnappIndata& in);
  // Writes the selected table to a CSV file the user names.
  void ExporteraCsv(const KnappIndata& in);
  // Commands (tabellkommandon.cc).
  void BytTabellnamn(const KnappIndata& in);
  void RaderaTabell(const KnappIndata& in);
  void NyTabell(const KnappIndata& in);
  void NyttFalt(const KnappIndata& in);
  void RaderaFalt(const KnappIndata& in);
  void BytFaltnamn(const KnappIndata& in);
  void NyPost(const KnappIndata& in);
  void SparaVarde(const KnappIndata& in);
  void RaderaPost(const KnappIndata& in);

  static const Kommandobeskrivning kKommandon[];
  static const Menybeskrivning kMenykommandon[];

  DesignVy& vy_;
  ListPresentator* listor_ = nullptr;
  MotorKalla kalla_;
  // The services the engine objects report through (null without engine).
  std::unique_ptr<FangandeTjanster> fangst_;
  std::unique_ptr<PyssloArkiv> motor_;
  QString programfil_;
  QString programmapp_;
  QString hjalpsida_;
  Fonsterlage lage_;
  int kommandodjup_ = 0;
  QString slappt_;  // a dropped file the open command takes as chosen
  QPointer<QTextBrowser> hjalpfonster_;  // the help window, when shown  //
                                         // commands running, one inside another
};

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_DESIGN_KONTROLL_H_
