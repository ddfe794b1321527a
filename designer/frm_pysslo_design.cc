/*
 * Wires the designer window's view to its controller (kontroll_) and to the presenter of its lists
 * and grid (listor_), and handles the window-level events itself. The constructor routes every
 * DesignVy signal and every grid signal to one of them, casting the signal's int back to its enum.
 * Window size and place are saved through a single-shot timer, which resize and move events
 * restart only after Starta has succeeded. Menu commands, recent-file entries and dropped files
 * are ignored while the controller reports itself busy, and a close goes ahead only when the
 * controller agrees.
 */
#include "frm_pysslo_design.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

#include "grid.h"
#include "svenska.h"
#include "tabell_modell.h"

namespace pyssloarkiv::design {

FrmPyssloDesign::FrmPyssloDesign(MotorKalla kalla, const QString& programfil,
                                 QWidget* parent)
    : DesignVy(parent),
      kontroll_(*this, std::move(kalla), programfil),
      listor_(*this, kontroll_) {
  LaddaSvenskaQt();
  // kontroll_ is declared, and so built, before listor_, so it cannot receive the presenter in its
  // constructor and gets it here instead.
  kontroll_.KopplaListor(&listor_);
  connect(this, &DesignVy::KnappTryckt, this,
          [this](int n) { kontroll_.Kommando(n); });
  connect(this, &DesignVy::RutaAndrad, this,
          [this](int n) { kontroll_.TextAndrad(static_cast<Ruta>(n)); });
  connect(this, &DesignVy::ValKlickat, this,
          [this](int n) { kontroll_.AlternativKlick(static_cast<Val>(n)); });
  connect(this, &DesignVy::ListaKlickad, this,
          [this](int n) { listor_.ListKlick(static_cast<Lista>(n)); });
  connect(this, &DesignVy::EnterTryckt, this,
          [this](int n) { kontroll_.EnterI(static_cast<Ruta>(n)); });
  connect(this, &DesignVy::HjalpBegard, this,
          [this] { kontroll_.OppnaHjalp(); });
  connect(this, &DesignVy::BildKlickad, this,
          [this](int n) { kontroll_.BildKlick(static_cast<Bildruta>(n)); });
  // The window's size, place and record option are kept as they change,
  // so that they outlast also an ending by a signal.
  spara_fonstret_.setSingleShot(true);
  // Each resize or move restarts the 300 ms wait, so a drag that fires many events ends in one
  // save, 300 ms after the last of them.
  spara_fonstret_.setInterval(300);
  connect(&spara_fonstret_, &QTimer::timeout, this,
          [this] { kontroll_.SparaFonstret(); });
  // The record option is saved at once on each click rather than through the timer.
  connect(Valet(Val::VisaPoster), &QCheckBox::clicked, this,
          [this] { kontroll_.SparaFonstret(); });
  // The menu commands without a button; the others run their button's.
  connect(this, &DesignVy::MenyvalValt, this,
          [this](int n) { KorMenyval(static_cast<Menyval>(n)); });
  // The submenu is rebuilt each time it is about to open, so it shows the current list of recent
  // files.
  connect(SenasteMenyn(), &QMenu::aboutToShow, this,
          [this] { FyllSenasteMenyn(); });
  setAcceptDrops(true);
  Grid* grid = Tabelldata();
  connect(grid, &Grid::AktuellAndrad, this, [this] { listor_.CellVal(); });
  connect(grid, &Grid::KlistraIn, this,
          [this](const QString& text) { listor_.KlistraIn(text); });
  connect(grid, &Grid::UrvalAndrat, this, [this] {
    listor_.SattPostrubrik();
    kontroll_.Info();
  });
  connect(grid, &Grid::BredderAndrade, this, [this, grid] {
    kontroll_.SparaKolumnbredder(grid->Modell()->Tabell(),
                                 grid->Kolumnbredder());
  });
  connect(grid, &Grid::VardeAndrat, this, [this] {
    listor_.CellVal();
    kontroll_.Info();
  });
  connect(this, &DesignVy::SokNasta, this, [this] { listor_.SokNasta(); });
}

void FrmPyssloDesign::KorMenyval(Menyval val) {
  // While a command runs, menu choices do nothing, including Avsluta.
  if (kontroll_.Lage().upptagen) return;
  switch (val) {
    case Menyval::Avsluta:
      // close() passes through closeEvent, so the controller's FarStanga still decides whether the
      // window ends.
      close();
      return;
    case Menyval::Hjalp:
      kontroll_.OppnaHjalp();
      return;
    case Menyval::Om:
      kontroll_.BildKlick(Bildruta::Om);
      return;
    case Menyval::KlistraIn:
      listor_.KlistraIn(QGuiApplication::clipboard()->text());
      return;
    case Menyval::Sok:
      VisaSokfaltet();
      return;
    case Menyval::SokNasta:
      listor_.SokNasta();
      return;
    case Menyval::Filtrera:
      Tabelldata()->Filterrutan()->setFocus();
      // Selecting the filter text lets the next keystrokes replace it.
      Tabelldata()->Filterrutan()->selectAll();
      return;
    default:
      kontroll_.KorMenyval(val);
      return;
  }
}

void FrmPyssloDesign::FyllSenasteMenyn() {
  QMenu* meny = SenasteMenyn();
  meny->clear();
  const QStringList filer = kontroll_.SenasteFiler();
  for (int i = 0; i < filer.size(); ++i) {
    // The number is the entry's mnemonic; "&" in a name is shown as is.
    QString namn = filer[i];
    // For example, "A&B" becomes "A&&B", which shows as "A&B", while the leading "&1" stays the
    // entry's mnemonic.
    namn.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* a = meny->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(namn));
    // The path is captured by value, so each action keeps its file after `filer` is gone.
    connect(a, &QAction::triggered, this, [this, fil = filer[i]] {
      if (!kontroll_.Lage().upptagen) kontroll_.OppnaSlappt(fil);
    });
  }
  // A disabled placeholder is added so that the submenu never opens empty.
  if (filer.isEmpty())
    meny->addAction(QStringLiteral("(Inga)"))->setEnabled(false);
}

FrmPyssloDesign::~FrmPyssloDesign() {
  // The grid reads from the engine object, which goes before the grid's
  // widgets do; an editor still open must not write to it then.
  Tabelldata()->Tom();
}

namespace {

// The database file a drag brings, "" when it brings none.
QString SlapptFil(const QMimeData* data) {
  // A drag of several files, or of none, yields "" and is refused.
  if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return {};
  const QString fil = url.toLocalFile();
  // The extension check ignores case, so "Data.PYK" is accepted.
  return fil.endsWith(QStringLiteral(".pyk"), Qt::CaseInsensitive) ? fil
                                                                   : QString();
}

}  // namespace

void FrmPyssloDesign::dragEnterEvent(QDragEnterEvent* event) {
  // An enter event that is not accepted refuses the drag. dropEvent checks again because the busy
  // state can change while the drag is under way.
  if (!SlapptFil(event->mimeData()).isEmpty() && !Upptagen()) {
    event->acceptProposedAction();
  }
}

void FrmPyssloDesign::dropEvent(QDropEvent* event) {
  const QString fil = SlapptFil(event->mimeData());
  if (fil.isEmpty() || Upptagen()) return;
  event->acceptProposedAction();
  kontroll_.OppnaSlappt(fil);
}

void FrmPyssloDesign::resizeEvent(QResizeEvent* event) {
  DesignVy::resizeEvent(event);
  // startad_ stays false until Starta succeeds, so the sizing done during start-up saves nothing.
  if (startad_) spara_fonstret_.start();
}

void FrmPyssloDesign::moveEvent(QMoveEvent* event) {
  DesignVy::moveEvent(event);
  if (startad_) spara_fonstret_.start();
}

void FrmPyssloDesign::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open, for example when the user cancels the save question.
  if (kontroll_.FarStanga()) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace pyssloarkiv::design
