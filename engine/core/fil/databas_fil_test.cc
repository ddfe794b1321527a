/*
 * Tests the database file format. Records are built through the engine or by hand, written with
 * SkrivDatabas, compared with stored fixture bytes and read back with LasDatabasPost. Skriv and
 * Las report a failed write or read through EXPECT, so each test checks only the result. A fixture
 * is also cut short and altered to check that bad data is rejected before anything large is
 * allocated.
 */
#include "fil/databas_fil.h"

#include <gtest/gtest.h>

#include "arkiv/motor.h"
#include "fil/fil_io.h"
#include "pyssloarkiv_testing/scripted.h"

namespace pyssloarkiv {
namespace {

// A read error fails the test, and the function returns whatever LasHelaFilen left in `data`.
std::string Fixtur(const std::string& namn) {
  std::string data;
  EXPECT_EQ(LasHelaFilen(std::string(PYSSLO_TEST_DATA) + "/" + namn, &data), 0);
  return data;
}

std::string Skriv(const Databas& db) {
  std::string ut, fel;
  StrangSanka sanka(&ut);
  EXPECT_TRUE(SkrivDatabas(db, sanka, &fel)) << fel;
  return ut;
}

Databas Las(const std::string& data) {
  Databas db;
  MinnesKalla kalla(data);
  EXPECT_EQ(LasDatabasPost(kalla, &db), LasUtfall::kOk);
  return db;
}

// arkiv_ is the same engine seen through PyssloArkiv. Tests change the data through its public
// calls, then save a copy of motor_.Data().
class DatabasFilTest : public ::testing::Test {
 protected:
  // The record as a save under C:\Test.pyk writes it.
  std::string SomSparad() {
    // A copy of the engine's data, so setting the signature and path here leaves the engine
    // unchanged.
    Databas db = motor_.Data();
    db.Signatur = kSignatur;
    db.Filnamn = "C:\\Test.pyk";
    return Skriv(db);
  }
  ScriptedPlatform plattform_;
  ArkivMotor motor_{&plattform_, Installningar()};
  PyssloArkiv& arkiv_ = motor_;
};

TEST_F(DatabasFilTest, TomDatabasSkrivsByteForByte) {
  EXPECT_EQ(SomSparad(), Fixtur("tom.pyk"));
  Databas db = Las(Fixtur("tom.pyk"));
  EXPECT_EQ(db.AntalTabeller, 0);
  EXPECT_FALSE(db.Tabeller.has_value());
  EXPECT_EQ(db.Signatur, kSignatur);
}

// A full round trip: the bytes must match the fixture, and reading them back must give the
// engine's data with the same signature and path. Writing the read record again must reproduce the
// same bytes.
TEST_F(DatabasFilTest, KunderExempletSkrivsByteForByteOchLasesTillbaka) {
  arkiv_.NyTabell("Kunder");
  arkiv_.NyttFalt("Kunder", "Namn");
  arkiv_.NyPost("Kunder", "Namn", "Anna");
  const std::string bytes = SomSparad();
  ASSERT_EQ(bytes, Fixtur("kunder.pyk"));
  Databas db = Las(bytes);
  Databas forvantad = motor_.Data();
  forvantad.Signatur = kSignatur;
  forvantad.Filnamn = "C:\\Test.pyk";
  EXPECT_EQ(db, forvantad);
  EXPECT_EQ(Skriv(db), bytes);
}

// Keeps apart states that are easy to merge: Falten unset versus set but empty, and values
// unallocated (D = 0) versus allocated with none or with one empty text. Reading must keep each
// state so that writing again gives identical bytes. Reserv holds bytes above 0x7F, which are
// stored as they are.
TEST_F(DatabasFilTest, OallokeradOchTomMatrisSkiljsAt) {
  Databas db;
  db.Signatur = kSignatur;
  db.Tabeller.emplace(3);
  (*db.Tabeller)[0].Namn = "utan falt";
  (*db.Tabeller)[1].Namn = "tom faltmatris";
  (*db.Tabeller)[1].Falten.emplace();
  Tabell& t = (*db.Tabeller)[2];
  t.Namn = "varden";
  t.Falten.emplace(3);
  (*t.Falten)[1].Varden.AndraStorlek(0);  // D = 1, C = 0
  (*t.Falten)[2].Varden.AndraStorlek(1);  // D = 1, C = 1, one empty text
  t.AntalFalt = 3;
  db.AntalTabeller = 3;
  db.Reserv = "reserverat \xE5\xE4\xF6";
  const std::string bytes = Skriv(db);
  const Databas tillbaka = Las(bytes);
  EXPECT_EQ(tillbaka, db);
  const Tabell& t2 = (*tillbaka.Tabeller)[2];
  EXPECT_FALSE((*t2.Falten)[0].Varden.Allokerad());
  EXPECT_TRUE((*t2.Falten)[1].Varden.Allokerad());
  EXPECT_EQ((*t2.Falten)[1].Varden.Antal(), 0u);
  EXPECT_EQ((*t2.Falten)[2].Varden.Antal(), 1u);
  EXPECT_FALSE((*tillbaka.Tabeller)[0].Falten.has_value());
  EXPECT_TRUE((*tillbaka.Tabeller)[1].Falten.has_value());
  EXPECT_EQ(Skriv(tillbaka), bytes);
}

// Every proper prefix of the fixture, including the empty one, must be reported as invalid.
TEST_F(DatabasFilTest, VarjeAvkortningAvExempletAvvisas) {
  const std::string hel = Fixtur("kunder.pyk");
  for (std::size_t n = 0; n < hel.size(); ++n) {
    // A copy of exactly n bytes: reading past it is caught by ASan.
    const std::string del = hel.substr(0, n);
    Databas db;
    MinnesKalla kalla(del);
    EXPECT_EQ(LasDatabasPost(kalla, &db), LasUtfall::kOgiltigt) << n;
  }
}

// Each count, read as 2^31 - 1, times the element's smallest size exceeds the bytes left. Matris
// therefore rejects it before any reserve is called.
TEST_F(DatabasFilTest, OrimligaAntalAvvisasUtanAllokering) {
  std::string data = Fixtur("kunder.pyk");
  // Element count of the table array (offset 0x29) and of the values
  // (offset 0x4F) set to 2^31 - 1: far more than the file can hold.
  for (std::size_t offset : {0x29u, 0x3Fu, 0x4Fu}) {
    std::string d = data;
    d.replace(offset, 4, "\xFF\xFF\xFF\x7F");
    Databas db;
    MinnesKalla kalla(d);
    EXPECT_EQ(LasDatabasPost(kalla, &db), LasUtfall::kOgiltigt) << offset;
  }
  // Two dimensions are not an array this engine writes.
  std::string d = data;
  // Matris accepts only D = 0 or D = 1, so D = 2 makes the record invalid.
  d[0x27] = 2;
  Databas db;
  MinnesKalla kalla(d);
  EXPECT_EQ(LasDatabasPost(kalla, &db), LasUtfall::kOgiltigt);
}

// A name of 65536 bytes cannot fit the 16-bit length. ForstaOgiltigaText catches it before
// anything is written, so the sink stays empty and the error names the table.
TEST_F(DatabasFilTest, ForLangTextSkrivsInteOchNamnges) {
  Databas db;
  db.Signatur = kSignatur;
  db.Tabeller.emplace(1);
  (*db.Tabeller)[0].Namn = std::string(65536, 'x');
  db.AntalTabeller = 1;
  std::string ut, fel;
  StrangSanka sanka(&ut);
  EXPECT_FALSE(SkrivDatabas(db, sanka, &fel));
  EXPECT_NE(fel.find("tabellen"), std::string::npos);
  EXPECT_TRUE(ut.empty());
}

// TillCp1252Ungefar turns the character outside the code page into "?". The å is in the code page,
// so it survives the round trip through FranCp1252.
TEST_F(DatabasFilTest, FilnamnUtanforTeckentabellenBlirFragetecken) {
  Databas db;
  db.Signatur = kSignatur;
  db.Filnamn = "/hem/\xE6\x97\xA5/å.pyk";  // 日 is not in Windows-1252
  const Databas tillbaka = Las(Skriv(db));
  EXPECT_EQ(tillbaka.Filnamn, "/hem/?/å.pyk");
}

}  // namespace
}  // namespace pyssloarkiv
