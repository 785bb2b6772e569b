#pragma once

// The rehearsal's work folder beside the database: checked for room and for a file system that
// holds files over 4 GB before anything is written, made with its marker, and deleted with
// everything in it at the end, or by a later start when a killed rehearsal left it.

#include <cstdint>
#include <string>
#include <vector>

#include "rehearsal/rehearsal_paths.h"

namespace updater {

class Host;
class RunLog;

/// The room the folder needs at its largest moment: the copy on 2.1, one backup (the first is
/// deleted once its restore is checked), the copy on Firebird 3 and the unpacked kit. A backup
/// and each copy are taken as large as the database, which they do not outgrow.
struct WorkFolderNeeds {
  std::uint64_t database = 0;
  std::uint64_t kit = 0;
  std::uint64_t Total() const { return 3 * database + kit; }
};

/// Makes the work folder and its marker; "" when it is ready, otherwise the sentence of what
/// blocks the rehearsal (a FAT or exFAT volume, too little room, with the figures, or the
/// system's refusal), in which case nothing was written.
std::string PrepareWorkFolder(Host& host, const RehearsalPaths& paths, const WorkFolderNeeds& needs);

/// Deletes the work folder with everything in it; "" when it is gone, otherwise the sentence
/// of what stayed.
std::string RemoveWorkFolder(Host& host, const std::string& folder);

/// The folders that killed rehearsals left in `database_dir`: "Ensaio-*" folders that hold the
/// marker, as full paths.
std::vector<std::string> LeftRehearsalFolders(Host& host, const std::string& database_dir);

/// Deletes those folders, each logged ("Pasta de um ensaio interrompido apagada: <path>"), or
/// logged with why it stayed.
void RemoveLeftRehearsals(Host& host, RunLog& log, const std::string& database_dir);

}  // namespace updater
