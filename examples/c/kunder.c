/* A C program that uses the installed engine through its C interface:
   creates a database, saves it, opens it again and reads it back, then
   shows what a failed open tells.
     kunder_c /tmp/kunder_c.pyk */
#include <pyssloarkiv/pyssloarkiv_c.h>
#include <stdio.h>
#include <string.h>

/* Prints a failure of `what` with its code and text; returns 1. */
static int fel(pyk_databas* db, const char* what, pyk_status s) {
  fprintf(stderr, "%s: kod %d: %s\n", what, (int)s, pyk_last_error(db));
  return 1;
}

static int skapa(pyk_databas* db, const char* fil) {
  static const char* const namn[] = {"Åsa Öberg", "Per Mål", "Lill-Märta"};
  pyk_status s;
  size_t i;
  if ((s = pyk_create(db, fil, "hemlis")) != PYK_OK) {
    return fel(db, "skapa", s);
  }
  if ((s = pyk_add_table(db, "Kunder")) != PYK_OK) return fel(db, "tabell", s);
  if ((s = pyk_add_field(db, "Kunder", "Namn")) != PYK_OK) {
    return fel(db, "fält", s);
  }
  if ((s = pyk_add_field(db, "Kunder", "Ort")) != PYK_OK) {
    return fel(db, "fält", s);
  }
  for (i = 0; i < sizeof namn / sizeof namn[0]; ++i) {
    int64_t post = -1;
    if ((s = pyk_add_record(db, "Kunder", "Namn", namn[i], &post)) != PYK_OK) {
      return fel(db, "ny post", s);
    }
    if ((s = pyk_set_value(db, "Kunder", "Ort", post, "Göteborg")) != PYK_OK) {
      return fel(db, "värde", s);
    }
  }
  if ((s = pyk_save(db, "hemlis")) != PYK_OK) return fel(db, "spara", s);
  return 0;
}

static int las(pyk_databas* db, const char* fil) {
  pyk_status s;
  size_t antal = 0;
  size_t i;
  const char* filnamn = NULL;
  if ((s = pyk_open(db, fil, "hemlis", 1)) != PYK_OK) {
    return fel(db, "öppna", s);
  }
  if ((s = pyk_filename(db, &filnamn)) != PYK_OK) return fel(db, "fil", s);
  printf("%s\n", filnamn);
  if ((s = pyk_record_count(db, "Kunder", &antal)) != PYK_OK) {
    return fel(db, "antal", s);
  }
  for (i = 0; i < antal; ++i) {
    char namn[256];
    const char* v = NULL;
    /* A returned text lives until the next call on the handle. */
    if ((s = pyk_get_value(db, "Kunder", "Namn", (int64_t)i, &v)) != PYK_OK) {
      return fel(db, "värde", s);
    }
    snprintf(namn, sizeof namn, "%s", v);
    if ((s = pyk_get_value(db, "Kunder", "Ort", (int64_t)i, &v)) != PYK_OK) {
      return fel(db, "värde", s);
    }
    printf("%lu: %s, %s\n", (unsigned long)i, namn, v);
  }
  return antal == 3 ? 0 : 1;
}

int main(int argc, char** argv) {
  const char* fil = argc > 1 ? argv[1] : "kunder_c.pyk";
  pyk_databas* db = NULL;
  pyk_status s;
  int fel_antal = 0;
  if (pyk_new(&db) != PYK_OK) return 1;
  fel_antal += skapa(db, fil);
  pyk_close(db);

  if (pyk_new(&db) != PYK_OK) return 1;
  fel_antal += las(db, fil);
  pyk_close(db);

  /* A failed open gives its code and text; nothing was asked. */
  if (pyk_new(&db) != PYK_OK) return 1;
  s = pyk_open(db, fil, "fel lösenord", 0);
  printf("misslyckad öppning: kod %d: %s\n", (int)s, pyk_last_error(db));
  if (s != PYK_WRONG_PASSWORD || strlen(pyk_last_error(db)) == 0) ++fel_antal;
  pyk_close(db);
  return fel_antal == 0 ? 0 : 1;
}
