/*
 * Exercises the engine's C interface with gtest. Each fixture test gets an empty folder under the
 * system temp directory and a handle from pyk_new, which TearDown closes before removing the
 * folder. The tests create, save, reopen and read databases, check each handle's error code and
 * text, and cover NOT_FOUND, INVALID_NAME and EXISTS cases, lock files, search kinds and
 * all-or-nothing batch adds. One test forks a child that holds the write lock, so the parent's
 * write open falls back to read-only.
 */
#include "pyssloarkiv/pyssloarkiv_c.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fresh folder per test and a handle closed at the end.
class CGranssnitt : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and separate tests from sharing a folder.
    mapp_ = fs::temp_directory_path() /
            ("pyk_c_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clearing leftovers from an earlier run matters because Lasfiler counts every file in the
    // folder.
    fs::remove_all(mapp_);
    fs::create_directories(mapp_);
    ASSERT_EQ(pyk_new(&db_), PYK_OK);
  }
  void TearDown() override {
    // pyk_close accepts nullptr (see the last test), so tests that already closed db_ and nulled
    // it are not closed twice.
    pyk_close(db_);
    fs::remove_all(mapp_);
  }
  std::string Sokvag(const std::string& namn) const {
    return (mapp_ / namn).string();
  }
  // The lock files beside the databases.
  int Lasfiler() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(mapp_)) {
      // Every entry without the ".pyk" extension counts, so the tests must write nothing else into
      // the folder.
      if (e.path().extension() != ".pyk") ++n;
    }
    return n;
  }

  fs::path mapp_;
  pyk_databas* db_ = nullptr;
};

// EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning void;
// a null value becomes "<null>" so a mismatch prints text instead of building a string from
// nullptr.
std::string Varde(pyk_databas* db, const char* t, const char* f, int64_t i) {
  const char* v = nullptr;
  EXPECT_EQ(pyk_get_value(db, t, f, i, &v), PYK_OK) << pyk_last_error(db);
  return v ? v : "<null>";
}

// Odd names: Swedish letters, spaces, a name ending in "l".
struct Namn {
  const char* fil;
  const char* tabell;
  const char* falt;
  const char* varde;
  const char* losenord;
};

class Rundtur : public CGranssnitt,
                public ::testing::WithParamInterface<Namn> {};

TEST_P(Rundtur, SkaparSpararOppnarOchLaserIgen) {
  const Namn& n = GetParam();
  const std::string fil = Sokvag(n.fil);
  ASSERT_EQ(pyk_create(db_, fil.c_str(), n.losenord), PYK_OK)
      << pyk_last_error(db_);
  ASSERT_EQ(pyk_add_table(db_, n.tabell), PYK_OK) << pyk_last_error(db_);
  ASSERT_EQ(pyk_add_field(db_, n.tabell, n.falt), PYK_OK);
  // "Tom" is never set for record 0, so it must read back as an empty string, unlike a record that
  // does not exist.
  ASSERT_EQ(pyk_add_field(db_, n.tabell, "Tom"), PYK_OK);
  // Starting at -7 shows that each add writes the new record's index: 0, then 1.
  int64_t i = -7;
  ASSERT_EQ(pyk_add_record(db_, n.tabell, n.falt, n.varde, &i), PYK_OK);
  EXPECT_EQ(i, 0);
  ASSERT_EQ(pyk_add_record(db_, n.tabell, n.falt, "två", &i), PYK_OK);
  EXPECT_EQ(i, 1);
  ASSERT_EQ(pyk_set_value(db_, n.tabell, "Tom", 1, "ifylld"), PYK_OK);
  ASSERT_EQ(pyk_save(db_, n.losenord), PYK_OK) << pyk_last_error(db_);
  // Nulling db_ after close stops TearDown closing it again; reading through a fresh handle proves
  // the data came from the file.
  pyk_close(db_);
  db_ = nullptr;

  ASSERT_EQ(pyk_new(&db_), PYK_OK);
  // The file name as the engine gives it (".pyk" appended when missing).
  std::string full = fil;
  // "Mål" becomes "Mål.pyk", while "enkel.pyk" stays as it is.
  if (full.size() < 4 || full.substr(full.size() - 4) != ".pyk") full += ".pyk";
  ASSERT_EQ(pyk_open(db_, full.c_str(), n.losenord, 0), PYK_OK)
      << pyk_last_error(db_);
  int ro = -1;
  ASSERT_EQ(pyk_is_read_only(db_, &ro), PYK_OK);
  EXPECT_EQ(ro, 0);
  size_t antal = 0;
  ASSERT_EQ(pyk_table_count(db_, &antal), PYK_OK);
  ASSERT_EQ(antal, 1u);
  const char* namn = nullptr;
  ASSERT_EQ(pyk_table_name(db_, 0, &namn), PYK_OK);
  EXPECT_STREQ(namn, n.tabell);
  ASSERT_EQ(pyk_field_count(db_, n.tabell, &antal), PYK_OK);
  EXPECT_EQ(antal, 2u);
  ASSERT_EQ(pyk_field_name(db_, n.tabell, 0, &namn), PYK_OK);
  EXPECT_STREQ(namn, n.falt);
  // Index 2 is one past the two fields.
  EXPECT_EQ(pyk_field_name(db_, n.tabell, 2, &namn), PYK_NOT_FOUND);
  ASSERT_EQ(pyk_record_count(db_, n.tabell, &antal), PYK_OK);
  EXPECT_EQ(antal, 2u);
  EXPECT_EQ(Varde(db_, n.tabell, n.falt, 0), n.varde);
  EXPECT_EQ(Varde(db_, n.tabell, n.falt, 1), "två");
  EXPECT_EQ(Varde(db_, n.tabell, "Tom", 0), "");
  EXPECT_EQ(Varde(db_, n.tabell, "Tom", 1), "ifylld");

  // Deleting record 0 moves "två" down to index 0.
  ASSERT_EQ(pyk_delete_record(db_, n.tabell, 0), PYK_OK);
  ASSERT_EQ(pyk_record_count(db_, n.tabell, &antal), PYK_OK);
  EXPECT_EQ(antal, 1u);
  EXPECT_EQ(Varde(db_, n.tabell, n.falt, 0), "två");
}

// Cases: an empty password, a file name without ".pyk", and spaces in every name together with an
// empty value.
INSTANTIATE_TEST_SUITE_P(
    Namn, Rundtur,
    ::testing::Values(Namn{"enkel.pyk", "Kunder", "Namn", "Åsa Öberg", ""},
                      Namn{"Mål", "Tabell", "Fält", "äöå ÄÖÅ", "hemlis"},
                      Namn{"med mellanslag.pyk", "Två ord", "Ett fält", "",
                           "lösenord med å"}));

TEST_F(CGranssnitt, FelLosenordGerKodOchText) {
  const std::string fil = Sokvag("lasad.pyk");
  ASSERT_EQ(pyk_create(db_, fil.c_str(), "rätt"), PYK_OK);
  ASSERT_EQ(pyk_save(db_, "rätt"), PYK_OK);
  pyk_databas* annan = nullptr;
  ASSERT_EQ(pyk_new(&annan), PYK_OK);
  // The last argument 1 opens read-only, so the open does not depend on the write lock db_ holds.
  EXPECT_EQ(pyk_open(annan, fil.c_str(), "fel", 1), PYK_WRONG_PASSWORD);
  EXPECT_EQ(pyk_last_error_code(annan), PYK_WRONG_PASSWORD);
  EXPECT_NE(std::string(pyk_last_error(annan)), "");
  // The last error belongs to the handle.
  EXPECT_EQ(pyk_last_error_code(db_), PYK_OK);
  EXPECT_STREQ(pyk_last_error(db_), "");
  // The next call clears it.
  size_t n = 9;
  EXPECT_EQ(pyk_table_count(annan, &n), PYK_OK);
  EXPECT_EQ(pyk_last_error_code(annan), PYK_OK);
  EXPECT_STREQ(pyk_last_error(annan), "");
  pyk_close(annan);
}

TEST_F(CGranssnitt, SaknadeSakerArFinnsInte) {
  ASSERT_EQ(pyk_add_field(db_, "T", "A"), PYK_OK);
  // A null index pointer is accepted; the record gets index 0.
  ASSERT_EQ(pyk_add_record(db_, "T", "A", "", nullptr), PYK_OK);
  size_t n = 5;
  EXPECT_EQ(pyk_record_count(db_, "X", &n), PYK_NOT_FOUND);
  EXPECT_STREQ(pyk_last_error(db_), "Det finns ingen tabell med namnet 'X'.");
  EXPECT_EQ(pyk_field_count(db_, "X", &n), PYK_NOT_FOUND);
  // Preset to non-null to show that a failed get writes nullptr.
  const char* v = "x";
  EXPECT_EQ(pyk_get_value(db_, "X", "A", 0, &v), PYK_NOT_FOUND);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(pyk_get_value(db_, "T", "B", 0, &v), PYK_NOT_FOUND);
  // A record the field has no value for, against an empty value.
  EXPECT_EQ(pyk_get_value(db_, "T", "A", 1, &v), PYK_NOT_FOUND);
  EXPECT_NE(std::string(pyk_last_error(db_)), "");
  // A negative record index is reported as NOT_FOUND, like one past the end.
  EXPECT_EQ(pyk_get_value(db_, "T", "A", -1, &v), PYK_NOT_FOUND);
  ASSERT_EQ(pyk_get_value(db_, "T", "A", 0, &v), PYK_OK);
  EXPECT_STREQ(v, "");
  EXPECT_EQ(pyk_delete_record(db_, "T", 3), PYK_NOT_FOUND);
  EXPECT_EQ(pyk_set_value(db_, "T", "A", -1, "x"), PYK_NOT_FOUND);
  EXPECT_EQ(pyk_table_name(db_, 1, &v), PYK_NOT_FOUND);
  // A missing file gives NOT_FOUND in both write (0) and read-only (1) mode.
  EXPECT_EQ(pyk_open(db_, Sokvag("finns_inte.pyk").c_str(), nullptr, 0),
            PYK_NOT_FOUND);
  EXPECT_EQ(pyk_open(db_, Sokvag("finns_inte.pyk").c_str(), nullptr, 1),
            PYK_NOT_FOUND);
}

TEST_F(CGranssnitt, TommaNamnOchSokvagarVagras) {
  EXPECT_EQ(pyk_open(db_, "", nullptr, 0), PYK_INVALID_NAME);
  EXPECT_NE(std::string(pyk_last_error(db_)), "");
  EXPECT_EQ(pyk_open(db_, nullptr, nullptr, 1), PYK_INVALID_NAME);
  EXPECT_EQ(pyk_create(db_, "", nullptr), PYK_INVALID_NAME);
  // No file yet: saving would need a dialog, which a handle never opens.
  EXPECT_EQ(pyk_save(db_, nullptr), PYK_INVALID_NAME);
  EXPECT_EQ(pyk_add_table(db_, ""), PYK_INVALID_NAME);
  ASSERT_EQ(pyk_add_table(db_, "Kundregister"), PYK_OK);
  // Table names clash regardless of case.
  EXPECT_EQ(pyk_add_table(db_, "KUNDREGISTER"), PYK_EXISTS);
  ASSERT_EQ(pyk_add_field(db_, "Kundregister", "Mål"), PYK_OK);
  EXPECT_EQ(pyk_add_field(db_, "Kundregister", "Mål"), PYK_EXISTS);
}

TEST_F(CGranssnitt, SkrivskyddadOppningTarIngetLas) {
  const std::string fil = Sokvag("delad.pyk");
  ASSERT_EQ(pyk_create(db_, fil.c_str(), nullptr), PYK_OK);
  // "T" and "F" were never added; adding a record succeeds anyway, as pyk_add_field on an absent
  // table does in the previous tests.
  ASSERT_EQ(pyk_add_record(db_, "T", "F", "v", nullptr), PYK_OK);
  ASSERT_EQ(pyk_save(db_, nullptr), PYK_OK);
  pyk_close(db_);
  db_ = nullptr;
  // After save and close, no lock file is left.
  ASSERT_EQ(Lasfiler(), 0);

  ASSERT_EQ(pyk_new(&db_), PYK_OK);
  ASSERT_EQ(pyk_open(db_, fil.c_str(), nullptr, 1), PYK_OK)
      << pyk_last_error(db_);
  EXPECT_EQ(Lasfiler(), 0);
  int ro = 0;
  ASSERT_EQ(pyk_is_read_only(db_, &ro), PYK_OK);
  EXPECT_EQ(ro, 1);
  EXPECT_EQ(Varde(db_, "T", "F", 0), "v");
  const char* h = "x";
  // "x" is preset so the check proves the holder is set to empty when nobody else holds the file.
  ASSERT_EQ(pyk_holder(db_, &h), PYK_OK);
  EXPECT_STREQ(h, "");
  // Read-only: a change cannot be saved.
  ASSERT_EQ(pyk_set_value(db_, "T", "F", 0, "ny"), PYK_OK);
  EXPECT_NE(pyk_save(db_, nullptr), PYK_OK);
  EXPECT_NE(std::string(pyk_last_error(db_)), "");
  EXPECT_EQ(Lasfiler(), 0);
}

TEST_F(CGranssnitt, EnSkrivandeOppningTarLaset) {
  const std::string fil = Sokvag("las.pyk");
  ASSERT_EQ(pyk_create(db_, fil.c_str(), nullptr), PYK_OK);
  // Create takes the lock before any save, and close releases it.
  EXPECT_EQ(Lasfiler(), 1);
  pyk_close(db_);
  db_ = nullptr;
  EXPECT_EQ(Lasfiler(), 0);
  ASSERT_EQ(pyk_new(&db_), PYK_OK);
  ASSERT_EQ(pyk_open(db_, fil.c_str(), nullptr, 0), PYK_OK);
  EXPECT_EQ(Lasfiler(), 1);
}

TEST_F(CGranssnitt, SokerPoster) {
  const char* falt[] = {"Namn", "Ort"};
  // The values are row by row over two fields: (Åsa, Mölndal), (åsa, Lund), (Per, möLNDAL).
  const char* varden[] = {"Åsa", "Mölndal", "åsa", "Lund", "Per", "möLNDAL"};
  int64_t forsta = 9;
  ASSERT_EQ(pyk_add_records(db_, "K", falt, 2, varden, 6, &forsta), PYK_OK)
      << pyk_last_error(db_);
  EXPECT_EQ(forsta, 0);
  struct Fall {
    const char* falt;
    const char* varde;
    pyk_search_kind typ;
    int64_t fran;
    int64_t vantat;
  };
  // The start index is inclusive. "ÅSA" in any case from 0 finds 0 and from 1 finds 1; the exact
  // "LNDAL" matches only record 2; "lnd" in any case from 1 skips Lund and finds 2. No match gives
  // -1 with PYK_OK, even for an unknown field.
  const Fall fall[] = {
      {"Namn", "ÅSA", PYK_SEARCH_EQUAL_ANY_CASE, 0, 0},
      {"Namn", "ÅSA", PYK_SEARCH_EQUAL_ANY_CASE, 1, 1},
      {"Namn", "åsa", PYK_SEARCH_EQUAL, 0, 1},
      {"Ort", "ndal", PYK_SEARCH_CONTAINS, 0, 0},
      {"Ort", "LNDAL", PYK_SEARCH_CONTAINS, 0, 2},
      {"Ort", "lnd", PYK_SEARCH_CONTAINS_ANY_CASE, 1, 2},
      {"Ort", "Malmö", PYK_SEARCH_EQUAL_ANY_CASE, 0, -1},
      {"Saknas", "x", PYK_SEARCH_EQUAL, 0, -1},
  };
  for (const Fall& f : fall) {
    // Preset to 7 so each case proves the result was written.
    int64_t hittad = 7;
    EXPECT_EQ(pyk_search(db_, "K", f.falt, f.varde, f.typ, f.fran, &hittad),
              PYK_OK);
    EXPECT_EQ(hittad, f.vantat) << f.falt << " " << f.varde;
  }
}

TEST_F(CGranssnitt, NyaPosterAllaEllerIngen) {
  const char* falt[] = {"A", "B"};
  const char* bra[] = {"1", "2", "3", ""};
  int64_t forsta = 9;
  // Four values over two fields make two records, starting at index 0.
  ASSERT_EQ(pyk_add_records(db_, "T", falt, 2, bra, 4, &forsta), PYK_OK);
  EXPECT_EQ(forsta, 0);
  // A text Windows-1252 cannot hold: nothing of the call is added.
  const char* dalig[] = {"5", "6", "7", "\xe2\x82\xac\xe2\x98\x83"};
  // The first record "5","6" is valid on its own, yet the count stays 2 and forsta is -1.
  EXPECT_EQ(pyk_add_records(db_, "T", falt, 2, dalig, 4, &forsta), PYK_TEXT);
  EXPECT_NE(std::string(pyk_last_error(db_)), "");
  EXPECT_EQ(forsta, -1);
  size_t n = 0;
  ASSERT_EQ(pyk_record_count(db_, "T", &n), PYK_OK);
  EXPECT_EQ(n, 2u);
  // Three values do not fill whole records of two fields.
  EXPECT_EQ(pyk_add_records(db_, "T", falt, 2, bra, 3, &forsta), PYK_OTHER);
  const char* dubbel[] = {"A", "a"};
  // Field names differing only in case are rejected.
  EXPECT_NE(pyk_add_records(db_, "T", dubbel, 2, bra, 2, &forsta), PYK_OK);
  // Zero values add nothing, yet return OK with forsta -1.
  EXPECT_EQ(pyk_add_records(db_, "T", falt, 2, bra, 0, &forsta), PYK_OK);
  EXPECT_EQ(forsta, -1);
  // The next index is 2, so none of the failed calls added records.
  ASSERT_EQ(pyk_add_records(db_, "T", falt, 2, bra, 2, &forsta), PYK_OK);
  EXPECT_EQ(forsta, 2);
}

// Another running program holds the database: an open to write goes on
// read-only, asks nothing, and names the holder.
TEST_F(CGranssnitt, HallenAvAnnanBlirSkrivskyddad) {
  const std::string fil = Sokvag("upptagen.pyk");
  ASSERT_EQ(pyk_create(db_, fil.c_str(), nullptr), PYK_OK);
  ASSERT_EQ(pyk_add_record(db_, "T", "F", "v", nullptr), PYK_OK);
  ASSERT_EQ(pyk_save(db_, nullptr), PYK_OK);
  pyk_close(db_);
  db_ = nullptr;
  // The child reports after its open, then waits for the parent's byte before closing, so it holds
  // the lock during the parent's open.
  int till_barn[2], fran_barn[2];
  ASSERT_EQ(pipe(till_barn), 0);
  ASSERT_EQ(pipe(fran_barn), 0);
  const pid_t barn = fork();
  ASSERT_GE(barn, 0);
  if (barn == 0) {
    pyk_databas* h = nullptr;
    char c =
        pyk_new(&h) == PYK_OK && pyk_open(h, fil.c_str(), nullptr, 0) == PYK_OK
            ? 'j'
            : 'n';
    // _exit skips the copied process's exit handlers; codes 2 and 3 make the status non-zero so
    // the parent's check fails.
    if (write(fran_barn[1], &c, 1) != 1) _exit(2);
    if (read(till_barn[0], &c, 1) != 1) _exit(3);
    pyk_close(h);
    _exit(0);
  }
  char c = 0;
  // Blocks until the child has tried its open.
  ASSERT_EQ(read(fran_barn[0], &c, 1), 1);
  EXPECT_EQ(c, 'j');
  ASSERT_EQ(pyk_new(&db_), PYK_OK);
  EXPECT_EQ(pyk_open(db_, fil.c_str(), nullptr, 0), PYK_OK)
      << pyk_last_error(db_);
  int ro = 0;
  ASSERT_EQ(pyk_is_read_only(db_, &ro), PYK_OK);
  EXPECT_EQ(ro, 1);
  const char* h = nullptr;
  ASSERT_EQ(pyk_holder(db_, &h), PYK_OK);
  // The holder is now non-empty because the child holds the lock.
  EXPECT_NE(std::string(h), "");
  EXPECT_EQ(Varde(db_, "T", "F", 0), "v");
  // With another holder, save reports the specific code PYK_READ_ONLY.
  EXPECT_EQ(pyk_save(db_, nullptr), PYK_READ_ONLY);
  c = 'x';
  ASSERT_EQ(write(till_barn[1], &c, 1), 1);
  int status = -1;
  // A status of 0 means the child exited normally with code 0.
  waitpid(barn, &status, 0);
  EXPECT_EQ(status, 0);
}

// Calls on a null handle do not crash: close ignores it, the error text is empty and the code is
// OK, while other calls return PYK_OTHER.
TEST(CGranssnittUtanHandtag, NullArTillatet) {
  pyk_close(nullptr);
  EXPECT_STREQ(pyk_last_error(nullptr), "");
  EXPECT_EQ(pyk_last_error_code(nullptr), PYK_OK);
  EXPECT_EQ(pyk_new(nullptr), PYK_OTHER);
  size_t n = 0;
  EXPECT_EQ(pyk_table_count(nullptr, &n), PYK_OTHER);
}

}  // namespace
