/*
 * Runs every button and menu command of the designer window through one frame and keeps the
 * window's state around them. A command is looked up in kKommandon or kMenykommandon, and
 * KorIRamen wraps it. The frame marks the window busy, checks the password boxes when the row asks
 * for it, and passes the handler a KnappIndata snapshot read from the view. It then calls
 * GemensamtSlut, which unlocks the controls, refreshes the buttons and caption, and shows any
 * thrown error through BeskrivFel and FelRuta. Starta must run first, after KopplaListor.
 * FarStanga is the last call, and it releases the engine object.
 */
#include "design_kontroll.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <stdexcept>

#include "design_vy.h"
#include "fil_assosiering.h"
#include "grid.h"
#include "kommandon.h"
#include "kommandorad.h"
#include "list_presentator.h"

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
  // Must only be called from inside a catch handler: the bare throw rethrows the exception being
  // handled. DesignFel is caught before std::exception because it derives from it; bad_alloc and
  // out_of_range are also caught first so that they get their own numbers.
  try {
    throw;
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

// A picture from the engine, drawn to fit `storlek` with its proportions.
QPixmap Bildpixmap(const Bild& bild, QSize storlek) {
  // An empty engine picture, an invalid SVG or an unreadable raster all give a null pixmap, and
  // the label then shows nothing.
  QPixmap pixmap;
  if (bild.Tom()) return pixmap;
  const QByteArray data(bild.data.data(),
                        static_cast<qsizetype>(bild.data.size()));
  // SVG is drawn at its default size scaled to fit, up or down. For example, a 64x32 default in a
  // 100x100 box becomes 100x50 on a transparent background.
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
  // Raster pictures are only scaled down when larger than the box, never up.
  if (!pixmap.loadFromData(data)) return {};
  if (pixmap.width() > storlek.width() || pixmap.height() > storlek.height()) {
    pixmap =
        pixmap.scaled(storlek, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  return pixmap;
}

}  // namespace

// Rows of the button commands. Uppdatera has no handler, so it runs only the frame (its end
// refreshes buttons and caption). It is also the row Rad falls back to. Create, open and save need
// the password check. Cancel skips the end, so the command it interrupts keeps its busy state.
const DesignKontroll::Kommandobeskrivning DesignKontroll::kKommandon[] = {
    {Knapp::Uppdatera, nullptr, kInget},
    {Knapp::SkapaDatabas, &DesignKontroll::SkapaDatabas, kLosenordskontroll},
    {Knapp::OppnaDatabas, &DesignKontroll::OppnaDatabas, kLosenordskontroll},
    {Knapp::SparaDatabas, &DesignKontroll::SparaDatabas, kLosenordskontroll},
    {Knapp::BytTabellnamn, &DesignKontroll::BytTabellnamn, kInget},
    {Knapp::RaderaTabell, &DesignKontroll::RaderaTabell, kInget},
    {Knapp::NyTabell, &DesignKontroll::NyTabell, kInget},
    {Knapp::NyttFalt, &DesignKontroll::NyttFalt, kInget},
    {Knapp::RaderaFalt, &DesignKontroll::RaderaFalt, kInget},
    {Knapp::BytFaltnamn, &DesignKontroll::BytFaltnamn, kInget},
    {Knapp::NyPost, &DesignKontroll::NyPost, kInget},
    {Knapp::SparaVarde, &DesignKontroll::SparaVarde, kInget},
    {Knapp::RaderaPost, &DesignKontroll::RaderaPost, kInget},
    {Knapp::KopieraMarkering, &DesignKontroll::KopieraMarkering, kInget},
    {Knapp::Avbryt, &DesignKontroll::AvbrytLaddning, kUtanSlut},
};

// Menu rows; only Save as needs the password boxes to agree.
const DesignKontroll::Menybeskrivning DesignKontroll::kMenykommandon[] = {
    {Menyval::SparaSom, &DesignKontroll::SparaSom, kLosenordskontroll},
    {Menyval::Sakerhetskopiera, &DesignKontroll::Sakerhetskopiera, kInget},
    {Menyval::Aterlas, &DesignKontroll::Aterlas, kInget},
    {Menyval::ExporteraCsv, &DesignKontroll::ExporteraCsv, kInget},
};

// Both paths are made absolute once, so a later change of working folder does not move the program
// folder that the help page is looked up in.
DesignKontroll::DesignKontroll(DesignVy& vy, MotorKalla kalla,
                               const QString& programfil)
    : vy_(vy),
      kalla_(std::move(kalla)),
      programfil_(QFileInfo(programfil).absoluteFilePath()),
      programmapp_(QFileInfo(programfil).absolutePath()) {
  // The capturing services exist only when the source has engine services; otherwise fangst_ stays
  // null and engine objects are created with a null service pointer.
  if (kalla_.tjanster) {
    fangst_ = std::make_unique<FangandeTjanster>(kalla_.tjanster);
  }
}

DesignKontroll::~DesignKontroll() = default;

// Linear search by button number; any number without a row gets row 0, so it acts as Uppdatera.
const DesignKontroll::Kommandobeskrivning& DesignKontroll::Rad(int nummer) {
  for (const Kommandobeskrivning& rad : kKommandon) {
    if (Nr(rad.knapp) == nummer) return rad;
  }
  return kKommandon[0];
}

WindowId DesignKontroll::Hwnd() const {
  return static_cast<WindowId>(vy_.winId());
}

// Buttons report plain numbers; the cast and Rad's lookup send unknown numbers to the Uppdatera
// row.
void DesignKontroll::Kommando(int nummer) {
  Kommando(static_cast<Knapp>(nummer));
}

void DesignKontroll::Kommando(Knapp knapp) {
  const Kommandobeskrivning& rad = Rad(Nr(knapp));
  KorIRamen(rad.kor, rad.behov);
}

void DesignKontroll::KorMenyval(Menyval val) {
  for (const Menybeskrivning& rad : kMenykommandon) {
    if (rad.val == val) {
      KorIRamen(rad.kor, rad.behov);
      return;
    }
  }
}

// kommandodjup_ counts frames that are open, one inside another, so that QSpara can tell whether
// it runs inside a command. Every path out lowers it again, including the cancel command's early
// return.
void DesignKontroll::KorIRamen(Hanterare kor, unsigned behov) {
  ++kommandodjup_;
  try {
    DesignVy::VisaUpptagenPekare(true);
    lage_.upptagen = true;
    // When the password check fails, the handler is skipped but the common end still runs,
    // unlocking the window and refreshing it.
    if (!(behov & kLosenordskontroll) || LosenordGodkant()) {
      // A non-numeric count box is reset to 1 before any handler reads it.
      if (!TalIText(vy_.Text(Ruta::AntalGgr))) {
        vy_.SattText(Ruta::AntalGgr, QStringLiteral("1"));
      }
      // The lists stay hidden while the handler runs and are shown again in GemensamtSlut.
      vy_.Listan(Lista::Tabeller)->hide();
      vy_.Listan(Lista::Falt)->hide();
      if (kor) (this->*kor)(LasIndata());
      // Only the cancel command returns here. The busy flag, the hidden lists and the busy pointer
      // stay as the interrupted command left them, until that command's own end.
      if (behov & kUtanSlut) {
        --kommandodjup_;
        return;
      }
    }
  } catch (...) {
    const auto [fel, beskrivning] = BeskrivFel();
    FelRuta(fel, beskrivning);
  }
  GemensamtSlut();
  --kommandodjup_;
}

// With password protection unticked, any command passes. Otherwise the two boxes must be equal and
// non-empty; an empty password gets its own message.
bool DesignKontroll::LosenordGodkant() {
  if (!vy_.Markerat(Val::Losenordsskydd)) return true;
  const QString losenord = vy_.Text(Ruta::Losenord);
  if (losenord == vy_.Text(Ruta::Bekraftelse) && !losenord.isEmpty()) {
    return true;
  }
  Meddela(losenord.isEmpty()
              ? QStringLiteral("Du måste ange lösenord för databasen om "
                               "detta val är markerat.")
              : QStringLiteral("Lösenordet är inte samma som det bekräftade."),
          MessageIcon::kInformation);
  // The password box and its frame are enabled and focused, so the user can type at once even
  // while other controls are locked.
  vy_.Rutan(Ruta::Losenord)->setEnabled(true);
  vy_.Ramen(Ram::Databas)->setEnabled(true);
  vy_.Rutan(Ruta::Losenord)->setFocus();
  return false;
}

void DesignKontroll::GemensamtSlut() {
  // A failure here is shown once; the end is not started over.
  try {
    DöljKontroller(true);
    lage_.upptagen = false;
    // The first call with empty text clears the status line and remembers "". The second call
    // finds the same text while upptagen is false, so it refreshes the buttons.
    Info();
    Info();
    const QString filnamn =
        motor_ ? QString::fromStdString(motor_->Filnamn()) : QString();
    vy_.Listan(Lista::Tabeller)->show();
    vy_.Listan(Lista::Falt)->show();
    SattRubrik();
  } catch (...) {
    const auto [fel, beskrivning] = BeskrivFel();
    FelRuta(fel, beskrivning);
  }
  DesignVy::VisaUpptagenPekare(false);
}

// The error number goes into the box's caption and the description under a fixed first line.
void DesignKontroll::FelRuta(int nummer, const QString& beskrivning) {
  Meddela(
      QStringLiteral("Ops! det blev fel...") + QLatin1Char('\n') + beskrivning,
      MessageIcon::kCritical, MessageButtons::kOk, 0,
      QStringLiteral("Fel nr: ") + QString::number(nummer));
}

// With engine services, the engine shows the box and its answer is returned as given.
int DesignKontroll::Meddela(const QString& text, MessageIcon ikon,
                            MessageButtons knappar, int standardknapp,
                            const QString& rubrik) {
  MessageRequest fraga;
  fraga.caption = rubrik.toStdString();
  fraga.text = text.toStdString();
  fraga.icon = ikon;
  fraga.buttons = knappar;
  fraga.default_button = standardknapp;
  // Owned by the window once it is shown; before that (start-up) the box
  // is centred on the screen.
  fraga.owner = vy_.isVisible() ? Hwnd() : 0;
  // Without services, the plain box offers only OK and always returns kAnswerOk, whatever buttons
  // were asked for.
  if (kalla_.tjanster) return kalla_.tjanster->ShowMessage(fraga);
  // No engine services (the engine could not be loaded): a plain box, at
  // least as wide as its title.
  QMessageBox ruta(ikon == MessageIcon::kCritical ? QMessageBox::Critical
                                                  : QMessageBox::Information,
                   rubrik, text, QMessageBox::Ok,
                   vy_.isVisible() ? &vy_ : nullptr);
  if (auto* lager = qobject_cast<QGridLayout*>(ruta.layout())) {
    // As the engine's boxes: the caption in a bold, larger font, with room
    // for the icon and the caption bar's buttons.
    QFont rubrikfont = ruta.font();
    rubrikfont.setBold(true);
    rubrikfont.setPointSizeF(rubrikfont.pointSizeF() * 1.25);
    const QFontMetrics matt(rubrikfont);
    // For example, a caption 200 px wide in the larger font, with an average character of 8 px,
    // asks for a row at least 296 px wide.
    const int bredd =
        matt.horizontalAdvance(rubrik) + matt.averageCharWidth() * 12;
    lager->addItem(
        new QSpacerItem(bredd, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
        lager->rowCount(), 0, 1, lager->columnCount());
  }
  ruta.exec();
  return kAnswerOk;
}

void DesignKontroll::OppnaHjalp() {
  const QString adress = QUrl::fromLocalFile(hjalpsida_).toString();
  const bool oppnad = kalla_.tjanster
                          ? kalla_.tjanster->OpenUrl(adress.toStdString())
                          : QDesktopServices::openUrl(QUrl(adress));
  // Nothing more is done when an outside program opened the page, or when the help file does not
  // exist.
  if (oppnad || !QFileInfo(hjalpsida_).isFile()) return;
  // No program to show it: the designer's own help window.
  if (!hjalpfonster_) {
    auto* fonster = new QTextBrowser(&vy_);
    fonster->setWindowFlag(Qt::Window);
    // The window deletes itself when closed and the QPointer then turns null, so the next call
    // builds a fresh one; while it is open, the same window is reused and brought forward.
    fonster->setAttribute(Qt::WA_DeleteOnClose);
    fonster->setObjectName(QStringLiteral("Hjalpfonster"));
    fonster->setWindowTitle(QString(kProgramTitel) + " - Hjälp");
    fonster->setOpenExternalLinks(true);
    fonster->resize(vy_.fontMetrics().averageCharWidth() * 90,
                    vy_.fontMetrics().height() * 35);
    hjalpfonster_ = fonster;
  }
  hjalpfonster_->setSource(QUrl::fromLocalFile(hjalpsida_));
  hjalpfonster_->show();
  hjalpfonster_->raise();
  hjalpfonster_->activateWindow();
}

// For example, Info("Sparar") shows "Vänta...Sparar..."; calling it again with "Sparar" refreshes
// the buttons unless the window is busy.
void DesignKontroll::Info(const QString& text) {
  if (text != lage_.senaste_info) {
    lage_.senaste_info = text;
    vy_.VisaStatus(text.isEmpty() ? QString()
                                  : QStringLiteral("Vänta...") + text + "...");
  } else if (!lage_.upptagen) {
    UppdateraKnappar();
  }
}

void DesignKontroll::DöljKontroller(bool visa) {
  vy_.AktiveraAlla(visa);
  lage_.upptagen = !visa;
}

// Tabelldata must be non-null, because it is dereferenced.
KnappIndata DesignKontroll::LasIndata() const {
  const Grid& grid = *vy_.Tabelldata();
  KnappIndata in;
  in.vald_tabell = vy_.ValdText(Lista::Tabeller);
  in.valt_falt = vy_.ValdText(Lista::Falt);
  in.tabellnamn = vy_.Text(Ruta::Tabellnamn);
  in.faltnamn = vy_.Text(Ruta::Faltnamn);
  in.varde = vy_.Text(Ruta::Varde);
  in.cellvarde = grid.Text();
  in.grid_synlig = grid.Synlig();
  in.grid_rad = grid.Rad();
  in.har_tabeller = vy_.Listan(Lista::Tabeller)->count() > 0;
  in.har_falt = vy_.Listan(Lista::Falt)->count() > 0;
  // With no engine object, the database counts as saved.
  in.sparad = !motor_ || motor_->Sparad();
  in.andrade_val = lage_.andrade_val;
  return in;
}

void DesignKontroll::SattRubrik() {
  if (!motor_) return;
  // A "*" after the caption while there are unsaved changes.
  QString rubrik = Fonsterrubrik(QString::fromStdString(motor_->Filnamn()),
                                 motor_->Skrivskyddad());
  if (!motor_->Sparad()) rubrik += QStringLiteral(" *");
  // Set only when it differs, so repeated refreshes do not rewrite the caption.
  if (vy_.windowTitle() != rubrik) vy_.setWindowTitle(rubrik);
}

// slappt_ is only set for the duration of this one open command; the open handler takes it as the
// chosen file.
void DesignKontroll::OppnaSlappt(const QString& fil) {
  slappt_ = fil;
  Kommando(Knapp::OppnaDatabas);
  slappt_.clear();
}

// The button states are derived only from a fresh LasIndata snapshot through BeraknaKnapplagen,
// and are then applied to the buttons in kUppdateradeKnappar.
void DesignKontroll::UppdateraKnappar() {
  const KnappIndata in = LasIndata();
  const Knapplagen lage = BeraknaKnapplagen(in);
  for (Knapp k : kUppdateradeKnappar) {
    vy_.Knappen(k)->setEnabled(lage[k].aktiv);
    // A tooltip is only replaced when the computed state supplies one; otherwise the old tooltip
    // stays.
    if (lage[k].tips) vy_.Knappen(k)->setToolTip(*lage[k].tips);
  }
  vy_.Rutan(Ruta::Faltnamn)->setEnabled(lage.faltnamn_aktiv);
  vy_.Rutan(Ruta::Varde)->setEnabled(lage.varde_aktiv);
  vy_.UppdateraMenyer(in.grid_synlig && !in.vald_tabell.isEmpty());
  // While the caption is exactly the bare program title, as Starta sets it, this refresh leaves
  // it; otherwise the caption is recomputed.
  if (vy_.windowTitle() != QString(kProgramTitel)) SattRubrik();
}

// Recomputed from the window as it is now. QSpara uses it after a save to see whether changes are
// still pending.
bool DesignKontroll::SparKnappenBehovs() const {
  return BeraknaKnapplagen(LasIndata())[Knapp::SparaDatabas].aktiv;
}

// Without the confirm option ticked, deletion goes ahead without asking. The question's default
// button is the second one.
bool DesignKontroll::FrågaRadera(const QString& text) {
  if (!vy_.Markerat(Val::BekraftaRadering)) return true;
  return Meddela(QStringLiteral("Är det OK att radera ") + text + "?",
                 MessageIcon::kQuestion, MessageButtons::kYesNo,
                 1) == kAnswerYes;
}

// Returns 0 at once when the save button is disabled, which means there is nothing to save.
int DesignKontroll::QSpara() {
  if (!DesignVy::Aktiv(vy_.Knappen(Knapp::SparaDatabas))) return 0;
  // A database that was never given a file nor anything to hold has
  // nothing to save, whatever the option boxes say.
  if (motor_ && motor_->Filnamn().empty() && motor_->AntalTabeller() == 0) {
    return 0;
  }
  // The window is restored from minimized so that the question is seen on top of it.
  vy_.setWindowState(vy_.windowState() & ~Qt::WindowMinimized);
  const QString filnamn =
      motor_ ? QString::fromStdString(motor_->Filnamn()) : QString();
  const int svar = Meddela(
      QStringLiteral("Vill du spara ändringar i databasen '") + filnamn + "'?",
      MessageIcon::kQuestion, MessageButtons::kYesNoCancel);
  // No and Cancel are returned as they are; any other answer than Yes counts as Cancel.
  if (svar == kAnswerNo || svar == kAnswerCancel) return svar;
  if (svar != kAnswerYes) return kAnswerCancel;
  // Inside a command the save runs within that command's frame; on its own
  // (closing) it is a command of its own.
  if (kommandodjup_ > 0) {
    SparaDatabas(LasIndata());
  } else {
    Kommando(Knapp::SparaDatabas);
  }
  // If the save left the save button needed (it failed or was abandoned), Cancel is returned so
  // that a close stops.
  return SparKnappenBehovs() ? kAnswerCancel : kAnswerYes;
}

// Numbers 429 and 430 get fixed texts about the engine library, and every other number shows
// `beskrivning`. The help page is opened afterwards.
void DesignKontroll::Starthaveri(int nummer, const QString& beskrivning) {
  QString text;
  if (nummer == 429) {
    text = QStringLiteral(
               "Du måste registrera filen 'PyssloArkivMotor.dll', för att "
               "kunna") +
           QStringLiteral(" köra detta program.");
  } else if (nummer == 430) {
    text =
        QStringLiteral("Du har en nyare version av 'PyssloArkivMotor.dll', ") +
        QStringLiteral("du måste även skaffa en nyare vesion av ") +
        kProgramTitel + ".";
  } else {
    text = beskrivning;
  }
  Meddela(text, MessageIcon::kCritical, MessageButtons::kOk, 0,
          QString(kProgramTitel) + " - Felnummer " + QString::number(nummer));
  OppnaHjalp();
}

bool DesignKontroll::Starta(const QString& argument) {
  QString startfil;
  if (argument.length() > 0) {
    startfil = argument;
    // Every quote character is removed, not only enclosing ones.
    startfil.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
  } else {
    QString andelse = QStringLiteral("pyk");
    QString program = programfil_;
    QString typ = kProgramTitel;
    // The file type is registered only on a start without an argument.
    RegistreraFiltyp(andelse, program, typ);
  }
  // Found before any failure check, so that Starthaveri can open the help page.
  hjalpsida_ = HittaHjalpsida(programmapp_);
  try {
    if (kalla_.fel != 0) {
      Starthaveri(kalla_.fel, QString());
      return false;
    }
    // A non-zero fel from the source, or a creator that is missing or returns null, ends the
    // start-up with a shown failure.
    motor_ = kalla_.skapa ? kalla_.skapa(fangst_.get()) : nullptr;
    if (!motor_) {
      Starthaveri(429, QString());
      return false;
    }
    // A start file that does not exist is ignored. If it cannot be opened, or the user gives up,
    // the first empty engine object stays in use.
    if (!startfil.isEmpty() && QFileInfo(startfil).isFile()) {
      Oppningsval val;
      if (auto oppnad = OppnaMedFragor(startfil.toStdString(), val)) {
        motor_ = std::move(oppnad);
        VisaOppningsval(val);
        KomIhagFil(startfil);
      }
    }
    vy_.Knappen(Knapp::SparaDatabas)->setEnabled(false);
    vy_.SattText(Ruta::Databasnamn, startfil);
    const QIcon ny = vy_.Knappen(Knapp::NyPost)->icon();
    const QIcon andra = vy_.Knappen(Knapp::SparaVarde)->icon();
    const QIcon radera = vy_.Knappen(Knapp::RaderaPost)->icon();
    // The table, field and database buttons take their icons from the three record buttons, so
    // each kind of action looks the same.
    for (Knapp k : {Knapp::SkapaDatabas, Knapp::NyTabell, Knapp::NyttFalt}) {
      vy_.Knappen(k)->setIcon(ny);
    }
    for (Knapp k : {Knapp::BytTabellnamn, Knapp::BytFaltnamn}) {
      vy_.Knappen(k)->setIcon(andra);
    }
    for (Knapp k : {Knapp::RaderaTabell, Knapp::RaderaFalt}) {
      vy_.Knappen(k)->setIcon(radera);
    }
    QLabel* om = vy_.Bilden(Bildruta::Om);
    QLabel* hemsida = vy_.Bilden(Bildruta::Hemsida);
    om->setPixmap(Bildpixmap(motor_->Ikon(), om->size()));
    hemsida->setPixmap(Bildpixmap(motor_->Logga(), hemsida->size()));
    vy_.setWindowState(vy_.windowState() & ~Qt::WindowMinimized);
    om->setCursor(hemsida->cursor());
    vy_.setWindowTitle(kProgramTitel);
    // Order matters: the record option is put back before the lists load, and the remembered size
    // and place after the first Uppdatera command.
    LasInstallningarFore();
    QString tabell;
    // listor_ must have been set with KopplaListor before Starta, because it is dereferenced here.
    listor_->Ladda(tabell);
    Kommando(Knapp::Uppdatera);
    LasInstallningarEfter();
  } catch (const std::bad_alloc&) {
    Starthaveri(7, QStringLiteral("Slut på minne"));
    return false;
  } catch (const std::exception& fel) {
    Starthaveri(5, QString::fromUtf8(fel.what()));
    return false;
  }
  return true;
}

bool DesignKontroll::FarStanga() {
  // A command is running (the close came from its event processing): the
  // engine object and the controls are still in use. Stop any running load
  // and stay open; the user may close again once the command has ended.
  if (lage_.upptagen) {
    lage_.avbryt_begart = true;
    return false;
  }
  // On Cancel, nothing is saved and nothing is released.
  if (QSpara() == kAnswerCancel) return false;
  SparaFonstret();
  // The grid lets go of the engine object before it is destroyed.
  vy_.Tabelldata()->Tom();
  motor_.reset();
  return true;
}

// Changing the count or the password boxes marks the options as changed. The password boxes also
// enable save, since a save writes them into the file.
void DesignKontroll::TextAndrad(Ruta ruta) {
  if (ruta == Ruta::AntalGgr) lage_.andrade_val = true;
  if (ruta == Ruta::Losenord || ruta == Ruta::Bekraftelse) {
    lage_.andrade_val = true;
    vy_.Knappen(Knapp::SparaDatabas)->setEnabled(true);
  }
  Info();
}

void DesignKontroll::AlternativKlick(Val val) {
  if (val == Val::Losenordsskydd) {
    VisaValrutor();
    lage_.andrade_val = true;
  }
  // The lists reload with the selected table kept, and then the frame refreshes everything.
  if (val == Val::VisaPoster) {
    QString tabell = vy_.ValdText(Lista::Tabeller);
    listor_->Ladda(tabell);
    Kommando(Knapp::Uppdatera);
  }
  VisaValrutor();
  if (val == Val::Kryptering) lage_.andrade_val = true;
  // The status label is cleared after any option click, and Info() then refreshes the buttons.
  vy_.Etiketten(Etikett::Status)->setText(QString());
  Info();
}

void DesignKontroll::VisaValrutor() {
  const bool visa = vy_.Markerat(Val::Losenordsskydd);
  for (QWidget* w : {static_cast<QWidget*>(vy_.Etiketten(Etikett::Losenord)),
                     static_cast<QWidget*>(vy_.Etiketten(Etikett::Bekraftelse)),
                     vy_.Rutan(Ruta::Losenord), vy_.Rutan(Ruta::Bekraftelse)}) {
    w->setHidden(!visa);
  }
  const bool kryptera = vy_.Markerat(Val::Kryptering);
  for (QWidget* w : {static_cast<QWidget*>(vy_.Etiketten(Etikett::Databasen)),
                     static_cast<QWidget*>(vy_.Etiketten(Etikett::Ggr)),
                     vy_.Rutan(Ruta::AntalGgr)}) {
    w->setHidden(!kryptera);
  }
}

// Enter in the table or field name box runs the matching create command. The box is then emptied
// and keeps focus for the next name. Enter in the value box saves the value.
void DesignKontroll::EnterI(Ruta ruta) {
  switch (ruta) {
    case Ruta::Tabellnamn:
    case Ruta::Faltnamn:
      Kommando(ruta == Ruta::Tabellnamn ? Knapp::NyTabell : Knapp::NyttFalt);
      vy_.SattText(ruta, QString());
      vy_.Rutan(ruta)->setFocus();
      break;
    case Ruta::Varde:
      Kommando(Knapp::SparaVarde);
      vy_.Rutan(ruta)->setFocus();
      break;
    default:
      break;
  }
}

void DesignKontroll::BildKlick(Bildruta bild) {
  if (!motor_) return;
  if (bild == Bildruta::Om) {
    motor_->Om(kProgramTitel);
  } else {
    motor_->Support();
  }
}

// "Startad" marks that a start has been kept, so a later start with no usable geometry is not
// sized as a first start.
void DesignKontroll::SparaFonstret() {
  std::unique_ptr<QSettings> inst = Installningar();
  inst->setValue(QStringLiteral("Fonster/Geometri"), vy_.saveGeometry());
  inst->setValue(QStringLiteral("Fonster/Startad"), true);
  inst->setValue(QStringLiteral("Fonster/VisaPoster"),
                 vy_.Markerat(Val::VisaPoster));
}

// An explicit settings file from the source wins; otherwise a per-user INI file is used.
std::unique_ptr<QSettings> DesignKontroll::Installningar() const {
  if (!kalla_.installningsfil.isEmpty()) {
    return std::make_unique<QSettings>(kalla_.installningsfil,
                                       QSettings::IniFormat);
  }
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("pyssloarkiv"),
                                     QStringLiteral("designer"));
}

void DesignKontroll::LasInstallningarFore() {
  // The records are shown from the first start on; after that as the user
  // left them.
  const bool visa = Installningar()
                        ->value(QStringLiteral("Fonster/VisaPoster"), true)
                        .toBool();
  vy_.Valet(Val::VisaPoster)->setChecked(visa);
}

// A restored geometry is moved onto the screen when it lies partly off it.
void DesignKontroll::LasInstallningarEfter() {
  std::unique_ptr<QSettings> inst = Installningar();
  const QByteArray geometri =
      inst->value(QStringLiteral("Fonster/Geometri")).toByteArray();
  if (!geometri.isEmpty() && vy_.restoreGeometry(geometri)) {
    vy_.PassaInPaSkarmen();
    return;
  }
  // A start that happened before but left no usable geometry keeps the window's own size.
  if (inst->value(QStringLiteral("Fonster/Startad"), false).toBool()) return;
  // A first start: most of the screen's height, so that the grid shows a
  // good number of rows, and a width that leaves room beside it.
  QScreen* skarm = vy_.screen();
  if (!skarm) return;
  const QRect yta = skarm->availableGeometry();
  const int ram = 40;  // title bar and borders, until the window is shown
  // For example, an available area of 1920x1040 gives a width of min(1344, 1000) = 1000 and a
  // height of 1000 (both raised to the window's current size if that is larger). The window is
  // placed at x = 460 at the top.
  const QSize storlek(
      std::max(vy_.width(), std::min(yta.width() * 7 / 10, 1000)),
      std::max(vy_.height(), yta.height() - ram));
  vy_.resize(storlek);
  vy_.move(yta.left() + (yta.width() - storlek.width()) / 2, yta.top());
}

// The database's folder is only used once it has a file name; a database never saved falls through
// to documents.
QString DesignKontroll::StartMapp() const {
  if (motor_ && !motor_->Filnamn().empty()) {
    return QFileInfo(QString::fromStdString(motor_->Filnamn())).absolutePath();
  }
  const QString dokument =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!dokument.isEmpty() && QFileInfo(dokument).isDir()) return dokument;
  return QDir::homePath();
}

// Empty and absolute names are returned unchanged.
QString DesignKontroll::AbsolutNamn(const QString& namn) const {
  if (namn.isEmpty() || QFileInfo(namn).isAbsolute()) return namn;
  if (QFileInfo(namn).isFile()) return QFileInfo(namn).absoluteFilePath();
  // For example, "a.pyk" that is not a file in the working folder becomes StartMapp() + "/a.pyk".
  return QDir(StartMapp()).absoluteFilePath(namn);
}

void DesignKontroll::BytMotor(std::unique_ptr<PyssloArkiv> ny) {
  // The grid reads from the engine object: it lets go of it first.
  vy_.Tabelldata()->Tom();
  motor_ = std::move(ny);
}

namespace {

// The settings key of a table's column widths in database `fil`.
QString Breddnyckel(const QString& fil, const QString& tabell) {
  // The newline keeps ("ab", "c") and ("a", "bc") apart. The SHA-1 hex turns any file and table
  // names into a fixed 40-character key.
  const QByteArray namn = (fil + QLatin1Char('\n') + tabell).toUtf8();
  return QStringLiteral("Kolumnbredder/") +
         QString::fromLatin1(
             QCryptographicHash::hash(namn, QCryptographicHash::Sha1).toHex());
}

}  // namespace

// Reads the application's default QSettings rather than Installningar(). Entries that do not
// convert to integers come out as 0.
std::vector<int> DesignKontroll::Kolumnbredder(const QString& tabell) const {
  if (!motor_) return {};
  std::vector<int> ut;
  const QString fil = QString::fromStdString(motor_->Filnamn());
  for (const QVariant& v :
       QSettings().value(Breddnyckel(fil, tabell)).toList()) {
    ut.push_back(v.toInt());
  }
  return ut;
}

void DesignKontroll::SparaKolumnbredder(const QString& tabell,
                                        const std::vector<int>& bredder) {
  if (!motor_) return;
  QVariantList lista;
  for (int b : bredder) lista << b;
  QSettings().setValue(
      Breddnyckel(QString::fromStdString(motor_->Filnamn()), tabell), lista);
}

// A failure throws DesignFel 429, so inside a command the frame shows it as error 429.
std::unique_ptr<PyssloArkiv> DesignKontroll::NyttMotorobjekt() {
  std::unique_ptr<PyssloArkiv> ny =
      kalla_.skapa ? kalla_.skapa(fangst_.get()) : nullptr;
  if (!ny) throw DesignFel(429, "Motorobjektet kunde inte skapas.");
  return ny;
}

// An unticked protection option gives an empty password, whatever the box holds.
QString DesignKontroll::Losenord() const {
  return vy_.Markerat(Val::Losenordsskydd) ? vy_.Text(Ruta::Losenord)
                                           : QString();
}

}  // namespace pyssloarkiv::design
