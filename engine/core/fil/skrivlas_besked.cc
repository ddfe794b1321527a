/*
 * Builds the Swedish texts the engine shows or asks about the database write lock and hands them
 * to the PlatformServices passed in. FragaAnvandaren returns the take-over callback that
 * Skrivlas::Ta calls with a foreign lock record. That callback measures the record's age in hour
 * boundaries and asks with the text from OvertagandeFraga. LasMeddelande maps a LasBesked (first
 * its lage, then for kEjSkrivbar its orsak) to a message or to "", and VisaLasBesked shows only
 * non-empty ones. ForloradRattText and VisaForloradRatt report a lost right to write, and
 * DatumTidText formats every OLE time these texts contain.
 */
#include "fil/skrivlas_besked.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "fil/fil_io.h"
#include "fil/ole_datum.h"
#include "pyssloarkiv/pyssloarkiv.h"
#include "text/motor_meddelande.h"
#include "text/teckentabell.h"

namespace pyssloarkiv {

namespace {

// The folder of `sokvag` ("." when it names none).
std::string Mapp(const std::string& sokvag) {
  // Cuts at the last slash: "/db/x.pyl" gives "/db", "/x.pyl" gives "/" rather than an empty
  // folder, and a bare "x.pyl" gives ".".
  const auto snedstreck = sokvag.rfind('/');
  if (snedstreck == std::string::npos) return ".";
  return snedstreck == 0 ? "/" : sokvag.substr(0, snedstreck);
}

// The name of the running process `pid` on this computer; "" when unknown.
std::string Processnamn(pid_t pid) {
  // Reads the first line of /proc/<pid>/comm. When the file cannot be opened, getline fails and
  // the empty string is returned, which HallareText treats as an unknown name.
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string namn;
  std::getline(in, namn);
  return namn;
}

// A path taken by something that is not a lock file is shown as critical; every other outcome that
// has a message, a live holder included, is shown as information.
MessageIcon Ikon(const LasBesked& b) {
  return b.lage == LasLage::kEjLasfil ? MessageIcon::kCritical
                                      : MessageIcon::kInformation;
}

}  // namespace

// The record's names are CP-1252 bytes and go through FranCp1252 before being joined into this
// text. "timme" is used only for exactly 1, so 0 and 8 both read "timmar". "\r\n" separates the
// paragraphs.
std::string OvertagandeFraga(PlatformServices& tjanster,
                             const std::string& databas, const Lasning& rec,
                             std::int64_t timmar) {
  const std::string anv = FranCp1252(rec.Anvandare);
  return "Kan inte öppna '" + databas + "' för skrivning, '" + anv +
         "' på dator '" + FranCp1252(rec.Dator) + "' öppnade den " +
         DatumTidText(tjanster, rec.Tid) + "." + " Det är nu ca " +
         std::to_string(timmar) + " tim" + (timmar == 1 ? "me" : "mar") +
         " sedan " + anv + " öppnade databasen." + "\r\n" +
         "Detta meddelande kan även visas om ex. " + kAppTitel +
         " har avslutats felaktigt. Då inte databasfilens låsningsfil kunnat "
         "raderas." +
         " I detta fall eller om lång tid förflutit sedan '" + anv +
         "' öppnade databasen, kan du lungt svara 'Ja' på " +
         "nedanstående fråga. Om nu ägaren till skrivrättiheten jobbar " +
         "med databasen, kommer denna att få meddelande om detta, " +
         "och få möjlihet att spara ner databasen med ett annat namn. " +
         "Svarar du 'Nej' kommer databasen" + " att öppnas skrivskyddad." +
         "\r\n\r\n" + "Vill du ta över skrivrättigheterna ?";
}

// The callback copies `databas` and VisaFelMsg but holds `tjanster` by reference, so the
// PlatformServices must outlive every call of it. The `borta` flag only adds the detail line; it
// changes neither icon, default nor answer.
Overtagandefraga FragaAnvandaren(PlatformServices& tjanster,
                                 const std::string& databas, bool VisaFelMsg) {
  return [&tjanster, databas, VisaFelMsg](const Lasning& rec, bool borta) {
    if (!VisaFelMsg) return false;
    // Age is the number of hour boundaries crossed, not elapsed hours: taken at 12:59 and asked at
    // 13:45 gives 1.
    const std::int64_t timmar =
        TimgranserMellan(rec.Tid, OleDatum(tjanster.Now()));
    MessageRequest fraga;
    fraga.caption = kAppTitel;
    fraga.text = OvertagandeFraga(tjanster, databas, rec, timmar);
    // More than 8: taken at 4:59 and asked at 13:45 gives 9, so a question icon with Yes (button
    // 0) as default. Taken at 5:00 gives 8, so the critical icon with No (button 1) as default,
    // and pressing Enter keeps the database read-only.
    fraga.icon = timmar > 8 ? MessageIcon::kQuestion : MessageIcon::kCritical;
    fraga.buttons = MessageButtons::kYesNo;
    fraga.default_button = timmar > 8 ? 0 : 1;
    if (borta) {
      fraga.detail =
          "Programmet som tog skrivrättigheterna körs inte längre på den "
          "här datorn; det är ofarligt att ta över dem.";
    }
    // Any answer other than kAnswerYes counts as No.
    return tjanster.ShowMessage(fraga) == kAnswerYes;
  };
}

// Process details are added only for a positive pid. The program name is looked up only when
// `lokal`, because a pid from another computer does not refer to this /proc. Example: pid 4242
// running "prog" here gives "'u' på dator 'h' (process 4242, prog)".
std::string HallareText(const LasBesked& b, bool lokal) {
  std::string text = "'" + FranCp1252(b.hallare.Anvandare) + "' på dator '" +
                     FranCp1252(b.hallare.Dator) + "'";
  if (b.process > 0) {
    const std::string namn = lokal ? Processnamn(b.process) : "";
    text += " (process " + std::to_string(b.process) +
            (namn.empty() ? "" : ", " + namn) + ")";
  }
  return text;
}

// The outcome decides first. kTagen has text only after a take-over. kAnnanHar, kForlorad and
// kRaderad return "" here. kLevande and kEjLasfil have their own texts, and only kEjSkrivbar falls
// through to the switch on orsak.
std::string LasMeddelande(PlatformServices& tjanster,
                          const std::string& databas, const LasBesked& b,
                          bool ny) {
  const std::string skrivskyddad = " Databasen öppnas skrivskyddad.";
  const std::string inte_ta =
      "Kan inte ta skrivrättigheterna till databasen '" + databas + "', ";
  switch (b.lage) {
    case LasLage::kTagen:
      if (!b.overtagen) return "";
      return "Du har nu tagit över skrivrättigeterna för databasen " + databas +
             ".";
    case LasLage::kLevande:
      // The holder counts as local when its computer name equals the one NyLasning builds for this
      // machine; only then is the process name looked up.
      return "Databasen '" + databas + "' används nu av " +
             HallareText(b, b.hallare.Dator == NyLasning(tjanster).Dator) +
             ", som har skrivrättigheterna sedan " +
             DatumTidText(tjanster, b.hallare.Tid) + "." +
             (ny ? " Den kan inte ersättas." : skrivskyddad);
    case LasLage::kAnnanHar:
    case LasLage::kForlorad:
    case LasLage::kRaderad:
      return "";
    case LasLage::kEjLasfil:
      return std::string(ny ? "Kan inte skapa databasen '"
                            : "Kan inte öppna databasen '") +
             databas + "': filen '" + b.lasfil +
             "' ligger där databasens låsningsfil ska ligga, men är ingen "
             "låsningsfil. Den lämnas orörd; flytta den eller byt namn på den.";
    case LasLage::kEjSkrivbar:
      break;
  }
  // Reached only for kEjSkrivbar. Each cause names the path at fault: the folder for kMappLast,
  // the lock file otherwise.
  switch (b.orsak) {
    case LasOrsak::kMapp:
      return inte_ta + "'" + b.lasfil + "' är en mapp, inte en låsningsfil." +
             skrivskyddad;
    case LasOrsak::kInteVanlig:
      return inte_ta + "'" + b.lasfil +
             "' är ingen vanlig fil (en FIFO eller en enhet)." + skrivskyddad;
    case LasOrsak::kLank:
      return inte_ta + "låsningsfilen '" + b.lasfil +
             "' är en symbolisk länk, som inte följs." + skrivskyddad;
    case LasOrsak::kAnnanAgare:
      return inte_ta + "låsningsfilen '" + b.lasfil +
             "' tillhör en annan användare och kan inte ersättas av dig." +
             skrivskyddad;
    case LasOrsak::kMappLast:
      // The folder is the lock file's path up to its last slash, e.g. "/data/X.pyl" names "/data".
      return inte_ta + "du har inte rätt att skriva i mappen '" +
             Mapp(b.lasfil) + "'." + skrivskyddad;
    case LasOrsak::kSkrivskyddatFs:
      // On a read-only file system a new database cannot be created at all, so that text has no
      // read-only note.
      if (ny) {
        return "Kan inte skapa databasen '" + databas +
               "', filsystemet är skrivskyddat.";
      }
      return "Kan inte spara fillåsning för databasen '" + databas +
             "', filsystemet är skrivskyddat." + skrivskyddad;
    case LasOrsak::kDiskenFull:
      return "Kan inte spara fillåsning för databasen '" + databas +
             "', det finns inte plats på disken." + skrivskyddad;
    case LasOrsak::kSokvag:
      return "Ogiltig sökväg till filen '" + databas + "'.";
    // kIngen and kAnnat fall to the generic text, which ends with the OS error text of b.fel.
    case LasOrsak::kIngen:
    case LasOrsak::kAnnat:
      break;
  }
  return inte_ta + "låsningsfilen '" + b.lasfil +
         "' kan inte skrivas: " + OsFelText(b.fel) + "." + skrivskyddad;
}

void VisaLasBesked(PlatformServices& tjanster, const std::string& databas,
                   const LasBesked& b, bool ny) {
  const std::string text = LasMeddelande(tjanster, databas, b, ny);
  if (!text.empty()) VisaMeddelande(tjanster, text, Ikon(b));
}

void VisaForloradRatt(PlatformServices& tjanster, const std::string& databas,
                      const LasBesked& b) {
  VisaMeddelande(tjanster, ForloradRattText(tjanster, databas, b),
                 MessageIcon::kCritical);
}

// When the file was deleted or `b.last` is false, the holder shown is a placeholder with user and
// computer "okänd" and time 0. DatumTidText shows that time as a time of day without its 1899
// date.
std::string ForloradRattText(PlatformServices& tjanster,
                             const std::string& databas, const LasBesked& b) {
  Lasning okand;
  const Lasning* last = &b.hallare;
  std::string not_;
  if (b.lage == LasLage::kRaderad || !b.last) {
    // Converted to CP-1252 because the text below reads every record name through FranCp1252.
    okand.Anvandare = okand.Dator = TillCp1252Ungefar("okänd");
    okand.Tid = 0;
    last = &okand;
  }
  // A deleted lock file gets a leading paragraph suggesting to reopen, or to save under another
  // name, before the common text.
  if (b.lage == LasLage::kRaderad) {
    not_ = "Någon kan har raderat, låsningsfilen '" + b.lasfil + "'." + "\n" +
           "Prova med att öppna databasen " + "på nytt." + "\r\n" +
           "Om du vill vara på säkra sidan, " +
           "kan du nu välja att spara ned databasen med ett annat namn." +
           " För att vara säker på att inte förlora den data du nu "
           "innehar." +
           "\r\n" + "\r\n";
  }
  return not_ + "Kan inte spara databsen '" + databas + "'." + "\n" + "'" +
         FranCp1252(last->Anvandare) + "' på dator '" +
         FranCp1252(last->Dator) +
         "' fråntog dig skrivrättigheterna vid tiden " +
         DatumTidText(tjanster, last->Tid) + ".";
}

// Values GiltigtOleDatum rejects (NaN, 1e300, 2958465.0 and the like) are printed with %g and
// never passed to the calendar conversion.
std::string DatumTidText(PlatformServices& tjanster, double tid) {
  if (!GiltigtOleDatum(tid)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", tid);
    return buf;
  }
  const auto t = FranOleDatum(tid);
  std::string text = tjanster.FormatDateTime(t);
  // The day count is truncated: 37390.75 keeps its date, 0.75 gives 0 and is treated as a bare
  // time.
  if (static_cast<std::int64_t>(tid) != 0) return text;
  // No date part: the time alone.
  const std::string datum = tjanster.FormatShortDate(t);
  // Strips the short-date prefix and the spaces after it only when FormatDateTime's text actually
  // starts with that date. For example, "1899-12-30 06:00" with short date "1899-12-30" leaves
  // "06:00"; with differing formats the full text stays.
  if (!datum.empty() && text.compare(0, datum.size(), datum) == 0) {
    text.erase(0, text.find_first_not_of(' ', datum.size()));
  }
  return text;
}

}  // namespace pyssloarkiv
