#pragma once

// A moment as the program's file names and reports write it.

#include <cstdio>
#include <string>

#include "host/console.h"

namespace updater {

/// "ddmmyyyy-hhnnss": the stamp in the names of the logs and of the files a failed run keeps.
inline std::string FileNameStamp(const LocalTime& t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d%02d%04d-%02d%02d%02d", t.day, t.month, t.year, t.hour,
                t.minute, t.second);
  return buffer;
}

/// The moment a FileNameStamp names; false when `text` is no such stamp.
inline bool ParseFileNameStamp(const std::string& text, LocalTime* t) {
  return text.size() == 15 && text[8] == '-' &&
         std::sscanf(text.c_str(), "%2d%2d%4d-%2d%2d%2d", &t->day, &t->month, &t->year, &t->hour,
                     &t->minute, &t->second) == 6;
}

/// "dd/mm/yyyy hh:nn:ss", or with other separators between the date's and the time's parts
/// (the run log writes those of the system's region).
inline std::string DateAndTime(const LocalTime& t, const std::string& date = "/",
                               const std::string& time = ":") {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%02d%s%02d%s%04d %02d%s%02d%s%02d", t.day, date.c_str(),
                t.month, date.c_str(), t.year, t.hour, time.c_str(), t.minute, time.c_str(),
                t.second);
  return buffer;
}

}  // namespace updater
