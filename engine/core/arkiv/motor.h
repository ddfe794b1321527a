// ArkivMotor: the engine's implementation of PyssloArkiv.
//
// The operations are spread over one source file per concern:
//   motor.cc        construction, destruction, accessors, messages, lookups
//   tabeller.cc     tables
//   falt.cc         fields
//   poster.cc       records
//   bulk.cc         whole records in bulk (NyaPoster)
//   lasa.cc         reading and searching
//   oppna_spara.cc  create, open and save (LasDatabas, save-as dialogue)
//   text.cc         FixaText, FixaBytes and Omvandla
//   dialoger.cc     Bladdra, Sakerhetskopiera, Om, Support, Ikon, Logga

#ifndef PYSSLOARKIV_CORE_ARKIV_MOTOR_H_
#define PYSSLOARKIV_CORE_ARKIV_MOTOR_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/databas.h"
#include "fil/fil_io.h"
#include "fil/skrivlas.h"
#include "pyssloarkiv/pyssloarkiv.h"

namespace pyssloarkiv {

// The most records a table may have: the file holds counts as 32-bit signed
// numbers.
inline constexpr std::size_t kMaxPoster = 0x7FFFFFFF;

class Chiffer;
class cSQueZe;
class Sokord;

class ArkivMotor final : public PyssloArkiv {
 public:
  ArkivMotor(PlatformServices* tjanster, const Installningar& installningar);
  ~ArkivMotor() override;
  ArkivMotor(const ArkivMotor&) = delete;
  ArkivMotor& operator=(const ArkivMotor&) = delete;

  void Om(const std::string& AppTitel) override;
  void Support() override;
  bool Sparad() const override {
    const Anrop anrop(this);
    return !db_.Andrad;
  }
  bool Skrivskyddad() const override {
    const Anrop anrop(this);
    return db_.Skrivskyddad;
  }
  Bild Logga() override;
  Bild Ikon() override;
  std::string Filnamn() const override {
    const Anrop anrop(this);
    return db_.Filnamn;
  }
  std::int32_t AntalTabeller() const override {
    const Anrop anrop(this);
    return db_.AntalTabeller;
  }
  using PyssloArkiv::Bladdra;
  std::string Bladdra(pykDialogtyp Typ, const std::string& Titel, WindowId hwnd,
                      std::string& Mapp, std::string& Fil, std::string& Filter,
                      std::int32_t& ValtFilterIndex) override;
  bool Sakerhetskopiera(WindowId hwnd, pykSäkerhetskopiering Typ,
                        const std::string& Fil, const std::string& TillMapp,
                        bool BekräftaEj) override;
  std::vector<std::string> HamtaTabeller(bool VisaFelMsg) override;
  std::int32_t AntalFalt(const std::string& Tabellnamn) override;
  std::int32_t AntalPoster(const std::string& Tabellnamn,
                           bool VisaFelMsg) override;
  std::vector<std::string> HamtaFalt(const std::string& Tabellnamn) override;
  std::vector<std::string> HamtaVarden(const std::string& Tabellnamn,
                                       const std::string& Fältnamn) override;
  bool Spara(const std::string& Lösenord, WindowId hwnd, pykFilAction Action,
             std::int32_t AntalGgr, bool VisaFelMsg) override;
  bool Oppna(std::string& Databasfil, WindowId hwnd,
             const std::string& Lösenord, pykFilAction Action,
             std::int32_t AntalGgr, bool VisaFelMsg) override;
  bool Skapa(std::string& Databasfil, WindowId hwnd,
             const std::string& Lösenord, pykFilAction Action,
             std::int32_t AntalGgr, bool VisaFelMsg) override;
  std::string FixaText(const std::string& Text, pykTextAction Action,
                       const std::string& Lösenord,
                       std::int32_t KryperaDekrypteraAntalggr,
                       bool VisaFelMsg) override;
  bool NyTabell(const std::string& Tabellnamn, bool VisaFelMsg) override;
  bool RaderaTabell(const std::string& Tabellnamn, bool VisaFelMsg) override;
  bool EditeraTabellNamn(const std::string& Tabellnamn,
                         const std::string& NyttTabellnamn,
                         bool VisaFelMsg) override;
  bool NyttFalt(const std::string& Tabellnamn, const std::string& Fältnamn,
                bool VisaFelMsg) override;
  bool EditeraFaltNamn(const std::string& Tabellnamn,
                       const std::string& Fältnamn,
                       const std::string& NyttFältnamn,
                       bool VisaFelMsg) override;
  bool RaderaFalt(const std::string& Tabellnamn, const std::string& Fältnamn,
                  bool VisaFelMsg) override;
  std::int32_t NyPost(const std::string& Tabellnamn,
                      const std::string& Fältnamn,
                      const std::string& Värde) override;
  std::int32_t LetaPost(const std::string& Tabellnamn,
                        const std::string& Fältnamn, const std::string& Värde,
                        pykLetatyp LetaTyp, std::int32_t FrånPostindex,
                        bool Radera, bool Ändra,
                        const std::string& NyttVärde) override;
  bool EditeraPost(const std::string& Tabellnamn, const std::string& Fältnamn,
                   std::int32_t PostIndex, const std::string& NyttVärde,
                   bool VisaFelMsg) override;
  bool RaderaPost(const std::string& Tabellnamn, std::int32_t PostIndex,
                  bool AllaPoster) override;
  std::optional<Matris> HamtaTabell(const std::string& Tabellnamn,
                                    bool VisaFelMsg) override;
  Matris HamtaPost(const std::string& Tabellnamn,
                   std::int32_t PostIndex) override;
  bool FinnsFalt(const std::string& Tabellnamn,
                 const std::string& Fältnamn) override;
  bool FinnsTabell(const std::string& Tabellnamn) override;
  std::string HamtaVarde(const std::string& Tabellnamn,
                         const std::string& Fältnamn, std::int32_t PostIndex,
                         bool VisaFelMsg) override;
  bool BesokPoster(const std::string& Tabellnamn, const PostBesokare& Besokare,
                   std::vector<std::string>* Fältnamn,
                   bool VisaFelMsg) override;
  std::int32_t NyaPoster(const std::string& Tabellnamn,
                         const std::vector<std::string>& Fältnamn,
                         const std::vector<std::string_view>& Värden,
                         bool VisaFelMsg) override;
  bool FixaBytes(std::string_view Indata, pykTextAction Action,
                 std::string* Utdata, const std::string& Lösenord,
                 std::int32_t KryperaDekrypteraAntalggr,
                 bool VisaFelMsg) override;
  bool OppnaSkrivskyddad(const std::string& Databasfil,
                         const std::string& Lösenord, pykFilAction Action,
                         std::int32_t AntalGgr, bool VisaFelMsg) override;
  Felbesked SenasteFel() const override { return fel_; }

  // --- Engine-internal: the model, the file steps and the parts they use ---

  // The open database record. The non-const form makes the engine forget
  // the name lookups it remembers, so tables and fields may be changed
  // through the reference it returns; not through one kept across calls of
  // operations.
  const Databas& Data() const { return db_; }
  Databas& Data() {
    NamnAndrade();
    return db_;
  }

  // Reads the database file `Databasfil` (through a link to its target),
  // deciphered by `Action` `AntalGgr` times, checks its signature and
  // `Lösenord`, and makes it the database held; then takes the file's write
  // lock, holding the database read-only when another program has it, and
  // refusing (false) when the lock path holds something else. With
  // `Ny` nothing is read: the database held now gets `Databasfil` (about to
  // be written) as its file, and the lock. `UtanLasning` leaves the lock
  // alone. Returns false, saying why when `VisaFelMsg`, when the file is
  // missing or cannot be read; the database held before then stays.
  bool LasDatabas(const std::string& Databasfil, bool Ny,
                  const std::string& Lösenord, std::int32_t Action,
                  std::int32_t AntalGgr, bool UtanLasning, bool VisaFelMsg);

  // Applies packing and the cipher to a text (`ArText`) or a file. In text
  // mode `Kalla`, `Lösenord` and the result are Windows-1252 bytes; in file
  // mode `Kalla` and `TillFil` are paths (an empty `TillFil` becomes
  // `Kalla`) and the result is "".
  std::string Omvandla(const std::string& Kalla, std::int32_t Action,
                       std::int32_t AntalGgr, std::string& TillFil, bool ArText,
                       const std::string& Lösenord, bool VisaFelMsg);

  // Applies the file steps of `Action` (pykFilKryptera, pykFilDekryptera,
  // ...) `AntalGgr` times to `*innehall` in memory. Returns 0 or the error
  // of the failed step (the content is then unspecified).
  int Omforma(std::int32_t Action, std::int32_t AntalGgr,
              const std::string& Lösenord, std::string* innehall);
  // The same from `kalla` into `*ut` (which `kalla` may view), for any
  // Action other than 0 and any `kalla`.
  int Omforma(std::int32_t Action, std::int32_t AntalGgr,
              const std::string& Lösenord, std::string_view kalla,
              std::string* ut);

  // Prepares the whole-file cipher of this engine's keys into `*chiffer`;
  // 0 or the error.
  int ForberedChiffer(Chiffer* chiffer) const;
  // Enciphers (or deciphers) the stored password `*losenord` in place with
  // that cipher; 0 or the error, `*losenord` then unchanged.
  int KrypteraLosenord(bool kryptera, std::string* losenord);

  PlatformServices& Tjanster() { return *tjanster_; }
  const Installningar& Installning() const { return installningar_; }
  cSQueZe& Squeeze() { return *squeeze_; }

 private:
  // An OK box with the engine's caption.
  void Meddela(const std::string& text, MessageIcon ikon);
  // A failure: `text` becomes this object's last failure with `kod` (and
  // the system's `errnr` when it came from there), and is shown as Meddela
  // does when `visa`.
  void Fel(pykFelkod kod, const std::string& text, MessageIcon ikon, bool visa,
           int errnr = 0);
  // The same for the system's error `errnr` (its text, OsFelText): the code
  // follows from the number.
  void OsFel(int errnr, bool visa);
  // The code of the system's error `errnr`.
  static pykFelkod KodFor(int errnr);
  // Every public operation starts with one: the outermost of an operation
  // clears the last failure, so an operation that calls another keeps the
  // failure of the inner one.
  class Anrop {
   public:
    explicit Anrop(const ArkivMotor* m) : m_(m) {
      if (m_->djup_++ == 0) m_->fel_ = Felbesked();
    }
    ~Anrop() { --m_->djup_; }
    Anrop(const Anrop&) = delete;
    Anrop& operator=(const Anrop&) = delete;

   private:
    const ArkivMotor* m_;
  };
  // A question with the engine's caption; `standard` is the 0-based default
  // button.
  MessageAnswer Fraga(const std::string& text, MessageIcon ikon,
                      MessageButtons knappar, int standard);
  // Codes a text coming in through the interface into Windows-1252. When it
  // cannot be stored, shows why (when `visa`) and returns false.
  bool TillLagring(const std::string& utf8, std::string* ut, bool visa);
  // The same without a copy for plain ASCII: `*ut` views `utf8` or `*buf`.
  bool TillLagring(const std::string& utf8, std::string* buf,
                   std::string_view* ut, bool visa);
  // What a new name names.
  enum class Namnslag { kTabell, kFalt };
  // Codes the name of a new table or field into `*ut` for storing. An empty
  // name is refused (saying so when `visa`); any other as TillLagring does.
  bool NyttNamn(Namnslag slag, const std::string& utf8, std::string* ut,
                bool visa);

  // The message for a table name that no table has.
  static std::string IngenTabell(const std::string& namn);
  // The message for a field name that table `tabell` has no field of.
  static std::string IngetFalt(const std::string& falt,
                               const std::string& tabell);
  // Records that `Tabellnamn` names no table, or (when it does) that none of
  // its tables has the field `Fältnamn`, or else that the record is missing;
  // nothing is shown.
  void IngenPost(const std::string& Tabellnamn, const std::string& Fältnamn);
  // Codes the password of a text transform into Windows-1252. When it
  // cannot be, shows why (when `visa`) and returns false.
  bool TransformLosenord(const std::string& utf8, std::string* ut, bool visa);
  // Index of the first table whose name matches `namn` at or after `fran`,
  // or -1.
  int HittaTabell(const Sokord& namn, int fran = 0) const;

  // Where a field name leads in the tables of one table name.
  struct FaltPlats {
    std::string namn;  // the field name as given, byte for byte
    // The first matching field of the first matching table that has one
    // (what EditeraPost writes to unless that table has no records), or -1.
    int tabell = -1;
    int falt = -1;
    // Every matching field of the first matching table (what NyPost fills).
    std::vector<int> i_forsta;
  };
  // The lookups of one table name, kept until the tables or fields change.
  struct Namnminne {
    std::uint64_t version = 0;
    std::string tabell;  // the table name as given, byte for byte
    int forsta = -1;     // the first matching table, or -1
    std::vector<FaltPlats> falt;
    std::size_t senast = 0;  // the entry of `falt` found last
    // NyaPoster's last names, checked and all found in table `forsta`, and
    // their fields there.
    std::vector<std::string> bulk_namn;
    std::vector<int> bulk_falt;
  };
  // Every change of the tables or fields (added, removed, renamed, another
  // database) calls this, which forgets every remembered lookup.
  void NamnAndrade() { ++namnversion_; }
  // The lookups of `tabell`, emptied when the structure changed since.
  Namnminne& Tabellminne(const std::string& tabell);
  // Where `falt` (not empty) leads in the tables named `tabell`. Callers
  // tend to go through the fields of a record in turn, so the name after
  // the one found last is tried first, without a call.
  const FaltPlats& Faltplats(const std::string& tabell,
                             const std::string& falt) {
    Namnminne& m = namnminne_;
    if (m.version == namnversion_ && !m.falt.empty() && m.tabell == tabell) {
      const std::size_t i = m.senast + 1 < m.falt.size() ? m.senast + 1 : 0;
      if (m.falt[i].namn == falt) {
        m.senast = i;
        return m.falt[i];
      }
    }
    return SokFaltplats(tabell, falt);
  }
  // Faltplats's search among the names remembered, and beyond them.
  const FaltPlats& SokFaltplats(const std::string& tabell,
                                const std::string& falt);
  // Stores `varde` at `PostIndex` of `f` (a field of a table with records),
  // growing only that field when the index lies beyond its end.
  bool SkrivVarde(Falt& f, std::int32_t PostIndex, std::string_view varde,
                  const std::string& Fältnamn, bool VisaFelMsg);
  // Removes record `PostIndex` from every field of table number `tabell`
  // (which has fields); true when a field held it.
  bool RaderaPostI(int tabell, std::int32_t PostIndex);
  // RaderaPost without recording why it failed.
  bool RaderaPostUtanBesked(const std::string& Tabellnamn,
                            std::int32_t PostIndex, bool AllaPoster);
  // Releases this object's write lock when the object goes away.
  void SlappLasVidSlut();
  // Takes the write lock of `Databasfil` (a new database when `Ny`) into
  // `*ny`, asking the take-over question as `VisaFelMsg` says and telling
  // the outcome; this object's own lock of that database goes first.
  // Returns the outcome.
  LasBesked TaLas(const std::string& Databasfil, bool Ny, bool VisaFelMsg,
                  std::unique_ptr<Skrivlas>* ny);
  // The save-as dialogue of a save while read-only.
  bool SparaSomDialog(WindowId hwnd);

  enum class Inlast { kOk, kFel };
  // Reads the record of the file `mal` (Databasfil's target) into `*ny`,
  // deciphered by `Action`, and checks its signature and password; says why
  // when it fails (when `VisaFelMsg`). `*id` gets the identity of the file.
  Inlast LasIn(const std::string& mal, const std::string& Databasfil,
               const std::string& Lösenord, std::int32_t Action,
               std::int32_t AntalGgr, bool VisaFelMsg, Databas* ny,
               FilIdentitet* id);
  // Writes the record to Filnamn, transformed by `Action` in memory, safely
  // (see ErsattFilSakert); says why when it fails (when `VisaFelMsg`).
  bool SkrivFil(std::int32_t Action, std::int32_t AntalGgr, bool VisaFelMsg);
  // True when the file of Filnamn is no longer the one this object read or
  // last wrote: another writer has saved it since.
  bool AndradAvAnnan() const;

  PlatformServices* tjanster_;
  Installningar installningar_;
  Databas db_;
  // The file db_ was read from or last written to (a link's target) and its
  // identity then; unknown for a database never read or written.
  std::string identitet_fil_;
  FilIdentitet identitet_;
  std::unique_ptr<cSQueZe> squeeze_;
  std::uint64_t namnversion_ = 1;
  Namnminne namnminne_;
  // The write lock of this object's database: held by this object alone,
  // so two objects of one thread are two writers.
  std::unique_ptr<Skrivlas> las_ = std::make_unique<Skrivlas>();
  // Why the last public operation failed, and how deep operations are
  // nested now (see Anrop).
  mutable Felbesked fel_;
  mutable int djup_ = 0;
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_ARKIV_MOTOR_H_
