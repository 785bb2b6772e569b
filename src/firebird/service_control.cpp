/*
 * Runs sc and instsvc, turns their exit codes and printed answers into a ServiceState or a
 * warning, and notes in the findings what the run did to each service. LearnServices must come
 * before the first stop or delete, or it would record the run's own effect as the site's state.
 * ControlService and InstallService then fill the sets of stopped, deleted and registered names,
 * and StartStoppedServices weighs those against the learned states to choose what to start. A tool
 * that fails ends here as a warning, not as an exception.
 */
#include "firebird/service_control.h"

#include <string_view>
#include <vector>

#include "host/host.h"
#include "text/text_lines.h"
#include "text/trim.h"

namespace updater {
namespace {

using kits::ServiceAction;

// Answers of the service controller (Windows system error codes).
constexpr std::uint32_t kNoSuchService = 1060;
constexpr std::uint32_t kNotStarted = 1062;
// Windows gives this while a deleted service still has open handles; it disappears once the last
// one is closed.
constexpr std::uint32_t kMarkedForDeletion = 1072;
constexpr std::uint32_t kAlreadyRunning = 1056;

constexpr const char kTool[] = "sc";

// Why a look before the run has no state when sc ended with 0.
constexpr const char kNoStateInAnswer[] = "a resposta do sc não informa o estado do serviço.";

// How long the restart at the end waits for a service that is still stopping or starting.
constexpr int kStateChangeWaits = 15;
// Fifteen pauses of one second: about 15 seconds for each service, plus the time of the queries.
constexpr unsigned kStateChangePause = 1000;

struct StateWord {
  std::string_view word;
  int number;
  ServiceState state;
};
// The numbers are the Windows service state codes. PAUSED counts as Changing, so a paused service
// is waited for in SettledState and then left as it is by StartStoppedServices.
constexpr StateWord kStates[] = {
    {"STOPPED", 1, ServiceState::Stopped},         {"START_PENDING", 2, ServiceState::Changing},
    {"STOP_PENDING", 3, ServiceState::Changing},   {"RUNNING", 4, ServiceState::Running},
    {"CONTINUE_PENDING", 5, ServiceState::Changing}, {"PAUSE_PENDING", 6, ServiceState::Changing},
    {"PAUSED", 7, ServiceState::Changing},
};

/// A line "LABEL : n  WORD": the number and the word after the colon; number -1 when the value
/// does not begin with one.
struct Value {
  // -1 equals no number in kStates, so a line without a value matches nothing.
  int number = -1;
  std::string word;
};

// "STATE : 4  RUNNING" gives 4 and "RUNNING"; "SERVICE_NAME: abc" gives -1 and no word.
Value ValueOf(const std::string& line) {
  Value value;
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return value;
  const std::string rest = Trim(line.substr(colon + 1));
  std::size_t i = 0;
  while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
  // At most two digits are taken, enough for the states, so std::stoi below cannot overflow.
  if (i == 0 || i > 2) return value;
  // The digits must end at a blank: "0x0" stops at the 'x' and is refused, not read as 0.
  if (i < rest.size() && rest[i] != ' ' && rest[i] != '\t') return value;
  value.number = std::stoi(rest.substr(0, i));
  const std::string after = Trim(rest.substr(i));
  value.word = after.substr(0, after.find_first_of(" \t"));
  return value;
}

ToolRun RunQuery(ToolRunner& tools, const std::string& name) {
  return tools.Run(kits::ServiceCommand(ServiceAction::Query, name), 0, ChildEcho::LogOnly);
}

}  // namespace

// Unknown does not count as installed, so a query that could not tell never excuses a failed
// instsvc.
bool IsInstalled(ServiceState state) {
  return state != ServiceState::NotInstalled && state != ServiceState::Unknown;
}

ServiceState ReadServiceState(const ToolRun& query) {
  if (!query.outcome.started) return ServiceState::Unknown;
  if (query.outcome.exit_code == kNoSuchService) return ServiceState::NotInstalled;
  TextLines text;
  text.SetText(query.output);
  const std::vector<std::string>& lines = text.lines();
  // The whole answer is searched by word before any number is trusted. "TYPE : 1  KERNEL_DRIVER"
  // comes before the STATE line and would pass for stopped if numbers went first.
  for (const std::string& line : lines) {  // by the word, which sc does not translate
    const Value value = ValueOf(line);
    for (const StateWord& state : kStates)
      if (value.number >= 0 && value.word == state.word) return state.state;
  }
  // Here the first line with a number from 1 to 7 and some word after it decides, whatever its
  // label or language.
  for (const std::string& line : lines) {  // by the number alone
    const Value value = ValueOf(line);
    for (const StateWord& state : kStates)
      if (value.number == state.number && !value.word.empty()) return state.state;
  }
  return ServiceState::Unknown;
}

ServiceState QueryService(ToolRunner& tools, const std::string& name) {
  return ReadServiceState(RunQuery(tools, name));
}

void ControlService(ToolRunner& tools, RunFindings& findings, ServiceAction action,
                    const std::string& name, const std::string& what, bool absence_expected,
                    ChildEcho echo) {
  const ToolRun run = tools.Run(kits::ServiceCommand(action, name), 0, echo);
  const std::uint32_t code = run.outcome.exit_code;
  // `deleted_services` is looked at before this call adds its own name below, so 1072 is expected
  // only when an earlier call deleted the service.
  bool expected = run.outcome.started &&
                  (code == 0 || (code == kNoSuchService && absence_expected) ||
                   (code == kNotStarted && action == ServiceAction::Stop) ||
                   (code == kMarkedForDeletion && findings.deleted_services.count(name)));
  if (!expected && run.outcome.started && code == kAlreadyRunning &&
      action == ServiceAction::Start) {
    // One query without waiting: a service found still changing gives the warning.
    expected = QueryService(tools, name) == ServiceState::Running;
  }
  // Noted whatever sc answered. A name listed needlessly costs only a query at the end, since a
  // running service is not started again; a name left out could leave its service stopped.
  if (action == ServiceAction::Stop) findings.stopped_services.insert(name);
  if (action == ServiceAction::Delete) findings.deleted_services.insert(name);
  if (!expected) Warn(tools.log(), findings, what, RunProblem(kTool, run.outcome));
}

void InstallService(ToolRunner& tools, RunFindings& findings, const CommandLine& command,
                    const std::string& what, const std::string& service) {
  const ToolRun run = tools.Run(command, 0);
  const std::string problem = RunProblem("instsvc", run.outcome);
  // The query runs only when instsvc started and reported a problem. If it never started, finding
  // the service would prove nothing about this install, so the warning stands.
  if (problem.empty() || (run.outcome.started && IsInstalled(QueryService(tools, service)))) {
    findings.registered_services.insert(service);
    return;
  }
  Warn(tools.log(), findings, what, problem);
}

void LearnServices(ToolRunner& tools, RunFindings& findings) {
  for (const char* name : kits::kSiteServices) {
    // A state already learned is kept, so a second call cannot replace it with one the run has
    // caused.
    if (findings.services_before.count(name)) continue;
    const ToolRun query = RunQuery(tools, name);
    const ServiceState state = ReadServiceState(query);
    findings.services_before[name] = state;
    if (state != ServiceState::Unknown) continue;
    // An empty problem means that sc itself ended well but its answer held no state that could be
    // read.
    const std::string problem = RunProblem(kTool, query.outcome);
    Warn(tools.log(), findings, std::string("consultando o serviço ") + name,
         problem.empty() ? kNoStateInAnswer : problem);
  }
}

// Can still return Changing when the waits run out, so the caller must handle that state.
ServiceState SettledState(ToolRunner& tools, const std::string& name) {
  ServiceState now = QueryService(tools, name);
  for (int wait = 0; now == ServiceState::Changing && wait < kStateChangeWaits; ++wait) {
    tools.host().Sleep(kStateChangePause);
    now = QueryService(tools, name);
  }
  return now;
}

// Only Stopped and NotInstalled rule a start out; every other state counts as running.
bool StartsAgain(ServiceState before, bool touched_by_run) {
  return touched_by_run && before != ServiceState::Stopped && before != ServiceState::NotInstalled;
}

void StartStoppedServices(ToolRunner& tools, RunFindings& findings) {
  for (const char* name : kits::kSiteServices) {
    // A service that was never learned is taken as Unknown, and so is started again if the run
    // touched it.
    const auto learned = findings.services_before.find(name);
    const ServiceState before =
        learned == findings.services_before.end() ? ServiceState::Unknown : learned->second;
    // A service stopped and then deleted for good still counts as touched through the first set;
    // the NotInstalled test below is what skips it.
    const bool touched = findings.stopped_services.count(name) ||
                         (findings.deleted_services.count(name) &&
                          findings.registered_services.count(name));
    if (!StartsAgain(before, touched)) continue;
    // A service the run stopped a moment ago may still be stopping: it takes a start only once
    // it has stopped.
    const ServiceState now = SettledState(tools, name);
    // Stopped and Unknown go on to the start: when the query cannot tell, trying is preferred to
    // leaving a server down.
    if (now == ServiceState::NotInstalled || now == ServiceState::Running ||
        now == ServiceState::Changing)
      continue;
    // The command's own text serves as the subject of the warning if the start fails.
    const std::string command = Flatten(kits::ServiceCommand(ServiceAction::Start, name));
    ControlService(tools, findings, ServiceAction::Start, name, command,
                   /*absence_expected=*/false, ChildEcho::LogOnly);
  }
}

}  // namespace updater
