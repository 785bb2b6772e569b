// Prints what the Windows host reports about the process and the system, one fact a line.

#include <string>

#include "host/windows/windows_host.h"

// Asks one WindowsHost for its facts in turn and writes each as a labelled line; a value the host
// lacks becomes placeholder or empty text, and the exit status carries no result.
int main() {
  updater::WindowsHost host;
  std::string args;
  for (const std::string& arg : host.Arguments()) args += "[" + arg + "]";
  host.WriteLine("args:" + args);
  host.WriteLine("separators:[" + host.DateSeparator() + "][" + host.TimeSeparator() + "]");
  std::string program = host.ProgramPath().value_or("");
  // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
  // kept.
  host.WriteLine("program:" + program.substr(program.find_last_of('\\') + 1));
  auto present = host.EnvironmentVariable("UPDATER_PROBE_VALUE");
  auto absent = host.EnvironmentVariable("UPDATER_PROBE_ABSENT");
  host.WriteLine("env:[" + present.value_or("<none>") + "][" + absent.value_or("<none>") + "]");
  // Even an empty argument adds "[]" to args, so a non-empty args means front() has an element to
  // return.
  const std::string exe = args.empty() ? program : host.Arguments().front();
  const updater::SystemResult<updater::FileVersion> version = host.ReadFileVersion(exe);
  if (version) {
    host.WriteLine("version:" + std::to_string(version->parts[0]) + "." +
                   std::to_string(version->parts[1]) + "." + std::to_string(version->parts[2]) +
                   "." + std::to_string(version->parts[3]));
  } else {
    host.WriteLine("version:none, error " + std::to_string(version.error().code));
  }
  const std::string message2 = host.SystemMessage(2).value_or(std::string());
  host.WriteLine("message2:" + std::to_string(!message2.empty()));
  host.WriteLine("unknown:[" + host.SystemMessage(0x2FFFFFFF).value_or(std::string()) + "]");
  updater::LocalTime now = host.Now();
  // Prints 1 or 0 instead of the time, so the line stays the same from run to run.
  host.WriteLine("clock:" + std::to_string(now.year >= 2020 && now.month >= 1 && now.month <= 12 &&
                                            now.day >= 1 && now.day <= 31));
  host.WriteLine("elevated:" + std::to_string(host.RunsElevated()));
  return 0;
}
