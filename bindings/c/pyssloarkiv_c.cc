// The C interface over the engine's C++ interface. Every function catches
// what the engine or the standard library may throw, so nothing but a
// status code leaves it.
#include "pyssloarkiv/pyssloarkiv_c.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pyssloarkiv/pyssloarkiv.h"
#include "tysta_tjanster.h"

using pyssloarkiv::Felbesked;
using pyssloarkiv::PyssloArkiv;

// The handle behind every C call. tjanster is declared before motor, so it is destroyed after it.
// pyk_new gives the engine tjanster's address.
struct pyk_databas {
  pyk_c::TystaTjanster tjanster;
  std::unique_ptr<PyssloArkiv> motor;
  // The last-error record that the three accessors read. Kor resets it at the start of every other
  // call.
  Felbesked fel;
  // The texts handed back until the next call.
  std::string text;
  // The holder message of the last open that went read-only. It is kept apart from text so that
  // other getters do not overwrite it; only pyk_create and pyk_open change it.
  std::string hallare;
};

namespace {

// These checks pin the C codes to the engine's pykFelkod, so Satt and Utfall can cast between the
// two enums. Only these three values are checked.
static_assert(PYK_OK == static_cast<int>(pyssloarkiv::pykFelInget));
static_assert(PYK_TEXT == static_cast<int>(pyssloarkiv::pykFelText));
static_assert(PYK_OTHER == static_cast<int>(pyssloarkiv::pykFelOvrigt));

// Turns a NULL text into "", as the header promises.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

// Records a failure found by this layer itself. Errno is zeroed because no system call lies behind
// it. The code is returned so a caller can write return Satt(...).
pyk_status Satt(pyk_databas* db, pyssloarkiv::pykFelkod kod, std::string text) {
  db->fel.Kod = kod;
  db->fel.Errno = 0;
  db->fel.Text = std::move(text);
  return static_cast<pyk_status>(kod);
}

// The engine's verdict on the call just made: its failure record, or, when
// `lyckades` is false and the engine named no failure, PYK_OTHER with the
// last message it gave.
pyk_status Utfall(pyk_databas* db, bool lyckades) {
  // Copies the engine's whole failure record, including Errno, which is what pyk_last_errno
  // reports for PYK_IO.
  db->fel = db->motor->SenasteFel();
  // Example: the engine returns false but reports pykFelInget. The call then fails as PYK_OTHER,
  // with the last message that was shown to the silent services.
  if (db->fel.Kod == pyssloarkiv::pykFelInget && !lyckades) {
    db->fel.Kod = pyssloarkiv::pykFelOvrigt;
    db->fel.Text = db->tjanster.senaste;
  }
  return static_cast<pyk_status>(db->fel.Kod);
}

// An open or create that succeeded: a remark the engine made on the way
// (an open that went on read-only) is no failure.
pyk_status Oppnad(pyk_databas* db, bool lyckades) {
  // A failed open or create goes through Utfall as a failure even if the engine named none.
  if (!lyckades) return Utfall(db, false);
  // Clearing fel drops the engine's remark, such as an open going on read-only, so the call
  // returns PYK_OK. pyk_open copies that remark into hallare before this point.
  db->fel = Felbesked();
  return PYK_OK;
}

// Runs `f` on a live handle: clears the last error first and turns what is
// thrown into a status.
template <typename F>
pyk_status Kor(pyk_databas* db, F&& f) {
  // A NULL handle has nowhere to store a message, so only the code is returned.
  if (!db) return PYK_OTHER;
  // Clearing both records before f runs means a later Utfall sees only this call's failures and
  // messages.
  db->fel = Felbesked();
  db->tjanster.senaste.clear();
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return Satt(db, pyssloarkiv::pykFelMinne, "Slut på minne.");
  } catch (const std::exception& e) {
    return Satt(db, pyssloarkiv::pykFelOvrigt, e.what());
  } catch (...) {
    return Satt(db, pyssloarkiv::pykFelOvrigt, "Okänt fel.");
  }
}

pyk_status SaknasArgument(pyk_databas* db) {
  return Satt(db, pyssloarkiv::pykFelOvrigt, "Ett argument saknas (NULL).");
}

// A record index the engine takes, or -1.
std::int32_t Postindex(std::int64_t index) {
  // Accepts 0 through 2^31 - 2. For example, 2147483647 and -5 both give -1. Every caller treats
  // -1 as no such record.
  return index < 0 || index > INT32_MAX - 1 ? -1
                                            : static_cast<std::int32_t>(index);
}

pyk_status IngenPost(pyk_databas* db, std::int64_t index) {
  return Satt(db, pyssloarkiv::pykFelFinnsInte,
              "Det finns ingen post med index " + std::to_string(index) + ".");
}

}  // namespace

extern "C" {

// Does not go through Kor, since no handle exists yet to hold a message.
pyk_status pyk_new(pyk_databas** out) {
  if (!out) return PYK_OTHER;
  *out = nullptr;
  // The handle is released to *out only after the engine is made. If SkapaPyssloArkiv throws,
  // unique_ptr frees the half-built handle and *out stays NULL.
  try {
    auto db = std::make_unique<pyk_databas>();
    db->motor = pyssloarkiv::SkapaPyssloArkiv(&db->tjanster);
    *out = db.release();
    return PYK_OK;
  } catch (const std::bad_alloc&) {
    return PYK_NO_MEMORY;
  } catch (...) {
    return PYK_OTHER;
  }
}

// Deleting NULL does nothing, so pyk_close(NULL) is allowed.
void pyk_close(pyk_databas* db) { delete db; }

const char* pyk_last_error(const pyk_databas* db) {
  // The text lives in fel, so it stays valid until the next Kor-based call resets fel.
  return db ? db->fel.Text.c_str() : "";
}

pyk_status pyk_last_error_code(const pyk_databas* db) {
  return db ? static_cast<pyk_status>(db->fel.Kod) : PYK_OK;
}

int pyk_last_errno(const pyk_databas* db) { return db ? db->fel.Errno : 0; }

pyk_status pyk_create(pyk_databas* db, const char* path, const char* password) {
  return Kor(db, [&] {
    std::string fil = Text(path);
    // An empty path is refused before the engine runs, so hallare is left as it was.
    if (fil.empty()) {
      return Satt(db, pyssloarkiv::pykFelOgiltigtNamn,
                  "Ingen sökväg till databasen angavs.");
    }
    db->hallare.clear();
    const bool ok = db->motor->Skapa(fil, 0, Text(password),
                                     pyssloarkiv::pykFilInget, 1, true);
    return Oppnad(db, ok);
  });
}

pyk_status pyk_open(pyk_databas* db, const char* path, const char* password,
                    int read_only) {
  return Kor(db, [&] {
    std::string fil = Text(path);
    if (fil.empty()) {
      return Satt(db, pyssloarkiv::pykFelOgiltigtNamn,
                  "Ingen sökväg till databasen angavs.");
    }
    // In the read-only branch, hallare is cleared only on success. A failed open therefore keeps
    // the previous holder message along with the database held before.
    if (read_only) {
      const bool ok = db->motor->OppnaSkrivskyddad(
          fil, Text(password), pyssloarkiv::pykFilInget, 1, false);
      if (ok) db->hallare.clear();
      return Oppnad(db, ok);
    }
    // Messages are "shown" to the silent services, which keep the last:
    // when the open goes on read-only that message names the holder.
    const bool ok = db->motor->Oppna(fil, 0, Text(password),
                                     pyssloarkiv::pykFilInget, 1, true);
    if (ok) {
      // The remark must be read before Oppnad clears fel. If the engine recorded no text, the last
      // message shown to the silent services names the holder instead.
      const Felbesked anmarkning = db->motor->SenasteFel();
      db->hallare.clear();
      if (db->motor->Skrivskyddad()) {
        db->hallare =
            !anmarkning.Text.empty() ? anmarkning.Text : db->tjanster.senaste;
      }
    }
    return Oppnad(db, ok);
  });
}

pyk_status pyk_save(pyk_databas* db, const char* password) {
  return Kor(db, [&] {
    // A database with no file is refused here with PYK_INVALID_NAME rather than left to Spara.
    if (db->motor->Filnamn().empty()) {
      return Satt(db, pyssloarkiv::pykFelOgiltigtNamn,
                  "Databasen har ingen fil att sparas i.");
    }
    const bool ok =
        db->motor->Spara(Text(password), 0, pyssloarkiv::pykFilInget, 1, false);
    return Utfall(db, ok);
  });
}

pyk_status pyk_filename(pyk_databas* db, const char** out) {
  return Kor(db, [&] {
    if (!out) return SaknasArgument(db);
    // The name is copied into the handle's text so the returned pointer outlives this call. The
    // next call that fills text invalidates it.
    db->text = db->motor->Filnamn();
    *out = db->text.c_str();
    return PYK_OK;
  });
}

pyk_status pyk_is_read_only(pyk_databas* db, int* out) {
  return Kor(db, [&] {
    if (!out) return SaknasArgument(db);
    *out = db->motor->Skrivskyddad() ? 1 : 0;
    return PYK_OK;
  });
}

pyk_status pyk_holder(pyk_databas* db, const char** out) {
  return Kor(db, [&] {
    if (!out) return SaknasArgument(db);
    *out = db->hallare.c_str();
    return PYK_OK;
  });
}

pyk_status pyk_table_count(pyk_databas* db, size_t* out) {
  return Kor(db, [&] {
    if (!out) return SaknasArgument(db);
    *out = static_cast<size_t>(db->motor->AntalTabeller());
    return PYK_OK;
  });
}

pyk_status pyk_table_name(pyk_databas* db, size_t index, const char** out) {
  return Kor(db, [&] {
    if (!out) return SaknasArgument(db);
    *out = nullptr;
    // The names are fetched on every call, and the index is checked against that list. An index
    // equal to the count is PYK_NOT_FOUND.
    std::vector<std::string> namn = db->motor->HamtaTabeller(false);
    if (index >= namn.size()) {
      return Satt(
          db, pyssloarkiv::pykFelFinnsInte,
          "Det finns ingen tabell med index " + std::to_string(index) + ".");
    }
    db->text = std::move(namn[index]);
    *out = db->text.c_str();
    return PYK_OK;
  });
}

pyk_status pyk_add_table(pyk_databas* db, const char* table) {
  return Kor(db, [&] {
    const std::string namn = Text(table);
    // The engine refuses a name in use only when it shows messages.
    return Utfall(db, db->motor->NyTabell(namn, true));
  });
}

pyk_status pyk_field_count(pyk_databas* db, const char* table, size_t* out) {
  return Kor(db, [&] {
    if (!out) return SaknasArgument(db);
    // AntalFalt's number is trusted only once Utfall confirms there was no failure. Otherwise *out
    // is 0.
    const std::int32_t n = db->motor->AntalFalt(Text(table));
    const pyk_status s = Utfall(db, true);
    *out = s == PYK_OK ? static_cast<size_t>(n) : 0;
    return s;
  });
}

pyk_status pyk_field_name(pyk_databas* db, const char* table, size_t index,
                          const char** out) {
  return Kor(db, [&] {
    if (!out) return SaknasArgument(db);
    *out = nullptr;
    const std::string tabell = Text(table);
    const std::int32_t n = db->motor->AntalFalt(tabell);
    // A missing table fails here, before HamtaFalt is asked for names.
    if (const pyk_status s = Utfall(db, true); s != PYK_OK) return s;
    std::vector<std::string> namn = db->motor->HamtaFalt(tabell);
    // Only the first table of the name: HamtaFalt lists every one.
    if (index >= namn.size() || index >= static_cast<size_t>(n)) {
      return Satt(db, pyssloarkiv::pykFelFinnsInte,
                  "Det finns inget fält med index " + std::to_string(index) +
                      " i tabellen '" + tabell + "'.");
    }
    db->text = std::move(namn[index]);
    *out = db->text.c_str();
    return PYK_OK;
  });
}

pyk_status pyk_add_field(pyk_databas* db, const char* table,
                         const char* field) {
  return Kor(db, [&] {
    return Utfall(db, db->motor->NyttFalt(Text(table), Text(field), true));
  });
}

pyk_status pyk_record_count(pyk_databas* db, const char* table, size_t* out) {
  return Kor(db, [&] {
    if (!out) return SaknasArgument(db);
    // As with fields, a missing table yields a failure and *out is set to 0.
    const std::int32_t n = db->motor->AntalPoster(Text(table), false);
    const pyk_status s = Utfall(db, true);
    *out = s == PYK_OK ? static_cast<size_t>(n) : 0;
    return s;
  });
}

pyk_status pyk_add_record(pyk_databas* db, const char* table, const char* field,
                          const char* value, int64_t* index) {
  return Kor(db, [&] {
    const std::int32_t i =
        db->motor->NyPost(Text(table), Text(field), Text(value));
    // NyPost gives 0 also when nothing was added: its failure record tells.
    const pyk_status s = Utfall(db, true);
    // -1 on failure keeps a caller from taking NyPost's 0 for a new record.
    if (index) *index = s == PYK_OK ? i : -1;
    return s;
  });
}

pyk_status pyk_set_value(pyk_databas* db, const char* table, const char* field,
                         int64_t index, const char* value) {
  return Kor(db, [&] {
    const std::int32_t i = Postindex(index);
    // The 64-bit index is range-checked before the engine gets a 32-bit one, so a large value is
    // refused rather than truncated.
    if (i < 0) return IngenPost(db, index);
    return Utfall(db, db->motor->EditeraPost(Text(table), Text(field), i,
                                             Text(value), false));
  });
}

pyk_status pyk_get_value(pyk_databas* db, const char* table, const char* field,
                         int64_t index, const char** out) {
  return Kor(db, [&] {
    if (!out) return SaknasArgument(db);
    *out = nullptr;
    const std::int32_t i = Postindex(index);
    if (i < 0) return IngenPost(db, index);
    std::string v = db->motor->HamtaVarde(Text(table), Text(field), i, false);
    const pyk_status s = Utfall(db, true);
    if (s != PYK_OK) {
      // When the engine reports no text, a message is filled in so the failure carries one.
      if (db->fel.Text.empty()) {
        db->fel.Text = "Posten " + std::to_string(index) +
                       " har inget värde i fältet '" + Text(field) + "'.";
      }
      return s;
    }
    db->text = std::move(v);
    *out = db->text.c_str();
    return PYK_OK;
  });
}

pyk_status pyk_delete_record(pyk_databas* db, const char* table,
                             int64_t index) {
  return Kor(db, [&] {
    const std::int32_t i = Postindex(index);
    if (i < 0) return IngenPost(db, index);
    return Utfall(db, db->motor->RaderaPost(Text(table), i, false));
  });
}

pyk_status pyk_search(pyk_databas* db, const char* table, const char* field,
                      const char* value, pyk_search_kind kind, int64_t from,
                      int64_t* found) {
  return Kor(db, [&] {
    if (!found) return SaknasArgument(db);
    *found = -1;
    // A C enum can hold any int, so out-of-range kinds are refused before the cast to pykLetatyp.
    if (kind < PYK_SEARCH_EQUAL_ANY_CASE || kind > PYK_SEARCH_CONTAINS) {
      return Satt(db, pyssloarkiv::pykFelOvrigt, "Okänt sätt att söka.");
    }
    // A start past INT32_MAX returns PYK_OK with *found still -1. A negative start searches from
    // record 0.
    if (from > INT32_MAX) return PYK_OK;  // no record lies there
    const std::int32_t fran = from < 0 ? 0 : static_cast<std::int32_t>(from);
    const std::int32_t i =
        db->motor->LetaPost(Text(table), Text(field), Text(value),
                            static_cast<pyssloarkiv::pykLetatyp>(kind), fran);
    const pyk_status s = Utfall(db, true);
    // On failure *found keeps the -1 set above.
    if (s == PYK_OK) *found = i;
    return s;
  });
}

pyk_status pyk_add_records(pyk_databas* db, const char* table,
                           const char* const* fields, size_t field_count,
                           const char* const* values, size_t value_count,
                           int64_t* first) {
  return Kor(db, [&] {
    if (first) *first = -1;
    // A NULL array is allowed only when its count is 0.
    if ((field_count > 0 && !fields) || (value_count > 0 && !values)) {
      return SaknasArgument(db);
    }
    // With no values this returns PYK_OK and *first -1 before field_count is checked, so fields
    // may also be empty.
    if (value_count == 0) return PYK_OK;
    // Example: 2 fields with 6 values make 3 records, while 5 values are refused.
    if (field_count == 0 || value_count % field_count != 0) {
      return Satt(db, pyssloarkiv::pykFelOvrigt,
                  "Antalet värden är ingen multipel av antalet fält.");
    }
    std::vector<std::string> namn;
    namn.reserve(field_count);
    for (size_t f = 0; f < field_count; ++f) namn.push_back(Text(fields[f]));
    // These views point into the caller's texts and are valid only during this call.
    std::vector<std::string_view> varden;
    varden.reserve(value_count);
    for (size_t v = 0; v < value_count; ++v) {
      varden.emplace_back(values[v] ? values[v] : "");
    }
    const std::int32_t i =
        db->motor->NyaPoster(Text(table), namn, varden, false);
    // A negative index from NyaPoster counts as failure even when the engine named none.
    const pyk_status s = Utfall(db, i >= 0);
    if (s == PYK_OK && first) *first = i;
    return s;
  });
}

}  // extern "C"
