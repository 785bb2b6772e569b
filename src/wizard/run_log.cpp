// The run log: time-stamped entries in memory, written once to a file at the end of the run.

#include "wizard/run_log.h"

#include <cstdio>
#include <memory>

#include "funcoes.h"
#include "host/run_lock.h"

namespace updater {
namespace {

std::string TwoDigits(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

std::string FourDigits(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d", n);
  return buffer;
}

/// "dd/mm/yyyy hh:nn:ss " with the regional separators in place of "/" and ":".
std::string Stamp(Host& host) {
  LocalTime t = host.Now();
  std::string date = host.DateSeparator(), time = host.TimeSeparator();
  return TwoDigits(t.day) + date + TwoDigits(t.month) + date + FourDigits(t.year) + " " +
         TwoDigits(t.hour) + time + TwoDigits(t.minute) + time + TwoDigits(t.second) + " ";
}

/// "{head}ddmmyyyy-hhnnss.log", a bare name: the file goes to the current folder.
std::string LogFileName(Host& host, const char* head) {
  LocalTime t = host.Now();
  return head + TwoDigits(t.day) + TwoDigits(t.month) + FourDigits(t.year) + "-" +
         TwoDigits(t.hour) + TwoDigits(t.minute) + TwoDigits(t.second) + ".log";
}

void WriteLogFile(Context& ctx, const std::string& name) {
  RunLock lock(ctx.host);  // an interruption finds the log either unwritten or written
  // Entry by entry, so that the log is never held a second time in memory. Each entry is a
  // whole UTF-8 text, so converting it on its own gives the bytes of the whole log converted.
  std::unique_ptr<OutputFile> file = ctx.host.CreateForWrite(name);
  if (ctx.state.LogLines) {
    for (const std::string& entry : *ctx.state.LogLines) {
      const std::string bytes = ctx.host.Utf8ToAnsi(entry + "\r\n");
      file->Write(bytes.data(), bytes.size());
    }
  }
  file->Close();
  // The list stays when the file cannot be written: the failure report still goes into it.
  ctx.state.LogLines.reset();
}

}  // namespace

void TFuncoes::AddList(Context& ctx, LogList& AList, const std::string& AMsg) {
  std::string entry = Stamp(ctx.host) + AMsg;
  RunLock lock(ctx.host);
  AList.push_back(std::move(entry));
}

void WriteRunLog(Context& ctx) { WriteLogFile(ctx, LogFileName(ctx.host, "Updater-")); }

void WriteRecoveryLog(Context& ctx) {
  WriteLogFile(ctx, LogFileName(ctx.host, "Updater-recuperacao-"));
}

}  // namespace updater
