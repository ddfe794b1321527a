// PyssloArkiv: a small single-file database held wholly in memory.
//
// A database is a set of tables; a table is a set of fields (columns); every
// field holds one text per record. Tables and fields are addressed by name
// (case-insensitively unless stated), records by a 0-based index. The whole
// database is read from and written to one ".pyk" file.
//
// All texts are UTF-8. Files hold Windows-1252: a text with a character
// outside Windows-1252, or longer than kLangstaText (65535) bytes once coded
// (see pyssloarkiv/kodning.h), cannot be stored (see Spara).
//
// Failures are reported by results, never thrown, with one exception
// (EditeraPost with a negative index). With `VisaFelMsg` true a refusal or
// failure is also shown as a message box through the platform services,
// captioned "Pysslo Arkiv - Motor (DLL)".
//
// An object is used from the thread that created it. All objects of a thread
// share one write lock (see Oppna).

#ifndef PYSSLOARKIV_PYSSLOARKIV_H_
#define PYSSLOARKIV_PYSSLOARKIV_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pyssloarkiv/export.h"
#include "pyssloarkiv/platform_services.h"
#include "pyssloarkiv/types.h"

namespace pyssloarkiv {

// The engine's application title: the caption of its message boxes.
inline constexpr char kAppTitel[] = "Pysslo Arkiv - Motor (DLL)";
// The file filter of database files, as Bladdra's `Filter` takes it.
inline constexpr char kDatabasFilter[] = "PyssloArkiv (*.pyk)|*.pyk|";

// Engine settings. The two cipher keys encipher stored passwords and whole
// database files; a database written under other keys opens only with the
// same keys. FranMiljo() takes them from the environment variables
// PYSSLOARKIV_NYCKEL_A and PYSSLOARKIV_NYCKEL_B when set, else the defaults.
struct PYSSLOARKIV_EXPORT Installningar {
  std::string NyckelA = "Hq7%Lw3+";
  std::string NyckelB = "Hq7%Lw3+Tn#5";
  static Installningar FranMiljo();
};

class PYSSLOARKIV_EXPORT PyssloArkiv {
 public:
  // Destruction releases the thread's write lock when this thread holds it
  // (the lock file beside the database is deleted). Unsaved changes are
  // dropped without a question.
  virtual ~PyssloArkiv() = default;

  // --- About box and support ---------------------------------------------

  // Shows the engine's About box modally with `AppTitel` as its title.
  virtual void Om(const std::string& AppTitel = "") = 0;
  // Opens the publisher's support web page.
  virtual void Support() = 0;

  // --- State -------------------------------------------------------------

  // True when there are no unsaved changes.
  virtual bool Sparad() const = 0;
  // True when the database is held without the right to write it.
  virtual bool Skrivskyddad() const = 0;
  // The engine's logo and icon pictures.
  virtual Bild Logga() = 0;
  virtual Bild Ikon() = 0;
  // Path of the database file; "" when the database has no file.
  virtual std::string Filnamn() const = 0;
  // Number of tables.
  virtual std::int32_t AntalTabeller() const = 0;

  // --- Dialogs and backup ------------------------------------------------

  // Shows a folder (pykMapp), open-file or save-file dialog. `Mapp`, `Fil`,
  // `Filter` and `ValtFilterIndex` are in/out: an empty `Filter` becomes the
  // database filter; after a file dialog `Mapp` holds the chosen file's
  // folder, `Fil` its name and `ValtFilterIndex` the filter chosen. Returns
  // the chosen path, or "" when cancelled or refused.
  virtual std::string Bladdra(pykDialogtyp Typ, const std::string& Titel,
                              WindowId hwnd, std::string& Mapp,
                              std::string& Fil, std::string& Filter,
                              std::int32_t& ValtFilterIndex) = 0;
  // The same with every in/out parameter starting empty.
  std::string Bladdra(pykDialogtyp Typ, const std::string& Titel = "",
                      WindowId hwnd = 0) {
    std::string mapp, fil, filter;
    std::int32_t index = 0;
    return Bladdra(Typ, Titel, hwnd, mapp, fil, filter, index);
  }

  // Copies a database file into a folder as a backup (pykKopiera) or a
  // restore. Asks for the file and the folder when they are empty. Returns
  // true when the copy was made and found.
  virtual bool Sakerhetskopiera(WindowId hwnd, pykSäkerhetskopiering Typ,
                                const std::string& Fil = "",
                                const std::string& TillMapp = "",
                                bool BekräftaEj = false) = 0;

  // --- Listing -----------------------------------------------------------

  // The table names in table order, exactly as stored.
  virtual std::vector<std::string> HamtaTabeller(bool VisaFelMsg = true) = 0;
  // Field count of the first table named `Tabellnamn`; 0 when none.
  virtual std::int32_t AntalFalt(const std::string& Tabellnamn) = 0;
  // Record count of the first table named `Tabellnamn`; 0 when none.
  virtual std::int32_t AntalPoster(const std::string& Tabellnamn,
                                   bool VisaFelMsg = true) = 0;
  // The field names of every table named `Tabellnamn`, exactly as stored.
  virtual std::vector<std::string> HamtaFalt(const std::string& Tabellnamn) = 0;
  // Every value of the field in record order, exactly as stored.
  virtual std::vector<std::string> HamtaVarden(const std::string& Tabellnamn,
                                               const std::string& Fältnamn) = 0;

  // --- Files -------------------------------------------------------------

  // Writes the database to its file (asking for a name when it has none),
  // storing `Lösenord` (empty: no password) and enciphering the file
  // `AntalGgr` times when `Action` is pykFilKryptera. The old file is
  // replaced only once the new one is complete. Returns true when written.
  virtual bool Spara(const std::string& Lösenord = "", WindowId hwnd = 0,
                     pykFilAction Action = pykFilInget,
                     std::int32_t AntalGgr = 1, bool VisaFelMsg = true) = 0;
  // Loads the database file `Databasfil` (asking with the open dialog when
  // empty; the chosen path is written back), checking `Lösenord` and
  // deciphering `AntalGgr` times when `Action` is pykFilDekryptera, then
  // takes the write lock (or opens read-only). Returns true when loaded; a
  // failed open keeps the database held before.
  virtual bool Oppna(std::string& Databasfil, WindowId hwnd,
                     const std::string& Lösenord = "",
                     pykFilAction Action = pykFilInget,
                     std::int32_t AntalGgr = 1, bool VisaFelMsg = true) = 0;
  // Creates the file `Databasfil` (".pyk" is appended when missing and
  // written back; an existing file is replaced) from the database held now,
  // takes its lock and reads it back. Returns true when created and read.
  virtual bool Skapa(std::string& Databasfil, WindowId hwnd = 0,
                     const std::string& Lösenord = "",
                     pykFilAction Action = pykFilInget,
                     std::int32_t AntalGgr = 1, bool VisaFelMsg = true) = 0;

  // --- Text transform ----------------------------------------------------

  // Packs, unpacks, enciphers or deciphers `Text` (see pykTextAction).
  // Returns "" for action 0, an empty text, or a failure.
  virtual std::string FixaText(const std::string& Text, pykTextAction Action,
                               const std::string& Lösenord = "",
                               std::int32_t KryperaDekrypteraAntalggr = 1,
                               bool VisaFelMsg = true) = 0;

  // --- Tables ------------------------------------------------------------

  // Adds a table. Refuses an empty name, and (only when `VisaFelMsg`) a name
  // already in use.
  virtual bool NyTabell(const std::string& Tabellnamn,
                        bool VisaFelMsg = true) = 0;
  // Removes every table named `Tabellnamn`.
  virtual bool RaderaTabell(const std::string& Tabellnamn,
                            bool VisaFelMsg = true) = 0;
  // Renames the first table named exactly `Tabellnamn`. A new name that
  // matches another table's but for case is refused, also without messages.
  virtual bool EditeraTabellNamn(const std::string& Tabellnamn,
                                 const std::string& NyttTabellnamn,
                                 bool VisaFelMsg = true) = 0;

  // --- Fields ------------------------------------------------------------

  // Adds a field (creating the table when missing); existing records get an
  // empty value.
  virtual bool NyttFalt(const std::string& Tabellnamn,
                        const std::string& Fältnamn,
                        bool VisaFelMsg = true) = 0;
  // Renames the first field named exactly `Fältnamn`. A new name that
  // matches another field's of the table but for case is refused, also
  // without messages.
  virtual bool EditeraFaltNamn(const std::string& Tabellnamn,
                               const std::string& Fältnamn,
                               const std::string& NyttFältnamn,
                               bool VisaFelMsg = true) = 0;
  // Removes every field named `Fältnamn` from the first such table that has
  // fields.
  virtual bool RaderaFalt(const std::string& Tabellnamn,
                          const std::string& Fältnamn,
                          bool VisaFelMsg = true) = 0;

  // --- Records -----------------------------------------------------------

  // Adds a record (creating the table, and the field when the table is new)
  // with `Värde` in field `Fältnamn`. Returns the new record's index, or 0
  // when no record was added.
  virtual std::int32_t NyPost(const std::string& Tabellnamn,
                              const std::string& Fältnamn = "",
                              const std::string& Värde = "") = 0;
  // Returns the index of the first record at or after `FrånPostindex` whose
  // value in the field matches `Värde` by `LetaTyp`, or -1. The found record
  // can be changed to `NyttVärde` (`Ändra`) and/or removed (`Radera`).
  virtual std::int32_t LetaPost(const std::string& Tabellnamn,
                                const std::string& Fältnamn,
                                const std::string& Värde, pykLetatyp LetaTyp,
                                std::int32_t FrånPostindex = 0,
                                bool Radera = false, bool Ändra = false,
                                const std::string& NyttVärde = "") = 0;
  // Stores `NyttVärde` in record `PostIndex` of the field (creating a missing
  // table or field). Throws std::out_of_range when `PostIndex` is negative.
  // An index beyond the last record lengthens that field only; when that
  // growth cannot be satisfied the call fails and changes nothing.
  virtual bool EditeraPost(const std::string& Tabellnamn,
                           const std::string& Fältnamn, std::int32_t PostIndex,
                           const std::string& NyttVärde,
                           bool VisaFelMsg = true) = 0;
  // Removes record `PostIndex`, or every record when `AllaPoster`.
  virtual bool RaderaPost(const std::string& Tabellnamn, std::int32_t PostIndex,
                          bool AllaPoster = false) = 0;

  // --- Reading -----------------------------------------------------------

  // The whole table: first index the field, second index the row; row 0
  // holds the field names, row r + 1 the values of record r. A table that
  // does not exist, or has no fields, gives a 1 by 1 array holding no value.
  // nullopt after an unexpected error.
  virtual std::optional<Matris> HamtaTabell(const std::string& Tabellnamn,
                                            bool VisaFelMsg = true) = 0;
  // One record: (0, f) the name and (1, f) the value of field f.
  virtual Matris HamtaPost(const std::string& Tabellnamn,
                           std::int32_t PostIndex) = 0;
  // True when a table named `Tabellnamn` has a field named `Fältnamn`.
  virtual bool FinnsFalt(const std::string& Tabellnamn,
                         const std::string& Fältnamn) = 0;
  // True when a table named `Tabellnamn` exists.
  virtual bool FinnsTabell(const std::string& Tabellnamn) = 0;
  // The value of the field in record `PostIndex`, or "".
  virtual std::string HamtaVarde(const std::string& Tabellnamn,
                                 const std::string& Fältnamn,
                                 std::int32_t PostIndex,
                                 bool VisaFelMsg = true) = 0;

  // --- Streaming and bulk work -------------------------------------------

  // Called once per record with the record's index and its values, one per
  // field in field order, in UTF-8. The views are valid until the call
  // returns. A field shorter than the table has no value in its last
  // records: its view there is default-constructed (data() == nullptr),
  // where HamtaTabell gives a cell with no value; an empty value is an empty
  // view whose data() is not nullptr. Returning false stops the visit.
  using PostBesokare = std::function<bool(
      std::int32_t PostIndex, const std::vector<std::string_view>& Värden)>;

  // Visits the records of the first table named `Tabellnamn` in record
  // order without copying the table: the same values as rows 1 and on of
  // HamtaTabell. `Fältnamn`, when given, receives the field names (row 0)
  // before the first call. The table must not be changed during the visit.
  // Returns false when there is no such table (its name is then shown when
  // `VisaFelMsg`); true otherwise, also when the visitor stopped it.
  virtual bool BesokPoster(const std::string& Tabellnamn,
                           const PostBesokare& Besokare,
                           std::vector<std::string>* Fältnamn = nullptr,
                           bool VisaFelMsg = true) = 0;

  // Adds whole records to the first table named `Tabellnamn` in one step.
  // `Värden` holds the records one after the other, each with one UTF-8
  // value per name in `Fältnamn` (so its size is a multiple of that count);
  // the fields are found once by name, case-insensitively as EditeraPost
  // finds them but in that table only (of two fields of one name the first
  // gets the value), and fields not named get an empty value. A missing
  // table is created, and a missing field is added (earlier records get an
  // empty value there). As with NyPost, the new records start at the record
  // count, and a field made longer by EditeraPost is cut there first.
  // Every value is checked before anything changes: when one cannot be
  // stored, or a name is empty or given twice (in any case), or the table
  // would pass 2^31 - 1 records, nothing is added and the reason, naming
  // the record (counted from 1 within the call) and the field, is shown
  // (when `VisaFelMsg`). Returns the index of the first new record, or -1
  // when none was added (no values is no error and shows nothing).
  virtual std::int32_t NyaPoster(const std::string& Tabellnamn,
                                 const std::vector<std::string>& Fältnamn,
                                 const std::vector<std::string_view>& Värden,
                                 bool VisaFelMsg = true) = 0;
  // One whole record: NyaPoster with one value per name. Values and names
  // of different counts are a caller's mistake: -1, nothing added or shown.
  std::int32_t NyPostMedVarden(const std::string& Tabellnamn,
                               const std::vector<std::string>& Fältnamn,
                               const std::vector<std::string_view>& Värden,
                               bool VisaFelMsg = true) {
    if (Värden.size() != Fältnamn.size()) return -1;
    return NyaPoster(Tabellnamn, Fältnamn, Värden, VisaFelMsg);
  }

  // FixaText over bytes: applies `Action` to `Indata` taken as Windows-1252
  // bytes and stores the resulting bytes in `*Utdata`, so that for every
  // text t that Windows-1252 can hold, FixaText(t) is the UTF-8 form of
  // FixaBytes(t in Windows-1252). `Lösenord` is UTF-8 as in FixaText.
  // Returns false (with `*Utdata` empty, and the reason shown when
  // `VisaFelMsg`) when the transform fails; action 0 or empty input give
  // true and no bytes.
  virtual bool FixaBytes(std::string_view Indata, pykTextAction Action,
                         std::string* Utdata, const std::string& Lösenord = "",
                         std::int32_t KryperaDekrypteraAntalggr = 1,
                         bool VisaFelMsg = true) = 0;

  // Opens `Databasfil` to read it only, as Oppna does without the write
  // lock: no lock file is looked at, taken or changed, and no question is
  // asked (with `VisaFelMsg` a failure is still shown). The database is
  // then held read-only (Skrivskyddad), and a write lock this object held
  // on an earlier database is released. An empty `Databasfil` shows no
  // dialog and returns false. Returns false, leaving the earlier database,
  // when the file is missing, unreadable or the password is wrong. An
  // engine without it returns false.
  virtual bool OppnaSkrivskyddad(const std::string& Databasfil,
                                 const std::string& Lösenord = "",
                                 pykFilAction Action = pykFilInget,
                                 std::int32_t AntalGgr = 1,
                                 bool VisaFelMsg = true) {
    (void)Databasfil;
    (void)Lösenord;
    (void)Action;
    (void)AntalGgr;
    (void)VisaFelMsg;
    return false;
  }

  // Why the last public operation of this object failed: its code, the
  // system's error number (always with pykFelIO) and the message text, the same
  // text a message box shows with `VisaFelMsg` true, built also when it is
  // false. Every operation clears it when it starts, so after one that
  // succeeded it is empty (pykFelInget). It belongs to this object. An engine
  // without it gives pykFelInget.
  virtual Felbesked SenasteFel() const { return Felbesked(); }
};

// Creates an engine object that reaches the user through `tjanster`, which
// must outlive it. Programs that link the engine library call this; programs
// that load it at run time get the same through the engine's plugin.
PYSSLOARKIV_EXPORT std::unique_ptr<PyssloArkiv> SkapaPyssloArkiv(
    PlatformServices* tjanster,
    const Installningar& installningar = Installningar::FranMiljo());

// True when the write lock of `Databasfil` was taken on this computer (the
// name `tjanster` gives) by a program that no longer runs: it ended without
// releasing the lock, and taking the right over harms nobody. The take-over
// question is asked all the same; a caller may say this beside it.
PYSSLOARKIV_EXPORT bool LasHallarenBorta(PlatformServices& tjanster,
                                         const std::string& Databasfil);

// Creates a new temporary file beside `Fil`, readable and writable by its
// owner only, named the way the engine names its own temporary files (after
// this computer and process), so that TaBortOvergivnaTempfiler of a later
// run removes it once this process has gone. Returns its descriptor with
// its path in `*Temp`, or -1 with errno set.
PYSSLOARKIV_EXPORT int SkapaTempfil(const std::string& Fil, std::string* Temp);

// Removes the temporary files beside `Fil` (made by SkapaTempfil or by the
// engine for `Fil`) whose process ran on this computer and has ended.
// Returns how many were removed.
PYSSLOARKIV_EXPORT int TaBortOvergivnaTempfiler(const std::string& Fil);

// True when a running program holds the write lock of `Databasfil` now (on
// this computer, or on another whose locks this one sees): it cannot be
// taken over until that program releases it or ends.
PYSSLOARKIV_EXPORT bool LasAnvandsNu(const std::string& Databasfil);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_PYSSLOARKIV_H_
