/*
 * Writes a database holding only its signature and a file name through a string sink, and expects
 * exactly 41 bytes.
 */
#include "databas_fil.h"

#include <gtest/gtest.h>

namespace pyssloarkiv {
namespace {

TEST(DatabasFil, TomDatabasArFyrtioEttByte) {
  Databas db;
  db.Signatur = kSignatur;
  db.Filnamn = "C:\\Test.pyk";
  std::string ut, fel;
  StrangSink sink(&ut);
  ASSERT_TRUE(SkrivDatabas(db, sink, &fel));
  EXPECT_EQ(ut.size(), 41u);
}

}  // namespace
}  // namespace pyssloarkiv
