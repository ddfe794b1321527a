// DesignVy: the designer window's view. Builds every control from the
// geometry table (geometri.h), scales the table to the font the window
// draws with, lays the controls out for the window's size, keeps the window
// on the screen, and reports what the user does with the controls as
// signals. It knows nothing of the engine or of the commands.

#ifndef PYSSLOARKIV_DESIGNER_DESIGN_VY_H_
#define PYSSLOARKIV_DESIGNER_DESIGN_VY_H_

#include <QString>
#include <QWidget>
#include <array>

#include "geometri.h"
#include "kontroller.h"
#include "meny.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QToolButton;

namespace pyssloarkiv::design {

class Grid;

class DesignVy : public QWidget {
  Q_OBJECT

 public:
  explicit DesignVy(QWidget* parent = nullptr);
  ~DesignVy() override;

  // --- Controls by name ---
  QToolButton* Knappen(Knapp k) const { return knappar_[Nr(k)]; }
  // The text box; Ruta::Varde is the multi-line value box.
  QWidget* Rutan(Ruta r) const;
  QString Text(Ruta r) const;
  void SattText(Ruta r, const QString& text);
  QCheckBox* Valet(Val v) const { return val_[Nr(v)]; }
  bool Markerat(Val v) const;
  QListWidget* Listan(Lista l) const { return listor_[Nr(l)]; }
  // The selected item's text, "" when none.
  QString ValdText(Lista l) const;
  QLabel* Etiketten(Etikett e) const { return etiketter_[Nr(e)]; }
  QGroupBox* Ramen(Ram r) const { return ramar_[Nr(r)]; }
  QLabel* Bilden(Bildruta b) const { return bilder_[Nr(b)]; }
  Grid* Tabelldata() const { return grid_; }
  // The menu bar over the controls; the window fills it (meny.h).
  QMenuBar* Menyraden() const { return menyrad_; }
  // The action of a menu command, made from its row (meny.h).
  QAction* Atgarden(Menyval val) const { return atgarder_[Nr(val)]; }
  // The submenu of recent files, which the window fills.
  QMenu* SenasteMenyn() const { return senaste_; }
  // Sets the state of every menu command by its rule: the buttons' state
  // and tooltips, and whether the grid shows a table (`poster`).
  void UppdateraMenyer(bool poster);
  // Whether control `w` is enabled by its own state (not its frame's).
  static bool Aktiv(const QWidget* w);

  // Enables or disables every control, in the order of the control
  // collection, letting pending events run after each.
  void AktiveraAlla(bool aktiva);

  // Shows `text` in the status line at once (repainted, events run).
  void VisaStatus(const QString& text);

  // The busy mouse pointer on or off.
  static void VisaUpptagenPekare(bool upptagen);

  // Short window (records below the visible part) or tall window (records
  // shown). The user's extra room is kept; the window stays on the screen.
  void SattHogtFonster(bool hog);
  bool HogtFonster() const { return hog_; }

  // The scale the twips of the table are drawn with.
  const Skala& Skalan() const { return skala_; }

  // Moves (and if need be shrinks) the window so that its whole frame lies
  // in the available area of its screen.
  void PassaInPaSkarmen();

  // The find bar over the grid: its text and search kind (0 to 3, the
  // engine's kinds). Ctrl+F opens it while the records are shown.
  QWidget* Sokfaltet() const;
  QString Soktext() const;
  int Soktyp() const;
  void VisaSokfaltet();

 signals:
  void KnappTryckt(int knapp);
  // A menu command without a button of its own (Menyval's number).
  void MenyvalValt(int val);
  void RutaAndrad(int ruta);
  void ValKlickat(int val);
  void ListaKlickad(int lista);
  // Enter in the table name, field name or value box (the key is used up).
  void EnterTryckt(int ruta);
  void HjalpBegard();
  void BildKlickad(int bild);
  void CellVald();
  // F3, or Enter in the find bar.
  void SokNasta();

 protected:
  bool eventFilter(QObject* objekt, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void SkapaKontroller();
  void SkapaSokfalt();
  void SkapaMenyer();
  QWidget* Kontroll(const Plats& plats) const;
  // The scale at which every caption of the table fits its control.
  Skala BeraknaSkala() const;
  // The normal inside size for the present height, menu bar included.
  QSize Normalstorlek() const;
  // The menu bar's height; the controls lie below it.
  int Menyhojd() const;
  void Ordna();

  Skala skala_;
  bool hog_ = true;
  bool ordnar_ = false;
  int normalhojd_ = kStarthojd;  // twips of the normal height

  std::array<QToolButton*, kAntalKnappar> knappar_{};
  std::array<QLineEdit*, kAntalRutor> rutor_{};  // Varde: see varde_
  QPlainTextEdit* varde_ = nullptr;
  std::array<QCheckBox*, kAntalVal> val_{};
  std::array<QListWidget*, kAntalListor> listor_{};
  std::array<QLabel*, kAntalEtiketter> etiketter_{};
  std::array<QGroupBox*, kAntalRamar> ramar_{};
  std::array<QLabel*, kAntalBilder> bilder_{};
  Grid* grid_ = nullptr;
  QMenuBar* menyrad_ = nullptr;
  QMenu* senaste_ = nullptr;
  std::array<QAction*, kAntalMenyval> atgarder_{};
  QFrame* sokrad_ = nullptr;
  QLineEdit* soktext_ = nullptr;
  QComboBox* soktyp_ = nullptr;
};

}  // namespace pyssloarkiv::design

#endif  // PYSSLOARKIV_DESIGNER_DESIGN_VY_H_
