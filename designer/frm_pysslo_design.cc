#include "frm_pysslo_design.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSvgRenderer>
#include <QToolButton>
#include <QUrl>
#include <array>

#include "grid.h"

namespace pyssloarkiv::design {

namespace {

// The window's fixed width in twips, and the height its caption bar and
// borders take from the heights given for the whole window.
constexpr int kFonsterbredd = 7215;
constexpr int kRamhojd = 360;

QFont Typsnitt() {
  // Tahoma 8.25 on the system the window was drawn for; the nearest sans
  // serif here.
  QFont f;
  f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                 QStringLiteral("Arimo"),
                 QStringLiteral("DejaVu Sans Condensed"),
                 QStringLiteral("DejaVu Sans")});
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(8.25);
  return f;
}

// A picture from the engine, drawn to fit `storlek` with its proportions.
QPixmap Bildpixmap(const Bild& bild, QSize storlek) {
  QPixmap pixmap;
  if (bild.Tom()) return pixmap;
  const QByteArray data(bild.data.data(),
                        static_cast<qsizetype>(bild.data.size()));
  if (bild.format == "svg") {
    QSvgRenderer ritare(data);
    if (!ritare.isValid()) return pixmap;
    QSize s = ritare.defaultSize();
    s.scale(storlek, Qt::KeepAspectRatio);
    pixmap = QPixmap(s);
    pixmap.fill(Qt::transparent);
    QPainter malare(&pixmap);
    ritare.render(&malare);
    return pixmap;
  }
  if (!pixmap.loadFromData(data)) return {};
  if (pixmap.width() > storlek.width() || pixmap.height() > storlek.height()) {
    pixmap =
        pixmap.scaled(storlek, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return pixmap;
}

}  // namespace

FrmPyssloDesign::FrmPyssloDesign(MotorKalla kalla, const QString& programfil,
                                 QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      kalla_(std::move(kalla)),
      programfil_(QFileInfo(programfil).absoluteFilePath()),
      programmapp_(QFileInfo(programfil).absolutePath()) {
  if (QScreen* skarm = QGuiApplication::primaryScreen()) {
    skala_ = skarm->logicalDotsPerInch() / 96.0;
  }
  setFont(Typsnitt());
  setWindowIcon(QIcon(QStringLiteral(":/design/fonster.svg")));
  SkapaKontroller();
  setFixedWidth(Tw(kFonsterbredd));
  SattFonsterhojd(6210);
  qApp->installEventFilter(this);
}

FrmPyssloDesign::~FrmPyssloDesign() { qApp->removeEventFilter(this); }

int FrmPyssloDesign::Tw(int twips) const {
  // 15 twips to the pixel at 96 dots per inch.
  return qRound(twips * skala_ / 15.0);
}

void FrmPyssloDesign::Placera(QWidget* w, int left, int top, int width,
                              int height) {
  w->setGeometry(Tw(left), Tw(top), Tw(width), Tw(height));
}

void FrmPyssloDesign::SattFonsterhojd(int twips) {
  setFixedHeight(Tw(twips - kRamhojd));
}

void FrmPyssloDesign::SkapaKontroller() {
  auto ram = [this](int n, const char* rubrik, int l, int t, int w, int h) {
    fra_[n] = new QGroupBox(QString::fromUtf8(rubrik), this);
    Placera(fra_[n], l, t, w, h);
    kontroller_.push_back(fra_[n]);
  };
  auto etikett = [this](int n, QWidget* i, const char* text, int l, int t,
                        int w, int h) {
    lbl_[n] = new QLabel(QString::fromUtf8(text), i);
    Placera(lbl_[n], l, t, w, h);
    kontroller_.push_back(lbl_[n]);
  };
  auto textruta = [this](int n, QWidget* i, int max, int l, int t, int w) {
    txt_[n] = new QLineEdit(i);
    txt_[n]->setMaxLength(max);
    Placera(txt_[n], l, t, w, 315);
    kontroller_.push_back(txt_[n]);
    connect(txt_[n], &QLineEdit::textChanged, this,
            [this, n] { TextAndrad(n); });
  };
  auto knapp = [this](int n, QWidget* i, const char* bild, int l, int t,
                      const char* tips) {
    cmd_[n] = new QToolButton(i);
    if (bild) cmd_[n]->setIcon(QIcon(QString::fromUtf8(bild)));
    cmd_[n]->setIconSize(QSize(16, 16));
    cmd_[n]->setToolTip(QString::fromUtf8(tips));
    Placera(cmd_[n], l, t, 315, 315);
    kontroller_.push_back(cmd_[n]);
    connect(cmd_[n], &QToolButton::clicked, this, [this, n] { Kommando(n); });
  };
  auto kryssruta = [this](int n, QWidget* i, const char* text, int l, int t,
                          int w) {
    chk_[n] = new QCheckBox(QString::fromUtf8(text), i);
    Placera(chk_[n], l, t, w, 195);
    kontroller_.push_back(chk_[n]);
    connect(chk_[n], &QCheckBox::clicked, this,
            [this, n] { AlternativKlick(n); });
  };
  auto lista = [this](int n, QWidget* i) {
    lst_[n] = new QListWidget(i);
    Placera(lst_[n], 120, 660, 3255, 840);
    kontroller_.push_back(lst_[n]);
    connect(lst_[n], &QListWidget::currentRowChanged, this,
            [this, n] { ListKlick(n); });
  };

  // The database row.
  ram(0, "Databas", 60, 60, 7095, 1455);
  etikett(0, fra_[0], "Namn:", 120, 360, 495, 195);
  textruta(0, fra_[0], 255, 660, 300, 4635);
  knapp(0, fra_[0], nullptr, 5460, 300, "Skapa ny databas");
  knapp(1, fra_[0], ":/design/oppna.svg", 5760, 300, "Öppna befintlig databas");
  knapp(2, fra_[0], ":/design/spara.svg", 6060, 300,
        "Spara ändringar till databasen");
  cmd_[2]->setEnabled(false);
  const QCursor pekare(
      QIcon(QStringLiteral(":/design/pekare.svg")).pixmap(32, 32), 9, 1);
  for (int n = 0; n < 2; ++n) {
    img_[n] = new QLabel(fra_[0]);
    img_[n]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    kontroller_.push_back(img_[n]);
  }
  Placera(img_[0], 6480, 180, 480, 480);
  img_[0]->setToolTip(QStringLiteral("Om..."));
  Placera(img_[1], 5460, 660, 885, 165);
  img_[1]->setToolTip(QStringLiteral("Gå till hemsidan..."));
  img_[1]->setCursor(pekare);
  kryssruta(1, fra_[0], "Lösenordsskyddad", 120, 720, 1635);
  etikett(3, fra_[0], "Lösenord:", 1920, 720, 735, 195);
  textruta(4, fra_[0], 7, 2760, 660, 795);
  etikett(5, fra_[0], "Bekräfta:", 3660, 720, 735, 195);
  textruta(5, fra_[0], 7, 4500, 660, 795);
  for (int n : {4, 5}) {
    txt_[n]->setEchoMode(QLineEdit::Password);
    txt_[n]->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  }
  kryssruta(3, fra_[0], "Kryptera/Dekryptera", 120, 1080, 1850);
  etikett(7, fra_[0], "databasen", 1980, 1080, 855, 195);
  textruta(6, fra_[0], 2, 2760, 1020, 315);
  {
    // The text box changes the save state; the initial "1" is no change.
    const QSignalBlocker tyst(txt_[6]);
    txt_[6]->setText(QStringLiteral("1"));
  }
  txt_[6]->setAlignment(Qt::AlignCenter);
  etikett(8, fra_[0], "ggr", 3120, 1080, 375, 195);
  kryssruta(0, fra_[0], "Bekräfta radering", 5460, 900, 1575);
  chk_[0]->setChecked(true);
  kryssruta(2, fra_[0], "Visa även poster", 5460, 1140, 1575);
  for (QWidget* w :
       {static_cast<QWidget*>(lbl_[3]), static_cast<QWidget*>(txt_[4]),
        static_cast<QWidget*>(lbl_[5]), static_cast<QWidget*>(txt_[5]),
        static_cast<QWidget*>(lbl_[7]), static_cast<QWidget*>(txt_[6]),
        static_cast<QWidget*>(lbl_[8])}) {
    w->hide();
  }

  // Tables and fields: frame n holds label and text box n, three buttons
  // side by side and list n - 1.
  auto namnram = [&](int n, const char* titel, int l,
                     std::array<int, 3> knappar) {
    ram(n, titel, l, 1560, 3495, 1635);
    etikett(n, fra_[n], "Namn:", 120, 360, 495, 195);
    textruta(n, fra_[n], 100, 660, 300, 1755);
    for (int k = 0; k < 3; ++k) {
      knapp(knappar[k], fra_[n], nullptr, 2460 + 300 * k, 300, "");
    }
    lista(n - 1, fra_[n]);
  };
  namnram(1, "Tabeller", 60, {5, 3, 4});
  namnram(2, "Fält", 3660, {6, 8, 7});

  // Records.
  ram(3, "Poster", 60, 3240, 7095, 2595);
  grid_ = new Grid(fra_[3]);
  Placera(grid_, 120, 300, 4935, 2175);
  grid_->hide();
  kontroller_.push_back(grid_);
  connect(grid_, &Grid::CellVald, this, [this] { CellVal(); });
  etikett(4, fra_[3], "Värde:", 5160, 300, 495, 195);
  txt3_ = new QPlainTextEdit(fra_[3]);
  txt3_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txt3_->setTabChangesFocus(true);
  Placera(txt3_, 5160, 600, 1815, 1875);
  kontroller_.push_back(txt3_);
  connect(txt3_, &QPlainTextEdit::textChanged, this, [this] {
    // At most 255 characters, like the other boxes' length limits.
    const QString text = txt3_->toPlainText();
    if (text.size() > 255) {
      txt3_->setPlainText(text.left(255));
      txt3_->moveCursor(QTextCursor::End);
      return;
    }
    TextAndrad(3);
  });
  knapp(9, fra_[3], ":/design/ny.svg", 5760, 240, "");
  knapp(10, fra_[3], ":/design/andra.svg", 6060, 240, "");
  cmd_[10]->setEnabled(false);
  knapp(11, fra_[3], ":/design/radera.svg", 6360, 240, "");
  knapp(12, fra_[3], ":/design/kopiera.svg", 6660, 240, "Kopiera markering");

  // Cancel button and status line.
  knapp(13, this, nullptr, 120, 5880, "Avbryt");
  Placera(cmd_[13], 120, 5880, 195, 195);
  cmd_[13]->setStyleSheet(QStringLiteral(
      "QToolButton { background-color: #ff0000; border: 1px solid #800000; }"));
  lbl_[6] = new QLabel(QStringLiteral("Info"), this);
  lbl_[6]->move(Tw(420), Tw(5880));
  lbl_[6]->setStyleSheet(QStringLiteral("color: #0000ff"));
  lbl_[6]->adjustSize();
  kontroller_.push_back(lbl_[6]);

  for (QLineEdit* t : txt_) {
    if (t) t->installEventFilter(this);
  }
  txt3_->installEventFilter(this);
}

QWidget* FrmPyssloDesign::Txt(int n) const {
  return n == 3 ? static_cast<QWidget*>(txt3_) : txt_[n];
}

QString FrmPyssloDesign::TxtText(int n) const {
  return n == 3 ? txt3_->toPlainText() : txt_[n]->text();
}

void FrmPyssloDesign::SattTxt(int n, const QString& text) {
  if (n == 3) {
    if (txt3_->toPlainText() != text) txt3_->setPlainText(text);
  } else {
    txt_[n]->setText(text);
  }
}

bool FrmPyssloDesign::Aktiv(const QWidget* w) {
  return !w->testAttribute(Qt::WA_ForceDisabled);
}

void FrmPyssloDesign::VisaUpptagenPekare(bool upptagen) {
  if (upptagen) {
    if (!QApplication::overrideCursor()) {
      QApplication::setOverrideCursor(Qt::BusyCursor);
    }
  } else {
    while (QApplication::overrideCursor())
      QApplication::restoreOverrideCursor();
  }
}

int FrmPyssloDesign::Meddela(const QString& text, MessageIcon ikon,
                             MessageButtons knappar, int standardknapp,
                             const QString& rubrik) {
  MessageRequest fraga;
  fraga.caption = rubrik.toStdString();
  fraga.text = text.toStdString();
  fraga.icon = ikon;
  fraga.buttons = knappar;
  fraga.default_button = standardknapp;
  fraga.owner = Hwnd();
  if (kalla_.tjanster) return kalla_.tjanster->ShowMessage(fraga);
  // No engine services (the engine could not be loaded): a plain box.
  QMessageBox ruta(ikon == MessageIcon::kCritical ? QMessageBox::Critical
                                                  : QMessageBox::Information,
                   rubrik, text, QMessageBox::Ok, this);
  ruta.exec();
  return kAnswerOk;
}

void FrmPyssloDesign::OppnaHjalp() {
  const QString adress = QUrl::fromLocalFile(hjalpsida_).toString();
  if (kalla_.tjanster) {
    kalla_.tjanster->OpenUrl(adress.toStdString());
  } else {
    QDesktopServices::openUrl(QUrl(adress));
  }
}

void FrmPyssloDesign::Info(const QString& text) {
  if (text != senaste_info_) {
    senaste_info_ = text;
    const QString visad =
        text.isEmpty() ? QString() : QStringLiteral("Vänta...") + text + "...";
    lbl_[6]->setText(visad);
    lbl_[6]->adjustSize();
    lbl_[6]->repaint();
    QCoreApplication::processEvents();
    info_klocka_.start();
  } else if (!upptagen_) {
    UppdateraKnappar();
  }
}

void FrmPyssloDesign::DöljKontroller(bool visa) {
  for (QWidget* w : kontroller_) {
    w->setEnabled(visa);
    QCoreApplication::processEvents();
  }
  upptagen_ = !visa;
  lbl_[6]->setEnabled(true);
  cmd_[13]->setEnabled(!visa);
}

void FrmPyssloDesign::VisaMotorbilder() {
  img_[0]->setPixmap(Bildpixmap(motor_->Ikon(), img_[0]->size()));
  img_[1]->setPixmap(Bildpixmap(motor_->Logga(), img_[1]->size()));
}

}  // namespace pyssloarkiv::design
