"""The numpy side of the comparisons in NumpyBench.cpp.

Started once per benchmark with Debian's python3; reads one command per line from standard input
and answers each with one line. "load KIND FILE" reads the input of a task (not timed), "run"
does the task once and answers with its wall time in milliseconds and a check value, so the
benchmark can take turns between its own work and numpy's within one run.

Tasks, written as one would write them with numpy, the fastest of the plain ways:
  directions  azimuth/plunge pairs (float64, binary) to unit vectors (east, north, up), their
              mean direction and the orientation tensor
  loadtxt     numpy.loadtxt of a text file of azimuth;plunge lines
  fry         marker centres (int64 x, y pairs, binary): the Fry cloud of all ordered pairs,
              the mean distance per whole degree smoothed over five degrees, and the ellipse's
              ratio, direction and long half-axis from it
"""

import sys
import time

import numpy as np


def directions(data):
    azimuth = np.radians(data[:, 0])
    plunge = np.radians(data[:, 1])
    cos_plunge = np.cos(plunge)
    vectors = np.empty((3, len(data)))
    np.multiply(cos_plunge, np.sin(azimuth), out=vectors[0])
    np.multiply(cos_plunge, np.cos(azimuth), out=vectors[1])
    np.negative(np.sin(plunge), out=vectors[2])
    mean = vectors.sum(axis=1)
    mean /= np.linalg.norm(mean)
    tensor = vectors @ vectors.T
    return mean[0] + tensor[0, 1]


def loadtxt(file_name):
    values = np.loadtxt(file_name, delimiter=";")
    return values[-1, 0]


def fry(centres):
    count = len(centres)
    dx = (centres[:, None, 0] - centres[None, :, 0])[~np.eye(count, dtype=bool)].astype(np.float64)
    dy = (centres[:, None, 1] - centres[None, :, 1])[~np.eye(count, dtype=bool)].astype(np.float64)
    radius = np.sqrt(dx * dx + dy * dy)
    angle = np.arctan2(dy, dx)
    angle[angle < 0] += 2 * np.pi
    degree = np.rint(np.degrees(angle)).astype(np.int64)
    # Index k + 90 of the whole degree k in -90..89.
    folded = (degree + 90) % 180
    per_degree = np.bincount(folded, weights=radius, minlength=180)
    counts = np.bincount(folded, minlength=180)
    sums = sum(np.roll(per_degree, offset) for offset in range(-2, 3))
    numbers = sum(np.roll(counts, offset) for offset in range(-2, 3))
    sums = np.divide(sums, numbers, out=np.zeros(180), where=numbers > 0)
    means = sum(np.roll(sums, offset) for offset in range(-2, 3)) / 5
    direction = int(np.argmax(means))
    ratio = means[direction] / means.min()
    lowest = []
    for offset in range(-2, 3):
        near = radius[folded == (direction + offset) % 180]
        if len(near):
            lowest.append(near.min())
    haupt = np.mean(lowest) if lowest else 10.0
    return ratio + haupt


def main():
    task = None
    argument = None
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "load":
            kind, file_name = words[1], words[2]
            if kind == "directions":
                task, argument = directions, np.fromfile(file_name, dtype=np.float64).reshape(-1, 2)
            elif kind == "loadtxt":
                task, argument = loadtxt, file_name
            elif kind == "fry":
                task, argument = fry, np.fromfile(file_name, dtype=np.int64).reshape(-1, 2)
            print("ready", flush=True)
        elif words[0] == "run":
            start = time.perf_counter()
            check = task(argument)
            elapsed = (time.perf_counter() - start) * 1000
            print(f"{elapsed:.6f} {check!r}", flush=True)
        elif words[0] == "quit":
            break


if __name__ == "__main__":
    main()
