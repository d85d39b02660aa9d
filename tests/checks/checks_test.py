#!/usr/bin/env python3
"""Each check of the test command fails on a fixture that breaks its rule and passes on
one that keeps it."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
FIXTURES = os.path.join(HERE, "fixtures")
CHECKS = os.path.join(ROOT, "scripts", "checks")


def run(*args, cwd=None):
    return subprocess.run(list(args), capture_output=True, text=True, cwd=cwd)


def findings(stdout):
    """(file, rule, literal) of each printed finding, without the line number."""
    out = set()
    for line in stdout.splitlines():
        path, _, rest = line.split(":", 2)
        rule, literal = rest.strip().split(": ", 1)
        out.add((path, rule, literal.strip('"')))
    return out


class UserText(unittest.TestCase):
    script = os.path.join(CHECKS, "user_text.py")

    def check(self, fixture, *extra):
        return run(sys.executable, self.script, "--root", os.path.join(FIXTURES, "user_text", fixture), *extra)

    def test_each_kind_of_text_outside_the_catalogues_is_found(self):
        result = self.check("bad")
        self.assertEqual(result.returncode, 1, result.stderr)
        cpp, qml = "src/feature/notices.cpp", "src/feature/qml/NoticeRow.qml"
        self.assertEqual(findings(result.stdout), {
            (cpp, "sentence", "Could not save the file"),
            (cpp, "concatenation", ": "),
            (cpp, "sentence", "失败"),
            (cpp, "sentence", "Nodes in use: %1"),
            (cpp, "concatenation", "!"),
            (qml, "literal-text", "Retry"),
            (qml, "concatenation", ": "),
            (qml, "sentence", "Press here to go on"),
        })

    def test_logs_exceptions_sql_keys_states_comments_and_marked_lines_pass(self):
        result = self.check("good")
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)

    def test_the_baseline_accepts_what_it_lists_and_nothing_more(self):
        listed = self.check("bad").stdout.splitlines()
        with tempfile.TemporaryDirectory() as tmp:
            baseline = os.path.join(tmp, "baseline.txt")

            def write(lines):
                with open(baseline, "w", encoding="utf-8") as f:
                    for line in lines:
                        path, _, rest = line.split(":", 2)
                        rule, literal = rest.strip().split(": ", 1)
                        f.write("\t".join((path, rule, literal.strip('"'))) + "\n")

            write(listed)
            whole = self.check("bad", "--baseline", baseline)
            self.assertEqual((whole.returncode, whole.stdout), (0, ""), whole.stderr)

            write([line for line in listed if "Retry" not in line])
            missing = self.check("bad", "--baseline", baseline)
            self.assertEqual(missing.returncode, 1)
            self.assertEqual(findings(missing.stdout), {("src/feature/qml/NoticeRow.qml", "literal-text", "Retry")})

            write(listed)
            with open(baseline, "a", encoding="utf-8") as f:
                f.write("src/feature/gone.cpp\tsentence\tA text since mended\n")
            stale = self.check("bad", "--baseline", baseline)
            self.assertEqual(stale.returncode, 0)
            self.assertIn("A text since mended", stale.stderr)


class Siblings(unittest.TestCase):
    script = os.path.join(CHECKS, "siblings.py")

    def test_an_include_a_link_and_an_import_of_a_sibling_feature_fail(self):
        result = run(sys.executable, self.script, "--root", os.path.join(FIXTURES, "siblings", "bad"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(sorted(line.split(":")[0] for line in result.stdout.splitlines()),
                         ["src/dashboard/CMakeLists.txt", "src/dashboard/cards.h", "src/dashboard/qml/Cards.qml"])
        self.assertIn("qor_shop", result.stdout)
        self.assertNotIn("qor_views", result.stdout)  # named in a comment only

    def test_own_module_and_lower_layers_pass(self):
        result = run(sys.executable, self.script, "--root", os.path.join(FIXTURES, "siblings", "good"))
        self.assertEqual((result.returncode, result.stdout), (0, ""))


class Format(unittest.TestCase):
    def test_only_the_file_in_the_committed_style_passes(self):
        with tempfile.TemporaryDirectory() as tmp:
            shutil.copy(os.path.join(ROOT, ".clang-format"), tmp)
            for name, expected_ok in (("good", True), ("bad", False)):
                path = os.path.join(tmp, name + ".cpp")
                shutil.copy(os.path.join(FIXTURES, "format", name + ".cpp.in"), path)
                result = run("bash", os.path.join(CHECKS, "format.sh"), path)
                self.assertEqual(result.returncode == 0, expected_ok, name + ": " + result.stderr)


class WarningsAsErrors(unittest.TestCase):
    def test_the_option_fails_a_warning_and_only_a_warning(self):
        compiler = os.environ.get("QOR_CXX_COMPILER", "c++")
        for werror, source, expected_ok in (("ON", "unused", False), ("OFF", "unused", True), ("ON", "clean", True)):
            with self.subTest(werror=werror, source=source), tempfile.TemporaryDirectory() as tmp:
                src = os.path.join(tmp, source + ".cpp")
                shutil.copy(os.path.join(FIXTURES, "werror", source + ".cpp.in"), src)
                configure = run("cmake", "-S", os.path.join(FIXTURES, "werror"), "-B", os.path.join(tmp, "b"),
                                "-G", "Ninja", "-DCMAKE_CXX_COMPILER=" + compiler, "-DQOR_SOURCE_DIR=" + ROOT,
                                "-DQOR_WERROR=" + werror, "-DFIXTURE_SOURCE=" + src)
                self.assertEqual(configure.returncode, 0, configure.stdout + configure.stderr)
                build = run("cmake", "--build", os.path.join(tmp, "b"))
                self.assertEqual(build.returncode == 0, expected_ok, build.stdout)


if __name__ == "__main__":
    unittest.main()
