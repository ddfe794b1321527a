// QtPlattform's message boxes and file and folder dialogs, answered from
// the event loop as a user would.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <ctime>

// moc cannot read the Swedish letters in the engine's identifiers.
#ifndef Q_MOC_RUN
#include "dialoger/bladdra.h"
#include "qt_plattform.h"
#endif
#include "qt_test_hjalp.h"

namespace pyssloarkiv {

namespace {

// Creates a one-byte file for dialogs that need an existing file to select.
void Skapa(const QString& sokvag) {
  QFile f(sokvag);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("x");
}

// Types `namn` into the dialog's name box (selectFile leaves a focused box
// alone).
void SkrivNamn(QFileDialog* d, const QString& namn) {
  // The name box is found by its object name among the children of Qt's own file dialog; the check
  // fails when no such child exists.
  auto* ruta = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(ruta != nullptr);
  ruta->setText(namn);
}

// Presses the dialog's accept button (QFileDialog::accept is protected).
void Valj(QFileDialog* d) { static_cast<QDialog*>(d)->accept(); }

}  // namespace

class QtPlattformTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the buttons shown, the default as an index into them, the button pressed, the
  // answer expected and the default button's text. In the last row the default is index 2, Avbryt,
  // while No is pressed, so the default and the answer differ.
  void Meddelanderutor_data() {
    QTest::addColumn<int>("knappar");
    QTest::addColumn<int>("standard");
    QTest::addColumn<int>("tryck");  // QMessageBox::StandardButton
    QTest::addColumn<int>("svar");
    QTest::addColumn<QString>("standardtext");
    using K = MessageButtons;
    QTest::newRow("ok") << int(K::kOk) << 0 << int(QMessageBox::Ok)
                        << int(kAnswerOk) << "OK";
    QTest::newRow("ok-avbryt")
        << int(K::kOkCancel) << 1 << int(QMessageBox::Cancel)
        << int(kAnswerCancel) << "Avbryt";
    QTest::newRow("ja-nej, nej") << int(K::kYesNo) << 1 << int(QMessageBox::No)
                                 << int(kAnswerNo) << "&Nej";
    QTest::newRow("ja-nej, ja") << int(K::kYesNo) << 0 << int(QMessageBox::Yes)
                                << int(kAnswerYes) << "&Ja";
    QTest::newRow("ja-nej-avbryt")
        << int(K::kYesNoCancel) << 2 << int(QMessageBox::No) << int(kAnswerNo)
        << "Avbryt";
  }

  // The owner is shown so that AgarWidget makes it the box's parent. The Windows line break in the
  // text must arrive as a single "\n", and the detail must arrive as the informative text.
  void Meddelanderutor() {
    QFETCH(int, knappar);
    QFETCH(int, standard);
    QFETCH(int, tryck);
    QFETCH(int, svar);
    QFETCH(QString, standardtext);
    QWidget agare;
    agare.show();
    MessageRequest r;
    r.caption = "Pysslo Arkiv - Motor (DLL)";
    r.text = "Första raden\r\nAndra raden";
    r.detail = "En anmärkning.";
    r.icon = MessageIcon::kQuestion;
    r.buttons = static_cast<MessageButtons>(knappar);
    r.default_button = standard;
    r.owner = static_cast<WindowId>(agare.winId());
    bool sett = false;
    NarModal<QMessageBox>([&](QMessageBox* box) {
      sett = true;
      QCOMPARE(box->parentWidget(), &agare);
      QCOMPARE(box->windowTitle(),
               QStringLiteral("Pysslo Arkiv - Motor (DLL)"));
      QCOMPARE(box->text(), QStringLiteral("Första raden\nAndra raden"));
      QCOMPARE(box->informativeText(), QStringLiteral("En anmärkning."));
      QCOMPARE(box->icon(), QMessageBox::Question);
      QCOMPARE(box->defaultButton()->text(), standardtext);
      // The box shows its whole title.
      QVERIFY(box->width() >
              box->fontMetrics().horizontalAdvance(box->windowTitle()));
      box->button(static_cast<QMessageBox::StandardButton>(tryck))->click();
    });
    // A temporary platform is enough here, because ShowMessage blocks in exec until the scheduled
    // answer clicks a button.
    QCOMPARE(int(QtPlattform().ShowMessage(r)), svar);
    QVERIFY(sett);
  }

  // Each row gives whether the owner's id is passed, whether the owner is shown, whether another
  // window is active, and which widget AgarWidget should return.
  void AgarenTillEnRuta_data() {
    QTest::addColumn<bool>("agare_given");
    QTest::addColumn<bool>("agare_visas");
    QTest::addColumn<bool>("aktivt_fonster");
    QTest::addColumn<int>("foralder");  // 0 none, 1 the owner, 2 active
    QTest::newRow("visad agare") << true << true << false << 1;
    // An owner that is not shown yet gives nullptr, even while another window is active.
    QTest::newRow("agaren visas inte an") << true << false << true << 0;
    // With id 0, the active window takes the owner's place.
    QTest::newRow("ingen agare, aktivt fonster") << false << false << true << 2;
    QTest::newRow("ingen agare alls") << false << false << false << 0;
  }
  void AgarenTillEnRuta() {
    QFETCH(bool, agare_given);
    QFETCH(bool, agare_visas);
    QFETCH(bool, aktivt_fonster);
    QFETCH(int, foralder);
    QWidget agare;
    QWidget aktivt;
    // winId() gives a hidden widget an id as well, so the hidden-owner row still passes a real id.
    if (agare_visas) agare.show();
    if (aktivt_fonster) {
      aktivt.show();
      QApplication::setActiveWindow(&aktivt);
    }
    const WindowId id =
        agare_given ? static_cast<WindowId>(agare.winId()) : WindowId{0};
    QWidget* const vantad = foralder == 1   ? &agare
                            : foralder == 2 ? &aktivt
                                            : nullptr;
    QCOMPARE(AgarWidget(id), vantad);
  }

  // BredSomRubriken adds a spacer as wide as the title set in a bold font a quarter larger, plus
  // twelve average characters. So a caption longer than the text must still leave the box more
  // than 100 pixels wider than the title measured in the box's own font.
  void KortRutaVisarHelaRubriken() {
    MessageRequest r;
    r.caption = "Pysslo Arkiv - Motor (DLL) - en rubrik längre än texten";
    r.text = "Klart.";
    int bredd = 0;
    int rubrik = 0;
    // The width and the title's advance are read while the box is shown, after its layout has
    // sized it.
    NarModal<QMessageBox>([&](QMessageBox* box) {
      bredd = box->width();
      rubrik = box->fontMetrics().horizontalAdvance(box->windowTitle());
      box->accept();
    });
    QtPlattform().ShowMessage(r);
    // Room beyond the title's own width for a larger caption font, the
    // icon and the caption bar's buttons.
    QVERIFY2(bredd > rubrik + 100,
             qPrintable(QString("%1 %2").arg(bredd).arg(rubrik)));
  }

  // FormatDateTime and FormatShortDate must give year-month-day with a 24-hour clock, whatever the
  // locale. tm_mon counts from 0, so 11 is the twelfth month, and tm_isdst -1 lets mktime decide
  // whether daylight saving applies.
  void DatumPaSvensktVis() {
    // 2026-12-13 04:22:07 local time, whatever the locale says.
    std::tm tid{};
    tid.tm_year = 2026 - 1900;
    tid.tm_mon = 11;
    tid.tm_mday = 13;
    tid.tm_hour = 4;
    tid.tm_min = 22;
    tid.tm_sec = 7;
    tid.tm_isdst = -1;
    const auto t = std::chrono::system_clock::from_time_t(std::mktime(&tid));
    QtPlattform plattform;
    QCOMPARE(plattform.FormatDateTime(t), std::string("2026-12-13 04:22:07"));
    QCOMPARE(plattform.FormatShortDate(t), std::string("2026-12-13"));
  }

  // A start folder that does not exist falls back to the home directory, and rejecting the dialog
  // returns an empty string.
  void MappdialogenBorjarIEnMappSomFinns() {
    FolderDialogRequest r;
    r.start_folder = "/finns/inte/Skrivbord";
    NarModal<QFileDialog>([&](QFileDialog* d) {
      QCOMPARE(d->directory().absolutePath(), QDir::homePath());
      d->reject();
    });
    QCOMPARE(QtPlattform().ShowFolderDialog(r), std::string());
  }

  // selected_filter counts from 1. The value 2 preselects the second filter, and choosing the
  // first one before accepting returns 1.
  void OppnaDialogen() {
    QTemporaryDir mapp;
    Skapa(mapp.filePath("Kunder.pyk"));
    FileDialogRequest r;
    r.kind = FileDialogRequest::kOpen;
    r.title = "Öppna databas";
    r.folder = mapp.path().toStdString();
    r.file_name = "Kunder.pyk";
    r.filters = TolkaFilter(StandardFilter());
    r.selected_filter = 2;
    NarModal<QFileDialog>([&](QFileDialog* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("Öppna databas"));
      QCOMPARE(d->acceptMode(), QFileDialog::AcceptOpen);
      QCOMPARE(d->fileMode(), QFileDialog::ExistingFile);
      // The dialog shows the descriptions (Qt trims the leading space of
      // " Alla filer") and filters by the patterns in the last parentheses.
      const QStringList filter{"PyssloArkiv (*.pyk) (*.pyk)",
                               "Alla filer (*.*) (*)"};
      QCOMPARE(d->nameFilters(), filter);
      QCOMPARE(d->selectedNameFilter(), QStringLiteral("Alla filer (*.*)"));
      QVERIFY(d->testOption(QFileDialog::HideNameFilterDetails));
      QCOMPARE(d->directory().absolutePath(), mapp.path());
      // The file name given with the folder is preselected.
      QCOMPARE(d->selectedFiles(), QStringList{mapp.filePath("Kunder.pyk")});
      d->selectNameFilter(filter[0]);
      Valj(d);
    });
    const FileDialogResult svar = QtPlattform().ShowFileDialog(r);
    QVERIFY(svar.accepted);
    QCOMPARE(QString::fromStdString(svar.path), mapp.filePath("Kunder.pyk"));
    QCOMPARE(svar.selected_filter, 1);
  }

  // The warning is scheduled inside the answer to the file dialog, before accepting, because it
  // shows as a modal box over that dialog. After the warning the dialog stays open, and rejecting
  // it returns no path.
  void OppnaKraverBefintligFil() {
    QTemporaryDir mapp;
    FileDialogRequest r;
    r.folder = mapp.path().toStdString();
    r.file_name = "Borta.pyk";
    bool varnad = false;
    NarModal<QFileDialog>([&](QFileDialog* d) {
      NarModal<QMessageBox>([&](QMessageBox* box) {
        varnad = true;
        box->accept();
      });
      Valj(d);
      QVERIFY(d->isVisible());
      d->reject();
    });
    const FileDialogResult svar = QtPlattform().ShowFileDialog(r);
    QVERIFY(varnad);
    QVERIFY(!svar.accepted);
    QVERIFY(svar.path.empty());
  }

  // With no title given, the dialog is titled "Spara som". Answering No to the replace question
  // keeps the dialog open. The second accept, answered Yes, returns the existing file, and with no
  // filter chosen the result's filter is 1.
  void SparaFragarInnanErsattning() {
    QTemporaryDir mapp;
    Skapa(mapp.filePath("Kunder.pyk"));
    FileDialogRequest r;
    r.kind = FileDialogRequest::kSave;
    r.folder = mapp.path().toStdString();
    r.file_name = "Ny PyssloArkiv.pyk";
    r.filters = TolkaFilter(StandardFilter());
    int fragor = 0;
    NarModal<QFileDialog>([&](QFileDialog* d) {
      QCOMPARE(d->windowTitle(), QStringLiteral("Spara som"));
      QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
      QCOMPARE(d->selectedFiles(),
               QStringList{mapp.filePath("Ny PyssloArkiv.pyk")});
      SkrivNamn(d, QStringLiteral("Kunder.pyk"));
      NarModal<QMessageBox>([&](QMessageBox* box) {
        ++fragor;
        box->button(QMessageBox::No)->click();
      });
      Valj(d);
      QVERIFY(d->isVisible());
      NarModal<QMessageBox>([&](QMessageBox* box) {
        ++fragor;
        box->button(QMessageBox::Yes)->click();
      });
      Valj(d);
    });
    const FileDialogResult svar = QtPlattform().ShowFileDialog(r);
    QCOMPARE(fragor, 2);
    QVERIFY(svar.accepted);
    QCOMPARE(QString::fromStdString(svar.path), mapp.filePath("Kunder.pyk"));
    QCOMPARE(svar.selected_filter, 1);
  }

  // A name typed without an extension is returned as typed; the filter's *.pyk is not appended.
  void SparaLaggerInteTillFiltillagg() {
    QTemporaryDir mapp;
    FileDialogRequest r;
    r.kind = FileDialogRequest::kSave;
    r.folder = mapp.path().toStdString();
    r.filters = TolkaFilter(StandardFilter());
    NarModal<QFileDialog>([&](QFileDialog* d) {
      SkrivNamn(d, QStringLiteral("Kunder"));
      Valj(d);
    });
    const FileDialogResult svar = QtPlattform().ShowFileDialog(r);
    QCOMPARE(QString::fromStdString(svar.path), mapp.filePath("Kunder"));
  }

  // One platform serves both calls. The chosen subfolder comes back as its path, and a rejected
  // dialog comes back as an empty string.
  void Mappdialogen() {
    QTemporaryDir mapp;
    QVERIFY(QDir(mapp.path()).mkdir("Backup"));
    FolderDialogRequest r;
    r.title = "Säkerhetskopiera 'Kunder.pyk' till...";
    r.start_folder = mapp.path().toStdString();
    NarModal<QFileDialog>([&](QFileDialog* d) {
      QCOMPARE(d->windowTitle(),
               QStringLiteral("Säkerhetskopiera 'Kunder.pyk' till..."));
      QCOMPARE(d->fileMode(), QFileDialog::Directory);
      QCOMPARE(d->directory().absolutePath(), mapp.path());
      d->selectFile(mapp.filePath("Backup"));
      Valj(d);
    });
    QtPlattform plattform;
    QCOMPARE(QString::fromStdString(plattform.ShowFolderDialog(r)),
             mapp.filePath("Backup"));
    NarModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    QCOMPARE(plattform.ShowFolderDialog(r), std::string());
  }

  // With an empty file name, Bladdra offers the default name. It writes the folder, the file name
  // and the filter index back through its reference arguments.
  void BladdraGenomQt() {
    // The whole path: the engine's defaults reach the real dialog.
    QTemporaryDir mapp;
    QtPlattform plattform;
    std::string m = mapp.path().toStdString(), fil, filter;
    std::int32_t index = 0;
    NarModal<QFileDialog>([&](QFileDialog* d) {
      // The file name offered is the engine's default for a new file, and both standard filters
      // reach the dialog.
      QCOMPARE(d->selectedFiles(),
               QStringList{mapp.filePath("Ny PyssloArkiv.pyk")});
      QCOMPARE(d->nameFilters().size(), 2);
      Valj(d);
    });
    const std::string vald =
        Bladdra(plattform, pykSparaFil, "Spara som", 0, m, fil, filter, index);
    QCOMPARE(QString::fromStdString(vald), mapp.filePath("Ny PyssloArkiv.pyk"));
    QCOMPARE(QString::fromStdString(m), mapp.path());
    QCOMPARE(fil, std::string("Ny PyssloArkiv.pyk"));
    QCOMPARE(index, 1);
  }
};

}  // namespace pyssloarkiv

QTEST_MAIN(pyssloarkiv::QtPlattformTest)
#include "qt_plattform_test.moc"
