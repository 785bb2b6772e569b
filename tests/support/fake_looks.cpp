#include "fake_looks.h"

#include "fake_host.h"
#include "firebird/look_markers.h"

namespace updater::testing {

bool FakeLooks::Answers(const StartedTool& tool) {
  return tool.Is("isql.exe") && tool.Has("-nodbtriggers");
}

FakeChild FakeLooks::Run(const StartedTool& isql, const std::string& script) const {
  const auto text_rows = [&] { return texts ? texts(isql, script) : kTextLookEnd; };
  std::string answer;
  if (script.find(looks::kPrivilegeCountsRow) != std::string::npos) {
    answer = privileges ? privileges(isql, script) : kRolePrivilegesHeld;
  } else if (script.find(looks::kDatabaseRow) == std::string::npos) {
    answer = text_rows();
  } else {
    answer = site ? site(isql, script) : kDatabaseOpened;
    // The marker row as isql's list mode prints it: the label in 32 columns, the value padded.
    if (script.find(looks::kTextsFollow) != std::string::npos) {
      std::string label = looks::kMarkerLabel;
      label.resize(32, ' ');
      answer += "\r\n" + label + looks::kTextsFollow + "    \r\n\r\n" + text_rows();
    }
  }
  // isql writes its result in pieces: the reader must not depend on where they fall.
  FakeChild child;
  for (std::size_t at = 0; at < answer.size(); at += 100) child.chunks.push_back(answer.substr(at, 100));
  return child;
}

}  // namespace updater::testing
