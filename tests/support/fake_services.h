#pragma once

// The Windows services of a site in memory, answering sc.exe and the kits' instsvc.exe as the
// real ones do: the exit status is the system's error code, and "sc query" prints the state
// line under the label of a Portuguese Windows ("ESTADO").

#include <map>
#include <string>

namespace updater::testing {

struct FakeChild;
struct StartedTool;

class FakeServices {
 public:
  struct Service {
    bool running = false;
    bool marked_for_deletion = false;  // deleted while running: gone once stopped
  };
  /// The installed services by name.
  std::map<std::string, Service> installed;

  /// Installs a service, running or not; a guardian ("FirebirdGuardian...") comes with its
  /// server ("FirebirdServer...").
  void Install(const std::string& name, bool running);
  bool Running(const std::string& name) const;

  /// Whether `tool` is one this model answers (sc.exe, or an instsvc.exe of a kit installing).
  static bool Answers(const StartedTool& tool);
  /// Carries the started tool's command out and gives what it prints and its exit status.
  FakeChild Run(const StartedTool& tool);

 private:
  FakeChild Sc(const std::string& verb, const std::string& name);
  FakeChild Instsvc(const StartedTool& instsvc);
  void SetRunning(const std::string& name, bool running);
};

}  // namespace updater::testing
