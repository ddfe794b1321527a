#include "frm_pysslo_design.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QShortcut>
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
  spara_fonstret_.setInterval(300);
  connect(&spara_fonstret_, &QTimer::timeout, this,
          [this] { kontroll_.SparaFonstret(); });
  connect(Valet(Val::VisaPoster), &QCheckBox::clicked, this,
          [this] { kontroll_.SparaFonstret(); });
  // The keys of desktop programs for the database commands.
  const auto tangent = [this](QKeySequence::StandardKey k, Knapp knapp) {
    auto* genvag = new QShortcut(QKeySequence(k), this);
    connect(genvag, &QShortcut::activated, this, [this, knapp] {
      if (Knappen(knapp)->isEnabled() && !kontroll_.Lage().upptagen) {
        kontroll_.Kommando(knapp);
      }
    });
  };
  tangent(QKeySequence::New, Knapp::SkapaDatabas);
  tangent(QKeySequence::Open, Knapp::OppnaDatabas);
  tangent(QKeySequence::Save, Knapp::SparaDatabas);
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

FrmPyssloDesign::~FrmPyssloDesign() {
  // The grid reads from the engine object, which goes before the grid's
  // widgets do; an editor still open must not write to it then.
  Tabelldata()->Tom();
}

namespace {

// The database file a drag brings, "" when it brings none.
QString SlapptFil(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().first();
  if (!url.isLocalFile()) return {};
  const QString fil = url.toLocalFile();
  return fil.endsWith(QStringLiteral(".pyk"), Qt::CaseInsensitive) ? fil
                                                                   : QString();
}

}  // namespace

void FrmPyssloDesign::dragEnterEvent(QDragEnterEvent* event) {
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
  if (startad_) spara_fonstret_.start();
}

void FrmPyssloDesign::moveEvent(QMoveEvent* event) {
  DesignVy::moveEvent(event);
  if (startad_) spara_fonstret_.start();
}

void FrmPyssloDesign::closeEvent(QCloseEvent* event) {
  if (kontroll_.FarStanga()) {
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace pyssloarkiv::design
