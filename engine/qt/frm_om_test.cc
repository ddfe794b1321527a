// The About box: its texts and layout, closing, the links and System Info.
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

// moc cannot read the Swedish letters in the engine's identifiers.
#ifndef Q_MOC_RUN
#include "frm_om.h"
#include "lank_etikett.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "qt_plattform.h"
#endif
#include "qt_test_hjalp.h"

namespace pyssloarkiv {

// The tests run against one shared QtPlattform whose url opener only records addresses in
// oppnade_.
class FrmOmTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Addresses are captured, never opened; the publisher is the default.
    plattform_.oppna_url = [this](const QUrl& url) {
      oppnade_ << url.toString();
      return true;
    };
    // These variables are cleared once for the whole run, so settings from the shell that started
    // the tests cannot change the texts and addresses compared below.
    for (const char* v : {"PYSSLOARKIV_WEBBADRESS", "PYSSLOARKIV_EPOST",
                          "PYSSLOARKIV_UTGIVARE", "PYSSLOARKIV_SYSINFO"}) {
      qunsetenv(v);
    }
  }
  // This runs before each test, so each comparison of oppnade_ sees only the addresses that test
  // opened.
  void init() { oppnade_.clear(); }

  void OmVisarTitelVersionOchUtgivare() {
    QWidget agare;
    agare.show();  // a shown window owns the box
    bool sett = false;
    // The callback is set up before the call that opens the box. sett confirms afterwards that the
    // callback ran, because checks that never run would pass silently.
    NarModal<FrmOm>([&](FrmOm* om) {
      sett = true;
      QCOMPARE(om->parentWidget(), &agare);
      QCOMPARE(om->windowTitle(),
               QStringLiteral("Om Pysslo Arkiv - Motor (DLL)"));
      QCOMPARE(Text(om, "lblTitel"),
               QStringLiteral("Pysslo Arkiv - Motor (DLL)"));
      QCOMPARE(Text(om, "lblVersion"), QStringLiteral("Version 1.0.0"));
      QCOMPARE(Text(om, "Label2_0"), QStringLiteral("Support: Pysslo"));
      QCOMPARE(Text(om, "Label2_1"), QStringLiteral("URL:"));
      QCOMPARE(Text(om, "Label2_2"), QStringLiteral("Mail:"));
      QCOMPARE(Text(om, "lblWebPage_0"), QStringLiteral("www.pysslo.se"));
      QCOMPARE(Text(om, "lblWebPage_1"), QStringLiteral("support@pysslo.se"));
      QCOMPARE(om->findChild<QLabel*>("lblWebPage_0")->toolTip(),
               QStringLiteral("Klicka här för att gå till hemsidan"));
      QCOMPARE(om->findChild<QLabel*>("lblWebPage_1")->toolTip(),
               QStringLiteral("Klicka här för att skicka mejl till support"));
      auto* ok = om->findChild<QPushButton*>("cmdOK");
      QCOMPARE(ok->text(), QStringLiteral("&OK"));
      QVERIFY(ok->isDefault());
      QCOMPARE(om->findChild<QPushButton*>("cmdSysInfo")->text(),
               QStringLiteral("&System Info..."));
      QVERIFY(!om->windowIcon().isNull());
      QVERIFY(!om->findChild<QLabel*>("Img_0")->pixmap().isNull());
      QVERIFY(!om->findChild<QLabel*>("Img_1")->pixmap().isNull());
      ok->click();
    });
    // An empty title selects the engine's own title. The owner's winId is the WindowId that the
    // services map back to agare, which the parentWidget check confirms.
    plattform_.ShowAbout(static_cast<WindowId>(agare.winId()), "");
    QVERIFY(sett);
  }

  void PlaceringITwips() {
    FrmOm om(plattform_, "Mitt program");
    // Px is private, so its rounding formula is repeated here.
    const auto px = [&](int twips) {
      return (twips * om.logicalDpiX() + 720) / 1440;
    };
    // Wider only when a font wider than Tahoma needs the room.
    QVERIFY(om.width() >= px(4995));
    QCOMPARE(om.height(), px(3210));
    QCOMPARE(om.findChild<QLabel*>("lblTitel")->geometry(),
             QRect(px(1320), px(120), px(3585), px(465)));
    QCOMPARE(om.findChild<QPushButton*>("cmdOK")->geometry(),
             QRect(px(3660), px(1680), px(1200), px(345)));
    const QRect mejl = om.findChild<QLabel*>("lblWebPage_1")->geometry();
    QCOMPARE(mejl.topLeft(), QPoint(px(3480), px(2940)));
    QCOMPARE(mejl.height(), px(195));
    // The link labels may grow to their size hint, and the dialog grows with them so they stay
    // inside it.
    QVERIFY(mejl.width() >= px(1455));
    QVERIFY(mejl.right() < om.width());
    QCOMPARE(om.windowTitle(), QStringLiteral("Om Mitt program"));
  }

  void EscapeStanger() {
    bool sett = false;
    NarModal<FrmOm>([&](FrmOm* om) {
      sett = true;
      QCOMPARE(om->windowTitle(), QStringLiteral("Om Mitt program"));
      // Escape closes the box through QDialog's reject, so the Om call below can return.
      QTest::keyClick(om, Qt::Key_Escape);
    });
    SkapaPyssloArkiv(&plattform_)->Om("Mitt program");
    QVERIFY(sett);
  }

  void LankarnaOppnarRattAdress() {
    FrmOm om(plattform_, "");
    om.show();
    auto* webb = om.findChild<LankEtikett*>("lblWebPage_0");
    auto* mejl = om.findChild<LankEtikett*>("lblWebPage_1");
    // A bitmap cursor means the link cursor's SVG resource loaded; otherwise LankEtikett falls
    // back to the standard pointing hand.
    QCOMPARE(webb->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(webb->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(webb->font().underline());
    // The border shows while the button is held.
    QTest::mousePress(webb, Qt::LeftButton);
    QCOMPARE(webb->frameShape(), QFrame::Box);
    // This release happens inside the label, so it already opens the web address; that is why the
    // expected list starts with it.
    QTest::mouseRelease(webb, Qt::LeftButton);
    QCOMPARE(webb->frameShape(), QFrame::NoFrame);
    QTest::mouseClick(mejl, Qt::LeftButton);
    QCOMPARE(oppnade_,
             (QStringList{"http://www.pysslo.se",
                          "mailto:support@pysslo.se?subject=Pysslo Arkiv - "
                          "Motor (DLL) version 1.0.0"}));
  }

  void SupportFranMotorn() {
    SkapaPyssloArkiv(&plattform_)->Support();
    QCOMPARE(oppnade_, QStringList{"http://www.pysslo.se"});
  }

  void SysInfoUtanProgram() {
    QTemporaryDir tom;
    const QByteArray path = qgetenv("PATH");
    // PATH points at an empty folder so that no system-information program can be found.
    qputenv("PATH", QFile::encodeName(tom.path()));
    FrmOm om(plattform_, "");
    QString text;
    NarModal<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      QCOMPARE(box->windowTitle(),
               QStringLiteral("Pysslo Arkiv - Motor (DLL)"));
      QCOMPARE(box->icon(), QMessageBox::Information);
      box->button(QMessageBox::Ok)->click();
    });
    // The click reaches StartSysInfo through a direct connection before this line returns.
    om.findChild<QPushButton*>("cmdSysInfo")->click();
    // PATH is restored before the comparison because a failing QCOMPARE returns from the test.
    // That would leave PATH pointing at a temporary folder for the rest of the run.
    qputenv("PATH", path);
    QCOMPARE(text, QStringLiteral("System Information är inte tillgänglig."));
  }

  void BilderFranMotorn() {
    auto arkiv = SkapaPyssloArkiv(&plattform_);
    for (const Bild& b : {arkiv->Ikon(), arkiv->Logga()}) {
      QCOMPARE(b.format, std::string("svg"));
      QSvgRenderer svg(QByteArray::fromStdString(b.data));
      QVERIFY(svg.isValid());
    }
    // The data must differ, which shows the engine does not hand out one image for both.
    QVERIFY(arkiv->Ikon().data != arkiv->Logga().data);
  }

 private:
  static QString Text(QWidget* form, const char* namn) {
    auto* etikett = form->findChild<QLabel*>(QString::fromLatin1(namn));
    // A missing label yields a marker text instead of a null dereference, so the test fails with a
    // readable comparison.
    return etikett != nullptr ? etikett->text() : QStringLiteral("(saknas)");
  }

  QtPlattform plattform_;
  QStringList oppnade_;
};

}  // namespace pyssloarkiv

// QTEST_MAIN provides main, which creates the application object and runs every private slot of
// FrmOmTest.
QTEST_MAIN(pyssloarkiv::FrmOmTest)
#include "frm_om_test.moc"
