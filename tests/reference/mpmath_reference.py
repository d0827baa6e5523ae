"""The true area and the exact midpoint sum in mpmath, for the scripts beside
this one.  Every limit and count is a double, taken into mpmath exactly; the
working precision is the caller's (mp.prec), and must hold the fraction of a
half-turn of the largest point to well below what is checked."""
from mpmath import mpf, pi, floor, ceil, sin, fabs, expj, im


def area(a, b):
    """The integral of |sin| from a to b, split at the multiples of pi, each
    piece written so that nothing cancels (the area of a tiny range near a
    kink is about the square of its distance to it)."""
    a, b = mpf(a), mpf(b)
    if b < a:
        return -area(b, a)
    if a == b:
        return mpf(0)
    ma, mb = int(floor(a / pi)), int(floor(b / pi))
    if ma == mb:
        return fabs(2 * sin((a + b) / 2) * sin((b - a) / 2))
    # From a up to the next multiple of pi, and from the last one up to b.
    up_to, from_last = (ma + 1) * pi - a, b - mb * pi
    return 2 * sin(up_to / 2) ** 2 + 2 * (mb - ma - 1) + 2 * sin(from_last / 2) ** 2


def samples(n):
    """The rule's points for the count n: k >= 0 with k + 1/2 < n."""
    return int(ceil(mpf(n) - mpf(1) / 2)) if n > 0.5 else 0


def sum_of_sines(c, h, p, q):
    """sin(c + k h) summed over k = p..q, as the imaginary part of a geometric series."""
    ratio = expj(h)
    return im(expj(c + p * h) * (ratio ** (q - p + 1) - 1) / (ratio - 1))


def midpoint_sum(a, b, n, direct_points=70000, most_stretches=None):
    """h sum |sin(a + (k + 1/2) h)| with h = (b - a) / n, for a <= b: point by
    point up to `direct_points` points, else by the closed form over each
    stretch between multiples of pi.  |sin| has period pi, so the first point
    and the step are taken less whole multiples of pi first, and a step that
    is then negative is walked mirrored.  None when the stretches are more
    than `most_stretches`."""
    count = samples(n)
    if count == 0 or a == b:
        return mpf(0)
    h = (mpf(b) - mpf(a)) / mpf(n)
    c = mpf(a) + h / 2
    if count <= direct_points:
        return h * sum(fabs(sin(c + k * h)) for k in range(count))
    total = progression_sum(c, h, count, most_stretches)
    return None if total is None else h * total


def progression_sum(c, g, count, most_stretches=None):
    """sum over k < count of |sin(c + k g)| by the closed form over each
    stretch between multiples of pi.  |sin| has period pi, so the first point
    and the step are taken less whole multiples of pi first, and a step that
    is then negative is walked mirrored.  None when the stretches are more
    than `most_stretches`."""
    if count <= 0:
        return mpf(0)
    g = g - floor(g / pi + 0.5) * pi
    c = c - floor(c / pi) * pi
    if g < 0:
        c, g = -c, -g
    if g == 0:
        return count * fabs(sin(c))
    first, last = int(floor(c / pi)), int(floor((c + (count - 1) * g) / pi))
    if most_stretches is not None and last - first > most_stretches:
        return None
    total = mpf(0)
    p = 0
    j = first
    while p < count:
        # The points from p on, below the next multiple of pi.
        q = min(int(ceil(((j + 1) * pi - c) / g)) - 1, count - 1)
        if q >= p:
            total += fabs(sum_of_sines(c, g, p, q))
            p = q + 1
        j += 1
    return total
