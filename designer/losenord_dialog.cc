/*
 * Builds and runs a modal password dialog from a Losenordsfraga and returns the typed answer, or
 * nothing when it is cancelled. The note above the fields depends on whether the file read as
 * encrypted and whether an earlier answer was refused. A count field appears only when the
 * question asks for it. Values are read from the widgets only after exec() returns accepted.
 */
#include "losenord_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pyssloarkiv::design {

// For example "Kunder" gives "Lösenord – Kunder".
QString LosenordsRubrik(const QString& databas) {
  return QStringLiteral("Lösenord – ") + databas;
}

std::optional<Losenordssvar> VisaLosenordsdialog(const Losenordsfraga& fraga,
                                                 QWidget* agare) {
  QDialog dialog(agare);
  dialog.setObjectName(QStringLiteral("Losenordsdialog"));
  dialog.setWindowTitle(LosenordsRubrik(fraga.databas));
  auto* lager = new QVBoxLayout(&dialog);
  QString text = fraga.krypterad
                     ? QStringLiteral(
                           "Databasen är krypterad eller har ett "
                           "ogiltigt format.")
                     : QStringLiteral("Databasen är lösenordsskyddad.");
  // A refusal replaces the first note; it mentions the count only when the count was asked for
  // too.
  if (fraga.forsok_igen) {
    text = fraga.antal ? QStringLiteral(
                             "Fel lösenord eller antal gånger. "
                             "Försök igen.")
                       : QStringLiteral("Fel lösenord. Försök igen.");
  }
  auto* not_ = new QLabel(text, &dialog);
  not_->setObjectName(QStringLiteral("Losenordsnot"));
  lager->addWidget(not_);
  auto* form = new QFormLayout;
  auto* losenord = new QLineEdit(&dialog);
  losenord->setObjectName(QStringLiteral("Losenord"));
  losenord->setEchoMode(QLineEdit::Password);
  // Seven characters is the longest password the field accepts.
  losenord->setMaxLength(7);
  form->addRow(QStringLiteral("&Lösenord:"), losenord);
  QLineEdit* antal = nullptr;
  if (fraga.antal) {
    // Prefilled with antal_fore; the validator and the length of 2 keep typed input to 1..99.
    antal = new QLineEdit(QString::number(fraga.antal_fore), &dialog);
    antal->setObjectName(QStringLiteral("Antal"));
    antal->setMaxLength(2);
    antal->setValidator(new QIntValidator(1, 99, antal));
    form->addRow(QStringLiteral("&Krypterad antal gånger:"), antal);
  }
  lager->addLayout(form);
  auto* knappar = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  knappar->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  knappar->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Avbryt"));
  QObject::connect(knappar, &QDialogButtonBox::accepted, &dialog,
                   &QDialog::accept);
  QObject::connect(knappar, &QDialogButtonBox::rejected, &dialog,
                   &QDialog::reject);
  lager->addWidget(knappar);
  losenord->setFocus();
  // At least 44 average character widths, so the title and note fit in the font in use.
  dialog.setMinimumWidth(dialog.fontMetrics().averageCharWidth() * 44);
  // Avbryt, Escape or closing the window all give nullopt.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  Losenordssvar svar;
  svar.losenord = losenord->text();
  // The validator lets an empty field through, and toInt() makes that 0, so the count is raised to
  // 1. Without the field, the count stays at the struct's 1.
  if (antal) svar.antal = std::max(1, antal->text().toInt());
  return svar;
}

}  // namespace pyssloarkiv::design
