// A progress bar for long imports and exports, drawn on stderr.

#ifndef PYK_PROGRESS_H_
#define PYK_PROGRESS_H_

#include <chrono>
#include <cstdint>
#include <string>

namespace pyk {

class ProgressBar {
 public:
  // A bar labelled `label` for `total` units of work. It draws nothing
  // unless `enabled`; see ShouldShowProgress.
  ProgressBar(std::string label, std::uint64_t total, bool enabled);
  // Clears a bar that was drawn and not finished.
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Reports that `done` units are done. Cheap: redraws at most ten times a
  // second.
  void Update(std::uint64_t done);
  // Draws the bar full and ends its line.
  void Finish();

 private:
  void Draw(std::uint64_t done);

  std::string label_;
  std::uint64_t total_;
  bool enabled_;
  bool drawn_ = false;
  std::uint32_t calls_ = 0;
  std::chrono::steady_clock::time_point last_draw_;
};

// True when a bar should be drawn: stderr is a terminal and `quiet` is not
// set.
bool ShouldShowProgress(bool quiet);

}  // namespace pyk

#endif  // PYK_PROGRESS_H_
