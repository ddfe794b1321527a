// FrmPyssloDesign: the designer's one window.
//
// The window shows one database of its engine object `Motor`: a row for the
// database file and its options, the table list, the field list of one table
// and, when asked for, a grid with the table's records. Its controls are
// arrays addressed by index (cmd, txt, lst, chk, lbl, fra, img), and every
// button runs one command routine with its index
// (kommandon.cc, tabellkommandon.cc). Start-up and closing: uppstart.cc.
// Events: handelser.cc. Lists and grid: listor.cc. Button states:
// knapplagen.cc.
//
// Every message and question goes through the PlatformServices given in the
// MotorKalla, so the whole window runs under tests with scripted answers.

#ifndef PYSSLOARKIV_DESIGNER_FRM_PYSSLO_DESIGN_H_
#define PYSSLOARKIV_DESIGNER_FRM_PYSSLO_DESIGN_H_

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

// moc reads this header too and knows no letters outside ASCII: the engine
// headers and the members with Swedish letters are hidden from it.
#ifndef Q_MOC_RUN
#include "motor_kalla.h"
#include "pyssloarkiv/platform_services.h"
#include "pyssloarkiv/pyssloarkiv.h"
#endif

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

namespace pyssloarkiv::design {

class Grid;

// The program title: window caption base, message box caption, file type
// name.
inline constexpr char kProgramTitel[] = "Pysslo Arkiv - Design";

class FrmPyssloDesign : public QWidget {
  Q_OBJECT

 public:
  // `programfil` is the program's own path; its folder holds the help page
  // Info.htm and is the default folder of new databases.
  FrmPyssloDesign(MotorKalla kalla, const QString& programfil,
                  QWidget* parent = nullptr);
  ~FrmPyssloDesign() override;

  // Runs the start-up sequence with the command-line argument text (""
  // when started without one). Returns false when the start-up failed: the
  // failure has been shown, the help page opened, and the program is to
  // end.
  bool Starta(const QString& argument);

  // The command routine: runs command `nummer` (-1 refresh, 0 create, 1
  // open, 2 save, 3-11 table, field and record commands, 12 copy, 13
  // cancel) inside the common start and end. Other numbers act as -1.
  void Kommando(int nummer);

  // The save question: 0 nothing to save, 6 saved, 7 not saved, 2 stop.
  int QSpara();

  // Status line: shows "Vänta..." + text + "..." when the text differs from
  // the last one, else (not busy) refreshes the buttons.
  void Info(const QString& text = QString());

#ifndef Q_MOC_RUN
  // Enables (true) or disables (false) every control; disabling marks the
  // window busy and enables the cancel button.
  void DöljKontroller(bool visa);

  // Refills the table list and the field list of `tabell` (empty: the
  // first table) and arranges the window; on return `tabell` names the table
  // whose fields are listed.
  void Ladda(QString& tabell);

  // Fills the grid with the records of `tabellnamn`.
  void FyllGrid(const QString& tabellnamn);

  // The deletion question; true to go ahead.
  bool FrågaRadera(const QString& text);
#endif

  // --- Controls and state, for the program's own parts and for tests ---
  QToolButton* Cmd(int n) const { return cmd_[n]; }
  QCheckBox* Chk(int n) const { return chk_[n]; }
  QListWidget* Lst(int n) const { return lst_[n]; }
  QLabel* Lbl(int n) const { return lbl_[n]; }
  QGroupBox* Fra(int n) const { return fra_[n]; }
  QLabel* Img(int n) const { return img_[n]; }
  Grid* Tabelldata() const { return grid_; }
  // The text box txt(n); n = 3 is the multi-line value box.
  QWidget* Txt(int n) const;
  QString TxtText(int n) const;
  void SattTxt(int n, const QString& text);
  // Whether control `w` is enabled by its own state (not its frame's).
  static bool Aktiv(const QWidget* w);

  PyssloArkiv* Motor() const { return motor_.get(); }
  bool AndradeVal() const { return andrade_val_; }
  bool Upptagen() const { return upptagen_; }
  bool Uppdaterar() const { return uppdaterar_; }
  bool AvbrytBegart() const { return avbryt_begart_; }
  const QString& SenasteInfo() const { return senaste_info_; }
  QString Hjalpsida() const { return hjalpsida_; }
  WindowId Hwnd() { return static_cast<WindowId>(winId()); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* objekt, QEvent* event) override;

 private:
#ifndef Q_MOC_RUN
  // Layout and pictures (frm_pysslo_design.cc).
  void SkapaKontroller();
  int Tw(int twips) const;
  void Placera(QWidget* w, int left, int top, int width, int height);
  void SattFonsterhojd(int twips);
  void VisaMotorbilder();
  void OppnaHjalp();
  void TextAndrad(int n);
  void AlternativKlick(int n);
  bool EnterITextruta(int n);
  void VisaUpptagenPekare(bool upptagen);
  // A message box of the designer; returns the answer.
  int Meddela(const QString& text, MessageIcon ikon,
              MessageButtons knappar = MessageButtons::kOk,
              int standardknapp = 0, const QString& rubrik = kProgramTitel);
  void Starthaveri(int nummer, const QString& beskrivning);

  // Commands (kommandon.cc, tabellkommandon.cc).
  void KorKommando(int nummer);
  void GemensamtSlut();
  void FelRuta(int nummer, const QString& beskrivning);
  void NyMotor();
  // P: the password box's text when password protection is ticked.
  QString Losenord() const;
  void SkapaDatabas();
  void OppnaDatabas();
  void SparaDatabas();
  void TabellKommando(int nummer);

  // Lists and grid (listor.cc).
  void ListKlick(int n);
  void CellVal();
  void InfoStrypt(const QString& text);
  void LatHandelserKora();

  // Button refresh (knapplagen.cc).
  void UppdateraKnappar();

  MotorKalla kalla_;
  std::unique_ptr<PyssloArkiv> motor_;
  QString programfil_;
  QString programmapp_;
  QString hjalpsida_;
  double skala_ = 1.0;

  bool uppdaterar_ = false;
  bool andrade_val_ = false;
  bool avbryt_begart_ = false;
  bool upptagen_ = false;
  QString senaste_info_;
  QElapsedTimer info_klocka_;
  int slut_djup_ = 0;

  std::array<QToolButton*, 14> cmd_{};
  std::array<QLineEdit*, 7> txt_{};  // txt_[3] is null: see txt3_
  QPlainTextEdit* txt3_ = nullptr;
  std::array<QListWidget*, 2> lst_{};
  std::array<QCheckBox*, 4> chk_{};
  std::array<QLabel*, 9> lbl_{};
  std::array<QGroupBox*, 4> fra_{};
  std::array<QLabel*, 2> img_{};
  Grid* grid_ = nullptr;
  // Every control in the order of the window's control collection.
  std::vector<QWidget*> kontroller_;
#endif
};

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_FRM_PYSSLO_DESIGN_H_
