/* PyssloArkiv's C interface: the engine for programs in C and for other
   languages' bindings. Include <pyssloarkiv/pyssloarkiv_c.h> and link
   PyssloArkiv::Motor (or -lpyssloarkiv).

   A database is reached through an opaque handle, pyk_databas, made by
   pyk_new and ended by pyk_close. A handle is used from one thread at a
   time. It asks nothing and shows nothing: every question the engine would
   ask is answered No, no dialog is opened, and every message goes into the
   handle's last error only.

   Every function but the last-error accessors returns a pyk_status: PYK_OK
   on success, else the kind of failure, whose message text is
   pyk_last_error(handle). The last error belongs to the handle; each call
   clears it when it starts.

   Texts are UTF-8, passed as NUL-terminated `const char*`. A NULL text
   counts as "". Texts the engine gives back (through `const char**` out
   parameters and pyk_last_error) are owned by the handle and stay valid
   until the next call on that handle (the last-error accessors excepted);
   copy them to keep them. Records are counted from 0. */

#ifndef PYSSLOARKIV_PYSSLOARKIV_C_H_
#define PYSSLOARKIV_PYSSLOARKIV_C_H_

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__) || defined(__clang__)
#define PYK_C_EXPORT __attribute__((visibility("default")))
#else
#define PYK_C_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Why a call failed. The values are those of the engine's pykFelkod. */
typedef enum pyk_status {
  PYK_OK = 0,             /* no failure */
  PYK_NOT_FOUND = 1,      /* no such file, table, field or record */
  PYK_EXISTS = 2,         /* a table or field of that name exists */
  PYK_INVALID_NAME = 3,   /* an empty name, or a bad or empty path */
  PYK_WRONG_PASSWORD = 4, /* the password does not match */
  PYK_LOCKED = 5,         /* the write right is held by another */
  PYK_READ_ONLY = 6,      /* the database or its file cannot be written */
  PYK_FORMAT = 7,         /* the file is no database, or is enciphered */
  PYK_IO = 8,             /* the system refused (see pyk_last_errno) */
  PYK_NO_MEMORY = 9,      /* memory ran out */
  PYK_CANCELLED = 10,     /* the operation was declined */
  PYK_TEXT = 11,          /* a text the file cannot store */
  PYK_OTHER = 12          /* any other failure, also a missing argument */
} pyk_status;

/* A database and its last error. */
typedef struct pyk_databas pyk_databas;

/* Makes a handle holding an empty database with no file, stored in *out.
   Fails only with PYK_NO_MEMORY (or PYK_OTHER when out is NULL); *out is
   then NULL. */
PYK_C_EXPORT pyk_status pyk_new(pyk_databas** out);

/* Ends the handle: releases the write lock it holds and drops unsaved
   changes. NULL is allowed. */
PYK_C_EXPORT void pyk_close(pyk_databas* db);

/* The message of the handle's last failure; "" after a call that
   succeeded, and for a NULL handle. Valid until the next call on the
   handle other than the three last-error accessors. */
PYK_C_EXPORT const char* pyk_last_error(const pyk_databas* db);
/* The code of the handle's last failure; PYK_OK after a success. */
PYK_C_EXPORT pyk_status pyk_last_error_code(const pyk_databas* db);
/* The system's error number of the last failure when it was PYK_IO, else 0. */
PYK_C_EXPORT int pyk_last_errno(const pyk_databas* db);

/* --- Files ------------------------------------------------------------ */

/* Creates the file `path` (".pyk" is appended when missing; an existing
   file is replaced) from the database the handle holds now, storing
   `password` (NULL or "": none), takes its write lock and reads it back.
   An empty path is PYK_INVALID_NAME. */
PYK_C_EXPORT pyk_status pyk_create(pyk_databas* db, const char* path,
                                   const char* password);

/* Opens the database file `path` with `password` (NULL or "": none).
   With `read_only` non-zero the file is opened to be read only: no lock
   file is looked at, taken or changed. Otherwise the write lock is taken;
   when a running program holds it the open still succeeds, read-only, and
   pyk_is_read_only and pyk_holder tell so. A failed open leaves the
   database held before. An empty path is PYK_INVALID_NAME, a missing file
   PYK_NOT_FOUND, a wrong password PYK_WRONG_PASSWORD. */
PYK_C_EXPORT pyk_status pyk_open(pyk_databas* db, const char* path,
                                 const char* password, int read_only);

/* Writes the database to its file, storing `password` (NULL or "": none).
   The old file is replaced only once the new one is complete. A database
   with no file (never created or opened) is PYK_INVALID_NAME; a read-only
   one PYK_READ_ONLY. */
PYK_C_EXPORT pyk_status pyk_save(pyk_databas* db, const char* password);

/* Stores in *out the path of the database file ("" when it has none). */
PYK_C_EXPORT pyk_status pyk_filename(pyk_databas* db, const char** out);

/* Stores in *out 1 when the database is held without the right to write
   its file, else 0. */
PYK_C_EXPORT pyk_status pyk_is_read_only(pyk_databas* db, int* out);

/* Stores in *out, when the last open became read-only because a running
   program held the write lock, the engine's message naming that holder
   (user, computer and time, as the lock tells them), else "". */
PYK_C_EXPORT pyk_status pyk_holder(pyk_databas* db, const char** out);

/* --- Tables ----------------------------------------------------------- */

/* Stores the number of tables in *out. */
PYK_C_EXPORT pyk_status pyk_table_count(pyk_databas* db, size_t* out);
/* Stores in *out the name of table `index` (in table order, as stored);
   an index past the last table is PYK_NOT_FOUND. */
PYK_C_EXPORT pyk_status pyk_table_name(pyk_databas* db, size_t index,
                                       const char** out);
/* Adds a table; an empty name is PYK_INVALID_NAME, a name in use
   (in any case) PYK_EXISTS. */
PYK_C_EXPORT pyk_status pyk_add_table(pyk_databas* db, const char* table);

/* --- Fields ----------------------------------------------------------- */

/* Stores in *out the number of fields of the table named `table`
   (case-insensitively); a missing table is PYK_NOT_FOUND. */
PYK_C_EXPORT pyk_status pyk_field_count(pyk_databas* db, const char* table,
                                        size_t* out);
/* Stores in *out the name of field `index` of the table; a missing table
   or an index past the last field is PYK_NOT_FOUND. */
PYK_C_EXPORT pyk_status pyk_field_name(pyk_databas* db, const char* table,
                                       size_t index, const char** out);
/* Adds a field to the table (creating the table when missing); existing
   records get an empty value. A name in use is PYK_EXISTS. */
PYK_C_EXPORT pyk_status pyk_add_field(pyk_databas* db, const char* table,
                                      const char* field);

/* --- Records ---------------------------------------------------------- */

/* Stores in *out the number of records of the table; a missing table is
   PYK_NOT_FOUND. */
PYK_C_EXPORT pyk_status pyk_record_count(pyk_databas* db, const char* table,
                                         size_t* out);
/* Adds a record (creating the table, and the field when the table is new)
   with `value` in `field` (NULL or "": no value given, every field empty)
   and stores the new record's index in *index (may be NULL). */
PYK_C_EXPORT pyk_status pyk_add_record(pyk_databas* db, const char* table,
                                       const char* field, const char* value,
                                       int64_t* index);
/* Stores `value` in record `index` of the field (creating a missing table
   or field). A negative index or one past 2^31 - 2 is PYK_NOT_FOUND; a
   text the file cannot store PYK_TEXT. */
PYK_C_EXPORT pyk_status pyk_set_value(pyk_databas* db, const char* table,
                                      const char* field, int64_t index,
                                      const char* value);
/* Stores in *out the value of the field in record `index`. A missing table
   or field, or a record that has no value in that field, is PYK_NOT_FOUND
   (and *out is NULL), so an empty value ("") is told from none. */
PYK_C_EXPORT pyk_status pyk_get_value(pyk_databas* db, const char* table,
                                      const char* field, int64_t index,
                                      const char** out);
/* Removes record `index` of the table; a missing table or record is
   PYK_NOT_FOUND. */
PYK_C_EXPORT pyk_status pyk_delete_record(pyk_databas* db, const char* table,
                                          int64_t index);

/* How pyk_search compares a record's value with the searched one. */
typedef enum pyk_search_kind {
  PYK_SEARCH_EQUAL_ANY_CASE = 0,    /* equal but for case */
  PYK_SEARCH_CONTAINS_ANY_CASE = 1, /* holds it, but for case */
  PYK_SEARCH_EQUAL = 2,             /* equal, case and all */
  PYK_SEARCH_CONTAINS = 3           /* holds it, case and all */
} pyk_search_kind;

/* Stores in *found the index of the first record at or after `from` whose
   value in `field` matches `value` by `kind`, or -1 when none does (also
   when there is no such table or field). */
PYK_C_EXPORT pyk_status pyk_search(pyk_databas* db, const char* table,
                                   const char* field, const char* value,
                                   pyk_search_kind kind, int64_t from,
                                   int64_t* found);

/* Adds whole records in one step. `values` holds `value_count` texts, the
   records one after the other, each with one value per name in `fields`
   (`field_count` names), so value_count is a multiple of field_count.
   Fields not named get "". A missing table or field is created. Every
   value is checked first: when one cannot be stored (PYK_TEXT), a name is
   empty or given twice, nothing is added. Stores in *first (may be NULL)
   the index of the first new record, or -1 when no values were given. */
PYK_C_EXPORT pyk_status pyk_add_records(pyk_databas* db, const char* table,
                                        const char* const* fields,
                                        size_t field_count,
                                        const char* const* values,
                                        size_t value_count, int64_t* first);

#ifdef __cplusplus
}
#endif

#endif /* PYSSLOARKIV_PYSSLOARKIV_C_H_ */
