#include "fake_logins.h"

#include <algorithm>

#include "fake_host.h"
#include "firebird/login_check_format.h"

namespace updater::testing {
namespace {

// The text of `keyword '...'` in a CONNECT line, "" when the line has no such keyword.
std::string QuotedAfter(const std::string& line, const std::string& keyword) {
  const std::size_t at = line.find(keyword + " '");
  if (at == std::string::npos) return std::string();
  const std::size_t start = at + keyword.size() + 2;
  return line.substr(start, line.find('\'', start) - start);
}

}  // namespace

bool FakeLogins::Answers(const StartedTool& tool) {
  // The looks at the database run the same isql with -nodbtriggers.
  return tool.Is("isql.exe") && tool.Has("-q") && tool.Has("-m") && !tool.Has("-nodbtriggers") &&
         tool.Has("-i");
}

FakeChild FakeLogins::Run(const StartedTool& isql, const std::optional<std::string>& script) const {
  FakeChild child;
  const std::string path = isql.After("-i");
  if (!script) {
    child.chunks = {"Use CONNECT or CREATE DATABASE to specify a database\r\n"};
    child.exit_code = 1;
    return child;
  }
  // "CONNECT '...' USER 'U' PASSWORD '...' [ROLE 'R'];" then the SELECT of its marker.
  const auto& refusals = isql.kit == "Firebird_2_1" ? legacy_client_errors : errors;
  std::string output;
  std::size_t line_number = 0, start = 0;
  const std::string& text = *script;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    ++line_number;
    if (line.rfind("CONNECT ", 0) != 0) continue;
    const std::string user = QuotedAfter(line, "USER");
    const auto error = refusals.find(user);
    const bool default_password = user == "SYSDBA" &&
                                  QuotedAfter(line, "PASSWORD") == login_check::kDefaultPassword &&
                                  !default_password_open;
    if (error != refusals.end() || default_password) {
      output += "Statement failed, SQLSTATE = 28000\r\n" +
                (default_password ? std::string(kWrongPassword) : error->second) +
                "\r\nAfter line " + std::to_string(line_number) + " in file " + path + "\r\n";
      child.exit_code = 1;
      continue;
    }
    std::string role = QuotedAfter(line, "ROLE");
    if (role.empty() ||
        std::find(roles_refused.begin(), roles_refused.end(), user) != roles_refused.end()) {
      role = login_check::kNoRole;
    }
    output += "\r\n" + std::string(login_check::kMarker) + " " + user + " " + user +
              std::string(32 - user.size(), ' ') + role + std::string(32 - role.size(), ' ') +
              "\r\n\r\n";
  }
  // isql writes its result in pieces: the runner must not depend on where they fall.
  for (std::size_t at = 0; at < output.size(); at += 100) child.chunks.push_back(output.substr(at, 100));
  return child;
}

}  // namespace updater::testing
