// The engine's only way to reach the outside world.
//
// The engine core shows no window and asks no question by itself: every
// message box, question, file or folder dialog, file copy with progress,
// opened address, the user and computer name, the clock and the chance for a
// window to process its events go through one PlatformServices object. The
// Qt layer implements it with real dialogs, TerminalPlatform (terminal.h)
// with stderr and the terminal, and ScriptedPlatform
// (pyssloarkiv_testing/scripted.h) with recorded calls and queued answers.

#ifndef PYSSLOARKIV_PLATFORM_SERVICES_H_
#define PYSSLOARKIV_PLATFORM_SERVICES_H_

#include <chrono>
#include <string>
#include <vector>

#include "pyssloarkiv/export.h"
#include "pyssloarkiv/types.h"

namespace pyssloarkiv {

// Message box icons, with their classic numeric values.
enum class MessageIcon : int {
  kNone = 0,
  kCritical = 16,
  kQuestion = 32,
  kExclamation = 48,
  kInformation = 64,
};

// Message box button sets, with their classic numeric values.
enum class MessageButtons : int {
  kOk = 0,
  kOkCancel = 1,
  kYesNoCancel = 3,
  kYesNo = 4,
};

// The answer to a message box: the button that was pressed.
enum MessageAnswer : int {
  kAnswerOk = 1,
  kAnswerCancel = 2,
  kAnswerYes = 6,
  kAnswerNo = 7,
};

// One message box or question.
struct MessageRequest {
  std::string caption;
  std::string text;
  MessageIcon icon = MessageIcon::kNone;
  MessageButtons buttons = MessageButtons::kOk;
  // 0-based index of the default button within `buttons` (0: the first).
  int default_button = 0;
  WindowId owner = 0;
  // A remark the platform may show apart from `text` (below it, smaller),
  // e.g. that the holder of a write lock no longer runs; never part of the
  // fixed text. Usually empty.
  std::string detail;
};

// Returns the answer of the default button of `request`.
PYSSLOARKIV_EXPORT MessageAnswer DefaultAnswer(const MessageRequest& request);

// One item of a file dialog's filter list, e.g. {"PyssloArkiv (*.pyk)",
// "*.pyk"}. A pattern may hold several globs separated by ";".
struct FileFilter {
  std::string description;
  std::string pattern;
};

// An open-file or save-file dialog. The open dialog accepts only an existing
// file; the save dialog asks before an existing file is replaced.
struct FileDialogRequest {
  enum Kind { kOpen, kSave };
  Kind kind = kOpen;
  WindowId owner = 0;
  std::string title;
  std::string folder;     // initial folder, may be empty
  std::string file_name;  // initial name or path, may be empty
  std::vector<FileFilter> filters;
  int selected_filter = 0;  // 1-based; 0 lets the platform choose
};

struct FileDialogResult {
  bool accepted = false;
  std::string path;         // full path of the chosen file
  int selected_filter = 0;  // 1-based number of the filter chosen
};

// A folder dialog. `start_folder` is a path, or empty.
struct FolderDialogRequest {
  WindowId owner = 0;
  std::string title;
  std::string start_folder;
};

// Copies one file into a folder with the user watching: a progress window,
// a question before an existing file is replaced and before a missing folder
// is created (unless `no_confirm`), and a cancel button. The copy is written
// under a temporary name and renamed, so the real name never holds half a
// file.
struct CopyRequest {
  std::string source;
  std::string dest_folder;
  bool no_confirm = false;
  WindowId owner = 0;
};

enum class CopyOutcome {
  kCopied,
  kCancelled,  // the user declined a question or pressed cancel
  kFailed,     // the copy could not be made
};

class PYSSLOARKIV_EXPORT PlatformServices {
 public:
  virtual ~PlatformServices() = default;

  // Shows a message box or question and returns the button pressed.
  virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;

  // Shows an open or save dialog; `accepted` is false when cancelled.
  virtual FileDialogResult ShowFileDialog(const FileDialogRequest& request) = 0;

  // Shows a folder dialog; returns the chosen folder, or "" when cancelled.
  virtual std::string ShowFolderDialog(const FolderDialogRequest& request) = 0;

  // Copies a file into a folder (see CopyRequest).
  virtual CopyOutcome CopyFileWithProgress(const CopyRequest& request) = 0;

  // Opens a document or address with the desktop's default program.
  virtual bool OpenUrl(const std::string& url) = 0;

  // Starts a program (no shell) with arguments; false when it cannot start.
  virtual bool StartProgram(const std::string& program,
                            const std::vector<std::string>& args) = 0;

  // Shows the engine's About box modally with `app_title` as its title.
  virtual void ShowAbout(WindowId owner, const std::string& app_title) = 0;

  // The engine's icon (`icon` true) or logo picture.
  virtual Bild LoadPicture(bool icon) = 0;

  // Name of the logged-on user; "" when the system cannot tell.
  virtual std::string UserName();

  // Name of this computer; "" when the system cannot tell.
  virtual std::string ComputerName();

  // The current time.
  virtual std::chrono::system_clock::time_point Now();

  // `t` as a local date ("2026-12-13") and as a local date and time
  // ("2026-12-13 04:22:07"), the same in every process locale.
  virtual std::string FormatShortDate(std::chrono::system_clock::time_point t);
  virtual std::string FormatDateTime(std::chrono::system_clock::time_point t);

  // Lets the window system process pending events. Called during long work,
  // a few times a second at most; the default does nothing.
  virtual void ProcessEvents() {}
};

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_PLATFORM_SERVICES_H_
