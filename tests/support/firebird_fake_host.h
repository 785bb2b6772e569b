#pragma once

// The in-memory host of a site with Firebird's kits: the fake host, with the kits' isql
// answering the program's looks at the database and, unless told not to, its login check as
// real ones would, and, when asked, sc.exe and the kits' instsvc.exe answering from a model of
// the site's services. Every other tool is answered by on_run.

#include <optional>

#include "fake_host.h"
#include "fake_logins.h"
#include "fake_looks.h"
#include "fake_services.h"

namespace updater::testing {

class FirebirdFakeHost : public FakeHost {
 public:
  /// When set, sc.exe and the kits' instsvc.exe are answered by `services` instead of on_run.
  bool model_services = false;
  FakeServices services;
  FakeLooks looks;
  /// When cleared, the login check's isql is answered by on_run instead of by `logins`.
  bool answer_login_check = true;
  FakeLogins logins;

 protected:
  std::optional<FakeChild> AnswerModelledTool(const StartedTool& tool) override;

 private:
  /// The bytes of the script the started isql reads (-i); nullopt when there is no such file.
  std::optional<std::string> Script(const StartedTool& isql) const;
};

}  // namespace updater::testing
