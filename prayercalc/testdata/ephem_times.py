#!/usr/bin/env python3
# Answers solar event times from PyEphem (Debian python3-ephem), an astronomy
# implementation independent of prayercalc's. One request per input line:
#   <id> <lat> <lng> <year> <month> <day> transit <guess-hours>
#   <id> <lat> <lng> <year> <month> <day> rising|setting <altitude-deg> <guess-hours>
# Hours are UT hours from 00:00 UT of the date; a guess of "nan" means "search the
# half day before (rising) or after (setting) the transit". The answer line is
# "<id> <hours>", or "<id> nan" when the sun does not reach the altitude then.
import math
import sys

import ephem

sun = ephem.Sun()


def observer(lat, lng, when, altitude=0.0):
    o = ephem.Observer()
    o.lat = ephem.degrees(math.radians(lat))
    o.lon = ephem.degrees(math.radians(lng))
    o.elevation = 0
    o.pressure = 0  # refraction is part of the asked altitude
    o.horizon = ephem.degrees(math.radians(altitude))
    o.date = when
    return o


def answer(parts):
    lat, lng = float(parts[1]), float(parts[2])
    base = ephem.Date('%s/%s/%s 00:00:00' % (parts[3], parts[4], parts[5]))
    kind = parts[6]
    if kind == 'transit':
        guess = float(parts[7])
        t = observer(lat, lng, base + (guess - 12) / 24.0).next_transit(sun)
        return (t - base) * 24
    altitude, guess = float(parts[7]), float(parts[8])
    transit = (observer(lat, lng, base).next_transit(sun) - base) * 24
    if transit > 24:
        transit -= 24
    if math.isnan(guess):
        start = transit - 12 if kind == 'rising' else transit
    else:
        start = guess - 6
    o = observer(lat, lng, base + start / 24.0, altitude)
    try:
        if kind == 'rising':
            t = o.next_rising(sun, use_center=True)
        else:
            t = o.next_setting(sun, use_center=True)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return float('nan')
    hours = (t - base) * 24
    if hours - start > 12:
        return float('nan')  # only the next day's event exists
    return hours


for line in sys.stdin:
    parts = line.split()
    if parts:
        print(parts[0], repr(answer(parts)))
sys.stdout.flush()
