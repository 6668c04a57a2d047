#!/usr/bin/env python3
"""Converts a few hundred pictures to PNG with `talvo convert --preset PNG`
and with `vips copy` through `xargs -P` at the same concurrency, side by side
in one run, and prints both wall times and their ratio (talvo / vips); then
one small picture alone, talvo against vips.

    python3 bench/images/run.py [--build BUILD] [--pictures N]
                                [--concurrency C] [--rounds R]

With --growth, converts stacks of tiny pictures of growing sizes to JPEG
instead, prints the time per picture of each at every size, and measures
how long a termination signal takes to end a run of the largest size:

    python3 bench/images/run.py --growth 300,1000,3000 [--build BUILD]
                                [--concurrency C] [--rounds R]
"""

import argparse
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

# The temporary home and its settings are the other benchmark's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "talvo-convert"))
from run import environment, write_settings  # noqa: E402

EXTENSIONS = (".jpg", ".jpeg", ".png")


def gather_real_pictures(limit):
    """The JPEG and PNG pictures the system ships (documentation, icons,
    backgrounds), at least 4 KiB each, that vips reads."""
    found = []
    for root in ("/usr/share/backgrounds", "/usr/share/wallpapers", "/usr/share/pixmaps", "/usr/share/doc",
                 "/usr/share/icons", "/usr/share"):
        for folder, _, names in os.walk(root):
            for name in sorted(names):
                path = os.path.join(folder, name)
                if name.lower().endswith(EXTENSIONS) and path not in found and os.path.isfile(path) \
                        and os.path.getsize(path) >= 4096:
                    found.append(path)
                if len(found) >= limit:
                    return found
    return found


def make_photo(path, index):
    """A photo-like JPEG: a fractal with grain, at a camera-like size."""
    width, height = random.Random(index).choice([(1600, 1200), (1200, 1600), (2048, 1536), (1280, 960)])
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi",
                    "-i", f"mandelbrot=size={width}x{height}:start_scale={2 + index % 7}",
                    "-vf", f"noise=alls={8 + index % 12}:allf=t,hue=h={index * 37 % 360}",
                    "-frames:v", "1", "-q:v", "3", path], check=True)


def prepare_pictures(folder, count):
    """Up to count pictures in the folder: the system's own first, the rest made."""
    os.makedirs(folder, exist_ok=True)
    pictures = []
    for index, source in enumerate(gather_real_pictures(count)):
        target = os.path.join(folder, f"real-{index:03d}{os.path.splitext(source)[1].lower()}")
        shutil.copyfile(source, target)
        # Only what vips itself reads takes part.
        if subprocess.run(["vipsheader", target], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
            os.remove(target)
            continue
        pictures.append(target)
    made = 0
    while len(pictures) < count:
        target = os.path.join(folder, f"made-{made:03d}.jpg")
        make_photo(target, made)
        pictures.append(target)
        made += 1
    return pictures, made


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def run_talvo(talvo, pictures, destination, env, preset="PNG"):
    started = time.monotonic()
    result = subprocess.run([talvo, "convert", "--preset", preset, "--destination", destination, *pictures],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    elapsed = time.monotonic() - started
    if result.returncode != 0:
        sys.exit(f"talvo convert failed with status {result.returncode}: {result.stderr[-2000:]}")
    written = len(os.listdir(destination))
    if written != len(pictures):
        sys.exit(f"talvo convert wrote {written} files for {len(pictures)} pictures.")
    return elapsed


def run_vips(pictures, destination, concurrency, extension="png"):
    """`vips copy IN OUT.<extension>` for each picture, through xargs -P."""
    words = []
    for index, picture in enumerate(pictures):
        words += [picture, os.path.join(destination, f"{index:03d}-{os.path.basename(picture)}.{extension}")]
    started = time.monotonic()
    result = subprocess.run(["xargs", "-0", "-n", "2", "-P", str(concurrency), "vips", "copy"],
                            input="\0".join(words).encode(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.monotonic() - started
    if result.returncode != 0:
        sys.exit(f"vips copy failed through xargs with status {result.returncode}")
    return elapsed


def load_text():
    return ", ".join(f"{load:.2f}" for load in os.getloadavg())


def make_tiny_pictures(folder, count):
    """count different 64 x 48 JPEG pictures: the frames of a test pattern."""
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25",
                    "-frames:v", str(count), "-q:v", "3", os.path.join(folder, "tiny-%05d.jpg")], check=True)
    return sorted(os.path.join(folder, name) for name in os.listdir(folder))


def time_termination(talvo, pictures, destination, env):
    """Starts a JPEG run of the pictures, sends SIGTERM once a tenth of them
    are done (its progress lines say so), and gives the seconds from the
    signal until the run has exited, its status and the outputs it kept."""
    process = subprocess.Popen([talvo, "convert", "--preset", "JPEG", "--destination", destination, *pictures],
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    done = 0
    for line in process.stderr:
        if line.rstrip("\n").endswith(": Done"):
            done += 1
            if done >= len(pictures) // 10:
                break
    if process.poll() is not None:
        sys.exit("talvo convert ended before the signal.")
    signalled = time.monotonic()
    process.send_signal(signal.SIGTERM)
    # What it still says is read, so that it never waits for the pipe.
    process.communicate()
    return time.monotonic() - signalled, process.returncode, len(os.listdir(destination))


def growth(options, talvo, work, env):
    sizes = sorted({int(size) for size in options.growth.split(",") if size.strip()})
    if not sizes or sizes[0] < 1:
        sys.exit("--growth wants sizes such as 300,1000,3000.")
    pictures = make_tiny_pictures(os.path.join(work, "tiny"), sizes[-1])
    print(f"tiny pictures of 64 x 48 to JPEG, concurrency: {options.concurrency}, rounds: {options.rounds}")
    print(f"load average before: {load_text()}")
    print(f"{'pictures':>9} {'talvo ms/picture':>17} {'vips ms/picture':>16} {'talvo/vips':>11} "
          f"{'talvo/first':>12} {'load (1 min)':>13}")
    first = None
    for size in sizes:
        batch = pictures[:size]
        talvo_times, vips_times = [], []
        for index in range(options.rounds):
            steps = [lambda: talvo_times.append(run_talvo(talvo, batch, fresh_folder(os.path.join(work, "talvo-out")),
                                                          env, "JPEG")),
                     lambda: vips_times.append(run_vips(batch, fresh_folder(os.path.join(work, "vips-out")),
                                                        options.concurrency, "jpg"))]
            for step in (steps if index % 2 == 0 else reversed(steps)):
                step()
        talvo_each = statistics.median(talvo_times) / size
        vips_each = statistics.median(vips_times) / size
        first = first or talvo_each
        print(f"{size:>9} {talvo_each * 1000:>17.2f} {vips_each * 1000:>16.2f} {talvo_each / vips_each:>11.3f} "
              f"{talvo_each / first:>12.3f} {os.getloadavg()[0]:>13.2f}", flush=True)
    seconds, status, written = time_termination(talvo, pictures, fresh_folder(os.path.join(work, "talvo-out")), env)
    print(f"SIGTERM during {len(pictures)} pictures ({written} written): exited after {seconds:.3f} s "
          f"with status {status}")
    print(f"load average after: {load_text()}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--build", default=os.path.join(root, "build"))
    parser.add_argument("--pictures", type=int, default=300)
    parser.add_argument("--concurrency", type=int, default=7)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--single-rounds", type=int, default=5)
    parser.add_argument("--growth", help="sizes of tiny-picture batches, for example 300,1000,3000")
    options = parser.parse_args()
    talvo = os.path.join(options.build, "bin", "talvo")
    if not os.access(talvo, os.X_OK):
        sys.exit(f"No talvo program at {talvo}: build first.")
    for program in ("vips", "vipsheader", "xargs", "ffmpeg"):
        if not shutil.which(program):
            sys.exit(f"{program} is needed.")

    work = tempfile.mkdtemp(prefix="talvo-images-bench-")
    if options.growth:
        try:
            home = os.path.join(work, "home")
            write_settings(home, options.concurrency, False)
            growth(options, talvo, work, environment(home))
        finally:
            shutil.rmtree(work, ignore_errors=True)
        return
    try:
        pictures, made = prepare_pictures(os.path.join(work, "pictures"), options.pictures)
        megapixels = 0.0
        for picture in pictures:
            size = subprocess.run(["vipsheader", "-f", "width", picture], capture_output=True, text=True).stdout
            height = subprocess.run(["vipsheader", "-f", "height", picture], capture_output=True, text=True).stdout
            megapixels += int(size) * int(height) / 1e6
        home = os.path.join(work, "home")
        write_settings(home, options.concurrency, False)
        env = environment(home)
        print(f"pictures: {len(pictures)} ({len(pictures) - made} from the system, {made} made; "
              f"{megapixels:.0f} megapixels), concurrency: {options.concurrency}, rounds: {options.rounds}")
        print(f"load average before: {load_text()}")

        talvo_times, vips_times = [], []
        for index in range(options.rounds):
            # The one that goes first changes from round to round.
            steps = [("talvo", lambda: talvo_times.append(
                         run_talvo(talvo, pictures, fresh_folder(os.path.join(work, "talvo-out")), env))),
                     ("vips", lambda: vips_times.append(
                         run_vips(pictures, fresh_folder(os.path.join(work, "vips-out")), options.concurrency)))]
            for _, step in (steps if index % 2 == 0 else reversed(steps)):
                step()
        talvo_median = statistics.median(talvo_times)
        vips_median = statistics.median(vips_times)
        print(f"  talvo convert: {talvo_median:.2f} s (median of {', '.join(f'{t:.2f}' for t in talvo_times)})")
        print(f"  vips copy:     {vips_median:.2f} s (median of {', '.join(f'{t:.2f}' for t in vips_times)})")
        print(f"  ratio: {talvo_median / vips_median:.3f} "
              f"(each round: {', '.join(f'{t / v:.3f}' for t, v in zip(talvo_times, vips_times))})")

        # One small picture alone: what a single conversion costs at least.
        small = os.path.join(work, "small.png")
        subprocess.run(["vips", "black", small, "1", "1"], check=True)
        single_talvo = [run_talvo(talvo, [small], fresh_folder(os.path.join(work, "single-talvo")), env)
                        for _ in range(options.single_rounds)]
        single_vips = [run_vips([small], fresh_folder(os.path.join(work, "single-vips")), 1)
                       for _ in range(options.single_rounds)]
        print(f"one 1 x 1 picture: talvo convert {statistics.median(single_talvo):.3f} s, "
              f"vips copy {statistics.median(single_vips):.3f} s (medians of {options.single_rounds})")
        print(f"load average after: {load_text()}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
