/*
 * Holds the parts of PlatformServices that do not depend on a window system. ButtonAnswers fixes
 * the order that default_button indexes, and DefaultAnswer keeps that index in range. User and
 * computer names come from POSIX calls, and the short date and the date-time are formatted from
 * local time.
 */
#include "pyssloarkiv/platform_services.h"

#include <locale.h>
#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "tjanster/button_answers.h"

namespace pyssloarkiv {

std::span<const MessageAnswer> ButtonAnswers(MessageButtons buttons) {
  static constexpr MessageAnswer kOk[] = {kAnswerOk};
  static constexpr MessageAnswer kOkCancel[] = {kAnswerOk, kAnswerCancel};
  static constexpr MessageAnswer kYesNoCancel[] = {kAnswerYes, kAnswerNo,
                                                   kAnswerCancel};
  static constexpr MessageAnswer kYesNo[] = {kAnswerYes, kAnswerNo};
  switch (buttons) {
    case MessageButtons::kOk:
      break;
    case MessageButtons::kOkCancel:
      return kOkCancel;
    case MessageButtons::kYesNoCancel:
      return kYesNoCancel;
    case MessageButtons::kYesNo:
      return kYesNo;
  }
  // kOk is returned after the switch, so a value outside the four enumerators also gets a single
  // OK.
  return kOk;
}

MessageAnswer DefaultAnswer(const MessageRequest& request) {
  const std::span<const MessageAnswer> answers = ButtonAnswers(request.buttons);
  const int i = request.default_button;
  // A default out of range, such as 3 with Yes/No (size 2), falls back to index 0, which is Yes.
  return answers[(i >= 0 && i < static_cast<int>(answers.size())) ? i : 0];
}

std::string PlatformServices::UserName() {
  // The effective user's passwd entry is tried first and getlogin_r second; the result is "" when
  // neither gives a name.
  if (const struct passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) {
    return pw->pw_name;
  }
  char buf[256];
  if (getlogin_r(buf, sizeof buf) == 0) return buf;
  return "";
}

std::string PlatformServices::ComputerName() {
  char buf[256] = {};
  // Passing one byte less than the zeroed buffer keeps a closing NUL even if the name is cut
  // short.
  if (gethostname(buf, sizeof buf - 1) != 0) return "";
  return buf;
}

std::chrono::system_clock::time_point PlatformServices::Now() {
  return std::chrono::system_clock::now();
}

namespace {

// Formats `t` as local time with `format`. Dates and times read the Swedish
// way (2026-12-13 04:22:07) whatever the process locale: the texts they go
// into are Swedish, and the C locale's forms are all digits.
std::string FormatLocal(std::chrono::system_clock::time_point t,
                        const char* format) {
  const time_t tt = std::chrono::system_clock::to_time_t(t);
  struct tm tm;
  localtime_r(&tt, &tm);
  locale_t loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  char buf[128];
  size_t n = 0;
  if (loc != static_cast<locale_t>(0)) {
    n = strftime_l(buf, sizeof buf, format, &tm, loc);
    freelocale(loc);
  } else {
    // Without a locale object, the process locale formats the date.
    n = strftime(buf, sizeof buf, format, &tm);
  }
  // strftime returns 0 when the result does not fit in 128 bytes, which gives an empty string.
  return std::string(buf, n);
}

}  // namespace

std::string PlatformServices::FormatShortDate(
    std::chrono::system_clock::time_point t) {
  return FormatLocal(t, "%Y-%m-%d");
}

std::string PlatformServices::FormatDateTime(
    std::chrono::system_clock::time_point t) {
  return FormatLocal(t, "%Y-%m-%d %H:%M:%S");
}

}  // namespace pyssloarkiv
