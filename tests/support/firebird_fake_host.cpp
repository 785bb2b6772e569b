#include "firebird_fake_host.h"

namespace updater::testing {

std::optional<FakeChild> FirebirdFakeHost::AnswerModelledTool(const StartedTool& tool) {
  if (model_services && FakeServices::Answers(tool)) return services.Run(tool);
  if (FakeLooks::Answers(tool)) return looks.Run(tool, Script(tool).value_or(""));
  if (answer_login_check && FakeLogins::Answers(tool)) return logins.Run(tool, Script(tool));
  return std::nullopt;
}

std::optional<std::string> FirebirdFakeHost::Script(const StartedTool& isql) const {
  const std::string path = isql.After("-i");
  if (!Exists(path) || IsDir(path)) return std::nullopt;
  return Content(path);
}

}  // namespace updater::testing
