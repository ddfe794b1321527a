// ScriptedPlatform: platform services for tests and benchmarks. Records
// every call, answers questions and dialogs from queues, and has a fixed
// clock, user and computer. Nothing blocks and nothing is shown. Not part
// of the installed engine.

#ifndef PYSSLOARKIV_TESTING_SCRIPTED_H_
#define PYSSLOARKIV_TESTING_SCRIPTED_H_

#include <deque>
#include <string>
#include <vector>

#include "pyssloarkiv/platform_services.h"

namespace pyssloarkiv {

class ScriptedPlatform : public PlatformServices {
 public:
  ScriptedPlatform();

  // --- What the engine did ---
  std::vector<MessageRequest> messages;  // every message box, in order
  std::vector<FileDialogRequest> file_dialogs;
  std::vector<FolderDialogRequest> folder_dialogs;
  std::vector<CopyRequest> copies;
  std::vector<std::string> opened_urls;
  std::vector<std::vector<std::string>> started_programs;  // program, args...
  std::vector<std::string> about_titles;
  int process_events_calls = 0;

  // --- What the engine gets ---
  // Answers to message boxes, in order; when empty the default button.
  std::deque<MessageAnswer> answers;
  // Answers to file and folder dialogs; when empty the dialog is cancelled.
  std::deque<FileDialogResult> file_answers;
  std::deque<std::string> folder_answers;
  // Outcomes of copies; when empty the file is really copied (a plain copy
  // that replaces an existing file and creates a missing folder).
  std::deque<CopyOutcome> copy_outcomes;
  bool start_program_result = true;
  std::string user = "user1";
  std::string computer = "PC1";
  // Fixed local time: 2002-05-14 13:45:00 unless changed.
  std::chrono::system_clock::time_point now;

  // The text of the last message, or "" when none.
  std::string LastText() const;

  MessageAnswer ShowMessage(const MessageRequest& request) override;
  FileDialogResult ShowFileDialog(const FileDialogRequest& request) override;
  std::string ShowFolderDialog(const FolderDialogRequest& request) override;
  CopyOutcome CopyFileWithProgress(const CopyRequest& request) override;
  bool OpenUrl(const std::string& url) override;
  bool StartProgram(const std::string& program,
                    const std::vector<std::string>& args) override;
  void ShowAbout(WindowId owner, const std::string& app_title) override;
  Bild LoadPicture(bool icon) override;
  std::string UserName() override { return user; }
  std::string ComputerName() override { return computer; }
  std::chrono::system_clock::time_point Now() override { return now; }
  void ProcessEvents() override { ++process_events_calls; }
};

// Returns the local time `y-m-d h:min:s` as a time point.
std::chrono::system_clock::time_point LocalTime(int y, int m, int d, int h,
                                                int min, int s = 0);

}  // namespace pyssloarkiv

#endif  // PYSSLOARKIV_TESTING_SCRIPTED_H_
