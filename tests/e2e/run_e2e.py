#!/usr/bin/env python3
"""End-to-end tests: the built game in a real X window, played through the keyboard.

    run_e2e.py --game BUILD/vexolan --assets BUILD/game --helper BUILD/x11_helper \
               --reference-box BUILD/reference_box  MODULE.Class.test_name ...

The cases live in the cases_*.py modules beside this file and are named with
their module (cases_window.PlayTest.test_ArrowKeysMoveTheShip). Each test
starts the game in a fresh folder holding a copy of the assets, on a private
Xvfb, and reads what the window shows pixel by pixel. The score server test
listens on port 80 of the loopback interface, so it needs root; CTest runs
each case in a network namespace of its own (private_network.sh).
"""

import argparse
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_support  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True, help="the vexolan executable")
    parser.add_argument("--assets", required=True, help="the folder of generated sprites and sounds")
    parser.add_argument("--helper", required=True, help="the x11_helper executable")
    parser.add_argument("--reference-box", required=True, help="the reference_box executable")
    parser.add_argument("--edit-reader", help="the edit_reader executable (for the cases that read the MPF edit)")
    options, rest = parser.parse_known_args()
    for name, value in vars(options).items():
        setattr(e2e_support.OPTIONS, name, os.path.abspath(value) if value else None)
    unittest.main(module=None, argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
