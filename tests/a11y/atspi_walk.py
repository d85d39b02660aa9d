"""Drives the real application through the AT-SPI accessibility bus, as a screen
reader does: controls are found by role and accessible name, activated through their
accessibility actions and typed into through the editable-text interface. Nothing is
clicked.

A `Session` starts, each in a process group of its own that dies with this process,
a virtual display of its own (typed keys go to the focused window of the display, so
it is not shared with other tests), a private D-Bus session bus, the AT-SPI bus, one
local test panel per port of the deployment's local services, and the `qor`
executable with a temporary home. Leaving the `with` block stops them all, in reverse
order, whatever happened.

    with Session(bin_dir, deployment_file, dialect="v2board") as s:
        email = s.wait_for(name="Email", roles=TEXT_ROLES)
        s.set_text(email, "demo@qor.test")
        s.press(s.wait_for(name="Login", roles=("push button",), enabled=True))
        s.wait_for(name="Home", roles=("panel",))

Runs with the system Python (`/usr/bin/python3`), where python3-pyatspi lives.
"""

import contextlib
import ctypes
import json
import os
import random
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from collections import deque

# Role names as AT-SPI reports them (Accessible.getRoleName()).
TEXT_ROLES = ("text", "entry", "password text")
BUTTON_ROLES = ("push button", "toggle button")
PRESS = "Press"
TOGGLE = "Toggle"


class WalkError(AssertionError):
    """A step that could not be done; the message holds the tree as it was."""


def _die_with_parent():
    # Children get SIGTERM when this process goes, even when it is killed outright.
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def local_ports(deployment_file):
    """The ports of the deployment's local services (127.0.0.1 only), in file order."""
    with open(deployment_file, encoding="utf-8") as f:
        services = json.load(f).get("localServices", {})
    ports = []
    for value in services.values():
        if isinstance(value, str) and value.startswith("http://127.0.0.1:"):
            ports.append(int(value.rsplit(":", 1)[1].split("/")[0]))
    return ports


def port_free(port):
    import socket
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind(("127.0.0.1", port))
            return True
        except OSError:
            return False


class Session:
    def __init__(self, bin_dir, deployment_file, dialect="v2board", log=None):
        self.bin_dir = bin_dir
        self.deployment_file = deployment_file
        self.dialect = dialect
        self.log = log or (lambda text: print(text, file=sys.stderr, flush=True))
        self._procs = []  # (name, Popen), in start order
        self._tmp = None
        self._env = None
        self._atspi = None
        self._app = None

    # --- starting and stopping -------------------------------------------------

    def __enter__(self):
        try:
            self._tmp = tempfile.mkdtemp(prefix="qor-a11y-")
            self._env = self._base_env()
            self._start_display()
            self._start_buses()
            self._start_panels()
            self._start_app()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def stop(self):
        for name, proc in reversed(self._procs):
            self._end(name, proc)
        self._procs = []
        if self._tmp:
            shutil.rmtree(self._tmp, ignore_errors=True)
            self._tmp = None

    def _end(self, name, proc):
        if proc.poll() is None:
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.log("%s did not stop on SIGTERM; killing it" % name)
        # Whatever the group still holds (a bus the launcher started, say) goes too.
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.log("%s is still running after SIGKILL" % name)

    def _spawn(self, name, args, env=None, stdout=None, stderr=None):
        proc = subprocess.Popen(args, env=env or self._env, stdin=subprocess.DEVNULL,
                                stdout=stdout if stdout is not None else subprocess.DEVNULL,
                                stderr=stderr if stderr is not None else subprocess.DEVNULL,
                                start_new_session=True, preexec_fn=_die_with_parent)
        self._procs.append((name, proc))
        return proc

    def _logfile(self, name):
        return open(os.path.join(self._tmp, name + ".log"), "w+b")

    def _base_env(self):
        home = os.path.join(self._tmp, "home")
        runtime = os.path.join(self._tmp, "runtime")
        for d in (home, runtime):
            os.makedirs(d, mode=0o700)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "LANGUAGE": "en",
            "TMPDIR": self._tmp,
        }
        return env

    def _start_display(self):
        xvfb = shutil.which("Xvfb")
        if not xvfb:
            raise WalkError("Xvfb is missing (package xvfb)")
        # The display is used only once a client has connected to it; a server that
        # does not come up (its number taken meanwhile) is replaced by a fresh one.
        for attempt in range(5):
            read_fd, write_fd = os.pipe()
            # A number of its own, well away from the low ones other servers and
            # xvfb-run take, so no server that is still going away answers for it.
            number = random.randrange(200, 60000)
            proc = subprocess.Popen([xvfb, ":%d" % number, "-displayfd", str(write_fd), "-screen", "0",
                                     "1280x1024x24", "-nolisten", "tcp"],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=self._logfile("Xvfb-%d" % attempt),
                                    pass_fds=(write_fd,), start_new_session=True, preexec_fn=_die_with_parent)
            self._procs.append(("Xvfb", proc))
            os.close(write_fd)
            try:
                number = self._read_line(read_fd, 15, "Xvfb's display number")
            finally:
                os.close(read_fd)
            display = ":" + number
            if self._display_answers(display, proc):
                self._env["DISPLAY"] = display
                return
            proc.terminate()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
        raise WalkError("no virtual display took connections")

    def _display_state(self):
        """The virtual display's own words, for a failure message."""
        lines = []
        for name, proc in self._procs:
            if name == "Xvfb":
                lines.append("Xvfb %s: %s" % (proc.pid, "running" if proc.poll() is None else "exited %s" % proc.returncode))
        for entry in sorted(os.listdir(self._tmp)):
            if entry.startswith("Xvfb"):
                with open(os.path.join(self._tmp, entry), errors="replace") as f:
                    lines.append(entry + ": " + f.read()[-2000:])
        return "\n".join(lines)

    def _display_answers(self, display, proc):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if proc.poll() is not None:
                return False
            probe = subprocess.run(["xdpyinfo", "-display", display], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
            if probe.returncode == 0:
                return True
            time.sleep(0.1)
        return False

    def _read_line(self, fd, timeout, what):
        deadline = time.monotonic() + timeout
        data = b""
        while b"\n" not in data:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise WalkError("timed out waiting for " + what)
            chunk = os.read(fd, 4096)
            if not chunk:
                raise WalkError("no " + what)
            data += chunk
        return data.split(b"\n", 1)[0].decode().strip()

    def _start_buses(self):
        # A private session bus: the AT-SPI bus and the application find each other
        # on it, and nothing of the machine's own desktop session is touched.
        proc = self._spawn("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE)
        self._env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(proc.stdout.fileno(), 15, "the session bus address")
        # The launcher makes the accessibility bus and owns org.a11y.Bus; the registry
        # is started on that bus when first asked for.
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not os.path.exists(launcher):
            raise WalkError(launcher + " is missing (package at-spi2-core)")
        self._spawn("at-spi-bus-launcher", [launcher, "--launch-immediately"],
                    stderr=self._logfile("at-spi-bus-launcher"))
        self._wait(lambda: self._name_has_owner("org.a11y.Bus"), 15, "the AT-SPI bus launcher")
        # The library reads the bus address from the environment when first imported.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self._env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = self._env["DISPLAY"]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        import pyatspi
        self._atspi = pyatspi

    def _name_has_owner(self, name):
        out = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                              "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
                             env=self._env, capture_output=True, text=True, timeout=10)
        return out.returncode == 0 and "boolean true" in out.stdout

    def _start_panels(self):
        ports = local_ports(self.deployment_file)
        if not ports:
            raise WalkError("the deployment %s has no local services" % self.deployment_file)
        # The ports are fixed by the deployment: CTest keeps its own tests that use them
        # apart; something else on the machine may still hold one for a while.
        try:
            self._wait(lambda: all(port_free(p) for p in ports), 30, "the local service ports to be free")
        except WalkError:
            raise WalkError("ports of the local services are in use: %s" % [p for p in ports if not port_free(p)])
        logs = []
        for port in ports:
            log = self._logfile("test-panel-%d" % port)
            self._spawn("qor_test_panel:%d" % port,
                        [os.path.join(self.bin_dir, "qor_test_panel"), "--port", str(port), "--dialect", self.dialect],
                        stdout=log, stderr=log)
            logs.append(log)

        def listening():
            for log in logs:
                log.seek(0)
                if b"listening on" not in log.read():
                    return False
            return True
        self._wait(listening, 15, "the local test panels")

    def _start_app(self):
        env = dict(self._env)
        env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
        })
        # Now and then the first connection to a display that has just answered is
        # refused (the server runs on and takes the next one): a start that ends on
        # that alone is made again, any other end is the failure it is.
        for attempt in range(3):
            self._app_log = self._logfile("qor-%d" % attempt)
            self._qor = self._spawn("qor", [os.path.join(self.bin_dir, "qor")], env=env,
                                    stdout=self._app_log, stderr=self._app_log)
            try:
                self._app = self.wait_for_app("qor", 40)
                return
            except WalkError:
                if self._qor.poll() is None or "could not connect to display" not in self.app_log() or attempt == 2:
                    raise
                self.log("qor could not reach the display; starting it again")

    def app_log(self):
        self._app_log.seek(0)
        return self._app_log.read().decode(errors="replace")

    # --- the tree ----------------------------------------------------------------

    def wait_for_app(self, name, timeout):
        def found():
            if self._qor.poll() is not None:
                raise WalkError("qor exited with %s:\n%s\n%s" % (self._qor.returncode, self.app_log(),
                                                                self._display_state()))
            desktop = self._atspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == name and app.childCount > 0:
                    return app
            return None
        return self._wait(found, timeout, "the application '%s' on the accessibility bus" % name)

    def _fresh(self, root):
        # What the application reports now, not what the library cached earlier.
        try:
            root.clearCache()
        except Exception:
            pass
        return root

    def _children(self, acc):
        try:
            n = acc.childCount
        except Exception:
            return []
        out = []
        for i in range(n):
            try:
                child = acc.getChildAtIndex(i)
            except Exception:
                child = None
            if child is not None:
                out.append(child)
        return out

    def walk(self, root=None):
        """Every node under root (the application when None), breadth first."""
        root = self._fresh(root or self._app)
        queue = deque([root])
        while queue:
            acc = queue.popleft()
            yield acc
            queue.extend(self._children(acc))

    def states(self, acc):
        s = self._atspi
        state = acc.getState()
        names = {"showing": s.STATE_SHOWING, "visible": s.STATE_VISIBLE, "enabled": s.STATE_ENABLED,
                 "focused": s.STATE_FOCUSED, "checked": s.STATE_CHECKED, "selected": s.STATE_SELECTED,
                 "checkable": s.STATE_CHECKABLE, "editable": s.STATE_EDITABLE}
        return {k for k, v in names.items() if state.contains(v)}

    def actions(self, acc):
        try:
            action = acc.queryAction()
        except NotImplementedError:
            return []
        return [action.getName(i) for i in range(action.nActions)]

    def find_all(self, name=None, roles=None, root=None, showing=True, enabled=None):
        out = []
        for acc in self.walk(root):
            try:
                if name is not None and acc.name != name:
                    continue
                if roles is not None and acc.getRoleName() not in roles:
                    continue
                st = self.states(acc)
                if showing and "showing" not in st:
                    continue
                if enabled is not None and ("enabled" in st) != enabled:
                    continue
            except Exception:
                continue
            out.append(acc)
        return out

    def find(self, name=None, roles=None, root=None, showing=True, enabled=None):
        found = self.find_all(name, roles, root, showing, enabled)
        return found[0] if found else None

    def wait_for(self, name=None, roles=None, timeout=20, root=None, showing=True, enabled=None):
        what = "%s named %r%s" % ("/".join(roles) if roles else "an object", name,
                                 " (enabled)" if enabled else "")
        try:
            return self._wait(lambda: self.find(name, roles, root, showing, enabled), timeout, what)
        except WalkError as e:
            raise WalkError("%s\n%s" % (e, self.dump(root))) from None

    def wait_gone(self, name=None, roles=None, timeout=20, root=None):
        what = "%s named %r to leave" % ("/".join(roles) if roles else "an object", name)
        try:
            return self._wait(lambda: self.find(name, roles, root) is None, timeout, what)
        except WalkError as e:
            raise WalkError("%s\n%s" % (e, self.dump(root))) from None

    def dump(self, root=None, depth_limit=40):
        """The tree as indented lines: role, name, states and actions of each node."""
        lines = []

        def visit(acc, depth):
            if depth > depth_limit:
                return
            try:
                lines.append("%s%s %r %s %s" % ("  " * depth, acc.getRoleName(), acc.name,
                                                 sorted(self.states(acc)), self.actions(acc)))
            except Exception as e:
                lines.append("%s<gone: %s>" % ("  " * depth, e))
                return
            for child in self._children(acc):
                visit(child, depth + 1)
        if root is None and self._app is None:
            return "(no application on the bus)"
        visit(self._fresh(root or self._app), 0)
        return "\n".join(lines)

    # --- doing things -------------------------------------------------------------

    def do_action(self, acc, action_name):
        """Runs the named accessibility action (never a synthesised click)."""
        names = self.actions(acc)
        if action_name not in names:
            raise WalkError("%s %r has no %s action (it has %s)" % (acc.getRoleName(), acc.name, action_name, names))
        if not acc.queryAction().doAction(names.index(action_name)):
            raise WalkError("%s %r refused its %s action" % (acc.getRoleName(), acc.name, action_name))

    def press(self, acc):
        self.do_action(acc, PRESS)

    def toggle(self, acc):
        self.do_action(acc, TOGGLE)

    def set_text(self, acc, text, timeout=10):
        """Replaces the text of a field: through its editable-text interface where the
        toolkit offers one, else by focusing it through its SetFocus action and typing
        on the keyboard the way an on-screen keyboard does (XTest, via the registry)."""
        try:
            editable = acc.queryEditableText()
        except NotImplementedError:
            editable = None
        if editable is not None:
            if not editable.setTextContents(text):
                raise WalkError("%s %r refused the text" % (acc.getRoleName(), acc.name))
            return
        Atspi = self._atspi.Atspi
        self.do_action(acc, "SetFocus")
        self._wait(lambda: "focused" in self.states(acc), timeout, "%r to take focus" % acc.name)
        if self.character_count(acc) > 0:
            control_mask = 1 << 2
            Atspi.generate_keyboard_event(control_mask, None, Atspi.KeySynthType.LOCKMODIFIERS)
            Atspi.generate_keyboard_event(ord("a"), None, Atspi.KeySynthType.SYM)
            Atspi.generate_keyboard_event(control_mask, None, Atspi.KeySynthType.UNLOCKMODIFIERS)
            Atspi.generate_keyboard_event(0xFF08, None, Atspi.KeySynthType.SYM)  # BackSpace
        if text:
            Atspi.generate_keyboard_event(0, text, Atspi.KeySynthType.STRING)
        # A hidden-text field is checked by length only: its text is not ours to read.
        self._wait(lambda: self.character_count(acc) == len(text), timeout,
                   "%r to hold the %d typed characters" % (acc.name, len(text)))

    def character_count(self, acc):
        return acc.queryText().characterCount

    def text_of(self, acc):
        t = acc.queryText()
        return t.getText(0, t.characterCount)

    # --- waiting --------------------------------------------------------------------

    def _wait(self, check, timeout, what):
        deadline = time.monotonic() + timeout
        while True:
            result = check()
            if result:
                return result
            if time.monotonic() >= deadline:
                raise WalkError("timed out after %ss waiting for %s" % (timeout, what))
            time.sleep(0.2)


def run_road(description, steps, default_timeout=150, around=None):
    """The frame of every road script: its arguments (--bin, --deployment, --dialect,
    --timeout), a bound on the whole run that still leaves time to stop what was
    started, `steps(session)` with the application, the tree and the application's
    output on a failure, and the exit code. `description` names what passed.
    `around(args)`, when given, is a context manager entered before the application
    starts and left after it stops (what the road needs beside it); its value is
    handed to `steps(session, value)`."""
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="the build's bin directory (qor, qor_test_panel)")
    parser.add_argument("--deployment", required=True, help="the deployment file compiled into qor")
    parser.add_argument("--dialect", default="v2board", choices=("v2board", "ppanel"))
    parser.add_argument("--timeout", type=int, default=default_timeout, help="seconds for the whole run")
    args = parser.parse_args()

    def out_of_time(*_):
        raise WalkError("the run took longer than %d s" % args.timeout)
    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    signal.alarm(args.timeout)

    try:
        with contextlib.ExitStack() as stack:
            beside = stack.enter_context(around(args)) if around else None
            session = Session(args.bin, args.deployment, dialect=args.dialect)
            stack.enter_context(session)
            try:
                steps(session, beside) if around else steps(session)
            except WalkError:
                print("--- tree ---\n" + session.dump(), file=sys.stderr)
                print("--- qor output ---\n" + session.app_log(), file=sys.stderr)
                raise
    except WalkError as e:
        print("FAIL: %s" % e, file=sys.stderr)
        return 1
    finally:
        signal.alarm(0)
    print("PASS: %s (%s)" % (description, args.dialect))
    return 0
