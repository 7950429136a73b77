#!/usr/bin/env bash
# Renders orvanta-logo.svg into the multi-size orvanta-logo.ico (the windows' icon) and the 256-pixel
# orvanta-logo.png (the desktop's); needs rsvg-convert.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(16 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
    rsvg-convert -w "$size" -h "$size" orvanta-logo.svg -o "$work/$size.png"
done
cp "$work/256.png" orvanta-logo.png
python3 - "$work" "${sizes[@]}" <<'PY'
import struct, sys
work, sizes = sys.argv[1], [int(s) for s in sys.argv[2:]]
images = [open(f"{work}/{s}.png", "rb").read() for s in sizes]
entries, offset = b"", 6 + 16 * len(images)
for size, data in zip(sizes, images):
    entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
with open("orvanta-logo.ico", "wb") as out:
    out.write(struct.pack("<HHH", 0, 1, len(images)) + entries + b"".join(images))
PY
