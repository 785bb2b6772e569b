#pragma once

// The run log: time-stamped entries and raw entries (a child's output, the runner's framing) in
// memory, written once to a file at the end of the run. The run and the interruption routine,
// which runs on a thread of its own, both write to it: every call takes the host's run lock, so
// that the routine finds the log either before or after a change, never half way.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

namespace updater {

/// The head of the run log's file name, and of the log of a start that gave back the site of a
/// run that was killed (a name no run log of the same second can take).
inline constexpr const char kRunLogHead[] = "Updater-";
inline constexpr const char kRecoveryLogHead[] = "Updater-recuperacao-";

class RunLog {
 public:
  explicit RunLog(Host& host) : host_(host) {}
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  /// Starts an empty log, in place of one not written.
  void Begin();
  /// A log was begun (or added to) and not written yet.
  bool IsOpen() const;
  /// Appends one entry: the local date and time "dd/mm/yyyy hh:nn:ss " (regional separators)
  /// followed by `text` unchanged. A log that is not open is begun.
  void Add(const std::string& text);
  /// Appends `text` as it is.
  void AddRaw(std::string text);
  /// The entries so far (a copy); none when the log is not open.
  std::vector<std::string> Entries() const;
  /// Hands each entry so far to `visit`, in order, without copying the log.
  void ForEachEntry(const std::function<void(const std::string&)>& visit) const;

  /// Writes the entries, each followed by CR LF in the ANSI code page, to the name fixed
  /// before, or else to a free name as FixFileName gives it, and closes the log. Raises the
  /// file layer's failure when the file cannot be written; the entries and the fixed name then
  /// stay, so that the failure report still goes into them and into that file.
  void Write(const char* head = kRunLogHead);
  /// Fixes now the name that Write will use, for a run that says where its log is before it
  /// writes it, and gives the file's full path (the current folder's). The name is
  /// "{head}ddmmyyyy-hhnnss.log", or, when a file or folder has it already (the log of a run
  /// that ended within the same second, the interrupted one among them), the first of
  /// "{head}ddmmyyyy-hhnnss-2.log", "-3", ... that none has: no log replaces another. A name
  /// fixed already with the same head stays.
  std::string FixFileName(const char* head = kRunLogHead);

 private:
  struct FixedName {
    std::string head;
    std::string name;
  };
  Host& host_;
  std::optional<std::vector<std::string>> entries_;
  std::optional<FixedName> fixed_name_;
};

}  // namespace updater
