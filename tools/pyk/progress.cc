/*
 * Draws a text bar on stderr, rewritten in place after a carriage return. Update throttles
 * cheaply, first by a call counter and then by the steady clock, before calling Draw; Finish draws
 * it full and ends the line, so the destructor leaves it standing.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace pyk {

namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

ProgressBar::ProgressBar(std::string label, std::uint64_t total, bool enabled)
    : label_(std::move(label)), total_(total), enabled_(enabled) {}

ProgressBar::~ProgressBar() {
  if (drawn_) {
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
  }
}

void ProgressBar::Update(std::uint64_t done) {
  // Look at the clock only now and then: Update is called per record.
  if (!enabled_ || (++calls_ & 1023) != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && now - last_draw_ < kRedrawInterval) return;
  last_draw_ = now;
  Draw(done);
}

void ProgressBar::Finish() {
  if (!enabled_) return;
  Draw(total_);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  drawn_ = false;
}

void ProgressBar::Draw(std::uint64_t done) {
  const double part =
      total_ == 0 ? 1.0
                  : static_cast<double>(done) / static_cast<double>(total_);
  // Example: done 50 of 200 gives part 0.25, so 7 of 30 cells filled and 25%.
  const int filled = static_cast<int>(part * kBarWidth);
  char bar[kBarWidth + 1];
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '-';
  bar[kBarWidth] = '\0';
  std::fprintf(stderr, "\r%s [%s] %3d%%", label_.c_str(), bar,
               static_cast<int>(part * 100));
  std::fflush(stderr);
  drawn_ = true;
}

bool ShouldShowProgress(bool quiet) {
  return !quiet && ::isatty(STDERR_FILENO);
}

}  // namespace pyk
