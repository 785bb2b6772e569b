// Runs one command through TFuncoes::CaptureConsoleOutput with the Windows host and writes the
// resulting list to a file, one entry a line, with CR, LF and backslash escaped as \r, \n, \\.
// The console output of the run goes to the harness's own standard output.
//
//   runner_harness OUTPUT_FILE [--with-cmd] [--show N] [--read-line-first] [--message-of CODE]
//                  [--set NAME=VALUE]... [--remove NAME]...
//
// The command line comes from the environment variable RUNNER_COMMAND (so that its quotes reach
// the runner untouched), the working folder from RUNNER_APPDIR. With --read-line-first the
// harness first reads one line of its standard input, as the program reads the technician's
// answers, and records it in the list as "lido pelo programa: " + the line. --message-of writes
// the system's text for CODE, escaped the same way, to OUTPUT_FILE.message, so that a test can
// compare the trailer with the platform's own wording. With --set or --remove the command runs
// through a runner of its own, in the same folder, with those changes made to its environment.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "failure.h"
#include "funcoes.h"
#include "host/windows/windows_host.h"
#include "log_entries.h"

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: runner_harness OUTPUT_FILE [--with-cmd] [--show N] [--read-line-first]"
                 " [--message-of CODE]\n";
    return 2;
  }
  bool with_cmd = false, read_line_first = false;
  std::uint16_t show = 0;
  std::optional<std::uint32_t> message_of;
  updater::EnvironmentChanges changes;
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--with-cmd") with_cmd = true;
    else if (flag == "--read-line-first") read_line_first = true;
    else if (flag == "--show" && i + 1 < argc) show = static_cast<std::uint16_t>(std::atoi(argv[++i]));
    else if (flag == "--message-of" && i + 1 < argc) message_of = std::strtoul(argv[++i], nullptr, 10);
    else if (flag == "--remove" && i + 1 < argc) changes.removed.push_back(argv[++i]);
    else if (flag == "--set" && i + 1 < argc) {
      const std::string variable = argv[++i];
      const std::size_t equals = variable.find('=');
      changes.set.emplace_back(variable.substr(0, equals), variable.substr(equals + 1));
    }
  }

  updater::WindowsHost host;
  updater::Context ctx(host);
  ctx.state.AppDir = Environment("RUNNER_APPDIR");
  updater::RunLog& log = ctx.log;
  updater::ToolRunner tools =
      changes.empty() ? ctx.tools : ctx.tools.InFolder(ctx.state.AppDir, changes);
  int status = 0;
  try {
    if (read_line_first) log.AddRaw("lido pelo programa: " + host.ReadLine());
    // The test's command line, handed over as it is written.
    updater::TFuncoes::CaptureConsoleOutput(
        tools, {updater::CommandArgument::Word(Environment("RUNNER_COMMAND"))}, show, log, with_cmd);
  } catch (const updater::Failure& failure) {
    log.AddRaw("falha: " + failure.report());
    status = 1;
  }
  if (message_of) {
    std::ofstream(std::string(argv[1]) + ".message", std::ios::binary)
        << Escaped(host.SystemMessage(*message_of).value_or(std::string())) << "\n";
  }
  std::ofstream out(argv[1], std::ios::binary);
  for (const std::string& entry : log.Entries()) out << Escaped(entry) << "\n";
  return out ? status : 1;
}
