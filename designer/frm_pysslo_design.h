// FrmPyssloDesign: the designer's one window.
//
// The window shows one database of its engine object: a row for the
// database file and its options, the table list, the field list of one
// table and, when asked for, a grid with the table's records. It is the
// view (DesignVy: controls and geometry) joined to its controller
// (DesignKontroll: the commands, the engine object) and to the presenter of
// its lists and grid (ListPresentator).
//
// Every message and question goes through the PlatformServices given in the
// MotorKalla, so the whole window runs under tests with scripted answers.

#ifndef PYSSLOARKIV_DESIGNER_FRM_PYSSLO_DESIGN_H_
#define PYSSLOARKIV_DESIGNER_FRM_PYSSLO_DESIGN_H_

#include <QString>
#include <QTimer>
#include <memory>

#include "design_vy.h"
#include "kontroller.h"

// moc reads this header too and knows no letters outside ASCII: the engine
// headers and the members with Swedish letters are hidden from it.
#ifndef Q_MOC_RUN
#include "design_kontroll.h"
#include "list_presentator.h"
#include "motor_kalla.h"
#endif

namespace pyssloarkiv::design {

#ifndef Q_MOC_RUN
class FrmPyssloDesign : public DesignVy {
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
  bool Starta(const QString& argument) {
    startad_ = kontroll_.Starta(argument);
    return startad_;
  }

  // The command routine (see DesignKontroll::Kommando).
  void Kommando(Knapp knapp) { kontroll_.Kommando(knapp); }
  // The save question: 0 nothing to save, 6 saved, 7 not saved, 2 stop.
  int QSpara() { return kontroll_.QSpara(); }
  // The status line (see DesignKontroll::Info).
  void Info(const QString& text = QString()) { kontroll_.Info(text); }
  void DöljKontroller(bool visa) { kontroll_.DöljKontroller(visa); }
  bool FrågaRadera(const QString& text) { return kontroll_.FrågaRadera(text); }
  void Ladda(QString& tabell) { listor_.Ladda(tabell); }
  void FyllGrid(const QString& tabellnamn) { listor_.FyllGrid(tabellnamn); }

  PyssloArkiv* Motor() const { return kontroll_.Motor(); }
  bool AndradeVal() const { return kontroll_.Lage().andrade_val; }
  bool Upptagen() const { return kontroll_.Lage().upptagen; }
  bool Uppdaterar() const { return kontroll_.Lage().uppdaterar; }
  bool AvbrytBegart() const { return kontroll_.Lage().avbryt_begart; }
  const QString& SenasteInfo() const { return kontroll_.Lage().senaste_info; }
  QString Hjalpsida() const { return kontroll_.Hjalpsida(); }

  // Runs a menu command without a button of its own.
  void KorMenyval(Menyval val);
  // Fills the recent files submenu from the settings.
  void FyllSenasteMenyn();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool startad_ = false;
  QTimer spara_fonstret_;
  DesignKontroll kontroll_;
  ListPresentator listor_;
};
#endif

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_FRM_PYSSLO_DESIGN_H_
