#!/usr/bin/env python3
"""The end-to-end relay: runs the real Linux Firebird tools for the Windows stand-ins.

Wine starts Linux programs without handing them its pipes, so the stand-in tools of the sample
site (tests/e2e/standin.cpp, copied as gbak.exe, isql.exe, instsvc.exe, sc.exe, IBEScript.exe)
connect to this relay on loopback and send their own path, their current folder and their
arguments. The relay runs the matching Linux program with the same arguments, Windows paths
turned into Linux ones (Z:\\a\\b -> /a/b), with FIREBIRD pointing at the kit root that the
stand-in stands for, and streams the output and the exit status back.

    relay.py serve CONFIG.json          serve until killed (writes the chosen port to a file)
    relay.py server start ROOT PORT PIDFILE
    relay.py server stop PIDFILE        start or stop a Firebird server from a kit root

CONFIG.json keys: port_file, log, pid_file, legacy_root, legacy_pid, install_root, fb3_shadow,
fb3_pid, ini (Updater.ini: its passwords are masked in the relay's log), wineprefix, and
damage_backup_before_fb3_restore (true: the Firebird 3 kit's gbak cuts the backup file it is
asked to restore in half before the real gbak reads it, as a disk or a copy could damage it).
"""

import datetime
import json
import os
import re
import shutil
import signal
import socket
import socketserver
import struct
import subprocess
import sys
import threading
import time

FIREBIRD_SERVER = "/usr/sbin/firebird"
GBAK = "/usr/bin/gbak"
ISQL = "/usr/bin/isql-fb"
LEGACY_PORT = 3052
FB3_PORT = 3053

LEGACY_SERVICES = {
    "firebirdguardianfirebird_2_1", "firebirdserverfirebird_2_1",
    "firebirdguardiandefaultinstance", "firebirdserverdefaultinstance",
}
FB3_SERVICE = "firebirdserverfirebird_3"
PASSWORD_SWITCHES = {"-p", "-pa", "-pas", "-pass", "-password"}


# ---------------------------------------------------------------------------------------------
# Firebird servers: one process per kit root, its PID in a file.

def kit_environment(root):
    env = dict(os.environ)
    for name in ("ISC_USER", "ISC_PASSWORD"):
        env.pop(name, None)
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


# ---------------------------------------------------------------------------------------------
# The relay.

class Relay:
    def __init__(self, config):
        self.config = config
        self.fb3_dir = os.path.join(config["install_root"], "Firebird_3_0")
        self.log_lock = threading.Lock()
        self.secrets = self._read_secrets(config.get("ini", ""))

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

    def kit_root(self, exe):
        folder = exe.lower()
        if "\\firebird_3_0\\" in folder:
            refresh_fb3_shadow(self.fb3_dir, self.config["fb3_shadow"])
            return self.config["fb3_shadow"]
        if "\\firebird_2_1\\" in folder:
            return self.config["legacy_root"]
        return None

    def handle(self, exe, cwd, args, send):
        tool = exe.replace("/", "\\").rsplit("\\", 1)[-1].lower()
        folder = linux_path(cwd, self.config.get("wineprefix", ""))
        self.log(f"{tool} [{exe}] {self.shown_arguments(args)} (in {folder})")
        started = time.monotonic()
        if tool == "sc.exe":
            status = self.service_control(args, send)
        elif tool == "instsvc.exe":
            send(b"Service installation recorded by the end-to-end relay (no-op).\r\n")
            status = 0
        elif tool in ("gbak.exe", "isql.exe"):
            root = self.kit_root(exe)
            if root is None:
                send(f"{tool} outside a kit folder: {exe}\r\n".encode())
                status = 1
            else:
                program = GBAK if tool == "gbak.exe" else ISQL
                if tool == "gbak.exe" and "-c" in args and root == self.config["fb3_shadow"] \
                        and self.config.get("damage_backup_before_fb3_restore"):
                    self.cut_in_half(self.linux(args[-2]))
                status = self.run([program] + [self.linux(a) for a in args], folder, root, send)
        elif tool == "ibescript.exe":
            status = self.ibescript(args, folder, send)
        else:
            send(f"unknown stand-in {tool}\r\n".encode())
            status = 1
        self.log(f"  -> status {status} in {time.monotonic() - started:.2f} s")
        return status

    def cut_in_half(self, path):
        size = os.path.getsize(path)
        os.truncate(path, size // 2)
        self.log(f"  damaged {path}: cut from {size} to {size // 2} bytes")

    def linux(self, arg):
        return linux_path(arg, self.config.get("wineprefix", ""))

    def run(self, command, folder, root, send, stdout_sink=None):
        """Runs a Linux tool; its output goes back to the stand-in (or stdout into stdout_sink)."""
        process = subprocess.Popen(
            command, cwd=folder, env=kit_environment(root), stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE if stdout_sink is not None else subprocess.STDOUT)
        if stdout_sink is not None:
            out, err = process.communicate()
            stdout_sink.append(out)
            if err:
                send(err)
                self.log("  " + err.decode("latin-1").strip().replace("\n", "\n  "))
        else:
            captured = []
            while True:
                chunk = os.read(process.stdout.fileno(), 4096)
                if not chunk:
                    break
                captured.append(chunk)
                send(chunk)
            process.wait()
            if process.returncode != 0:
                tail = b"".join(captured)[-2000:].decode("latin-1").strip()
                self.log("  " + tail.replace("\n", "\n  "))
        return process.returncode

    def service_control(self, args, send):
        if len(args) < 2:
            send(b"DESCRIPTION:\r\n        SC is a command line program used for communicating"
                 b" with the Service Control Manager and services.\r\n")
            return 1
        verb, service = args[0].lower(), args[1]
        name = service.lower()
        if name == FB3_SERVICE:
            pid_file = self.config["fb3_pid"]
            if verb == "start":
                if not os.path.isdir(self.fb3_dir):
                    send(b"[SC] OpenService FAILED 1060:\r\n\r\nThe specified service does not"
                         b" exist as an installed service.\r\n\r\n")
                    return 1060
                refresh_fb3_shadow(self.fb3_dir, self.config["fb3_shadow"])
                status, message = start_server(self.config["fb3_shadow"], FB3_PORT, pid_file)
            elif verb == "stop":
                status, message = stop_server(pid_file)
            else:
                status, message = 0, "recorded (no-op)"
        elif name in LEGACY_SERVICES:
            pid_file = self.config["legacy_pid"]
            if verb == "start":
                status, message = start_server(self.config["legacy_root"], LEGACY_PORT, pid_file)
            elif verb == "stop":
                status, message = stop_server(pid_file)
            else:
                status, message = 0, "recorded (no-op)"
        else:
            send(b"[SC] OpenService FAILED 1060:\r\n\r\nThe specified service does not exist"
                 b" as an installed service.\r\n\r\n")
            return 1060
        self.log(f"  service {service}: {verb}: {message}")
        if status == 0:
            state = {"start": "2  START_PENDING", "stop": "3  STOP_PENDING"}.get(verb)
            if state:
                send(f"\r\nSERVICE_NAME: {service}\r\n        TYPE               : 10  WIN32_OWN_PROCESS"
                     f"\r\n        STATE              : {state}\r\n".encode())
            else:
                send(f"[SC] {verb} {service} SUCCESS (recorded by the end-to-end relay)\r\n".encode())
        else:
            call = {"stop": "ControlService", "start": "StartService"}.get(verb, "OpenService")
            text = {1056: "An instance of the service is already running.",
                    1062: "The service has not been started."}.get(status, message)
            send(f"[SC] {call} FAILED {status}:\r\n\r\n{text}\r\n\r\n".encode())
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
    def handle(self):
        relay = self.server.relay
        try:
            if self.rfile.readline().decode("utf-8").strip() != "E2E-RUN 1":
                return
            exe = self.rfile.readline().decode("utf-8").rstrip("\n")
            cwd = self.rfile.readline().decode("utf-8").rstrip("\n")
            count = int(self.rfile.readline())
            args = [self.rfile.readline().decode("utf-8").rstrip("\n") for _ in range(count)]
        except (ValueError, UnicodeDecodeError):
            return

        def send(data):
            self.wfile.write(b"O" + struct.pack(">I", len(data)) + data)
            self.wfile.flush()

        try:
            status = relay.handle(exe, cwd, args, send)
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
