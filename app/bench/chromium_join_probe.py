#!/usr/bin/env python3
"""The other side's first second with a real browser as the meeting program.

Starts Debian's chromium (headless, a profile of its own, detached as a
user's browser is: the capture leaves out its parent's process tree) on
chromium_join.html, which joins a call as a meeting page does: its lobby
plays a ring in one audio context; joining opens the microphone and a new
audio context (the lobby's stream stays, paused), into which the other
side's voice (a 650 Hz tone) plays 3 s later. DELAY seconds after the
browser's start the capture program starts, as the window's Start does;
the line says how long after that the tone's first sample came out of it,
and the capture's own reports.

  chromium_join_probe.py AUDIO_HOST SERVER_DIR DELAY [system|app]

SERVER_DIR is a private server's folder (testing/pulse/pulse_fixture.sh).
"""
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

host, server_dir, delay = sys.argv[1], sys.argv[2], float(sys.argv[3])
target = sys.argv[4] if len(sys.argv) > 4 else "system"
env = dict(os.environ, PULSE_SERVER="unix:" + server_dir + "/native")
profile = tempfile.mkdtemp(prefix="kelvra-join-profile-")
page = "file://" + os.path.join(os.path.dirname(os.path.abspath(__file__)), "chromium_join.html")
# Chromium refuses to start as root with its sandbox on; a user keeps it.
sandbox = ["--no-sandbox"] if hasattr(os, "geteuid") and os.geteuid() == 0 else []
subprocess.run(["setsid", "-f", "chromium", "--headless=new", *sandbox, "--use-fake-ui-for-media-stream",
                "--autoplay-policy=no-user-gesture-required", "--no-first-run", "--user-data-dir=" + profile, page],
               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
browser = None
while browser is None:
    found = subprocess.run(["pgrep", "-o", "-f", "user-data-dir=" + profile], capture_output=True, text=True).stdout
    browser = int(found.split()[0]) if found.split() else None
try:
    time.sleep(delay)
    arguments = [host, "--target", "system", "--exclude-pids", str(os.getpid())]
    if target == "app":
        # The row the window offers: the browser's process that plays.
        listed = subprocess.run([host, "--list"], env=env, capture_output=True, text=True).stdout
        row = next((r for r in json.loads(listed or "[]") if "chromium" in r["exe"]), None)
        if row is None:
            print("PROBE target=app delay_s=%.1f first_tone_ms=none (the browser is not listed)" % delay)
            sys.exit(1)
        arguments = [host, "--target", row["id"], "--exclude-pids", str(os.getpid()), "--expected-exe", row["exe"],
                     "--expected-start", str(row["start_time"])]
    started = time.monotonic()
    capture = subprocess.Popen(arguments, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    heard = None
    while heard is None and time.monotonic() - started < 15:
        block = capture.stdout.read(960)
        if not block:
            break
        if any(abs(sample) > 3000 for (sample,) in struct.iter_unpack("<h", block[: len(block) // 2 * 2])):
            heard = time.monotonic() - started
    capture.send_signal(signal.SIGTERM)
    errors = capture.communicate(timeout=10)[1].decode(errors="replace")
    notes = [line for line in errors.splitlines()
             if line.startswith("KELVRA_CAPTURE_") or '"event":"error"' in line]
    print("PROBE target=%s delay_s=%.1f first_tone_ms=%s %s" % (
        target, delay, "none" if heard is None else "%d" % (heard * 1000), " | ".join(notes)))
finally:
    os.killpg(browser, signal.SIGTERM)
    while subprocess.run(["pgrep", "-f", "user-data-dir=" + profile], capture_output=True).returncode == 0:
        time.sleep(0.1)
    shutil.rmtree(profile, ignore_errors=True)
