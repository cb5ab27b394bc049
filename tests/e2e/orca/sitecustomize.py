"""Loaded by the Python that runs the screen reader in the test: its debug
file, named by ORCA_TEST_DEBUG_FILE, is written line by line instead of in
blocks, so that the test can follow what is spoken as it is spoken."""
import builtins
import os

_open = builtins.open
_target = os.environ.get("ORCA_TEST_DEBUG_FILE")


def _open_line_buffered(file, mode="r", *args, **kwargs):
    if _target and file == _target and "w" in mode and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return _open(file, mode, *args, **kwargs)


builtins.open = _open_line_buffered
