#include "fake_services.h"

#include "fake_host.h"

namespace updater::testing {
namespace {

constexpr std::uint32_t kNoSuchService = 1060;
constexpr std::uint32_t kNotStarted = 1062;
constexpr std::uint32_t kAlreadyRunning = 1056;
constexpr std::uint32_t kMarkedForDeletion = 1072;
constexpr std::uint32_t kAlreadyExists = 1073;

const std::string kGuardian = "FirebirdGuardian";
const std::string kServer = "FirebirdServer";

FakeChild Answer(std::uint32_t code, const std::string& text) {
  FakeChild child;
  child.exit_code = code;
  if (!text.empty()) child.chunks = {text};
  return child;
}

FakeChild Failed(const char* call, std::uint32_t code, const char* why) {
  return Answer(code, std::string("[SC] ") + call + " FAILED " + std::to_string(code) +
                          ":\r\n\r\n" + why + "\r\n\r\n");
}

/// The server a guardian watches over, or "" for a name that is no guardian.
std::string ServerOf(const std::string& name) {
  // rfind with position 0 matches only at the start of the name: FirebirdGuardianDefaultInstance
  // gives FirebirdServerDefaultInstance.
  return name.rfind(kGuardian, 0) == 0 ? kServer + name.substr(kGuardian.size()) : "";
}

}  // namespace

void FakeServices::Install(const std::string& name, bool running) {
  installed[name] = Service{running, false};
  const std::string server = ServerOf(name);
  if (!server.empty()) installed[server] = Service{running, false};
}

bool FakeServices::Running(const std::string& name) const {
  const auto it = installed.find(name);
  return it != installed.end() && it->second.running;
}

void FakeServices::SetRunning(const std::string& name, bool running) {
  for (const std::string& each : {name, ServerOf(name)}) {
    auto it = installed.find(each);
    if (it == installed.end()) continue;
    it->second.running = running;
    // A pending deletion completes here, when the service stops. Each name is looked up afresh, so
    // erasing the guardian does not disturb the server's turn.
    if (!running && it->second.marked_for_deletion) installed.erase(it);
  }
}

bool FakeServices::Answers(const StartedTool& tool) {
  return tool.Is("sc.exe") || (tool.Is("instsvc.exe") && tool.Has("i"));
}

FakeChild FakeServices::Run(const StartedTool& tool) {
  if (!tool.Is("sc.exe")) return Instsvc(tool);
  // sc.exe {verb} {service}
  const std::vector<std::string>& words = tool.arguments;
  return Sc(words.empty() ? "" : words[0], words.size() < 2 ? "" : words[1]);
}

FakeChild FakeServices::Sc(const std::string& verb, const std::string& name) {
  const auto it = installed.find(name);
  const char* call = verb == "query" ? "EnumQueryServicesStatus:OpenService"
                     : verb == "start" ? "StartService"
                     : verb == "stop"  ? "ControlService"
                                       : "DeleteService";
  if (it == installed.end()) {
    return Failed("OpenService", kNoSuchService,
                  "The specified service does not exist as an installed service.");
  }
  Service& service = it->second;
  if (verb == "query") {
    return Answer(0, "\r\nNOME_DO_SERVICO: " + name +
                         "\r\n        TIPO               : 10  WIN32_OWN_PROCESS  \r\n"
                         "        ESTADO             : " +
                         (service.running ? "4  RUNNING" : "1  STOPPED") + " \r\n");
  }
  if (verb == "start") {
    // Checked before the running state: a service deleted while running is still running, and a
    // start must answer 1072 for it, not 1056.
    if (service.marked_for_deletion)
      return Failed(call, kMarkedForDeletion, "The specified service has been marked for deletion.");
    if (service.running)
      return Failed(call, kAlreadyRunning, "An instance of the service is already running.");
    // The map says running at once, though the answer says START_PENDING, so the next query shows
    // RUNNING.
    SetRunning(name, true);
    return Answer(0, "\r\nNOME_DO_SERVICO: " + name + "\r\n        ESTADO             : 2  START_PENDING\r\n");
  }
  if (verb == "stop") {
    if (!service.running) return Failed(call, kNotStarted, "The service has not been started.");
    // This erases the entry if it was marked for deletion, leaving `it` and `service` dangling, so
    // the answer uses only `name`.
    SetRunning(name, false);
    return Answer(0, "\r\nNOME_DO_SERVICO: " + name + "\r\n        ESTADO             : 3  STOP_PENDING\r\n");
  }
  // Any verb other than query, start and stop ends up here and deletes.
  if (service.marked_for_deletion)
    return Failed(call, kMarkedForDeletion, "The specified service has been marked for deletion.");
  if (service.running) {
    // The entry stays until SetRunning stops it; a second delete meanwhile answers 1072.
    service.marked_for_deletion = true;
  } else {
    installed.erase(it);
  }
  return Answer(0, "[SC] DeleteService SUCCESS\r\n");
}

FakeChild FakeServices::Instsvc(const StartedTool& instsvc) {
  // The instance's name (-n) names the service; without one it is the default instance.
  const std::string instance = instsvc.After("-n");
  std::string name = kGuardian + "DefaultInstance";
  if (instance == "Firebird_2_1") name = kGuardian + "Firebird_2_1";
  if (instance == "Firebird_3") name = kServer + "Firebird_3";
  if (installed.count(name)) return Answer(kAlreadyExists, "Service already exists\r\n");
  Install(name, false);
  return Answer(0, "Service \"" + name + "\" successfully created.\r\n");
}

}  // namespace updater::testing
