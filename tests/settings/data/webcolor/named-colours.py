#!/usr/bin/env python3
# Writes the HSL and HSV outputs the colour dialog must give for each named colour, computed
# with Python's colorsys: reads "name=#rrggbb" lines, writes "name #rrggbb h,s%,l% h,s%,v%".
# Rounding is Python's round (halves to even). HSV goes through the wheel's scale first: hue
# in whole degrees, saturation and value 0-255, then each of those as a percentage of 255.
import colorsys
import sys

for line in sys.stdin:
    line = line.strip()
    if not line:
        continue
    name, value = line.split("=")
    r, g, b = (int(value[i:i + 2], 16) / 255 for i in (1, 3, 5))
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    hsl = (round(h * 360) % 360, round(s * 100), round(l * 100))
    hv, sv, vv = colorsys.rgb_to_hsv(r, g, b)
    wheel = (round(hv * 360) % 360, round(sv * 255), round(vv * 255))
    hsv = (wheel[0], round(wheel[1] * 100 / 255), round(wheel[2] * 100 / 255))
    print(f"{name} {value} {hsl[0]},{hsl[1]}%,{hsl[2]}% {hsv[0]},{hsv[1]}%,{hsv[2]}%")
