// OLE Automation dates: a point in local time as a double counting days since
// 30 December 1899 00:00, with the time of day as the fraction. Days before
// that date are negative while the fraction still counts forwards from
// midnight (-1.25 is 29 December 1899 06:00), as the format defines.
//
// The lock file stores its time this way (see skrivlas.h).

#ifndef PYSSLOARKIV_CORE_FIL_OLE_DATUM_H_
#define PYSSLOARKIV_CORE_FIL_OLE_DATUM_H_

#include <chrono>
#include <cstdint>

namespace pyssloarkiv {

// `t` in local time as an OLE date, to the microsecond.
double OleDatum(std::chrono::system_clock::time_point t);

// True when `d` is a finite date within the years 1700 to 2199, which the
// system clock can represent (the format itself allows 100 to 9999).
bool GiltigtOleDatum(double d);

// The local time point of the OLE date `d`; requires GiltigtOleDatum(d).
std::chrono::system_clock::time_point FranOleDatum(double d);

// Milliseconds from 30 December 1899 00:00 to `d` on the local clock (no
// daylight-saving correction), with `d` clamped into the valid range; a value
// that is not a number counts as 0.
std::int64_t OleMillisekunder(double d);

// Number of whole-hour boundaries passed from `fran` to `till` (negative when
// `till` is earlier): 10:59 to 11:01 is 1, 11:00 to 11:59 is 0.
std::int64_t TimgranserMellan(double fran, double till);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_CORE_FIL_OLE_DATUM_H_
