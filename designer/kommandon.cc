#include "kommandon.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QToolButton>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "frm_pysslo_design.h"
#include "grid.h"

namespace pyssloarkiv::design {

namespace {

// An error of the designer's own, with the number shown to the user.
class DesignFel : public std::runtime_error {
 public:
  DesignFel(int nummer, const std::string& text)
      : std::runtime_error(text), nummer_(nummer) {}
  int Nummer() const { return nummer_; }

 private:
  int nummer_;
};

// Number and description of the exception being handled.
std::pair<int, QString> BeskrivFel() {
  try {
    throw;
  } catch (const GridFel& fel) {
    return {fel.Nummer(), QString::fromUtf8(fel.what())};
  } catch (const DesignFel& fel) {
    return {fel.Nummer(), QString::fromUtf8(fel.what())};
  } catch (const std::bad_alloc&) {
    return {7, QStringLiteral("Slut på minne")};
  } catch (const std::out_of_range& fel) {
    return {9, QStringLiteral("Indexet ligger utanför intervallet (") +
                   QString::fromUtf8(fel.what()) + ")"};
  } catch (const std::exception& fel) {
    return {5, QString::fromUtf8(fel.what())};
  } catch (...) {
    return {5, QStringLiteral("Okänt fel")};
  }
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QString DatabasnamnIRubrik(const QString& filnamn) {
  if (filnamn.isEmpty()) return QStringLiteral("Ny Namnlös");
  const QString namn = filnamn.mid(filnamn.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype punkt = namn.indexOf(QLatin1Char('.'));
  return punkt < 0 ? namn : namn.left(punkt);
}

QString Fonsterrubrik(const QString& filnamn, bool skrivskyddad) {
  return QString(kProgramTitel) + QStringLiteral("   [") +
         DatabasnamnIRubrik(filnamn) +
         (skrivskyddad ? QStringLiteral(" - Skrivskyddad") : QString()) + "]";
}

QString MedPykAndelse(const QString& namn) {
  if (namn.right(4).toLower() == QStringLiteral(".pyk")) return namn;
  return namn + QStringLiteral(".pyk");
}

std::optional<double> TalIText(const QString& text) {
  const QString rensad = text.trimmed();
  if (rensad.isEmpty()) return std::nullopt;
  bool ok = false;
  double tal = QLocale::c().toDouble(rensad, &ok);
  if (!ok) tal = QLocale::system().toDouble(rensad, &ok);
  if (!ok || !std::isfinite(tal)) return std::nullopt;
  return tal;
}

std::optional<int> AntalGgr(const QString& text) {
  const std::optional<double> tal = TalIText(text);
  if (!tal) return std::nullopt;
  const double avrundat = std::nearbyint(*tal);  // halves to even
  if (avrundat < std::numeric_limits<int>::min() ||
      avrundat > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(avrundat);
}

void FrmPyssloDesign::Kommando(int nummer) {
  try {
    VisaUpptagenPekare(true);
    upptagen_ = true;
    bool kor = true;
    if (nummer >= 0 && nummer <= 2 && chk_[1]->isChecked()) {
      const QString losenord = txt_[4]->text();
      if (losenord != txt_[5]->text() || losenord.isEmpty()) {
        Meddela(losenord.isEmpty()
                    ? QStringLiteral("Du måste ange lösenord för databasen "
                                     "om detta val är markerat.")
                    : QStringLiteral(
                          "Lösenordet är inte samma som det bekräftade."),
                MessageIcon::kInformation);
        txt_[4]->setEnabled(true);
        fra_[0]->setEnabled(true);
        txt_[4]->setFocus();
        kor = false;
      }
    }
    if (kor) {
      if (!TalIText(txt_[6]->text())) SattTxt(6, QStringLiteral("1"));
      lst_[0]->hide();
      lst_[1]->hide();
      if (nummer == 13) {
        Info(QStringLiteral("Avbryter"));
        avbryt_begart_ = true;
        return;
      }
      KorKommando(nummer);
    }
  } catch (...) {
    const auto [fel, beskrivning] = BeskrivFel();
    FelRuta(fel, beskrivning);
  }
  GemensamtSlut();
}

void FrmPyssloDesign::KorKommando(int nummer) {
  switch (nummer) {
    case 0:
      SkapaDatabas();
      break;
    case 1:
      OppnaDatabas();
      break;
    case 2:
      SparaDatabas();
      break;
    case 12:
      Info(QStringLiteral("Kopierar markering till klippbordet"));
      QGuiApplication::clipboard()->setText(grid_->MarkeradText());
      break;
    default:
      if (nummer >= 3 && nummer <= 11) TabellKommando(nummer);
      break;
  }
}

void FrmPyssloDesign::GemensamtSlut() {
  // A failure here is shown once; the end is not started over.
  try {
    DöljKontroller(true);
    upptagen_ = false;
    Info();
    Info();
    const QString filnamn = motor_ ? Q(motor_->Filnamn()) : QString();
    lst_[0]->show();
    lst_[1]->show();
    const QString rubrik =
        Fonsterrubrik(filnamn, motor_ && motor_->Skrivskyddad());
    if (windowTitle() != rubrik) setWindowTitle(rubrik);
  } catch (...) {
    const auto [fel, beskrivning] = BeskrivFel();
    FelRuta(fel, beskrivning);
  }
  VisaUpptagenPekare(false);
}

void FrmPyssloDesign::FelRuta(int nummer, const QString& beskrivning) {
  Meddela(
      QStringLiteral("Ops! det blev fel...") + QLatin1Char('\n') + beskrivning,
      MessageIcon::kCritical, MessageButtons::kOk, 0,
      QStringLiteral("Fel nr: ") + QString::number(nummer));
}

QString FrmPyssloDesign::Losenord() const {
  return chk_[1]->isChecked() ? txt_[4]->text() : QString();
}

void FrmPyssloDesign::NyMotor() {
  motor_.reset();
  motor_ = kalla_.skapa ? kalla_.skapa() : nullptr;
  if (!motor_) {
    throw DesignFel(429, "Motorobjektet kunde inte skapas.");
  }
}

void FrmPyssloDesign::SkapaDatabas() {
  QString namn = TxtText(0);
  if (namn.isEmpty()) namn = QStringLiteral("Ny PyssloArkiv");
  namn = MedPykAndelse(namn);
  if (!namn.contains(QLatin1Char('/'))) namn = programmapp_ + "/" + namn;
  std::string mapp;
  std::string fil = namn.toStdString();
  std::string filter = "PyssloArkiv (*.pyk)|*.pyk|";
  std::int32_t filterindex = 0;
  QString vald = Q(motor_->Bladdra(pykSparaFil, "Spara", Hwnd(), mapp, fil,
                                   filter, filterindex));
  if (vald.isEmpty()) return;
  vald = MedPykAndelse(vald);
  const QString nu = Q(motor_->Filnamn());
  if (!nu.isEmpty() && nu.toLower() != vald.toLower() && QSpara() == 2) return;
  Info(QStringLiteral("Skapar databas..."));
  if (!motor_->Filnamn().empty()) NyMotor();
  // The password applies only when password protection is ticked, as for
  // open and save; a hidden box's leftover text must not lock the file.
  std::string databasfil = vald.toStdString();
  if (!motor_->Skapa(databasfil, Hwnd(), Losenord().toStdString(), pykFilInget,
                     1, true)) {
    return;
  }
  SattTxt(0, Q(databasfil));
  andrade_val_ = false;
  QString tabell;
  Ladda(tabell);
}

void FrmPyssloDesign::OppnaDatabas() {
  std::string mapp;
  std::string fil = TxtText(0).toStdString();
  std::string filter;
  std::int32_t filterindex = 0;
  const QString vald =
      Q(motor_->Bladdra(pykÖppnaFil, "Markera den databas du vill öppna",
                        Hwnd(), mapp, fil, filter, filterindex));
  if (vald.isEmpty()) return;
  const bool kryptera = chk_[3]->isChecked();
  const pykFilAction action = kryptera ? pykFilDekryptera : pykFilInget;
  const int antal = kryptera ? AntalGgr(TxtText(6)).value_or(1) : 0;
  if (QSpara() == 2) return;
  Info(QStringLiteral("Öppnar databas..."));
  NyMotor();
  std::string databasfil = vald.toStdString();
  if (!motor_->Oppna(databasfil, Hwnd(), Losenord().toStdString(), action,
                     antal, true)) {
    return;
  }
  SattTxt(0, Q(databasfil));
  andrade_val_ = false;
  QString tabell;
  Ladda(tabell);
}

void FrmPyssloDesign::SparaDatabas() {
  if (motor_->Filnamn().empty()) {
    Kommando(0);
    return;
  }
  const bool kryptera = chk_[3]->isChecked();
  const pykFilAction action = kryptera ? pykFilKryptera : pykFilInget;
  const int antal = kryptera ? AntalGgr(TxtText(6)).value_or(1) : 0;
  Info(QStringLiteral("Sparar databas"));
  if (!motor_->Spara(Losenord().toStdString(), Hwnd(), action, antal, true)) {
    return;
  }
  SattTxt(0, Q(motor_->Filnamn()));
  andrade_val_ = false;
}

int FrmPyssloDesign::QSpara() {
  if (!Aktiv(cmd_[2])) return 0;
  setWindowState(windowState() & ~Qt::WindowMinimized);
  const QString filnamn = motor_ ? Q(motor_->Filnamn()) : QString();
  const int svar = Meddela(
      QStringLiteral("Vill du spara ändringar i databasen '") + filnamn + "'?",
      MessageIcon::kQuestion, MessageButtons::kYesNoCancel);
  if (svar == kAnswerNo || svar == kAnswerCancel) return svar;
  if (svar != kAnswerYes) return kAnswerCancel;
  Kommando(2);
  return Aktiv(cmd_[2]) ? kAnswerCancel : kAnswerYes;
}

}  // namespace pyssloarkiv::design
