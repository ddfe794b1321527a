/*
 * Builds the About dialog from positions given in twips, which Px converts to pixels so the layout
 * scales with the screen's logical DPI. The constructor creates every label, image and button. It
 * connects OK to accept, System Info to StartSysInfo and both link labels to Support. It then
 * widens the fixed-size dialog so that no child's right edge comes within 60 twips of the border.
 * Support and StartSysInfo act only through the PlatformServices held by reference, so that object
 * must outlive the dialog. paintEvent draws the separator with an end that follows the final
 * width.
 */
#include "frm_om.h"

#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "dialoger/sysinfo.h"
#include "lank_etikett.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "qt_plattform.h"

namespace pyssloarkiv {

namespace {

// The SansSerif style hint lets font matching fall back to another sans-serif face where Tahoma is
// not installed; every text in the box is set through this helper.
QFont Typsnitt(double punkter, bool fet) {
  QFont f(QStringLiteral("Tahoma"));
  f.setStyleHint(QFont::SansSerif);
  f.setPointSizeF(punkter);
  f.setBold(fet);
  return f;
}

QLabel* Etikett(QWidget* form, const char* namn, const QString& text,
                bool fet) {
  auto* etikett = new QLabel(text, form);
  etikett->setObjectName(QString::fromLatin1(namn));
  etikett->setFont(Typsnitt(8.25, fet));
  return etikett;
}

}  // namespace

// These flags give a title bar with a system menu and a close button but no minimize or maximize,
// and they ask for a frame of fixed size.
FrmOm::FrmOm(PlatformServices& tjanster, const std::string& AppTitel,
             QWidget* agare, const Utgivare& utgivare)
    : QDialog(agare, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      tjanster_(tjanster),
      utgivare_(utgivare) {
  setObjectName(QStringLiteral("frmOm"));
  const QString titel = QText(AppTitel.empty() ? kAppTitel : AppTitel);
  const QIcon ikon(kIkonResurs);
  setWindowTitle(QStringLiteral("Om ") + titel);
  setWindowIcon(ikon);
  setFont(Typsnitt(8.25, false));
  // This is the starting size; the loop at the end of the constructor may widen it but always
  // keeps this height.
  setFixedSize(Px(4995), Px(3210));

  auto* bild0 = new QLabel(this);
  bild0->setObjectName(QStringLiteral("Img_0"));
  bild0->setScaledContents(true);
  Placera(bild0, 240, 120, 675, 645);
  // Rendering at the device pixel ratio keeps the icon sharp on high-DPI screens, and
  // setScaledContents fits the larger pixmap back into the label.
  bild0->setPixmap(ikon.pixmap(bild0->size() * devicePixelRatio()));

  auto* lblTitel = Etikett(this, "lblTitel", titel, true);
  lblTitel->setFont(Typsnitt(12, true));
  lblTitel->setWordWrap(true);
  lblTitel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Placera(lblTitel, 1320, 120, 3585, 465);

  auto* lblVersion = Etikett(this, "lblVersion", QText(Versionsrad()), true);
  Placera(lblVersion, 1320, 600, 3585, 225);

  auto* cmdOK = new QPushButton(QStringLiteral("&OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  Placera(cmdOK, 3660, 1680, 1200, 345);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
  cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
  // With autoDefault off, this button does not become the default when it has focus, so Enter
  // still triggers OK.
  cmdSysInfo->setAutoDefault(false);
  Placera(cmdSysInfo, 3660, 2100, 1215, 345);
  connect(cmdSysInfo, &QPushButton::clicked, this, &FrmOm::StartSysInfo);

  Placera(Etikett(this, "Label2_0",
                  QStringLiteral("Support: ") + QText(utgivare_.Namn), true),
          60, 2640, 3015, 195);

  auto* bild1 = new QLabel(this);
  bild1->setObjectName(QStringLiteral("Img_1"));
  Placera(bild1, 3840, 2640, 885, 165);
  bild1->setPixmap(QIcon(kLoggaResurs).pixmap(bild1->size()));

  auto* url = Etikett(this, "Label2_1", QStringLiteral("URL:"), false);
  url->move(Px(60), Px(2940));
  // Only the position comes from twips; the size follows the text.
  url->adjustSize();
  auto* mail = Etikett(this, "Label2_2", QStringLiteral("Mail:"), false);
  mail->move(Px(3060), Px(2940));
  mail->adjustSize();

  const struct {
    const char* namn;
    // This is a reference into utgivare_, which lives as long as the dialog, so the table copies
    // no strings.
    const std::string& text;
    const char* tips;
    int vanster, bredd;
  } lankar[] = {
      {"lblWebPage_0", utgivare_.Webbadress,
       "Klicka här för att gå till hemsidan", 480, 1215},
      {"lblWebPage_1", utgivare_.Epost,
       "Klicka här för att skicka mejl till support", 3480, 1455},
  };
  for (const auto& l : lankar) {
    auto* lank = new LankEtikett(this);
    lank->setObjectName(QString::fromLatin1(l.namn));
    lank->setText(QText(l.text));
    lank->setToolTip(QString::fromUtf8(l.tips));
    Placera(lank, l.vanster, 2940, l.bredd, 195);
    // A font wider than Tahoma (or a long address) must not cut the text.
    lank->resize(std::max(lank->width(), lank->sizeHint().width()),
                 lank->height());
    // The signal carries the label's own text, so Support receives the web or mail address exactly
    // as it is displayed.
    connect(lank, &LankEtikett::klickad, this, &FrmOm::Support);
  }
  int hogerkant = width();
  for (const QWidget* w : findChildren<QWidget*>()) {
    // right() is the last pixel column, so adding 1 gives the edge, followed by a 60-twip margin;
    // when every child fits, hogerkant stays at width().
    hogerkant = std::max(hogerkant, w->geometry().right() + 1 + Px(60));
  }
  setFixedSize(hogerkant, height());
}

void FrmOm::Support(const QString& URLellerMail) {
  tjanster_.OpenUrl(SupportMal(URLellerMail.toStdString(), utgivare_));
}

// The call is qualified because the unqualified name inside the class would find this member,
// which would then call itself.
void FrmOm::StartSysInfo() { pyssloarkiv::StartSysInfo(tjanster_); }

void FrmOm::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // The etched separator: a grey line over a white one.
  QPainter p(this);
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
  // The line ends 75 twips short of the right edge, measured from the actual width, so it follows
  // a widened dialog.
  const int slut = width() - Px(4995 - 4920);
  p.drawLine(Px(30), Px(2505), slut, Px(2505));
  p.setPen(QPen(Qt::white, 2));
  // The white line is drawn 15 twips plus one pixel below the grey line and is 2 pixels wide, so
  // the pair reads as a groove.
  p.drawLine(Px(45), Px(2520) + 1, slut, Px(2520) + 1);
}

// Adding 720, half of 1440, rounds to the nearest pixel. At 96 dpi, 4995 twips gives (479520 +
// 720) / 1440 = 333.
int FrmOm::Px(int twips) const { return (twips * logicalDpiX() + 720) / 1440; }

void FrmOm::Placera(QWidget* w, int vanster, int topp, int bredd, int hojd) {
  w->setGeometry(Px(vanster), Px(topp), Px(bredd), Px(hojd));
}

}  // namespace pyssloarkiv
