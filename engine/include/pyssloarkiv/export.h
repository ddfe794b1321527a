// PYSSLOARKIV_EXPORT marks the classes and functions of the engine's public
// interface. The engine is compiled with hidden symbols; only what carries
// this mark is exported from the shared library. In the static library and
// in programs that include the headers it changes nothing.

#ifndef PYSSLOARKIV_EXPORT_H_
#define PYSSLOARKIV_EXPORT_H_

#if defined(__GNUC__) || defined(__clang__)
#define PYSSLOARKIV_EXPORT __attribute__((visibility("default")))
#else
#define PYSSLOARKIV_EXPORT
#endif

#endif  // PYSSLOARKIV_EXPORT_H_
