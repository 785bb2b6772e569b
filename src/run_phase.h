#pragma once

// Where the run is, as the run and the interruption routine tell each other. The routine runs
// on the console handler's thread: this is the one owner of what both read and write, and it
// takes the host's run lock itself, so that the routine finds each of them either before or
// after a change, never half way.

#include <atomic>

#include "host/run_lock.h"

namespace updater {

class RunPhase {
 public:
  explicit RunPhase(Host& host) : host_(host) {}
  RunPhase(const RunPhase&) = delete;
  RunPhase& operator=(const RunPhase&) = delete;

  /// The first step begins: from then on the machine may have changed.
  void BeginSteps() { Set(steps_begun_, true); }
  /// The site is being given back: an interruption no longer stops what runs.
  void BeginRecovery() { Set(recovering_, true); }
  void EndRecovery() { Set(recovering_, false); }
  /// A journal of this run is on disk for the next start (or no longer is).
  void SetJournalOnDisk(bool on_disk) { Set(journal_on_disk_, on_disk); }
  /// The run has written its log and waits for the last ENTER: an interruption from now on only
  /// ends the process, with `status`.
  void Finish(int status) {
    RunLock lock(host_);
    finished_status_ = status;
  }
  /// Ctrl+C or Ctrl+Break came during the steps (marked by the interruption routine).
  void MarkInterrupted() { interrupted_ = true; }

  bool StepsBegun() const { return Get(steps_begun_); }
  bool Recovering() const { return Get(recovering_); }
  bool JournalOnDisk() const { return Get(journal_on_disk_); }
  bool Interrupted() const { return interrupted_; }
  /// The exit status once the run waits for the last ENTER; -1 before.
  int FinishedStatus() const {
    RunLock lock(host_);
    return finished_status_;
  }
  /// What runs stops here: an interruption came, and the site is not being given back.
  bool StopsForInterruption() const { return interrupted_ && !Recovering(); }

  /// Runs `work` with the run lock held, so that nothing the interruption routine reads (the
  /// run log, the title's state that the ticker's thread shows too) changes half way.
  template <typename Work>
  decltype(auto) Exclusively(Work&& work) const {
    RunLock lock(host_);
    return work();
  }

 private:
  void Set(bool& field, bool value) {
    RunLock lock(host_);
    field = value;
  }
  bool Get(const bool& field) const {
    RunLock lock(host_);
    return field;
  }

  Host& host_;
  bool steps_begun_ = false;
  bool recovering_ = false;
  bool journal_on_disk_ = false;
  int finished_status_ = -1;
  std::atomic<bool> interrupted_{false};
};

}  // namespace updater
