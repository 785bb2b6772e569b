#!/usr/bin/env python3
"""The end-to-end relay: runs the real Linux Firebird tools for the Windows stand-ins.

Wine starts Linux programs without handing them its pipes, so the stand-in tools of the sample
site (tests/e2e/standin.cpp, copied as gbak.exe, isql.exe, instsvc.exe, sc.exe, IBEScript.exe)
connect to this relay on loopback and send their own path, their current folder, the Firebird
variables of their environment (FIREBIRD, ISC_USER, ISC_PASSWORD) and their arguments. The relay
runs the matching Linux program with the same arguments, Windows paths turned into Linux ones
(Z:\\a\\b -> /a/b), with FIREBIRD pointing at the kit root that the stand-in stands for, and
streams the output and the exit status back.

Kits: a tool under Firebird_2_1 runs with the 3052 server's root, a tool of the site's
Firebird_3_0 (the install root's) with the 3053 server's. A tool under any other Firebird_3_0
folder belongs to a kit of its own, unpacked by the wizard where the site has no server: it runs
embedded (see embedded_root), its files opened in its own process as the kit's firebird.conf says.

    relay.py serve CONFIG.json          serve until killed (writes the chosen port to a file)
    relay.py server start ROOT PORT PIDFILE
    relay.py server stop PIDFILE        start or stop a Firebird server from a kit root

CONFIG.json keys: port_file, log, pid_file, legacy_root, legacy_pid, install_root, fb3_shadow,
fb3_pid, ini (Updater.ini: its passwords are masked in the relay's log), wineprefix, and:
  services        the site's Windows services before the run, {"NAME": "running" | "stopped"}; a
                  name not listed is not installed. sc.exe and instsvc.exe work on this registry
                  (see Services), and the servers on 3052 and 3053 follow it;
  services_file   where the registry is written after each change, one "NAME STATE" a line;
  scratch         a folder for the copies of isql scripts that the relay rewrites (deleted as
                  soon as isql returns: they hold passwords);
  damage_backup_before_fb3_restore  the path of a switch file: while that file exists, the
                  Firebird 3 kit's gbak cuts the backup file it is asked to restore in half
                  before the real gbak reads it, as a disk or a copy could damage it (deleting
                  the file mends the site for the next run);
  force_fss_switches_on_fb3_restore  the path of a switch file: while that file exists, the
                  Firebird 3 kit's gbak restores with -fix_fss_d ISO8859_1 -fix_fss_m ISO8859_1
                  whatever the wizard asked (the switches it always used to pass), so that the
                  wizard's comparison after the restore must find the texts it changed;
  drop_statements {"FILE NAME": ["START", ...]}: isql reads a script of that name without its
                  statements that begin with one of the STARTs (letter case aside), as if the
                  wizard had not written them;
  rename_in_scripts {"FILE NAME": {"NAME": "OTHER NAME", ...}}: isql reads a script of that name
                  with each NAME, as a whole name, written OTHER NAME (a procedure of the site's
                  script created, and called, under another name: the database then lacks NAME);
  watch_files     files whose presence the log notes whenever a tool starts (the wizard's
                  journal, which only lives while a run does);
  legacy_client_root  a root whose firebird.conf makes the Firebird 3 client speak as a 2.x
                  client does (AuthClient = Legacy_Auth, WireCrypt = Disabled): the 2.1 kit's
                  isql runs with it when it reaches port 3053, as the 2.1 client would;
  legacy_local_paths_through_server  true: while the 3052 server runs, the 2.1 kit's gbak reaches
                  it for a database named without a host, as the Windows 2.1 client does through
                  its local protocol (the Linux gbak would open the file embedded, and restore it
                  far faster than any server-side restore: a night timed so is no Windows night);
  embedded_roots  where the Linux roots of the kits of their own are made (one folder a kit;
                  default: "embedded" beside the pid file).
"""

import datetime
import fcntl
import json
import os
import pty
import re
import select
import shutil
import signal
import socket
import socketserver
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

FIREBIRD_SERVER = "/usr/sbin/firebird"
FB_SYSTEM_ROOT = "/usr/lib/x86_64-linux-gnu/firebird/3.0"
FB_SYSTEM_CONF = "/etc/firebird/3.0"
GBAK = "/usr/bin/gbak"
ISQL = "/usr/bin/isql-fb"
LEGACY_PORT = 3052
FB3_PORT = 3053

PASSWORD_SWITCHES = {"-p", "-pa", "-pas", "-pass", "-password"}
INPUT_SWITCHES = {"-i", "-in", "-inp", "-inpu", "-input"}   # isql's script
# gbak's switches that take a value (the rest of its arguments are the database and the backup).
GBAK_VALUE_SWITCHES = {"-user", "-u", "-pas", "-password", "-p", "-role", "-ro", "-fix_fss_d",
                       "-fix_fss_m", "-page_size", "-pa", "-buffers", "-bu", "-se", "-y", "-fa",
                       "-factor"}


# ---------------------------------------------------------------------------------------------
# Firebird servers: one process per kit root, its PID in a file.

def kit_environment(root, login=None):
    """The environment of a tool of a kit root; `login` holds the ISC_USER and ISC_PASSWORD that
    the Windows tool saw, which it would log in with when its command line names no user."""
    env = dict(os.environ)
    for name in ("ISC_USER", "ISC_PASSWORD"):
        env.pop(name, None)
    env.update(login or {})
    env["FIREBIRD"] = root
    env["FIREBIRD_LOCK"] = os.path.join(root, "lock")
    env["FIREBIRD_TMP"] = os.path.join(root, "tmp")
    os.makedirs(env["FIREBIRD_LOCK"], exist_ok=True)
    os.makedirs(env["FIREBIRD_TMP"], exist_ok=True)
    return env


def process_alive(pid):
    try:
        os.waitpid(pid, os.WNOHANG)  # reaps it when it is our own child
    except ChildProcessError:
        pass
    try:
        with open(f"/proc/{pid}/stat") as stat:
            state = stat.read().rsplit(")", 1)[1].split()[0]
        return state not in ("Z", "X")
    except (FileNotFoundError, IndexError):
        return False


def read_pid(pid_file):
    try:
        with open(pid_file) as f:
            pid = int(f.read().strip() or "0")
        return pid if pid > 0 and process_alive(pid) else 0
    except (FileNotFoundError, ValueError):
        return 0


def port_open(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.5):
            return True
    except OSError:
        return False


def start_server(root, port, pid_file):
    """Starts the server of a kit root. Returns (status, message)."""
    if read_pid(pid_file):
        return 1056, "already running"
    if not os.path.isfile(os.path.join(root, "firebird.conf")):
        return 1058, f"no firebird.conf in {root}"
    if port_open(port):
        return 1056, f"port {port} is taken by another process"
    env = kit_environment(root)
    log = open(os.path.join(root, "tmp", "server.out"), "ab")
    process = subprocess.Popen([FIREBIRD_SERVER], cwd=root, env=env, stdin=subprocess.DEVNULL,
                               stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    log.close()
    with open(pid_file, "w") as f:
        f.write(str(process.pid))
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if port_open(port):
            return 0, f"listening on 127.0.0.1:{port}"
        if process.poll() is not None:
            return 1067, f"the server ended at once (status {process.returncode})"
        time.sleep(0.05)
    return 1053, f"the server does not answer on port {port}"


def stop_server(pid_file):
    pid = read_pid(pid_file)
    if not pid:
        return 1062, "not running"
    os.kill(pid, signal.SIGTERM)
    deadline = time.monotonic() + 10
    while process_alive(pid):
        if time.monotonic() > deadline:
            os.kill(pid, signal.SIGKILL)
            deadline += 5
        time.sleep(0.05)
    os.unlink(pid_file)
    return 0, "stopped"


# ---------------------------------------------------------------------------------------------
# Paths.

WINDOWS_PATH = re.compile(r"([A-Za-z]):\\")


def linux_path(text, wineprefix=""):
    """The first Windows path in text, from its drive letter on, made a Linux path."""
    match = WINDOWS_PATH.search(text)
    if not match:
        return text
    drive = match.group(1).upper()
    rest = text[match.end():].replace("\\", "/")
    base = "/" if drive == "Z" else os.path.join(wineprefix, "dosdevices", drive.lower() + ":") + "/"
    return text[:match.start()] + base + rest


# A Windows path inside a script: up to the quote that closes it, the end of the line or a ";".
WINDOWS_PATH_IN_SCRIPT = re.compile(rb"(?<![A-Za-z0-9_])[A-Za-z]:\\[^'\"\r\n;]*")


def drop_statements(text, starts):
    """The script without its statements that begin with one of `starts` (letter case aside):
    each from the blanks after the previous ";" to its own ";", a ";" inside a quoted string
    not counting. Returns (text, how many were left out)."""
    wanted = [start.upper().encode("cp1252") for start in starts]
    kept, statement, quote, dropped = [], bytearray(), None, 0
    for byte in text:
        statement.append(byte)
        char = bytes([byte])
        if quote is not None:
            if char == quote:
                quote = None
        elif char in (b"'", b'"'):
            quote = char
        elif char == b";":
            if any(bytes(statement).lstrip().upper().startswith(w) for w in wanted):
                dropped += 1
            else:
                kept.append(bytes(statement))
            statement = bytearray()
    kept.append(bytes(statement))
    return b"".join(kept), dropped


def rename_names(text, renames):
    """The script with each name of `renames` that stands as a whole name (no letter, digit, "_"
    or "$" on either side) written as its new name. Returns (text, how many were renamed)."""
    count = 0
    for old, new in renames.items():
        replacement = new.encode("cp1252")
        text, n = re.subn(rb"(?<![A-Za-z0-9_$])" + re.escape(old.encode("cp1252")) +
                          rb"(?![A-Za-z0-9_$])", lambda _: replacement, text)
        count += n
    return text, count


def refresh_fb3_shadow(fb3_dir, shadow):
    """The root the Linux server runs from: the unpacked Firebird_3_0 folder seen through links,
    except databases.conf, whose Windows paths are translated, and intl, which is copied (the
    server ignores a linked character-set module). The wizard's files stay as they are.
    Files change only when their content does, and by replacement: a running server keeps the
    ones it has open or mapped."""
    os.makedirs(shadow, exist_ok=True)
    for name in os.listdir(fb3_dir):
        source = os.path.join(fb3_dir, name)
        target = os.path.join(shadow, name)
        if name in ("lock", "tmp"):
            continue
        if name == "databases.conf":
            with open(source, "rb") as f:
                text = f.read().decode("latin-1")
            text = re.sub(r"[A-Za-z]:\\[^\"\r\n]*", lambda m: linux_path(m.group(0)), text)
            replace_file(target, text.encode("latin-1"))
        elif name == "intl" and os.path.isdir(source):
            os.makedirs(target, exist_ok=True)
            for module in os.listdir(source):
                with open(os.path.join(source, module), "rb") as f:
                    replace_file(os.path.join(target, module), f.read())
        elif not (os.path.islink(target) and os.readlink(target) == source):
            if os.path.lexists(target):
                os.unlink(target)
            os.symlink(source, target)


def replace_file(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.replace(path + ".new", path)


def first_setting(conf_text, name):
    """The value of the first line of firebird.conf that sets `name`, as Firebird 3 reads the
    file (the first occurrence wins; "#" begins a comment), or None."""
    for line in conf_text.splitlines():
        line = line.split("#", 1)[0]
        key, equals, value = line.partition("=")
        if equals and key.strip().lower() == name.lower():
            return value.strip()
    return None


def make_embedded_root(kit_dir, root):
    """A Linux kit root for the tools of the kit unpacked in `kit_dir` (a Linux path): the
    kit's firebird.conf and databases.conf as they are there (the databases.conf's Windows paths
    translated), the kit's security3.fdb through a link (the users the tools create go to the
    kit's own file), and the message file, a copied character-set module and its
    configuration, and plugins.conf of the Linux installation, as make_kit_root in lib.sh makes
    them. Made anew each time, so that it always holds the firebird.conf the wizard wrote last.
    Returns the Providers setting of that firebird.conf (None when it sets none)."""
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(os.path.join(root, "intl"))
    with open(os.path.join(kit_dir, "firebird.conf"), "rb") as f:
        conf = f.read()
    replace_file(os.path.join(root, "firebird.conf"), conf)
    databases = os.path.join(kit_dir, "databases.conf")
    if os.path.isfile(databases):
        with open(databases, "rb") as f:
            text = f.read().decode("latin-1")
        text = re.sub(r"[A-Za-z]:\\[^\"\r\n]*", lambda m: linux_path(m.group(0)), text)
        replace_file(os.path.join(root, "databases.conf"), text.encode("latin-1"))
    security = os.path.join(kit_dir, "security3.fdb")
    if os.path.isfile(security):
        os.symlink(security, os.path.join(root, "security3.fdb"))
    shutil.copy(os.path.join(FB_SYSTEM_ROOT, "firebird.msg"), root)
    shutil.copy(os.path.join(FB_SYSTEM_ROOT, "intl", "libfbintl.so"), os.path.join(root, "intl"))
    shutil.copy(os.path.join(FB_SYSTEM_CONF, "fbintl.conf"), os.path.join(root, "intl"))
    shutil.copy(os.path.join(FB_SYSTEM_CONF, "plugins.conf"), root)
    return first_setting(conf.decode("latin-1"), "Providers")


# ---------------------------------------------------------------------------------------------
# The site's Windows services.

SERVICE_NAME = re.compile(r"^Firebird(Guardian|Server)(.+)$", re.IGNORECASE)
FB3_INSTANCE = "firebird_3"

# The text sc.exe prints after each error code (English Windows).
SC_ERRORS = {
    2: "The system cannot find the file specified.",
    1053: "The service did not respond to the start or control request in a timely fashion.",
    1056: "An instance of the service is already running.",
    1060: "The specified service does not exist as an installed service.",
    1062: "The service has not been started.",
    1067: "The process terminated unexpectedly.",
    1072: "The specified service has been marked for deletion.",
    1073: "The specified service already exists.",
    1639: "Invalid command line argument. Consult the Windows Installer SDK for detailed command"
          " line help.",
}


class Services:
    """The service controller of the site, as far as the wizard sees it: which services are
    installed, which run, and which are marked for deletion.

    A service is named Firebird<Guardian|Server><instance>. The instance Firebird_3 belongs to the
    Firebird 3 kit (the 3053 server); every other one to the site's 2.1 server (3052), unless
    instsvc installed it from another kit's folder, whose server the relay cannot run. One
    server process stands for a kit: the instance that started it owns it, and a second
    instance of the same kit cannot start while it runs (its port is taken).

    As on Windows: a guardian starts its instance's server when it starts and stops it when it
    stops, and ends when its server is stopped; a service deleted while it runs is marked for
    deletion and goes away when it stops; each call answers with sc.exe's error code."""

    def __init__(self, relay, initial, state_file):
        self.relay = relay
        self.state_file = state_file
        self.lock = threading.RLock()
        self.entries = {}  # lower-case name -> dict(name, kind, instance, kit, running, deleting)
        self.owner = {"legacy": None, "fb3": None}  # kit -> instance that runs its server
        for name, state in (initial or {}).items():
            entry = self._new_entry(name, None)
            if entry is None:
                raise ValueError(f"not a Firebird service name: {name}")
            if state not in ("running", "stopped"):
                raise ValueError(f"{name}: state {state!r} is neither running nor stopped")
            entry["running"] = state == "running"
            self.entries[name.lower()] = entry
        self._settle()
        self._save()

    # -- the model --------------------------------------------------------------------------

    @staticmethod
    def _kit_of(instance, folder_kit):
        if folder_kit is not None:
            return folder_kit
        return "fb3" if instance.lower() == FB3_INSTANCE else "legacy"

    def _new_entry(self, name, folder_kit):
        match = SERVICE_NAME.match(name)
        if not match:
            return None
        kind, instance = match.group(1).lower(), match.group(2)
        return {"name": name, "kind": kind, "instance": instance,
                "kit": self._kit_of(instance, folder_kit), "running": False, "deleting": False}

    def _process(self, kit):
        """(root, port, pid file) of a kit's server, or None for a kit the relay cannot run."""
        config = self.relay.config
        if kit == "legacy":
            return config["legacy_root"], LEGACY_PORT, config["legacy_pid"]
        if kit == "fb3":
            return config["fb3_shadow"], FB3_PORT, config["fb3_pid"]
        return None

    def _server_alive(self, entry):
        process = self._process(entry["kit"])
        return (process is not None and read_pid(process[2]) != 0
                and (self.owner[entry["kit"]] or "").lower() == entry["instance"].lower())

    def _partner(self, entry, kind):
        prefix = "firebirdguardian" if kind == "guardian" else "firebirdserver"
        return self.entries.get(prefix + entry["instance"].lower())

    def running(self, entry):
        if entry["kind"] == "server":
            return entry["running"] and self._server_alive(entry)
        return entry["running"]

    def _start_process(self, entry):
        process = self._process(entry["kit"])
        if process is None:
            return 2, f"no server of kit {entry['kit']} to run"
        root, port, pid_file = process
        kit = entry["kit"]
        if read_pid(pid_file):
            if (self.owner[kit] or "").lower() == entry["instance"].lower():
                return 0, "its server already runs"
            return 1067, f"port {port} is taken by the server of {self.owner[kit]}"
        if kit == "fb3":
            if not os.path.isdir(self.relay.fb3_dir):
                return 2, f"no {self.relay.fb3_dir}"
            refresh_fb3_shadow(self.relay.fb3_dir, root)
        status, message = start_server(root, port, pid_file)
        if status == 0:
            self.owner[kit] = entry["instance"]
        return status, message

    def _stop_process(self, entry):
        process = self._process(entry["kit"])
        if process is None or not self._server_alive(entry):
            return f"the {process[1]} server was not running" if process else "no server to stop"
        stop_server(process[2])
        self.owner[entry["kit"]] = None
        return f"the {process[1]} server stopped"

    def _forget_if_deleted(self, entry):
        if entry["deleting"] and not self.running(entry):
            del self.entries[entry["name"].lower()]

    def _settle(self):
        """The servers as the registry says: a server that no running service owns is stopped,
        and one that a running service needs is started."""
        for kit in ("legacy", "fb3"):
            wanted = [e for e in self.entries.values() if e["kit"] == kit and e["running"]]
            process = self._process(kit)
            if not wanted:
                if read_pid(process[2]):
                    stop_server(process[2])
                continue
            self.owner[kit] = wanted[0]["instance"]
            if not read_pid(process[2]):
                status, message = self._start_process(wanted[0])
                if status != 0:
                    raise RuntimeError(f"{wanted[0]['name']}: {message}")

    def _save(self):
        if not self.state_file:
            return
        lines = [f"{e['name']} {'RUNNING' if self.running(e) else 'STOPPED'}"
                 f"{' MARKED_FOR_DELETE' if e['deleting'] else ''}\n"
                 for e in sorted(self.entries.values(), key=lambda e: e["name"].lower())]
        with open(self.state_file + ".new", "w") as f:
            f.writelines(lines)
        os.replace(self.state_file + ".new", self.state_file)

    # -- the calls --------------------------------------------------------------------------

    def control(self, verb, name):
        """One "sc.exe VERB NAME": (exit code, text for the log, state to print or None)."""
        with self.lock:
            try:
                return self._control(verb, name)
            finally:
                self._save()

    def _control(self, verb, name):
        entry = self.entries.get(name.lower())
        if entry is None:
            return 1060, "not installed", None
        if verb == "query":
            return 0, "queried", entry
        if verb == "delete":
            if entry["deleting"]:
                return 1072, "already marked for deletion", None
            if self.running(entry):
                entry["deleting"] = True
                return 0, "marked for deletion (it runs)", None
            del self.entries[name.lower()]
            return 0, "deleted", None
        if verb == "start":
            if entry["deleting"]:
                return 1072, "marked for deletion", None
            if self.running(entry):
                return 1056, "already running", None
            status, message = self._start_process(entry)
            if status != 0:
                return status, message, None
            entry["running"] = True
            server = self._partner(entry, "server") if entry["kind"] == "guardian" else None
            if server is not None and not server["deleting"] and server["kit"] == entry["kit"]:
                server["running"] = True  # the guardian starts its server as a service
            return 0, "started, " + message, entry
        if verb == "stop":
            if not self.running(entry):
                return 1062, "not running", None
            message = self._stop_process(entry)
            entry["running"] = False
            partner = self._partner(entry, "server" if entry["kind"] == "guardian" else "guardian")
            if partner is not None:
                partner["running"] = False  # a guardian ends with its server, and takes it along
                self._forget_if_deleted(partner)
            self._forget_if_deleted(entry)
            return 0, "stopped, " + message, entry
        return 1639, f"unknown command {verb}", None

    def install(self, instance, guardian, folder_kit):
        """instsvc's install: the instance's server, and its guardian when asked. Returns (exit
        code, output)."""
        with self.lock:
            try:
                names = [f"FirebirdServer{instance}"]
                if guardian:
                    names.append(f"FirebirdGuardian{instance}")
                out = []
                for name in names:
                    entry = self.entries.get(name.lower())
                    kind = "Guardian" if "Guardian" in name else "Server"
                    display = f"Firebird {kind} - {instance}"
                    if entry is not None:
                        code = 1072 if entry["deleting"] else 1073
                        out.append(f'Error occurred during "create".\r\n{SC_ERRORS[code]}\r\n')
                        self.relay.log(f"  service {name}: not installed: {SC_ERRORS[code]}")
                        return 1, "".join(out)
                    self.entries[name.lower()] = self._new_entry(name, folder_kit)
                    self.relay.log(f"  service {name}: installed, stopped"
                                   f" (kit {self.entries[name.lower()]['kit']})")
                    out.append(f'Service "{display}" successfully created.\r\n')
                return 0, "".join(out)
            finally:
                self._save()

    def sc_output(self, verb, status, entry):
        """What sc.exe prints for an answer."""
        if status != 0:
            call = {"query": "EnumQueryServicesStatus:OpenService", "start": "StartService",
                    "stop": "ControlService", "delete": "DeleteService"}.get(verb, "OpenService")
            if status == 1060 and verb != "query":
                call = "OpenService"
            return f"[SC] {call} FAILED {status}:\r\n\r\n{SC_ERRORS.get(status, '')}\r\n\r\n"
        if verb == "delete":
            return "[SC] DeleteService SUCCESS\r\n"
        state = {"start": "2  START_PENDING", "stop": "3  STOP_PENDING"}.get(verb)
        if state is None:
            state = "4  RUNNING" if self.running(entry) else "1  STOPPED"
        controls = ("(NOT_STOPPABLE, NOT_PAUSABLE, IGNORES_SHUTDOWN)" if verb == "start"
                    else "(STOPPABLE, NOT_PAUSABLE, ACCEPTS_SHUTDOWN)" if "RUNNING" in state
                    or verb == "stop" else "(NOT_STOPPABLE, NOT_PAUSABLE, IGNORES_SHUTDOWN)")
        return (f"\r\nSERVICE_NAME: {entry['name']} \r\n"
                f"        TYPE               : 10  WIN32_OWN_PROCESS  \r\n"
                f"        STATE              : {state} \r\n"
                f"                                {controls}\r\n"
                f"        WIN32_EXIT_CODE    : 0  (0x0)\r\n"
                f"        SERVICE_EXIT_CODE  : 0  (0x0)\r\n"
                f"        CHECKPOINT         : 0x0\r\n"
                f"        WAIT_HINT          : 0x0\r\n")


# ---------------------------------------------------------------------------------------------
# The relay.

class Relay:
    def __init__(self, config):
        self.config = config
        self.fb3_dir = os.path.join(config["install_root"], "Firebird_3_0")
        self.log_lock = threading.Lock()
        self.secrets = self._read_secrets(config.get("ini", ""))
        self.scratch = config.get("scratch") or os.path.dirname(os.path.abspath(config["pid_file"]))
        os.makedirs(self.scratch, mode=0o700, exist_ok=True)
        self.embedded_roots = config.get("embedded_roots") or os.path.join(
            os.path.dirname(os.path.abspath(config["pid_file"])), "embedded")
        self.services = Services(self, config.get("services"), config.get("services_file"))

    @staticmethod
    def _read_secrets(ini):
        secrets = []
        try:
            with open(ini, encoding="latin-1") as f:
                for line in f:
                    if "=" in line and not line.lstrip().startswith((";", "[")):
                        value = line.split("=", 1)[1].strip()
                        if value:
                            secrets.append(value)
        except FileNotFoundError:
            pass
        return secrets

    def mask(self, text):
        for secret in self.secrets:
            text = text.replace(secret, "***")
        return text

    def log(self, text):
        stamp = datetime.datetime.now().strftime("%H:%M:%S.%f")[:-3]
        with self.log_lock, open(self.config["log"], "a", encoding="utf-8") as f:
            f.write(f"{stamp} {self.mask(text)}\n")

    @staticmethod
    def shown_arguments(args):
        shown, hide_next = [], False
        for arg in args:
            shown.append("***" if hide_next else arg)
            hide_next = arg.lower() in PASSWORD_SWITCHES
        return " ".join(shown)

    def kit_root(self, exe, environment=None):
        """The Linux root a tool runs with, or None for a tool outside a kit folder."""
        folder = exe.lower()
        if "\\firebird_3_0\\" in folder:
            own_folder = self.linux(exe.replace("/", "\\").rsplit("\\", 1)[0])
            if os.path.realpath(own_folder) != os.path.realpath(self.fb3_dir):
                return self.embedded_root(own_folder, environment or {})
            refresh_fb3_shadow(self.fb3_dir, self.config["fb3_shadow"])
            return self.config["fb3_shadow"]
        if "\\firebird_2_1\\" in folder:
            return self.config["legacy_root"]
        return None

    def embedded_root(self, own_folder, environment):
        """The root of a tool of a kit of its own (a Firebird_3_0 folder that is not the site's):
        the kit whose folder FIREBIRD names, as the Windows client library reads it (the tool's
        own folder when FIREBIRD is not set), made a Linux root (make_embedded_root). With the
        engine as its first provider the Linux tool opens a path without a host in its own
        process, as the Windows tool would; the log says which kit and which providers."""
        windows_kit = environment.get("FIREBIRD")
        kit_dir = self.linux(windows_kit) if windows_kit else own_folder
        if windows_kit is None:
            self.log(f"  FIREBIRD not set: the tool reads the kit of its own folder {own_folder}")
        elif os.path.realpath(kit_dir) != os.path.realpath(own_folder):
            self.log(f"  FIREBIRD={windows_kit} is not the tool's own folder {own_folder}")
        if not os.path.isfile(os.path.join(kit_dir, "firebird.conf")):
            raise RuntimeError(f"no firebird.conf in the kit {kit_dir}")
        name = re.sub(r"[^A-Za-z0-9_.-]+", "_", os.path.relpath(kit_dir, "/"))
        root = os.path.join(self.embedded_roots, name)
        providers = make_embedded_root(kit_dir, root)
        engine_first = (providers or "").replace(" ", "").lower().split(",")[0] == "engine12"
        self.log(f"  embedded: FIREBIRD={windows_kit or '(not set)'}, kit {kit_dir}, root {root},"
                 f" Providers = {providers or '(not set: Remote, Engine12, Loopback)'}"
                 + (" (the engine alone: no server)" if engine_first and "," not in providers
                    else " (a server may be reached first)" if not engine_first else ""))
        return root

    def handle(self, exe, cwd, args, send, console=False, environment=None):
        tool = exe.replace("/", "\\").rsplit("\\", 1)[-1].lower()
        folder = linux_path(cwd, self.config.get("wineprefix", ""))
        environment = environment or {}
        self.log(f"{tool} [{exe}] {self.shown_arguments(args)} (in {folder})")
        if environment:
            self.log("  environment: " + ", ".join(
                f"{name}=***" if name == "ISC_PASSWORD" else f"{name}={value}"
                for name, value in sorted(environment.items())))
        for watched in self.config.get("watch_files", []):
            if os.path.exists(watched):
                self.log(f"  present: {watched}")
        started = time.monotonic()
        if tool == "sc.exe":
            status = self.service_control(args, send)
        elif tool == "instsvc.exe":
            status = self.instsvc(exe, args, send)
        elif tool in ("gbak.exe", "isql.exe"):
            root = self.kit_root(exe, environment)
            login = {name: value for name, value in environment.items()
                     if name in ("ISC_USER", "ISC_PASSWORD")}
            if root is None:
                send(f"{tool} outside a kit folder: {exe}\r\n".encode())
                status = 1
            else:
                program = GBAK if tool == "gbak.exe" else ISQL
                restore = tool == "gbak.exe" and "-c" in args
                switch = self.config.get("damage_backup_before_fb3_restore")
                if restore and root == self.config["fb3_shadow"] and switch \
                        and os.path.exists(switch):
                    self.cut_in_half(self.linux(args[-2]))
                arguments = [self.linux(a) for a in args]
                if tool == "gbak.exe" and root == self.config["legacy_root"] \
                        and self.config.get("legacy_local_paths_through_server") \
                        and read_pid(self.config["legacy_pid"]):
                    arguments = self.through_legacy_server(arguments)
                force = self.config.get("force_fss_switches_on_fb3_restore")
                if restore and root == self.config["fb3_shadow"] and force \
                        and os.path.exists(force):
                    arguments = self.with_specified_switches(arguments)
                copy = None
                legacy_client = self.config.get("legacy_client_root")
                if tool == "isql.exe" and root == self.config["legacy_root"] and legacy_client \
                        and self.reaches_fb3(arguments, folder):
                    root = legacy_client
                    self.log("  the 2.1 client reaches port 3053: the legacy login, no wire"
                             " encryption")
                try:
                    if tool == "isql.exe":
                        copy = self.isql_script(arguments, folder)
                    status = self.run([program] + arguments, folder, root, send,
                                      terminal=console, login=login)
                finally:
                    if copy:
                        shutil.rmtree(copy, ignore_errors=True)
                if tool == "gbak.exe":
                    self.log_file_left(arguments[-1])
        elif tool == "ibescript.exe":
            status = self.ibescript(args, folder, send)
        else:
            send(f"unknown stand-in {tool}\r\n".encode())
            status = 1
        self.log(f"  -> status {status} in {time.monotonic() - started:.2f} s")
        return status

    def with_specified_switches(self, arguments):
        """gbak -c's arguments with -fix_fss_d ISO8859_1 -fix_fss_m ISO8859_1 right after -v,
        whichever of them the wizard left out or changed."""
        kept, skip = [], False
        for arg in arguments:
            if skip:
                skip = False
            elif arg.lower() in ("-fix_fss_d", "-fix_fss_m"):
                skip = True
            else:
                kept.append(arg)
        at = kept.index("-v") + 1 if "-v" in kept else 1
        self.log("  the restore's character-set switches forced to ISO8859_1")
        return kept[:at] + ["-fix_fss_d", "ISO8859_1", "-fix_fss_m", "ISO8859_1"] + kept[at:]

    def through_legacy_server(self, arguments):
        """gbak's arguments with its database, when named without a host, named through the
        3052 server: the first file of a backup (-b), the last of a restore."""
        files = []
        skip = False
        for at, arg in enumerate(arguments):
            if skip:
                skip = False
            elif arg.startswith("-"):
                skip = arg.lower() in GBAK_VALUE_SWITCHES
            else:
                files.append(at)
        if len(files) != 2:
            return arguments
        at = files[0] if any(a.lower() in ("-b", "-backup_database") for a in arguments) else files[1]
        if not arguments[at].startswith("/"):
            return arguments
        changed = list(arguments)
        changed[at] = f"127.0.0.1/{LEGACY_PORT}:{arguments[at]}"
        self.log(f"  the 2.1 client reaches the running server for {arguments[at]}"
                 f" (its local protocol on Windows): {changed[at]}")
        return changed

    def reaches_fb3(self, arguments, folder):
        """Whether isql's arguments or its script name the Firebird 3 server's port."""
        target = f"/{FB3_PORT}:".encode()
        if any(target in a.encode() for a in arguments):
            return True
        at = next((i for i, a in enumerate(arguments) if a.lower() in INPUT_SWITCHES), None)
        if at is None or at + 1 >= len(arguments):
            return False
        try:
            with open(os.path.join(folder, arguments[at + 1]), "rb") as f:
                return target in f.read()
        except OSError:
            return False

    def isql_script(self, arguments, folder):
        """isql -i SCRIPT: the script as the Linux isql must read it. Its Windows paths (the
        database of a CONNECT, for one) become Linux ones, and the statements that the scenario
        drops are left out, in a copy in a private folder of the scratch area; the argument then
        names the copy, under the script's own file name. Returns that folder (the caller
        deletes it: the copy holds passwords), or None when the script is read as it is."""
        at = next((i for i, a in enumerate(arguments) if a.lower() in INPUT_SWITCHES), None)
        if at is None or at + 1 >= len(arguments):
            return None
        script = os.path.join(folder, arguments[at + 1])
        name = os.path.basename(script)
        try:
            with open(script, "rb") as f:
                text = f.read()
        except OSError:
            return None  # isql says what is wrong with it
        text, paths = WINDOWS_PATH_IN_SCRIPT.subn(
            lambda m: self.linux(m.group(0).decode("cp1252", "surrogateescape"))
            .encode("utf-8", "surrogateescape"), text)
        dropped = 0
        starts = self.config.get("drop_statements", {}).get(name, [])
        if starts:
            text, dropped = drop_statements(text, starts)
            self.log(f"  {name}: {dropped} statement(s) left out of what isql reads"
                     f" (those beginning with {', '.join(starts)})")
        renamed = 0
        renames = self.config.get("rename_in_scripts", {}).get(name, {})
        if renames:
            text, renamed = rename_names(text, renames)
            self.log(f"  {name}: {renamed} name(s) renamed in what isql reads"
                     f" ({', '.join(f'{a} as {b}' for a, b in renames.items())})")
        if paths == 0 and dropped == 0 and renamed == 0:
            return None
        private = tempfile.mkdtemp(prefix="isql-", dir=self.scratch)
        copy = os.path.join(private, name)
        with open(copy, "wb") as f:
            f.write(text)
        arguments[at + 1] = copy
        if paths:
            self.log(f"  {name}: {paths} Windows path(s) made Linux ones in the copy isql reads")
        return private

    def log_file_left(self, path):
        """What gbak left at its target (size, device and inode), for the checks of the files a
        failed run renames."""
        try:
            stat = os.stat(path)
            self.log(f"  gbak target {path}: {stat.st_size} bytes, file {stat.st_dev}:{stat.st_ino}")
        except OSError:
            self.log(f"  gbak target {path}: absent")

    def cut_in_half(self, path):
        size = os.path.getsize(path)
        os.truncate(path, size // 2)
        stat = os.stat(path)
        self.log(f"  damaged {path}: cut from {size} to {size // 2} bytes,"
                 f" file {stat.st_dev}:{stat.st_ino}")

    def linux(self, arg):
        return linux_path(arg, self.config.get("wineprefix", ""))

    def run(self, command, folder, root, send, stdout_sink=None, terminal=False, login=None):
        """Runs a Linux tool; its output goes back to the stand-in (or stdout into stdout_sink).
        The tool runs in a session of its own. With `terminal` (the stand-in could open CONIN$,
        as a Windows tool can that shares the technician's console) that session has a
        terminal of its own, which nobody types into: a tool that asks there waits, as it would
        on Windows. Without it the tool has no terminal to ask on."""
        master = slave = None
        if terminal:
            master, slave = pty.openpty()
            self.log("  the tool has a terminal to ask on (the stand-in could open CONIN$)")

        def take_terminal():
            if slave is not None:
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        try:
            return self.run_in_session(command, folder, root, send, stdout_sink, take_terminal,
                                       () if slave is None else (slave,), login)
        finally:
            for fd in (master, slave):
                if fd is not None:
                    os.close(fd)

    def run_in_session(self, command, folder, root, send, stdout_sink, take_terminal, fds,
                       login=None):
        process = subprocess.Popen(
            command, cwd=folder, env=kit_environment(root, login), stdin=subprocess.DEVNULL,
            start_new_session=True, preexec_fn=take_terminal, pass_fds=fds,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE if stdout_sink is not None else subprocess.STDOUT)
        if stdout_sink is not None:
            out, err = process.communicate()
            stdout_sink.append(out)
            if err:
                send(err)
                self.log("  " + err.decode("latin-1").strip().replace("\n", "\n  "))
        else:
            # Large frames: a look's answer may run to hundreds of megabytes, and each frame costs
            # the stand-in and the program a round of Wine's calls. Only the tail is kept, for
            # the log.
            last = b""
            fd = process.stdout.fileno()
            while True:
                chunk = os.read(fd, 1 << 20)
                if not chunk:
                    break
                # isql writes each field of a row on its own: what follows within a few
                # milliseconds joins the frame.
                ended = False
                deadline = time.monotonic() + 0.02
                while len(chunk) < (1 << 20):
                    wait = deadline - time.monotonic()
                    if wait <= 0 or not select.select([fd], [], [], wait)[0]:
                        break
                    more = os.read(fd, 1 << 20)
                    if not more:
                        ended = True
                        break
                    chunk += more
                last = (last + chunk)[-2000:]
                send(chunk)
                if ended:
                    break
            process.wait()
            if process.returncode != 0:
                tail = last.decode("latin-1").strip()
                self.log("  " + tail.replace("\n", "\n  "))
        return process.returncode

    def service_control(self, args, send):
        """sc.exe VERB NAME on the registry of services, answered as the real sc.exe does."""
        if len(args) < 2 or args[0].lower() not in ("query", "start", "stop", "delete"):
            send(b"ERROR:  Unrecognized command\r\n\r\nDESCRIPTION:\r\n        SC is a command"
                 b" line program used for communicating with the Service Control Manager and"
                 b" services.\r\n")
            return 1639
        verb, name = args[0].lower(), args[1]
        status, message, entry = self.services.control(verb, name)
        self.log(f"  service {name}: {verb}: {message}")
        send(self.services.sc_output(verb, status, entry).encode())
        return status

    def instsvc(self, exe, args, send):
        """instsvc.exe install [-a|-d] [-g] [-n NAME] ...: the instance's services are added to
        the registry, stopped; the kit whose folder holds this instsvc runs them."""
        words = [a.lower() for a in args]
        if not words or not "install".startswith(words[0]) or not words[0].startswith("i"):
            send(b"instsvc: only the install command is known to the end-to-end relay\r\n")
            return 1
        instance = "DefaultInstance"
        if "-n" in words:
            at = words.index("-n")
            if at + 1 >= len(args):
                send(b"instsvc: -n needs an instance name\r\n")
                return 1
            instance = args[at + 1]
        guardian = any(w in ("-g", "-guardian") for w in words)
        folder = exe.lower()
        kit = ("fb3" if "\\firebird_3_0\\" in folder
               else "legacy" if "\\firebird_2_1\\" in folder else "other")
        status, output = self.services.install(instance, guardian, kit)
        send(output.encode())
        return status

    def ibescript(self, args, folder, send):
        """Reads the IBEBlock command file and extracts the metadata it asks for with isql -x."""
        if len(args) != 1:
            send(b"IBEScript: one command file expected\r\n")
            return 1
        path = os.path.join(folder, self.linux(args[0]))
        try:
            with open(path, "rb") as f:
                text = f.read().decode("cp1252")
        except OSError as error:
            send(f"IBEScript: cannot read {args[0]}: {error.strerror}\r\n".encode())
            return 1
        database = re.search(r"DBName=\"(.*?)\";", text)
        client = re.search(r"ClientLib=\"(.*?)\";", text)
        user = re.search(r"User=([^;]*);", text)
        password = re.search(r"Password=([^;]*);", text)
        output = re.search(r"ibec_ExtractMetadata\(\s*DB\s*,\s*'([^']*)'", text)
        if not (database and client and user and password and output):
            send(b"IBEScript: the command file lacks a connection or an output file\r\n")
            return 1
        if not os.path.isfile(self.linux(client.group(1))):
            send(f"IBEScript: client library not found: {client.group(1)}\r\n".encode("cp1252"))
            return 1
        target = self.linux(database.group(1).replace('"', ""))
        sink = []
        status = self.run([ISQL, "-x", "-user", user.group(1).strip(), "-password",
                           password.group(1).strip(), target], folder,
                          self.config["legacy_root"], send, stdout_sink=sink)
        if status != 0:
            send(b"IBEScript: metadata extraction failed\r\n")
            return status
        with open(self.linux(output.group(1)), "wb") as f:
            f.write(sink[0])
        send(f"IBEScript: metadata written to {output.group(1)}\r\n".encode("cp1252"))
        return 0


class Handler(socketserver.StreamRequestHandler):
    def setup(self):
        super().setup()
        # Each frame goes at once: without this, a frame's last segment waits for the stand-in's
        # delayed acknowledgement, and a long answer crawls.
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def handle(self):
        relay = self.server.relay
        try:
            version = self.rfile.readline().decode("utf-8").strip()
            if version not in ("E2E-RUN 2", "E2E-RUN 3"):
                return
            # Whether the stand-in could open CONIN$: the Linux tool gets the relay's terminal
            # only then, as the Windows tool would have a console to ask on.
            console = self.rfile.readline().decode("utf-8").strip() == "console"
            exe = self.rfile.readline().decode("utf-8").rstrip("\n")
            cwd = self.rfile.readline().decode("utf-8").rstrip("\n")
            environment = {}
            if version == "E2E-RUN 3":
                for _ in range(int(self.rfile.readline())):
                    name, _, value = self.rfile.readline().decode("utf-8").rstrip("\n").partition("=")
                    environment[name.upper()] = value
            count = int(self.rfile.readline())
            args = [self.rfile.readline().decode("utf-8").rstrip("\n") for _ in range(count)]
        except (ValueError, UnicodeDecodeError):
            return

        def send(data):
            self.wfile.write(b"O" + struct.pack(">I", len(data)) + data)
            self.wfile.flush()

        try:
            status = relay.handle(exe, cwd, args, send, console, environment)
        except Exception as error:  # the stand-in must still get an answer
            relay.log(f"  relay error: {error!r}")
            send(f"e2e relay error: {error}\r\n".encode())
            status = 1
        self.wfile.write(b"X" + struct.pack(">I", 4) + struct.pack(">I", status & 0xFFFFFFFF))
        self.wfile.flush()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def serve(config_path):
    with open(config_path) as f:
        config = json.load(f)
    server = Server(("127.0.0.1", 0), Handler)
    server.relay = Relay(config)
    with open(config["pid_file"], "w") as f:
        f.write(str(os.getpid()))
    with open(config["port_file"] + ".new", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(config["port_file"] + ".new", config["port_file"])
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    server.relay.log(f"relay listening on 127.0.0.1:{server.server_address[1]}")
    server.serve_forever()


def main(argv):
    if len(argv) == 3 and argv[1] == "serve":
        serve(argv[2])
        return 0
    if len(argv) == 6 and argv[1:3] == ["server", "start"]:
        status, message = start_server(argv[3], int(argv[4]), argv[5])
        print(message)
        return 0 if status in (0, 1056) else 1
    if len(argv) == 4 and argv[1:3] == ["server", "stop"]:
        status, message = stop_server(argv[3])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
