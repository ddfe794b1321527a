/*
 * Builds the designer window's widgets from the placement table (Platser()) and the menu rows
 * (Menyrader()), scales the table's twip sizes to the font in use, and lays everything out again
 * on each resize, font or style change. The constructor's order matters: controls first (frames
 * before their children), then the find bar inside the records frame, then menus that borrow the
 * buttons' icons, and only then the scale, which needs the menu bar's height. An application-wide
 * event filter turns keys, focus and clicks into the view's signals. The ordnar_ flag marks
 * resizes the view makes itself so that resizeEvent does not refit the window on the screen.
 */
#include "design_vy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "grid.h"
#include "tabell_modell.h"

namespace pyssloarkiv::design {

namespace {

QFont Typsnitt() {
  // Tahoma 8.25 on the system the window was drawn for; the nearest sans
  // serif here. The layout is scaled to whatever font is found.
  QFont f;
  f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                 QStringLiteral("Arimo"),
                 QStringLiteral("DejaVu Sans Condensed"),
                 QStringLiteral("DejaVu Sans")});
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(8.25);
  return f;
}

// The button pictures stored with the window; the other buttons get theirs
// copied at start-up.
const char* Knappbild(Knapp k) {
  // Buttons that fall to the default get no picture here, so the icon set on them stays empty
  // until one is given elsewhere.
  switch (k) {
    case Knapp::OppnaDatabas:
      return ":/design/oppna.svg";
    case Knapp::SparaDatabas:
      return ":/design/spara.svg";
    case Knapp::NyPost:
      return ":/design/ny.svg";
    case Knapp::SparaVarde:
      return ":/design/andra.svg";
    case Knapp::RaderaPost:
      return ":/design/radera.svg";
    case Knapp::KopieraMarkering:
      return ":/design/kopiera.svg";
    default:
      return nullptr;
  }
}

// The longest value the value box takes, in characters.
constexpr int kMaxVarde = 65535;

}  // namespace

// The window has title, system menu, minimize and close hints but no maximize hint; it is still
// resizable, and Ordna spreads any extra room.
DesignVy::DesignVy(QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setFont(Typsnitt());
  setWindowIcon(QIcon(QStringLiteral(":/design/fonster.svg")));
  // The menu bar must exist before the scale is computed, because Normalstorlek adds Menyhojd to
  // the scaled height.
  menyrad_ = new QMenuBar(this);
  SkapaKontroller();
  SkapaSokfalt();
  SkapaMenyer();
  skala_ = BeraknaSkala();
  setMinimumSize(Normalstorlek());
  resize(Normalstorlek());
  Ordna();
  // The filter sits on the whole application, not on this window, so eventFilter must check that
  // an event's widget belongs to this window.
  qApp->installEventFilter(this);
}

// The filter is application-wide, so it must be removed explicitly; it would otherwise outlive the
// window.
DesignVy::~DesignVy() { qApp->removeEventFilter(this); }

void DesignVy::SkapaKontroller() {
  for (const Plats& p : Platser()) {
    // A control's parent is the frame with index p.ram, so every frame row must come earlier in
    // Platser() than the rows placed inside it, or this reads a null entry.
    QWidget* i = p.ram < 0 ? static_cast<QWidget*>(this) : ramar_[p.ram];
    const QString text = QString::fromUtf8(p.text);
    switch (p.slag) {
      case Slag::Ram:
        ramar_[p.nummer] = new QGroupBox(text, i);
        break;
      case Slag::Etikett:
        etiketter_[p.nummer] = new QLabel(text, i);
        break;
      case Slag::Ruta:
        if (p.nummer == Nr(Ruta::Varde)) {
          varde_ = new QPlainTextEdit(i);
          varde_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
          varde_->setTabChangesFocus(true);
          varde_->installEventFilter(this);
          connect(varde_, &QPlainTextEdit::textChanged, this, [this] {
            // The value box is the editor of long values: as long as the
            // engine can store.
            const QString t = varde_->toPlainText();
            // Cutting the text calls setPlainText, which fires textChanged again with the
            // shortened text; returning here keeps RutaAndrad from being emitted twice for one
            // edit.
            if (t.size() > kMaxVarde) {
              varde_->setPlainText(t.left(kMaxVarde));
              varde_->moveCursor(QTextCursor::End);
              return;
            }
            emit RutaAndrad(Nr(Ruta::Varde));
          });
        } else {
          auto* ruta = new QLineEdit(i);
          rutor_[p.nummer] = ruta;
          ruta->installEventFilter(this);
          connect(ruta, &QLineEdit::textChanged, this,
                  [this, n = p.nummer] { emit RutaAndrad(n); });
        }
        break;
      case Slag::Knapp: {
        auto* knapp = new QToolButton(i);
        knappar_[p.nummer] = knapp;
        // The table's number is used directly as a Knapp value, so button rows must carry Knapp's
        // own numbering.
        if (const char* bild = Knappbild(static_cast<Knapp>(p.nummer))) {
          knapp->setIcon(QIcon(QString::fromUtf8(bild)));
        }
        knapp->setIconSize(QSize(16, 16));
        knapp->setToolTip(text);
        connect(knapp, &QToolButton::clicked, this,
                [this, n = p.nummer] { emit KnappTryckt(n); });
        break;
      }
      case Slag::Val:
        val_[p.nummer] = new QCheckBox(text, i);
        connect(val_[p.nummer], &QCheckBox::clicked, this,
                [this, n = p.nummer] { emit ValKlickat(n); });
        break;
      case Slag::Lista:
        listor_[p.nummer] = new QListWidget(i);
        listor_[p.nummer]->setUniformItemSizes(true);
        connect(listor_[p.nummer], &QListWidget::currentRowChanged, this,
                [this, n = p.nummer] { emit ListaKlickad(n); });
        break;
      case Slag::Bild:
        bilder_[p.nummer] = new QLabel(i);
        bilder_[p.nummer]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        bilder_[p.nummer]->setToolTip(text);
        break;
      case Slag::Grid:
        grid_ = new Grid(i);
        grid_->hide();
        connect(grid_, &Grid::CellVald, this, &DesignVy::CellVald);
        break;
    }
  }

  // Each maximum is read from kLangd by the box's own number, not by its place in this loop, so
  // the table follows the order of Ruta's numbers.
  for (Ruta r : {Ruta::Databasnamn, Ruta::Tabellnamn, Ruta::Faltnamn,
                 Ruta::Losenord, Ruta::Bekraftelse, Ruta::AntalGgr}) {
    static constexpr int kLangd[] = {255, 100, 100, 0, 7, 7, 2};
    rutor_[Nr(r)]->setMaxLength(kLangd[Nr(r)]);
  }
  for (Ruta r : {Ruta::Losenord, Ruta::Bekraftelse}) {
    rutor_[Nr(r)]->setEchoMode(QLineEdit::Password);
    rutor_[Nr(r)]->setStyleSheet(
        QStringLiteral("lineedit-password-character: 42"));
  }
  {
    // The count box changes the save state; its initial "1" is no change.
    QLineEdit* antal = rutor_[Nr(Ruta::AntalGgr)];
    const QSignalBlocker tyst(antal);
    antal->setText(QStringLiteral("1"));
    antal->setAlignment(Qt::AlignCenter);
  }
  val_[Nr(Val::BekraftaRadering)]->setChecked(true);
  // These start hidden; the window shows them when the state calls for them.
  for (QWidget* w : std::initializer_list<QWidget*>{
           Etiketten(Etikett::Losenord), Rutan(Ruta::Losenord),
           Etiketten(Etikett::Bekraftelse), Rutan(Ruta::Bekraftelse),
           Etiketten(Etikett::Databasen), Rutan(Ruta::AntalGgr),
           Etiketten(Etikett::Ggr)}) {
    w->hide();
  }
  Knappen(Knapp::SparaDatabas)->setEnabled(false);
  Knappen(Knapp::SparaVarde)->setEnabled(false);
  Knappen(Knapp::Avbryt)
      ->setStyleSheet(QStringLiteral("QToolButton { background-color: #ff0000; "
                                     "border: 1px solid #800000; }"));
  QLabel* status = Etiketten(Etikett::Status);
  // The link colour of the palette: blue on a light theme, readable on a
  // dark one.
  status->setForegroundRole(QPalette::Link);
  // The pointer image is drawn at 32 by 32 pixels with its hot spot at (9, 1) instead of the
  // centre.
  const QCursor pekare(
      QIcon(QStringLiteral(":/design/pekare.svg")).pixmap(32, 32), 9, 1);
  Bilden(Bildruta::Hemsida)->setCursor(pekare);
}

void DesignVy::SkapaSokfalt() {
  // The bar is a child of the records frame, so the frames must already exist; it is hidden until
  // VisaSokfaltet, and Ordna places it over the grid.
  sokrad_ = new QFrame(Ramen(Ram::Poster));
  sokrad_->setObjectName(QStringLiteral("Sokfalt"));
  sokrad_->setFrameShape(QFrame::StyledPanel);
  sokrad_->setAutoFillBackground(true);
  auto* lager = new QHBoxLayout(sokrad_);
  lager->setContentsMargins(4, 2, 4, 2);
  lager->setSpacing(4);
  lager->addWidget(new QLabel(QStringLiteral("Sök:"), sokrad_));
  soktext_ = new QLineEdit(sokrad_);
  soktext_->setObjectName(QStringLiteral("Soktext"));
  soktext_->setToolTip(QStringLiteral(
      "Enter eller F3 söker nästa träff i den markerade kolumnen"));
  soktext_->installEventFilter(this);
  lager->addWidget(soktext_, 1);
  soktyp_ = new QComboBox(sokrad_);
  soktyp_->setObjectName(QStringLiteral("Soktyp"));
  for (const char* typ : kSoktyper) soktyp_->addItem(QString::fromUtf8(typ));
  // The default search kind is the second entry of kSoktyper, not the first.
  soktyp_->setCurrentIndex(1);
  lager->addWidget(soktyp_);
  auto* nasta = new QToolButton(sokrad_);
  nasta->setText(QStringLiteral("Nästa"));
  nasta->setToolTip(QStringLiteral("Sök nästa träff (F3)"));
  connect(nasta, &QToolButton::clicked, this, &DesignVy::SokNasta);
  lager->addWidget(nasta);
  auto* stang = new QToolButton(sokrad_);
  stang->setText(QStringLiteral("Stäng"));
  stang->setToolTip(QStringLiteral("Stäng sökfältet (Esc)"));
  // Closing the bar must run Ordna again so the grid takes back the room the bar used.
  connect(stang, &QToolButton::clicked, this, [this] {
    sokrad_->hide();
    Ordna();
  });
  lager->addWidget(stang);
  sokrad_->hide();
}

QWidget* DesignVy::Sokfaltet() const { return sokrad_; }
QString DesignVy::Soktext() const { return soktext_->text(); }
int DesignVy::Soktyp() const { return soktyp_->currentIndex(); }

void DesignVy::VisaSokfaltet() {
  if (!Markerat(Val::VisaPoster)) {
    // The records lie below the short window: nothing to search in.
    VisaStatus(QStringLiteral("Visa även poster för att söka i dem."));
    return;
  }
  // Ordna must run after show(), because it lays out the bar only while the bar is not hidden.
  sokrad_->show();
  Ordna();
  // raise keeps the bar drawn above its siblings where it overlaps the grid's old area.
  sokrad_->raise();
  soktext_->setFocus();
  soktext_->selectAll();
}

// Maps a table row to its widget; value-box rows go through Rutan so that they give the multi-line
// editor instead of an empty rutor_ entry.
QWidget* DesignVy::Kontroll(const Plats& p) const {
  switch (p.slag) {
    case Slag::Ram:
      return ramar_[p.nummer];
    case Slag::Etikett:
      return etiketter_[p.nummer];
    case Slag::Ruta:
      return Rutan(static_cast<Ruta>(p.nummer));
    case Slag::Knapp:
      return knappar_[p.nummer];
    case Slag::Val:
      return val_[p.nummer];
    case Slag::Lista:
      return listor_[p.nummer];
    case Slag::Bild:
      return bilder_[p.nummer];
    case Slag::Grid:
      return grid_;
  }
  return nullptr;
}

Skala DesignVy::BeraknaSkala() const {
  // At least the screen's own scale (15 twips to the pixel at 96 dots per
  // inch), more where a caption of the font in use needs it.
  Skala skala;
  // Without a screen the factor stays at the Skala default.
  if (QScreen* skarm = screen()) {
    skala.faktor = std::max(1.0, skarm->logicalDotsPerInch() / 96.0);
  }
  const QFontMetrics matt(font());
  const int indikator = style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                        style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) +
                        4;
  // A frame's caption also needs room for the frame's border and indent, estimated as four average
  // characters plus 8 pixels.
  const int rambehov = 4 * matt.averageCharWidth() + 8;
  // Turns a pixel need into a factor at 15 twips per pixel and keeps the largest. For example, a
  // caption 120 px wide in a 1500-twip place needs 120 * 15 / 1500 = 1.2, so a factor of 1.0 rises
  // to 1.2. Rows with zero or negative size are skipped, which avoids dividing by zero.
  auto behov = [&skala](int pixlar, int twips) {
    if (twips > 0) skala.faktor = std::max(skala.faktor, pixlar * 15.0 / twips);
  };
  for (const Plats& p : Platser()) {
    const QString text = QString::fromUtf8(p.text);
    switch (p.slag) {
      case Slag::Etikett:
        behov(matt.horizontalAdvance(text) + 2, p.bredd);
        behov(matt.height(), p.hojd);
        break;
      case Slag::Val:
        behov(indikator + matt.horizontalAdvance(text) + 2, p.bredd);
        behov(std::max(matt.height(),
                       style()->pixelMetric(QStyle::PM_IndicatorHeight)),
              p.hojd);
        break;
      case Slag::Ram:
        behov(matt.horizontalAdvance(text) + rambehov, p.bredd);
        break;
      case Slag::Ruta:
        // Only the height of single-line boxes is checked; the value box scrolls, so its height
        // sets no minimum.
        if (p.nummer != Nr(Ruta::Varde)) behov(matt.height() + 6, p.hojd);
        break;
      default:
        break;
    }
  }
  return skala;
}

QSize DesignVy::Normalstorlek() const {
  return QSize(skala_.Px(kFonsterbredd),
               skala_.Px(normalhojd_ - kRamhojd) + Menyhojd());
}

int DesignVy::Menyhojd() const {
  return menyrad_ == nullptr ? 0 : menyrad_->sizeHint().height();
}

void DesignVy::Ordna() {
  // Extra is everything beyond the scaled normal size, and never negative. For example, 120 extra
  // pixels of height give the lists 20 and the grid 100 in the tall window, but the lists 120 and
  // the grid 0 in the short one.
  const QSize normal = Normalstorlek();
  Extra extra;
  extra.bredd = std::max(0, width() - normal.width());
  const int dy = std::max(0, height() - normal.height());
  // With the records shown the grid takes most of the extra height.
  extra.listor = hog_ ? dy / 6 : dy;
  extra.grid = dy - extra.listor;
  const int meny = Menyhojd();
  menyrad_->setGeometry(0, 0, width(), meny);
  for (const Plats& p : Platser()) {
    QWidget* w = Kontroll(p);
    // Places in a frame are the frame's own; the window's lie below the
    // menu bar.
    const QRect plats =
        Placering(p, skala_, extra, hog_).translated(0, p.ram < 0 ? meny : 0);
    // The status label is only moved, then sized to its own text, so a long message is not clipped
    // to the table's box.
    if (p.slag == Slag::Etikett && p.nummer == Nr(Etikett::Status)) {
      w->move(plats.topLeft());
      w->adjustSize();
    } else {
      w->setGeometry(plats);
    }
  }
  // The find bar, when open, lies below the grid, which gives up that
  // room: it hides no row.
  if (!sokrad_->isHidden()) {
    const int hojd = sokrad_->sizeHint().height();
    const QRect g = grid_->geometry();
    // Example: a grid spanning y 0 to 399 with a 24-pixel bar shrinks to end at 373, and the bar
    // spans 376 to 399 where the grid used to end, leaving a 2-pixel gap.
    grid_->setGeometry(g.adjusted(0, 0, 0, -hojd - 2));
    sokrad_->setGeometry(g.left(), g.bottom() + 1 - hojd, g.width(), hojd);
  }
}

void DesignVy::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Resizes can arrive during construction before the find bar exists; Ordna reads sokrad_ and
  // every control, so it must wait.
  if (sokrad_ == nullptr) return;
  Ordna();
  // Resizes made by SattHogtFonster and PassaInPaSkarmen set ordnar_, which keeps this from
  // refitting in the middle of their own work.
  if (!ordnar_ && isVisible()) PassaInPaSkarmen();
}

void DesignVy::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (sokrad_ == nullptr) return;  // the controls are not made yet
  if (event->type() == QEvent::FontChange ||
      event->type() == QEvent::StyleChange) {
    // The user's extra room is measured with the old scale before rescaling and then added back to
    // the new normal size, so a font change does not undo a manual enlargement.
    const QSize gammal = Normalstorlek();
    const QSize extra(std::max(0, width() - gammal.width()),
                      std::max(0, height() - gammal.height()));
    skala_ = BeraknaSkala();
    const QSize ny = Normalstorlek();
    setMinimumSize(ny);
    resize(ny + extra);
    Ordna();
  }
}

void DesignVy::SattHogtFonster(bool hog) {
  // The extra height is taken against the old normal height, before hog_ and normalhojd_ change
  // it.
  const int extra = std::max(0, height() - Normalstorlek().height());
  hog_ = hog;
  normalhojd_ = hog ? kHogHojd : kKortHojd;
  const QSize normal = Normalstorlek();
  // The minimum is set before the resize, because a resize below an older, larger minimum would be
  // refused.
  ordnar_ = true;
  setMinimumSize(normal);
  resize(std::max(width(), normal.width()), normal.height() + extra);
  ordnar_ = false;
  Ordna();
  PassaInPaSkarmen();
}

void DesignVy::PassaInPaSkarmen() {
  QScreen* skarm = screen();
  if (!skarm) return;
  const QRect tillganglig = skarm->availableGeometry();
  // The frame (title bar and borders) as the window system reports it; it
  // is the inside alone until the window has been shown.
  const QRect inre = geometry();
  const QRect ram = frameGeometry();
  // kant is the title bar and borders, which are zero until the window has been shown; the fitted
  // frame size minus kant gives the inside size to resize to.
  const QSize kant = ram.size() - inre.size();
  const QRect passad = PassaPaSkarm(ram, tillganglig);
  ordnar_ = true;
  if (passad.size() != ram.size()) {
    const QSize ny = passad.size() - kant;
    // The minimum is lowered first where it is larger than the fitted size; otherwise resize would
    // not shrink the window that far.
    setMinimumSize(minimumSize().boundedTo(ny));
    resize(ny);
  }
  // Moving happens only once the window is visible, since before that the frame position does not
  // yet include the decorations.
  if (isVisible() && passad.topLeft() != ram.topLeft()) {
    move(passad.topLeft());
  }
  ordnar_ = false;
}

QWidget* DesignVy::Rutan(Ruta r) const {
  return r == Ruta::Varde ? static_cast<QWidget*>(varde_) : rutor_[Nr(r)];
}

QString DesignVy::Text(Ruta r) const {
  return r == Ruta::Varde ? varde_->toPlainText() : rutor_[Nr(r)]->text();
}

void DesignVy::SattText(Ruta r, const QString& text) {
  if (r == Ruta::Varde) {
    // Setting an identical text would move the cursor and fire textChanged, which reports a change
    // that never happened.
    if (varde_->toPlainText() != text) varde_->setPlainText(text);
  } else {
    rutor_[Nr(r)]->setText(text);
  }
}

bool DesignVy::Markerat(Val v) const { return val_[Nr(v)]->isChecked(); }

QString DesignVy::ValdText(Lista l) const {
  const QListWidgetItem* vald = listor_[Nr(l)]->currentItem();
  // An empty list or one with no current row gives an empty string.
  return vald ? vald->text() : QString();
}

bool DesignVy::Aktiv(const QWidget* w) {
  // WA_ForceDisabled is set only on a widget disabled through its own setEnabled(false), so a
  // control that is disabled only through its frame still counts as active.
  return !w->testAttribute(Qt::WA_ForceDisabled);
}

void DesignVy::AktiveraAlla(bool aktiva) {
  for (const Plats& p : Platser()) {
    Kontroll(p)->setEnabled(aktiva);
    // processEvents after each control lets the window repaint while a long list is being changed.
    QCoreApplication::processEvents();
  }
  // The status line and the cancel button are set after the loop so they override it: status stays
  // readable, and cancel is usable exactly while everything else is disabled.
  Etiketten(Etikett::Status)->setEnabled(true);
  Knappen(Knapp::Avbryt)->setEnabled(!aktiva);
  menyrad_->setEnabled(aktiva);
}

void DesignVy::SkapaMenyer() {
  std::array<QMenu*, kAntalMenyer> menyer{};
  for (int m = 0; m < kAntalMenyer; ++m) {
    menyer[m] =
        menyrad_->addMenu(QString::fromUtf8(Menytitel(static_cast<Meny>(m))));
  }
  for (const Menyrad& rad : Menyrader()) {
    QMenu* meny = menyer[Nr(rad.meny)];
    if (rad.avdelare_fore) meny->addSeparator();
    const QString text = QString::fromUtf8(rad.text);
    QAction* atgard = nullptr;
    // The recent-files row becomes a submenu; its action gets no triggered connection below,
    // because its entries are filled in elsewhere.
    if (rad.val == Menyval::Senaste) {
      senaste_ = meny->addMenu(text);
      atgard = senaste_->menuAction();
    } else {
      atgard = meny->addAction(text);
    }
    atgarder_[Nr(rad.val)] = atgard;
    // Rows whose knapp is Knapp::Uppdatera take no button's icon and are reported as MenyvalValt;
    // every other row copies its button's icon and forwards to that button.
    if (rad.knapp != Knapp::Uppdatera)
      atgard->setIcon(Knappen(rad.knapp)->icon());
    const QKeySequence tangent = Tangent(rad);
    if (!tangent.isEmpty()) {
      atgard->setShortcut(tangent);
      // A control that takes the key itself keeps it: the menu only shows
      // the key, which acts while the menu is open.
      atgard->setShortcutContext(rad.lage == Tangentlage::BaraVisad
                                     ? Qt::WidgetShortcut
                                     : Qt::WindowShortcut);
    }
    atgard->setEnabled(rad.aktiv != Aktivering::Aldrig);
    if (rad.val == Menyval::Senaste) continue;
    if (rad.knapp != Knapp::Uppdatera) {
      connect(atgard, &QAction::triggered, this, [this, k = rad.knapp] {
        // The menu respects the button's enabled state, so a shortcut cannot run a command whose
        // button is currently disabled.
        if (Knappen(k)->isEnabled()) emit KnappTryckt(Nr(k));
      });
    } else {
      connect(atgard, &QAction::triggered, this,
              [this, v = rad.val] { emit MenyvalValt(Nr(v)); });
    }
  }
}

void DesignVy::UppdateraMenyer(bool poster) {
  for (const Menyrad& rad : Menyrader()) {
    QAction* atgard = Atgarden(rad.val);
    // Start-up gives some buttons another picture; the menu follows.
    if (rad.knapp != Knapp::Uppdatera) {
      atgard->setIcon(Knappen(rad.knapp)->icon());
    }
    switch (rad.aktiv) {
      case Aktivering::Alltid:
        atgard->setEnabled(true);
        break;
      case Aktivering::SomKnappen:
        atgard->setEnabled(Knappen(rad.knapp)->isEnabled());
        atgard->setStatusTip(Knappen(rad.knapp)->toolTip());
        atgard->setToolTip(Knappen(rad.knapp)->toolTip());
        break;
      case Aktivering::MedPoster:
        atgard->setEnabled(poster);
        break;
      case Aktivering::Aldrig:
        atgard->setEnabled(false);
        break;
    }
  }
}

void DesignVy::VisaStatus(const QString& text) {
  QLabel* status = Etiketten(Etikett::Status);
  status->setText(text);
  status->adjustSize();
  // repaint draws at once instead of waiting for the event loop, so the text appears even while
  // the caller is blocking it with long work.
  status->repaint();
  QCoreApplication::processEvents();
}

void DesignVy::VisaUpptagenPekare(bool upptagen) {
  if (upptagen) {
    // At most one override is pushed, however many times busy is requested.
    if (!QApplication::overrideCursor()) {
      QApplication::setOverrideCursor(Qt::BusyCursor);
    }
  } else {
    // Turning it off pops every override on the stack, including any that other code pushed.
    while (QApplication::overrideCursor()) {
      QApplication::restoreOverrideCursor();
    }
  }
}

bool DesignVy::eventFilter(QObject* objekt, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(objekt);
  switch (event->type()) {
    case QEvent::KeyPress: {
      // The filter sees all the application's widgets, so keys from other windows, such as
      // dialogs, pass through untouched.
      if (!widget || widget->window() != this) break;
      const auto* tangent = static_cast<QKeyEvent*>(event);
      if (tangent->key() == Qt::Key_F1) {
        emit HjalpBegard();
        return true;
      }
      // Ctrl+F, F1 and F3 are consumed anywhere in the window, so no control receives them.
      if (tangent->matches(QKeySequence::Find)) {
        VisaSokfaltet();
        return true;
      }
      if (tangent->key() == Qt::Key_F3) {
        emit SokNasta();
        return true;
      }
      const bool enter =
          tangent->key() == Qt::Key_Return || tangent->key() == Qt::Key_Enter;
      if (objekt == soktext_) {
        if (enter) {
          emit SokNasta();
          return true;
        }
        if (tangent->key() == Qt::Key_Escape) {
          sokrad_->hide();
          Ordna();
          return true;
        }
      }
      // Enter is consumed only in these three boxes; in any other control it continues on to its
      // normal handling.
      if (enter) {
        for (Ruta r : {Ruta::Tabellnamn, Ruta::Faltnamn, Ruta::Varde}) {
          if (objekt != Rutan(r)) continue;
          emit EnterTryckt(Nr(r));
          return true;
        }
      }
      break;
    }
    case QEvent::FocusIn:
      for (int n = 0; n < kAntalRutor; ++n) {
        if (objekt != Rutan(static_cast<Ruta>(n))) continue;
        // Select the whole text once the focus change has settled.
        QTimer::singleShot(0, this, [this, n] {
          if (n == Nr(Ruta::Varde)) {
            varde_->selectAll();
          } else {
            rutor_[n]->selectAll();
          }
        });
      }
      break;
    case QEvent::MouseButtonRelease:
      for (int n = 0; n < kAntalBilder; ++n) {
        // The labels have no filter of their own; the application-wide filter catches their
        // releases, and a disabled picture passes the click on.
        if (objekt == bilder_[n] && bilder_[n]->isEnabled()) {
          emit BildKlickad(n);
          return true;
        }
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(objekt, event);
}

}  // namespace pyssloarkiv::design
