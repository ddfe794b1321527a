/*
 * Converts between system clock time points and OLE dates in local time. Calendar dates become day
 * counts through DagarFranCivil and turn back through CivilFranDagar; both count from 1970, and
 * kEpokDag moves that count onto OLE day 0. OleMillisekunder turns the format's split sign (a
 * negative day with a forward fraction) into a linear millisecond count. FranOleDatum and
 * TimgranserMellan both start from that count.
 */
#include "fil/ole_datum.h"

#include <time.h>

#include <cmath>

namespace pyssloarkiv {

namespace {

constexpr std::int64_t kMsPerDag = 86400000;

// Days from 1 January 1970 to y-m-d in the proleptic Gregorian calendar.
constexpr std::int64_t DagarFranCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is counted from March so that the leap day falls at its end; for 1 January, doy is
  // (153 * 10 + 2) / 5 = 306.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The calendar date of `z` days from 1 January 1970.
void CivilFranDagar(std::int64_t z, int* y, int* m, int* d) {
  // 719468 moves day 0 from 1 January 1970 to 1 March of year 0, where the 400-year era arithmetic
  // starts.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (*m <= 2));
}

// Day 0 of OLE dates, and the day of the date y-m-d as an OLE date.
constexpr std::int64_t kEpokDag = DagarFranCivil(1899, 12, 30);
constexpr double OleDag(std::int64_t y, unsigned m, unsigned d) {
  return static_cast<double>(DagarFranCivil(y, m, d) - kEpokDag);
}
// The format's range: 1 January 100 up to 1 January 10000.
constexpr double kForstaDag = OleDag(100, 1, 1);
constexpr double kEfterSista = OleDag(10000, 1, 1);

// Division rounded down, not toward zero: -7 / 2 gives -3 - 1 = -4.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

double OleDatum(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  // Flooring keeps the microsecond part non-negative also for times before 1970.
  const auto sek = floor<seconds>(t);
  const auto mikro = duration_cast<microseconds>(t - sek).count();
  const time_t tt = system_clock::to_time_t(system_clock::time_point(sek));
  struct tm tm = {};
  localtime_r(&tt, &tm);
  const std::int64_t dag =
      DagarFranCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                     static_cast<unsigned>(tm.tm_mday)) -
      kEpokDag;
  const double del =
      (tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + mikro / 1e6) /
      86400.0;
  const double d = static_cast<double>(dag);
  // Before day 0 the fraction still counts forward: 29 December 1899 06:00 gives dag -1 and del
  // 0.25, so the result is -1.25.
  return dag < 0 ? d - del : d + del;
}

bool GiltigtOleDatum(double d) {
  return std::isfinite(d) && d >= OleDag(1700, 1, 1) && d < OleDag(2200, 1, 1);
}

std::int64_t OleMillisekunder(double d) {
  if (std::isnan(d)) d = 0;
  if (d < kForstaDag) d = kForstaDag;
  if (d >= kEfterSista) d = kEfterSista;
  const double hel = std::trunc(d);
  // Makes the value linear in time: -1.25 gives hel -1 plus 0.25, which is -0.75 days or -64800000
  // ms.
  const double linjar = hel + std::fabs(d - hel);
  return std::llround(linjar * static_cast<double>(kMsPerDag));
}

std::chrono::system_clock::time_point FranOleDatum(double d) {
  const std::int64_t ms = OleMillisekunder(d);
  // Flooring puts -64800000 on day -1 with rest 21600000, which is 06:00.
  const std::int64_t dag = FloorDiv(ms, kMsPerDag);
  std::int64_t rest = ms - dag * kMsPerDag;
  int y, m, dd;
  CivilFranDagar(dag + kEpokDag, &y, &m, &dd);
  struct tm tm = {};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = dd;
  tm.tm_hour = static_cast<int>(rest / 3600000);
  rest %= 3600000;
  tm.tm_min = static_cast<int>(rest / 60000);
  rest %= 60000;
  tm.tm_sec = static_cast<int>(rest / 1000);
  // Lets mktime decide whether daylight saving applies; the milliseconds are added afterwards
  // because tm holds only whole seconds.
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(mktime(&tm)) +
         std::chrono::milliseconds(rest % 1000);
}

std::int64_t TimgranserMellan(double fran, double till) {
  // Flooring both counts makes boundaries before day 0 count the same way as those after it.
  constexpr std::int64_t kMsPerTimme = 3600000;
  return FloorDiv(OleMillisekunder(till), kMsPerTimme) -
         FloorDiv(OleMillisekunder(fran), kMsPerTimme);
}

}  // namespace pyssloarkiv
