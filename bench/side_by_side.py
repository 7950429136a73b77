"""What the side-by-side scripts share: the figures they print from two sets of rounds."""


def spread(values):
    ordered = sorted(values)
    n = len(ordered)
    median = ordered[n // 2] if n % 2 else 0.5 * (ordered[n // 2 - 1] + ordered[n // 2])
    return median, ordered[0], ordered[-1]


def headline(name, sets, unit, goal, includes, decimals=2):
    """One figure from two sets of rounds, unstable where their medians lie further apart than the wider
    of their ranges."""
    (m1, lo1, hi1), (m2, lo2, hi2) = spread(sets[0]), spread(sets[1])
    values = sets[0] + sets[1]
    median, low, high = spread(values)
    d = decimals
    if abs(m1 - m2) <= max(hi1 - lo1, hi2 - lo2):
        print(f"{name}: {median:.{d}f} {unit} ({low:.{d}f} .. {high:.{d}f} over {len(values)} rounds, two sets of "
              f"{len(sets[0])} agreeing: {m1:.{d}f} and {m2:.{d}f}; goal {goal}; {includes})", flush=True)
    else:
        print(f"{name}: unstable (the two sets of {len(sets[0])} rounds disagree: {m1:.{d}f} ({lo1:.{d}f} .. "
              f"{hi1:.{d}f}) and {m2:.{d}f} ({lo2:.{d}f} .. {hi2:.{d}f}) {unit}; goal {goal}; {includes})",
              flush=True)
