#!/usr/bin/env python3
"""The layers checker over a fake tree (Tools/Tests/ModuleLayers) and over damaged layers files."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(os.path.dirname(HERE), "check-module-layers.py")
FIXTURE = os.path.join(HERE, "ModuleLayers")


def run(top, layers=None):
    command = [sys.executable, CHECKER, "--top", top]
    if layers:
        command += ["--layers", layers]
    done = subprocess.run(command, capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout.splitlines()


class FixtureTree(unittest.TestCase):
    def setUp(self):
        self.status, self.lines = run(FIXTURE, os.path.join(FIXTURE, "module-layers.txt"))

    def test_the_upward_include_fails_with_its_file_line_and_both_modules(self):
        self.assertEqual(self.status, 1)
        upward = [line for line in self.lines if ": upward include of " in line]
        self.assertEqual(upward, ["Runtime/Low/Upward.cpp:3: upward include of Runtime/High/Top.h: module Runtime/Low "
                                  "(floor 0) includes from Runtime/High (floor 1)"])

    def test_the_excepted_include_the_named_file_and_the_tests_pass(self):
        self.assertIn("module layers: 3 modules, 1 upward includes, 1 excepted", self.lines)
        self.assertFalse([line for line in self.lines if "Excepted.cpp" in line or "Shared.h" in line
                          or "/Tests/" in line])


class DamagedTrees(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="module-layers-")
        shutil.copytree(os.path.join(FIXTURE, "Runtime"), os.path.join(self.top, "Runtime"))
        self.layers = os.path.join(self.top, "layers.txt")

    def tearDown(self):
        shutil.rmtree(self.top)

    def write(self, relative, text):
        with open(os.path.join(self.top, relative), "w", encoding="utf-8") as f:
            f.write(text)

    def test_a_wrong_layers_file_is_named_with_its_line(self):
        cases = [
            ("0 Runtime/Low\n1\n", 2, "layers.txt:2: expected '<floor> <folder>'"),
            ("low Runtime/Low\n", 2, "layers.txt:1: expected '<floor> <folder>'"),
            ("1 Runtime/High\n0 Runtime/Low\n", 2, "layers.txt:2: floor 0 of Runtime/Low is below the line above"),
            ("0 Runtime/Low\n1 Runtime/Low\n", 2, "layers.txt:2: Runtime/Low is listed twice (first on line 1)"),
            ("0 Runtime/Low\n1 Runtime/Gone\n", 2, "Runtime/Gone is not a folder"),
            ("0 Runtime/Low\n", 1, "error: Runtime/High: sources in a folder that no line of"),
            ("0 Runtime/Low\n0 Runtime/High/{Shared,\\\n  }\n1 Runtime/High\n", 2, "layers.txt:2: an empty name"),
        ]
        for text, status, message in cases:
            with self.subTest(layers=text):
                self.write("layers.txt", text)
                got_status, lines = run(self.top, self.layers)
                self.assertEqual(got_status, status)
                self.assertTrue(any(message in line for line in lines), lines)

    def test_a_stale_or_reasonless_exception_fails(self):
        self.write("layers.txt", "0 Runtime/Low\n0 Runtime/High/{Shared}\n1 Runtime/High\n")
        cases = [
            ('#include "Runtime/Low/Base.h" // layer exception: no longer runs upward at all\n',
             "Runtime/Low/Upward.cpp:1: layer exception on an include that does not run upward"),
            ('// layer exception: shared by design of the fixture\n#include "Runtime/High/Shared.h"\n',
             "Runtime/Low/Upward.cpp:2: layer exception on an include that does not run upward"),
            ('#include "Runtime/High/Top.h" // layer exception: why\n',
             "Runtime/Low/Upward.cpp:1: the layer exception for Runtime/High/Top.h gives no reason"),
        ]
        for text, message in cases:
            with self.subTest(source=text):
                self.write("Runtime/Low/Upward.cpp", text)
                status, lines = run(self.top, self.layers)
                self.assertEqual(status, 1)
                self.assertTrue(any(line.startswith(message) for line in lines), lines)

    def test_an_exception_covers_only_its_own_include(self):
        self.write("layers.txt", "0 Runtime/Low\n1 Runtime/High\n")
        self.write("Runtime/Low/Upward.cpp", '#include "Runtime/High/Top.h" // layer exception: the first one only\n'
                                              '#include "Runtime/High/Top.h"\n')
        self.write("Runtime/Low/Excepted.cpp", "\n")
        status, lines = run(self.top, self.layers)
        self.assertEqual(status, 1)
        self.assertEqual([line.split(": upward")[0] for line in lines if ": upward include of " in line],
                         ["Runtime/Low/Upward.cpp:2"])


if __name__ == "__main__":
    unittest.main()
