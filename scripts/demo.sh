#!/usr/bin/env bash
# Installs what is needed, builds Updater.exe and ZuZudu.exe for Windows, and runs the
# demonstration: a whole migration (option 4) of a sample site under Wine against two real
# Firebird 3 servers, ending with the verification report and the path of the run log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset windows
cmake --build --preset windows -j "$(nproc)"
exec bash tests/e2e/run.sh
