// The copy with progress: its questions, its progress dialog and cancel.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// moc cannot read the Swedish letters in the engine's identifiers.
#ifndef Q_MOC_RUN
#include "pyssloarkiv/pyssloarkiv.h"
#include "qt_kopiering.h"
#include "qt_plattform.h"
#endif
#include "qt_test_hjalp.h"

namespace pyssloarkiv {

namespace {

// A failed open ends only this helper, through QVERIFY's return, and marks the test as failed.
void Skriv(const QString& sokvag, const QByteArray& innehall) {
  QFile f(sokvag);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(innehall);
}

// A file that cannot be opened reads as an empty array, so a missing file compares as empty.
QByteArray Las(const QString& sokvag) {
  QFile f(sokvag);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers the next question with `knapp` and returns its text through
// `text`.
void Svara(QMessageBox::StandardButton knapp, QString* text) {
  // This is scheduled before the copy starts, and every question the copy asks here must have Yes
  // as its default button.
  NarModal<QMessageBox>([knapp, text](QMessageBox* box) {
    *text = box->text();
    QCOMPARE(box->windowTitle(), QStringLiteral("Pysslo Arkiv - Motor (DLL)"));
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
    box->button(knapp)->click();
  });
}

}  // namespace

class QtKopieringTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test. It writes an 8 << 20 byte (8 MiB) source and makes a fresh request, so
  // fields set by one test, such as no_confirm or dest_folder, do not carry into the next.
  void init() {
    kalla_ = data_.filePath("Kunder.pyk");
    Skriv(kalla_, QByteArray(8 << 20, 'k'));
    request_ = CopyRequest{};
    request_.source = kalla_.toStdString();
    request_.dest_folder = mal_.path().toStdString();
  }
  // All tests share the destination folder, so whatever a test copied into it is removed
  // afterwards.
  void cleanup() {
    QFile::remove(mal_.filePath("Kunder.pyk"));
    QDir(mal_.filePath("ny")).removeRecursively();
  }

  // No leaves the old file untouched and gives kCancelled. Yes replaces it, and the listing,
  // hidden files included, shows that no other file is left beside it.
  void ErsattningFragarForst() {
    Skriv(mal_.filePath("Kunder.pyk"), "gammal");
    QString fraga;
    Svara(QMessageBox::No, &fraga);
    QCOMPARE(plattform_.CopyFileWithProgress(request_),
             CopyOutcome::kCancelled);
    QCOMPARE(fraga,
             QStringLiteral("Filen '%1' finns redan.\nVill du ersätta den?")
                 .arg(mal_.filePath("Kunder.pyk")));
    QCOMPARE(Las(mal_.filePath("Kunder.pyk")), QByteArray("gammal"));

    Svara(QMessageBox::Yes, &fraga);
    QCOMPARE(plattform_.CopyFileWithProgress(request_), CopyOutcome::kCopied);
    QCOMPARE(Las(mal_.filePath("Kunder.pyk")), Las(kalla_));
    QCOMPARE(QDir(mal_.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Kunder.pyk"});
  }

  // The folder is created only after Yes; after No it still does not exist.
  void SaknadMappSkapasEfterFraga() {
    request_.dest_folder = mal_.filePath("ny").toStdString();
    QString fraga;
    Svara(QMessageBox::No, &fraga);
    QCOMPARE(plattform_.CopyFileWithProgress(request_),
             CopyOutcome::kCancelled);
    QCOMPARE(fraga,
             QStringLiteral("Mappen '%1' finns inte.\nVill du skapa den?")
                 .arg(mal_.filePath("ny")));
    QVERIFY(!QDir(mal_.filePath("ny")).exists());
    Svara(QMessageBox::Yes, &fraga);
    QCOMPARE(plattform_.CopyFileWithProgress(request_), CopyOutcome::kCopied);
    QCOMPARE(Las(mal_.filePath("ny/Kunder.pyk")), Las(kalla_));
  }

  // With no_confirm set, no answer is scheduled, and the existing file is replaced without a
  // question.
  void UtanFragor() {
    Skriv(mal_.filePath("Kunder.pyk"), "gammal");
    request_.no_confirm = true;
    QCOMPARE(plattform_.CopyFileWithProgress(request_), CopyOutcome::kCopied);
    QCOMPARE(Las(mal_.filePath("Kunder.pyk")), Las(kalla_));
  }

  // With 0 ms the dialog shows at once. Its label names the destination folder, and a value below
  // the maximum shows the dialog was seen while the copy was still under way.
  void FramstegsdialogenVisas() {
    bool sett = false;
    NarModal<QProgressDialog>([&](QProgressDialog* d) {
      sett = true;
      QCOMPARE(d->objectName(), QStringLiteral("PyssloArkivKopiering"));
      QCOMPARE(d->windowTitle(), QStringLiteral("Kopierar..."));
      QCOMPARE(d->labelText(),
               QStringLiteral("Kopierar 'Kunder.pyk'\ntill '%1'...")
                   .arg(mal_.path()));
      QVERIFY(d->value() < d->maximum());
    });
    QCOMPARE(KopieraMedFramsteg(request_, plattform_, 0), CopyOutcome::kCopied);
    QVERIFY(sett);
    QCOMPARE(Las(mal_.filePath("Kunder.pyk")), Las(kalla_));
  }

  // Cancelling during the copy keeps the old content and leaves no other file, hidden ones
  // included, in the destination folder.
  void AvbrytLamnarMalfilenOrord() {
    Skriv(mal_.filePath("Kunder.pyk"), "gammal");
    request_.no_confirm = true;
    NarModal<QProgressDialog>([](QProgressDialog* d) { d->cancel(); });
    QCOMPARE(KopieraMedFramsteg(request_, plattform_, 0),
             CopyOutcome::kCancelled);
    QCOMPARE(Las(mal_.filePath("Kunder.pyk")), QByteArray("gammal"));
    QCOMPARE(QDir(mal_.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Kunder.pyk"});
  }

  void SakerhetskopieraGenomQt() {
    // The engine's backup with the real dialogs: the folder is chosen in the
    // folder dialog and the closing message is shown in a message box.
    auto arkiv = SkapaPyssloArkiv(&plattform_);
    QString titel, klart;
    // Both answers are queued before the call. Each one waits until its own window type is the
    // active modal widget, so the folder dialog is answered first.
    NarModal<QFileDialog>([&](QFileDialog* d) {
      titel = d->windowTitle();
      d->selectFile(mal_.path());
      static_cast<QDialog*>(d)->accept();
    });
    NarModal<QMessageBox>([&](QMessageBox* box) {
      klart = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    QVERIFY(arkiv->Sakerhetskopiera(0, pykKopiera, kalla_.toStdString()));
    QCOMPARE(titel, QStringLiteral("Säkerhetskopiera 'Kunder.pyk' till..."));
    QCOMPARE(klart, QStringLiteral("Säkerhetskopierigen är klar."));
    QCOMPARE(Las(mal_.filePath("Kunder.pyk")), Las(kalla_));
  }

  // A source that does not exist gives kFailed, and no question is answered.
  void SaknadKallaMisslyckas() {
    request_.source = data_.filePath("Borta.pyk").toStdString();
    QCOMPARE(plattform_.CopyFileWithProgress(request_), CopyOutcome::kFailed);
  }

 private:
  // Qt Test runs every slot on one object, so these directories live for the whole run, and init
  // and cleanup reset what is in them.
  QTemporaryDir data_, mal_;
  QString kalla_;
  CopyRequest request_;
  QtPlattform plattform_;
};

}  // namespace pyssloarkiv

QTEST_MAIN(pyssloarkiv::QtKopieringTest)
#include "qt_kopiering_test.moc"
