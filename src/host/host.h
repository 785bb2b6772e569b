#pragma once

// Everything the program asks of the operating system, one interface a concern, and the host
// that offers them all. The system's logic is tested against an in-memory host; the real one
// is WindowsHost. Texts are UTF-8, paths use backslashes. A user that needs one concern takes
// that interface alone (the zip extraction takes FileSystem).
//
// How every call tells that the system could not do it:
// - A query (what is there, what the system says) gives its answer, or an empty std::optional
//   when there is none. A yes-or-no question (FileExists) answers false.
// - An action (the system is asked to change something) gives a SystemStatus: succeeded, or
//   failed with the system's code. The caller decides what a failure means.
// - A call that makes something whose failure the caller reports with the system's code gives
//   a SystemResult: the thing, or why there is none (StartChild: the child, or which step
//   failed; ReadFileVersion: the version, or the code of the call that failed).
// - Only the console (WriteLine, ReadLine) and file contents (ReadWholeFile, WriteWholeFile,
//   OpenForRead, CreateForWrite and the streams they give) raise updater::Failure, with the
//   console's or the file layer's kind: their callers cannot go on without them.

#include "host/console.h"
#include "host/environment.h"
#include "host/file_system.h"
#include "host/processes.h"
#include "text/ansi_code_page.h"

namespace updater {

class Host : public Console,
             public Environment,
             public FileSystem,
             public Processes,
             public AnsiCodePage {};

}  // namespace updater
