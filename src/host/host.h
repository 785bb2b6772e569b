#pragma once

// Everything the program asks of the operating system, one interface a concern, and the host
// that offers them all. The system's logic is tested against an in-memory host; the real one
// is WindowsHost. Texts are UTF-8, paths use backslashes. A user that needs one concern takes
// that interface alone (the zip extraction takes FileSystem).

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
