#!/usr/bin/env python3
"""Runs a command on a session bus of its own, with or without a keyring:

    keyring_session.py KIND COMMAND...

KIND: secret-service  a keyring daemon (gnome-keyring), unlocked, on a private bus
      no-service      a private bus on which nothing answers for the keyring
      hanging         a private bus whose keyring is being started and never comes
      no-bus          no session bus at all

The command gets QOR_TEST_KEYRING=KIND and a home, data, config, cache and runtime
folder of its own, so that nothing reaches the user's own keyring. Everything the
session started ends with it.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  {servicedir}
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

# A keyring service that is started and never shows up: the bus holds every call to
# it until its start times out, long after the caller should have given up.
HANGING_SERVICE = """[D-BUS Service]
Name=org.freedesktop.secrets
Exec={script}
"""


def wait_for_name(env, name, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                              "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                             env=env, capture_output=True, text=True)
        if "boolean true" in out.stdout:
            return True
        time.sleep(0.1)
    return False


def end(proc):
    if proc and proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def main():
    kind, command = sys.argv[1], sys.argv[2:]
    if kind not in ("secret-service", "no-service", "hanging", "no-bus") or not command:
        print(__doc__)
        return 2
    for tool in ("dbus-daemon", "dbus-send") + (("gnome-keyring-daemon",) if kind == "secret-service" else ()):
        if not shutil.which(tool):
            print(f"{tool} is missing: install scripts/setup.sh's packages")
            return 1
    work = tempfile.mkdtemp(prefix="qor-keyring-")
    env = dict(os.environ)
    for var, sub in (("HOME", "home"), ("XDG_DATA_HOME", "data"), ("XDG_CONFIG_HOME", "config"),
                     ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")):
        path = os.path.join(work, sub)
        os.makedirs(path, mode=0o700)
        env[var] = path
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env["QOR_TEST_KEYRING"] = kind
    started = []
    hang_pid_file = os.path.join(work, "hanging.pid")
    try:
        if kind != "no-bus":
            socket = os.path.join(work, "bus")
            servicedir = ""
            if kind == "hanging":
                services = os.path.join(work, "services")
                os.makedirs(services)
                script = os.path.join(work, "hanging-keyring.sh")
                with open(script, "w") as f:
                    f.write(f"#!/bin/sh\necho $$ > {hang_pid_file}\nexec sleep 120 >/dev/null 2>&1 </dev/null\n")
                os.chmod(script, 0o700)
                with open(os.path.join(services, "org.freedesktop.secrets.service"), "w") as f:
                    f.write(HANGING_SERVICE.format(script=script))
                servicedir = f"<servicedir>{services}</servicedir>"
            config = os.path.join(work, "bus.conf")
            with open(config, "w") as f:
                f.write(BUS_CONFIG.format(socket=socket, servicedir=servicedir))
            bus = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile"], env=env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, start_new_session=True)
            started.append(bus)
            env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + socket
            if not wait_for_name(env, "org.freedesktop.DBus", 10):
                print("the private session bus did not start")
                return 1
        if kind == "secret-service":
            keyring = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                                       env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, start_new_session=True)
            started.append(keyring)
            keyring.stdin.write(b"qor-test-keyring-password")
            keyring.stdin.close()
            if not wait_for_name(env, "org.freedesktop.secrets", 15):
                print("the keyring daemon did not come up on the private bus")
                return 1
        return subprocess.run(command, env=env).returncode
    finally:
        for proc in reversed(started):
            end(proc)
        try:
            with open(hang_pid_file) as f:
                os.kill(int(f.read().strip()), signal.SIGKILL)
        except (OSError, ValueError):
            pass
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
