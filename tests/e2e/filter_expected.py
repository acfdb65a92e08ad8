#!/usr/bin/python3
# The pictures the filters (colour filters, blurs, comic lines) must give,
# computed here from their written arithmetic on the saved "before"
# picture, and compared with the program's "after" picture: both are the
# engine's flatten of a saved document (kvp_probe FILE.kvp OUT.png), laid
# on white here when they carry alpha.
#
#   filter_expected.py FILTER BEFORE.png AFTER.png DIFFERENCE.png [ARG...]
#   worst 1 differing 0 of 120000
#
# FILTER and its arguments:
#   hls2 HUE SATURATION BRIGHTNESS   hue turn in degrees, the two as factors
#   channels A R G B                 each output channel's source number
#   aberration DX DY                 red from (x + DX, y + DY), blue from (x - DX, y + DY)
#   mosaic SIZE                      square cells from the origin
#   noise STRENGTH MODE              strength 1..255, 0 colour, 1 monochrome:
#                                    the offsets' range and mean (it is random)
#   unsharp AMOUNT RADIUS            the blurred copy worked back from the result
#                                    is a Gaussian blur of the picture, of the
#                                    radius slider's position (0..200) on its map
#   monoy | monorgb | lines          luma, mean, line extraction (plain levels)
#   lensblur RADIUS BRIGHTNESS       the two sliders' positions (0..200, 200..400)
#   motionscreen DISTANCE DEGREES    BEFORE and AFTER are the screen's canvas at
#                                    100 %, black ink on white: the blur along
#                                    that direction and distance fits it, and
#                                    neither 15 degrees nor 10 pixels off
#                                    does as well
#   concentrated LEN LRND WIDTH DENS DRND ASPECT
#   parallel LEN LRND WIDTH DENS DRND
#   urchin LEN LRND WIDTH DENS DRND OFFSET FADE
#                                    the comic lines' slider values, seed 0,
#                                    laid in black through their coverage
#
# Exits 1 when a channel differs by more than the allowed levels (second
# argument of --tolerance, 1 by default: the filters truncate reals; the
# comic lines allow LINE_TOLERANCE).
import colorsys
import sys

import numpy as np
from PIL import Image


def rgba(path):
    return np.asarray(Image.open(path).convert("RGBA"), dtype=np.int64)


def on_white(p):
    a = p[..., 3:4].astype(np.float64) / 255.0
    return np.rint(p[..., :3] * a + 255.0 * (1.0 - a)).astype(np.int64)


def luma(r, g, b):
    s = 19595 * r + 38469 * g + 7471 * b + 1
    return (s + (s >> 16)) >> 16


def hls2(p, hue, sat, bright):
    d = min(max(bright, 0.0), 2.0)
    out = p.copy()
    h_, w_ = p.shape[:2]
    for y in range(h_):
        for x in range(w_):
            r, g, b, a = p[y, x]
            if a == 0:
                continue
            h, l, s = colorsys.rgb_to_hls(r / 255.0, g / 255.0, b / 255.0)
            h = h * 360.0 + hue
            if h >= 360.0:
                h -= 360.0
            s = min(s * sat, 1.0)
            c = [int(v * 255.0) for v in colorsys.hls_to_rgb(h / 360.0, l, s)]
            if d <= 1.0:
                c = [int(d * v) for v in c]
            else:
                c = [v + int((d - 1.0) * (255 - v)) for v in c]
            out[y, x, :3] = c
    return out


def channels(p, sources):
    r, g, b, a = p[..., 0], p[..., 1], p[..., 2], p[..., 3]
    mean = (r + g + b) // 3
    table = [a, r, g, b, 255 - a, 255 - r, 255 - g, 255 - b, np.zeros_like(a), np.full_like(a, 255),
             mean, 255 - mean]
    old = [a, r, g, b]
    made = [table[s] if 0 <= s < len(table) else old[k] for k, s in enumerate(sources)]
    return np.stack([made[1], made[2], made[3], made[0]], axis=-1)


def aberration(p, dx, dy):
    h, w = p.shape[:2]
    out = p.copy()
    ys, xs = np.mgrid[0:h, 0:w]

    def sample(channel, sx, sy):
        inside = (sx >= 0) & (sx < w) & (sy >= 0) & (sy < h)
        return np.where(inside, p[np.clip(sy, 0, h - 1), np.clip(sx, 0, w - 1), channel], 0)

    red = sample(0, xs + dx, ys + dy)
    blue = sample(2, xs - dx, ys + dy)
    shown = p[..., 3] > 0
    out[..., 0] = np.where(shown, red, p[..., 0])
    out[..., 2] = np.where(shown, blue, p[..., 2])
    return out


def mosaic(p, size):
    h, w = p.shape[:2]
    out = p.copy()
    for y0 in range(0, h, size):
        for x0 in range(0, w, size):
            cell = p[y0:y0 + size, x0:x0 + size].reshape(-1, 4)
            n = len(cell)
            a = cell[:, 3] * (cell[:, 3] > 0)
            total = a.sum()
            if total == 0:
                value = [0, 0, 0, 0]
            else:
                value = [int((cell[:, k] * a).sum() // total) for k in range(3)] + [int(total // n)]
            out[y0:y0 + size, x0:x0 + size] = value
    return out


def noise_check(p, got, strength, mode):
    """Noise is random: each channel moves by an offset drawn evenly from
    -h .. v - 1 - h (v = trunc(strength / 255 x 255), h = v / 2), clamped
    to 0..255; one offset for all three channels in monochrome mode. Over
    the pixels far enough from 0 and 255 for no clamping, the offsets must
    keep to that range, fill it, and average its middle within a level."""
    A = int(strength / 255.0 * 255)
    v = A if A > 0 else 1
    half = A >> 1 if A > 0 else 0
    low, high = -half, v - 1 - half
    o = p[..., :3]
    d = got[..., :3] - o
    # Per channel: where no clamping can reach it.
    free = (o + low >= 0) & (o + high <= 255) & (p[..., 3:4] > 0)
    problems = []
    checked = 0
    for k in range(3):
        offsets = d[..., k][free[..., k]]
        # A channel always at an end (red in a red-to-yellow ramp) is seen
        # only through the clamped range below.
        if len(offsets) < 1000:
            continue
        checked += 1
        if offsets.min() < low or offsets.max() > high:
            problems.append("channel %d: offsets %d..%d outside %d..%d" % (k, offsets.min(), offsets.max(), low, high))
        if offsets.min() > low + 1 or offsets.max() < high - 1:
            problems.append("channel %d: offsets %d..%d do not fill %d..%d" % (k, offsets.min(), offsets.max(), low, high))
        middle = (low + high) / 2.0
        if abs(offsets.mean() - middle) > 1.0:
            problems.append("channel %d: offsets average %.2f, not %.1f" % (k, offsets.mean(), middle))
    if checked == 0:
        problems.append("no channel lies away from 0 and 255 in 1000 pixels")
    both = free.all(axis=-1)
    same = (d[..., 0] == d[..., 1]) & (d[..., 1] == d[..., 2])
    if mode == 1 and not same[both].all():
        problems.append("monochrome noise moved channels apart")
    if mode == 0 and both.sum() > 1000 and same[both].mean() > 0.05:
        problems.append("colour noise moved the channels together")
    g = got[..., :3]
    if ((g < np.clip(o + low, 0, 255)) | (g > np.clip(o + high, 0, 255))).any():
        problems.append("pixels near the ends left their clamped range")
    if (got[..., 3] != p[..., 3]).any():
        problems.append("alpha changed")
    print("; ".join(problems) if problems else
          "every channel moved by %d..%d, averaging %.1f within a level" % (low, high, (low + high) / 2.0))
    return 1 if problems else 0


def slider_radius(points, position):
    """A radius slider's position (0..200) on its map: fractions of the
    slider's range against radii, linear between the points."""
    f = position / 200.0
    for (f0, r0), (f1, r1) in zip(points, points[1:]):
        if f <= f1:
            return r0 + (r1 - r0) * (f - f0) / (f1 - f0)
    return points[-1][1]


def unsharp_check(p, got, amount, position):
    """The unsharp mask moves each channel c to c + amount x (c - b) / 100
    (truncated, clamped), b the blurred copy's channel; its blur's kernel is
    the program's own, so b is worked back from the result where no
    clamping hides it (exact at amount 100) and compared with Gaussian blurs
    of the picture: the one whose sigma is the slider's radius (the
    program's small blurs take the radius as sigma) must match it best and
    closely, with no bias."""
    from PIL import ImageFilter
    c = p[..., :3].astype(np.float64)
    g = got[..., :3].astype(np.float64)
    implied = c - (g - c) * 100.0 / amount
    usable = (got[..., :3] > 0) & (got[..., :3] < 255)
    source = Image.fromarray(p[..., :3].astype(np.uint8), "RGB")
    best = None
    for tenth in range(3, 80):
        sigma = tenth / 10.0
        blurred = np.asarray(source.filter(ImageFilter.GaussianBlur(sigma)), dtype=np.float64)
        gap = (implied - blurred)[usable]
        rms = float(np.sqrt((gap ** 2).mean()))
        if best is None or rms < best[1]:
            best = (sigma, rms, float(gap.mean()))
    sigma, rms, bias = best
    radius = slider_radius([(0.0, 0.5), (0.4, 10.0), (0.6, 50.0), (0.85, 100.0), (1.0, 300.0)], position)
    # Measured: the best of the tenths lies 0.15 under the radius (the
    # program's kernel is cut where PIL's is not); a page of the slider (10
    # positions, one Page Up) moves the radius by 1.19 here.
    if abs(sigma - radius) > 0.3:
        print("the blurred copy behind it is a Gaussian of %.1f pixels, not of the radius %.2f (position %d)"
              % (sigma, radius, position))
        return 1
    if (got[..., 3] != p[..., 3]).any():
        print("alpha changed")
        return 1
    print("the blurred copy behind it is a Gaussian of %.1f pixels within %.2f levels (bias %.2f) over %d channels"
          % (sigma, rms, bias, usable.sum()))
    # The program's blur truncates in both of its passes, so it lies about a
    # level under this rounding one (-0.99 seen); a result shifted by three
    # levels moves the bias by three.
    return 0 if rms <= 2.0 and -1.5 <= bias <= 0.5 and usable.sum() > 10000 else 1


def mono(p, mean):
    r, g, b = p[..., 0], p[..., 1], p[..., 2]
    grey = (r + g + b) // 3 if mean else luma(r, g, b)
    out = p.copy()
    shown = p[..., 3] > 0
    for k in range(3):
        out[..., k] = np.where(shown, grey, p[..., k])
    return out


def lines(p):
    # The plain level record (0, 1, 0, 1, gamma 1) maps every value to itself.
    r, g, b = p[..., 0], p[..., 1], p[..., 2]
    out = p.copy()
    opaque = p[..., 3] == 255
    for k in range(3):
        out[..., k] = np.where(opaque, 0, p[..., k])
    out[..., 3] = np.where(opaque, 255 - luma(r, g, b), p[..., 3])
    return out


# The lines' end pixels: the program may round a span's covered part the
# other way, a level (the worst seen); where the rims of two outlines
# overlap both roundings can meet: 2.
LINE_TOLERANCE = 2


def lens_blur(p, position, brightness):
    """The radius slider's position (0..200) on the radius map, taken to the
    nearest pixel with halves away from zero, and the brightness slider
    (200..400) over 100 as the power: each pixel becomes the power mean of
    the disc around it (rows -r..r, each floor(sqrt(r^2 - dy^2)) either
    side), border pixels repeated outward, alpha-weighted, every channel
    truncated."""
    mapped = slider_radius([(0.0, 1.0), (0.4, 10.0), (0.6, 50.0), (0.85, 100.0), (1.0, 300.0)], position)
    r = int(np.floor(mapped + 0.5))
    e = brightness / 100.0
    h, w = p.shape[:2]
    a = p[..., 3].astype(np.float64)
    terms = [a] + [a * (p[..., k].astype(np.float64) ** 2 if e == 2.0 else p[..., k] ** e) for k in range(3)]
    sums = [np.zeros((h, w)) for _ in terms]
    n = 0
    for dy in range(-r, r + 1):
        x1 = int(np.floor(np.sqrt(r * r - dy * dy)))
        n += 2 * x1 + 1
        for t, total in zip(terms, sums):
            rows = np.pad(t, ((r, r), (x1 + 1, x1)), mode="edge")[r + dy:r + dy + h]
            run = np.cumsum(rows, axis=1)
            total += run[:, 2 * x1 + 1:] - run[:, :w]
    out = np.zeros_like(p)
    shown = sums[0] > 0
    for k in range(3):
        q = np.where(shown, sums[k + 1] / np.where(shown, sums[0], 1.0), 0.0)
        out[..., k] = np.where(shown, np.trunc(np.sqrt(q) if e == 2.0 else q ** (1.0 / e)), 0)
    out[..., 3] = np.trunc(sums[0] / n)
    return out


class Lcg:
    """The lines' random sequence: x = x * 214013 + 2531011 (32 bits), each
    value bits 16..30 of x over 32767, from the dialog's seed."""

    def __init__(self, seed):
        self.x = seed & 0xFFFFFFFF

    def __call__(self):
        self.x = (self.x * 214013 + 2531011) & 0xFFFFFFFF
        return ((self.x >> 16) & 0x7FFF) / 32767.0


def farthest_corner(cx, cy, w, h):
    return max(np.hypot(x - cx, y - cy) for x, y in ((0, 0), (w, 0), (0, h), (w, h)))


def normal(p, q):
    d = q - p
    n = np.hypot(d[0], d[1])
    return np.array([-d[1], d[0]]) / n if n > 0 else np.zeros(2)


def wedge(base, tip, half):
    n = normal(base, tip) * half
    return [base + n, base - n, tip]


def count_and_step(expression, period):
    c = int(np.trunc(expression))
    return (1, period) if c <= 0 else (c, period / c)


def concentrated_lines(w, h, length, length_random, width, density, density_random, aspect, seed=0,
                       fx=0.5, fy=0.5):
    """Wedges from beyond the farthest corner towards the centre (the
    middle, as the dialog starts), each a random fraction short of it."""
    rnd = Lcg(seed)
    cx, cy = w * fx, h * fy
    r0 = farthest_corner(cx, cy, w, h)
    count, step = count_and_step(r0 * 2 * np.pi / width * density, 2 * np.pi)
    asp = aspect / 100.0 * 0.75
    sy = 1 - asp / 2 if asp > 0 else 1.0
    sx = 1 + asp / 2 if asp < 0 else 1.0
    outer = r0 * (1 + abs(asp) / 2)
    polygons = []
    for i in range(count):
        theta = i * step + rnd() * step * density_random
        f = min(1.0, 1 - (1 - rnd() * length_random) * length)
        f = min(max(f, 0.0), 1.0)
        rnd()  # the width's random value: no width randomness here
        c, s = np.cos(theta), np.sin(theta)
        p = np.array([outer * c * sx + cx, outer * s * sy + cy])
        q = np.array([f * outer * c * sx + cx, f * outer * s * sy + cy])
        polygons.append(wedge(p, q, width))
    return polygons


def parallel_lines(w, h, length, length_random, width, density, density_random, seed=0, direction=0.0):
    """Wedges side by side across the band through the middle, from behind
    the farthest corner's circle along the direction."""
    rnd = Lcg(seed)
    cx, cy = float(w // 2), float(h // 2)
    radius = farthest_corner(cx, cy, w, h)
    band = 2 * radius
    count, step = count_and_step(density * (band / width), band)
    c, s = np.cos(direction), np.sin(direction)
    polygons = []
    for i in range(count):
        u1, u2 = rnd(), rnd()
        t = i * step - radius + 2 * step * u2 * density_random
        a0, a1 = -radius, (1 - u1 * length_random) * length * band - radius
        rnd()
        start = np.array([a0 * c - t * s + cx, a0 * s + t * c + cy])
        end = np.array([a1 * c - t * s + cx, a1 * s + t * c + cy])
        polygons.append(wedge(start, end, width))
    return polygons


def urchin_lines(w, h, length, length_random, width, density, density_random, offset_random, fade, seed=0):
    """Spindles on rays of the ellipse of half the picture around its
    middle, widest at the fade position from the outer end."""
    rnd = Lcg(seed)
    rx, ry = w // 2, h // 2
    cx, cy = float(w // 2), float(h // 2)
    count, step = count_and_step(np.sqrt(rx * rx + ry * ry) * 2 * np.pi / width * density, 2 * np.pi)
    polygons = []
    for i in range(count):
        theta = i * step + rnd() * step * density_random
        part = (1 - rnd() * length_random) * length
        shift = rnd() * offset_random + (length - part) / 2
        fo = min(max(1 - shift, 0.0), 1.0)
        fi = min(max(1 - part - shift, 0.0), 1.0)
        rnd()
        c, s = np.cos(theta), np.sin(theta)
        p = np.array([c * fo * rx + cx, s * fo * ry + cy])
        q = np.array([c * fi * rx + cx, s * fi * ry + cy])
        a, b = fade - 0.025, fade + 0.025
        if a < 0:
            b, a = b - a, 0.0
        if b > 1:
            a, b = a - (b - 1), 1.0
        d, n = q - p, normal(p, q) * width
        polygons.append([p, p + d * a + n, p + d * b + n, q, p + d * b - n, p + d * a - n])
    return polygons


def coverage(polygons, w, h):
    """The lines' coverage map: each outline (all are convex, so one span a
    sub-row) sampled on 16 sub-rows per pixel row (at (j + 0.5) / 16, a
    hair lower), each sub-row's span with its end pixels at the part they
    cover, a pixel's coverage the mean of its 16 sub-rows; each outline
    laid over the map as value 255 at that strength."""
    cover = np.zeros((h, w), dtype=np.int64)
    subrows = 16
    for outline in polygons:
        pts = np.array(outline, dtype=np.float64)
        top = max(0, int(np.floor(pts[:, 1].min())))
        bottom = min(h - 1, int(np.floor(pts[:, 1].max())))
        left = max(0, int(np.floor(pts[:, 0].min())))
        right = min(w - 1, int(np.floor(pts[:, 0].max())))
        if top > bottom or left > right:
            continue
        ys = (np.arange(top, bottom + 1)[:, None] + (np.arange(subrows) + 0.5) / subrows).ravel() + 0.00123456789
        lo = np.full(ys.shape, np.inf)
        hi = np.full(ys.shape, -np.inf)
        for (x0, y0), (x1, y1) in zip(pts, np.roll(pts, -1, axis=0)):
            if y0 == y1:
                continue
            crossed = (ys >= min(y0, y1)) & (ys < max(y0, y1))
            x = x0 + (ys - y0) * (x1 - x0) / (y1 - y0)
            lo = np.where(crossed, np.minimum(lo, x), lo)
            hi = np.where(crossed, np.maximum(hi, x), hi)
        cols = np.arange(left, right + 1)[None, :]
        part = np.clip(np.minimum(hi[:, None], cols + 1) - np.maximum(lo[:, None], cols), 0.0, 1.0)
        part = np.where((hi > lo)[:, None], part, 0.0)
        g = (np.trunc(part * 255.0).astype(np.int64).reshape(-1, subrows, part.shape[1]).sum(axis=1)) // subrows
        block = cover[top:bottom + 1, left:right + 1]
        cover[top:bottom + 1, left:right + 1] = (255 * g + (255 - g) * block) // 255
    return cover


def inked(p, polygons, ink=(0, 0, 0)):
    """The foreground colour (black in a fresh run) laid over the opaque
    picture through the coverage map."""
    if (p[..., 3] != 255).any():
        sys.exit("filter_expected.py: the lines are laid over an opaque picture only")
    c = coverage(polygons, p.shape[1], p.shape[0])[..., None]
    out = p.copy()
    out[..., :3] = (p[..., :3] * (255 - c) + np.array(ink) * c) // 255
    return out


def motion_blur_alpha(a, distance, degrees):
    """The motion blur of an alpha plane: S = trunc(2 D) half-pixel steps
    either side along the angle (y downward), sample offsets in 16.16 fixed
    point floored, Gaussian weights trunc(100 exp(-l^2 / (2 (0.33 S)^2))),
    samples outside the image skipped, the mean truncated."""
    import math
    s = int(2 * distance)
    angle = math.radians(degrees)
    dx, dy = int(math.cos(angle) * 65536 * 0.5), int(math.sin(angle) * 65536 * 0.5)
    spread = s * 0.33
    h, w = a.shape
    total = np.zeros((h, w), dtype=np.int64)
    weights = np.zeros((h, w), dtype=np.int64)
    ys, xs = np.mgrid[0:h, 0:w]
    for l in range(-s, s + 1):
        weight = int(100 * math.exp(-(l * l) / (2 * spread * spread)))
        ox, oy = (l * dx) >> 16, (l * dy) >> 16
        sx, sy = xs + ox, ys + oy
        inside = (sx >= 0) & (sx < w) & (sy >= 0) & (sy < h)
        sample = a[np.clip(sy, 0, h - 1), np.clip(sx, 0, w - 1)]
        total += np.where(inside, weight * sample, 0)
        weights += np.where(inside, weight, 0)
    return np.where(weights > 0, total // np.maximum(weights, 1), 0)


def checker_of(grey):
    """The two-grey checkerboard the canvas shows under transparent pixels:
    the squares' size and offset and both greys as the ink-free pixels
    show them."""
    h, w = grey.shape
    ys, xs = np.mgrid[0:h, 0:w]
    light, dark = grey.max(), np.median(grey[grey < grey.max()]) if (grey < grey.max()).any() else grey.max()
    plain = (grey == light) | (grey == dark)
    best = None
    for size in (4, 8, 16, 32):
        for ox in range(size):
            for oy in range(size):
                odd = (((xs + ox) // size + (ys + oy) // size) % 2).astype(bool)
                agree = int((plain & ((grey == light) != odd)).sum())
                if best is None or agree > best[0]:
                    best = (agree, odd)
    return np.where(best[1], dark, light).astype(np.float64)


def motion_screen_check(before, after, distance, degrees):
    """Black ink on the checkerboard of a transparent layer: the ink's alpha
    is worked back from how much of the board shows, and the blurred alpha
    shows the board again by as much."""
    grey = lambda q: q[..., :3].mean(axis=2)
    board = checker_of(grey(before))
    alpha = np.clip(np.rint(255 * (1 - grey(before) / board)), 0, 255).astype(np.int64)
    shown = grey(after)
    if shown.shape != alpha.shape:
        print("the pictures differ in size")
        return 1

    def error(d, deg):
        return np.abs(shown - board * (255 - motion_blur_alpha(alpha, d, deg)) / 255)

    fit = error(distance, degrees)
    off = int((fit > 3).sum())
    # The opposite direction gives the same pixels (the weights of l and -l
    # are equal and their floored offsets swap), so the rivals are a key
    # press of the picker (15 degrees) either way and 10 pixels either way.
    rivals = {"15 degrees less": (distance, degrees - 15), "15 degrees more": (distance, degrees + 15),
              "10 pixels less": (max(1, distance - 10), degrees), "10 pixels more": (distance + 10, degrees)}
    worse = {name: float(error(*args).sum()) / max(float(fit.sum()), 1.0) for name, args in rivals.items()}
    print("distance %g at %g degrees: %d of %d pixels off by more than 3 levels (the farthest by %.0f); "
          "the others' error over it: %s" % (distance, degrees, off, fit.size, fit.max(),
                                             ", ".join("%s %.2f" % kv for kv in worse.items())))
    return 0 if off <= fit.size // 1000 and min(worse.values()) >= 1.2 else 1


def main(argv):
    tolerance = 1
    if len(argv) > 2 and argv[1] == "--tolerance":
        tolerance = int(argv[2])
        argv = argv[:1] + argv[3:]
    if len(argv) < 5:
        sys.exit(__doc__ if __doc__ else "usage: filter_expected.py FILTER BEFORE AFTER DIFFERENCE [ARG...]")
    name, before, after, difference = argv[1:5]
    args = argv[5:]
    p = rgba(before)
    if name == "hls2":
        want = hls2(p, float(args[0]), float(args[1]), float(args[2]))
    elif name == "channels":
        want = channels(p, [int(s) for s in args[:4]])
    elif name == "aberration":
        want = aberration(p, int(args[0]), int(args[1]))
    elif name == "mosaic":
        want = mosaic(p, int(args[0]))
    elif name == "motionscreen":
        return motion_screen_check(p, rgba(after), float(args[0]), float(args[1]))
    elif name == "unsharp":
        return unsharp_check(p, rgba(after), int(args[0]), int(args[1]))
    elif name == "noise":
        return noise_check(p, rgba(after), int(args[0]), int(args[1]))
    elif name in ("monoy", "monorgb"):
        want = mono(p, name == "monorgb")
    elif name == "lines":
        want = lines(p)
    elif name == "lensblur":
        want = lens_blur(p, int(args[0]), int(args[1]))
    elif name in ("concentrated", "parallel", "urchin"):
        h, w = p.shape[:2]
        v = [int(a) for a in args]
        # The sliders: length, its randomness, the density, its randomness
        # and the rest in percent, the line width in pixels.
        common = (v[0] / 100.0, v[1] / 100.0, float(v[2]), v[3] / 100.0, v[4] / 100.0)
        if name == "concentrated":
            shapes = concentrated_lines(w, h, *common, v[5])
        elif name == "parallel":
            shapes = parallel_lines(w, h, *common)
        else:
            shapes = urchin_lines(w, h, *common, v[5] / 100.0, v[6] / 100.0)
        want = inked(p, shapes)
        tolerance = max(tolerance, LINE_TOLERANCE)
    else:
        sys.exit("filter_expected.py: no filter " + name)
    got = rgba(after)
    if got.shape != want.shape:
        print("sizes differ: %s against %s" % (got.shape, want.shape))
        return 1
    wanted, seen = on_white(want), on_white(got)
    gap = np.abs(wanted - seen).max(axis=-1)
    bad = gap > tolerance
    # The wrong pixels red over a pale copy of the expected picture.
    shown = (wanted // 2 + 128).astype(np.uint8)
    shown[bad] = [255, 0, 0]
    Image.fromarray(shown, "RGB").save(difference)
    print("worst %d differing %d of %d" % (gap.max(), bad.sum(), gap.size))
    return 1 if bad.any() else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
