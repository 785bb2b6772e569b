#pragma once

// The hand-over between the run and the console control handler, which runs on a thread of its
// own: the run log and the files that hold passwords change only under the host's run lock, so
// that the handler finds each of them either before or after a change, never half way.

#include "host/host.h"

namespace updater {

/// Holds the host's run lock for as long as it lives.
class RunLock {
 public:
  explicit RunLock(Host& host) : host_(host) { host_.LockRun(); }
  ~RunLock() { host_.UnlockRun(); }
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

 private:
  Host& host_;
};

}  // namespace updater
