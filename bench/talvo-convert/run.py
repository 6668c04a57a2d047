#!/usr/bin/env python3
"""Converts N generated clips with `talvo convert --preset MP4` and then runs
the same ffmpeg command lines, taken from talvo's log, directly with the same
concurrency. Measures at the chosen concurrency and at the machine's default
(half the processors, talvo's own default), and prints both wall times and
their ratio (talvo / direct) for each, also round by round.

    python3 bench/talvo-convert/run.py [--build BUILD] [--clips N]
                                       [--concurrency C] [--seconds S] [--rounds R]
"""

import argparse
import concurrent.futures
import glob
import os
import plistlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LAUNCH = re.compile(r"Launching Spawnery\.FFmpegTask \[[0-9A-F-]+\] conversion with arguments: (\S+) (.*)$")


def make_clip(path, seconds):
    # MPEG-4 Part 2 video and PCM sound, which the MP4 preset re-encodes.
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y",
                    "-f", "lavfi", "-i", f"testsrc=size=1280x720:rate=25:duration={seconds}",
                    "-f", "lavfi", "-i", f"sine=frequency=440:duration={seconds}",
                    "-c:v", "mpeg4", "-q:v", "4", "-c:a", "pcm_s16le", "-shortest", path], check=True)


def write_settings(home, concurrency, logging):
    """The settings of a temporary home; no concurrency leaves talvo's default."""
    folder = os.path.join(home, "config", "halvard")
    os.makedirs(folder, exist_ok=True)
    kit = {} if concurrency is None else {"HVMaxNumberOfConcurrentConversions": concurrency}
    with open(os.path.join(folder, "group.halvard.TalvoKit.plist"), "wb") as file:
        plistlib.dump(kit, file)
    with open(os.path.join(folder, "com.halvard.Talvo.plist"), "wb") as file:
        plistlib.dump({"HVLoggingEnabled": logging}, file)


def environment(home):
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
    env["XDG_DATA_HOME"] = os.path.join(home, "data")
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env["XDG_RUNTIME_DIR"] = runtime
    return env


def run_talvo(talvo, clips, env):
    started = time.monotonic()
    result = subprocess.run([talvo, "convert", "--preset", "MP4", *clips], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    elapsed = time.monotonic() - started
    if result.returncode != 0:
        sys.exit(f"talvo convert failed with status {result.returncode}")
    return elapsed, result.stdout.split("\n")[:-1]


def conversion_command_lines(home, clips, folder):
    """The ffmpeg conversions of the log, one per clip: the last launch that
    reads the clip (`-i CLIP`) and writes an output after it (a probe reads
    the clip and writes nothing). talvo's ffmpeg writes in a work folder of
    its own; here each line writes its output under the same name in
    `folder`, a plain folder, instead."""
    found = {}
    by_name = {os.path.basename(clip): clip for clip in clips}
    for log in sorted(glob.glob(os.path.join(home, "data", "**", "*.log"), recursive=True)):
        with open(log, encoding="utf-8", errors="replace") as file:
            for line in file:
                match = LAUNCH.search(line.rstrip("\n"))
                if not match:
                    continue
                # The log writes each argument in single quotes.
                arguments = re.findall(r"'([^']*)'", match.group(2))
                inputs = [arguments[index + 1] for index in range(len(arguments) - 1) if arguments[index] == "-i"]
                # talvo hands ffmpeg a link of its own to the clip it holds
                # open, named as the clip: the direct run reads the clip.
                clip = next((by_name[os.path.basename(input)] for input in inputs
                             if os.path.basename(input) in by_name), None)
                output = arguments[-1] if arguments else ""
                if clip is None or output in inputs or output.startswith("-"):
                    continue
                arguments = [clip if argument in inputs and os.path.basename(argument) == os.path.basename(clip)
                             else argument for argument in arguments]
                found[clip] = [match.group(1), *arguments[:-1], os.path.join(folder, os.path.basename(output))]
    return [found[clip] for clip in clips if clip in found]


def remove(paths):
    for path in paths:
        if os.path.exists(path):
            os.remove(path)


def measure(talvo, clips, work, concurrency, rounds):
    """The median wall times of talvo and of the direct runs, and each round's.
    A concurrency of None runs talvo with its own default and the direct runs
    with half the processors."""
    direct_concurrency = concurrency if concurrency is not None else default_concurrency()
    label = str(concurrency) if concurrency is not None else "default"

    # A first run with the log on gives the command lines.
    capture_home = os.path.join(work, f"capture-home-{label}")
    write_settings(capture_home, concurrency, True)
    _, outputs = run_talvo(talvo, clips, environment(capture_home))
    direct_folder = os.path.join(work, f"direct-{label}")
    os.makedirs(direct_folder, exist_ok=True)
    commands = conversion_command_lines(capture_home, clips, direct_folder)
    if len(commands) != len(clips):
        sys.exit(f"Found {len(commands)} conversion command lines in the log for {len(clips)} clips.")
    direct_outputs = [command[-1] for command in commands]
    remove(outputs)

    def run(command):
        return subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode

    # Timed rounds, talvo (with the log off, as it is by default) and the
    # same command lines run directly with the same concurrency, in turn,
    # so that a busy machine weighs on both alike. The one that goes first
    # changes from round to round: a run right after a pause or right after
    # another one starts on a machine in another state (its memory, its
    # processors' clocks), and alternating spreads that over both.
    timed_home = os.path.join(work, f"timed-home-{label}")
    write_settings(timed_home, concurrency, False)
    talvo_times = []
    direct_times = []

    def timed_talvo():
        talvo_seconds, timed_outputs = run_talvo(talvo, clips, environment(timed_home))
        if sorted(timed_outputs) != sorted(outputs):
            sys.exit("The timed run wrote other files than the first run.")
        remove(timed_outputs)
        talvo_times.append(talvo_seconds)

    def timed_direct():
        started = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(max_workers=direct_concurrency) as pool:
            statuses = list(pool.map(run, commands))
        direct_times.append(time.monotonic() - started)
        if any(statuses):
            sys.exit(f"A direct ffmpeg run failed: {statuses}")
        missing = [output for output in direct_outputs if not os.path.exists(output)]
        if missing:
            sys.exit(f"A direct ffmpeg run wrote no output: {missing}")
        remove(direct_outputs)

    for index in range(rounds):
        for step in ((timed_talvo, timed_direct) if index % 2 == 0 else (timed_direct, timed_talvo)):
            step()
    return direct_concurrency, talvo_times, direct_times


def default_concurrency():
    return max((os.cpu_count() or 2) // 2, 1)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--clips", type=int, default=8)
    parser.add_argument("--concurrency", type=int, default=3)
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--rounds", type=int, default=3)
    options = parser.parse_args()
    talvo = os.path.join(options.build, "bin", "talvo")
    if not os.access(talvo, os.X_OK):
        sys.exit(f"No talvo program at {talvo}: build first.")

    work = tempfile.mkdtemp(prefix="talvo-convert-bench-")
    try:
        clips = [os.path.join(work, f"clip-{index:02d}.avi") for index in range(options.clips)]
        for clip in clips:
            make_clip(clip, options.seconds)

        print(f"clips: {len(clips)} of {options.seconds} s, rounds: {options.rounds}, "
              f"load average before: {', '.join(f'{load:.2f}' for load in os.getloadavg())}")
        for concurrency in (options.concurrency, None):
            used, talvo_times, direct_times = measure(talvo, clips, work, concurrency, options.rounds)
            talvo_median = statistics.median(talvo_times)
            direct_median = statistics.median(direct_times)
            name = f"{used}" if concurrency is not None else f"{used} (the default, half the processors)"
            print(f"concurrency: {name}")
            print(f"  talvo convert: {talvo_median:.2f} s (median of {', '.join(f'{t:.2f}' for t in talvo_times)})")
            print(f"  ffmpeg direct: {direct_median:.2f} s (median of {', '.join(f'{t:.2f}' for t in direct_times)})")
            print(f"  ratio: {talvo_median / direct_median:.3f}")
            # Each round's two runs follow each other, so their ratio leaves
            # out what changed on the machine from round to round.
            paired = [t / d for t, d in zip(talvo_times, direct_times)]
            print(f"  ratio of each round: {', '.join(f'{r:.3f}' for r in paired)} "
                  f"(median {statistics.median(paired):.3f})")
        print(f"load average after: {', '.join(f'{load:.2f}' for load in os.getloadavg())}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
