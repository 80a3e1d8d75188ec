#!/usr/bin/env python3
# Answers solar event times from PyEphem (Debian python3-ephem), an astronomy
# implementation independent of prayercalc's. One request per input line:
#   <id> <lat> <lng> <year> <month> <day> <utc-offset-hours> transit
#   <id> <lat> <lng> <year> <month> <day> <utc-offset-hours> rising|setting <altitude-deg>
#   <id> <lat> <lng> <year> <month> <day> <utc-offset-hours> asr <shadow-length>
# The day is the calendar day as lived where the clocks are <utc-offset-hours>
# ahead of UT. Its transit is the one between its local midnights; its risings are
# in the 12 hours before that transit and its settings in the 12 hours after it;
# asr is the setting at the altitude where an object's shadow is its noon shadow
# plus <shadow-length> times its length, the noon shadow taken, as the prayer
# times take it, from the sun's declination at 0h UT of the transit's UT day.
# Nothing depends on the times being checked. The answer line is "<id> <hours>",
# hours of UT from 00:00 UT of the date, or "<id> nan" when the sun does not reach
# the altitude then.
import math
import sys

import ephem

sun = ephem.Sun()
transits = {}


observers = {}


def observer(lat, lng, when, altitude=0.0):
    o = observers.get((lat, lng))
    if o is None:
        o = observers[(lat, lng)] = ephem.Observer()
        o.lat = ephem.degrees(math.radians(lat))
        o.lon = ephem.degrees(math.radians(lng))
        o.elevation = 0
        o.pressure = 0  # refraction is part of the asked altitude
    o.horizon = ephem.degrees(math.radians(altitude))
    o.date = when
    return o


def transit_of(lat, lng, base, offset):
    key = (lat, lng, float(base), offset)
    if key not in transits:
        local_midnight = base - offset / 24.0
        transits[key] = observer(lat, lng, local_midnight).next_transit(sun)
    return transits[key]


def event(lat, lng, transit, kind, altitude):
    start = transit - 0.5 if kind == 'rising' else transit
    o = observer(lat, lng, start, altitude)
    try:
        if kind == 'rising':
            t = o.next_rising(sun, use_center=True)
        else:
            t = o.next_setting(sun, use_center=True)
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return None
    if t - start > 0.5:
        return None  # only the neighbouring day's event exists
    return t


def asr_altitude(lat, transit, shadow):
    year, month, day = ephem.Date(transit).tuple()[:3]
    declination = math.degrees(ephem.Sun(ephem.Date((year, month, day))).dec)
    return math.degrees(math.atan(1.0 / (shadow + math.tan(math.radians(abs(lat - declination))))))


def answer(parts):
    lat, lng = float(parts[1]), float(parts[2])
    base = ephem.Date('%s/%s/%s 00:00:00' % (parts[3], parts[4], parts[5]))
    offset = float(parts[6])
    kind = parts[7]
    transit = transit_of(lat, lng, base, offset)
    if kind == 'transit':
        t = transit
    elif kind == 'asr':
        t = event(lat, lng, transit, 'setting', asr_altitude(lat, transit, float(parts[8])))
    else:
        t = event(lat, lng, transit, kind, float(parts[8]))
    return float('nan') if t is None else (t - base) * 24


for line in sys.stdin:
    parts = line.split()
    if parts:
        print(parts[0], repr(answer(parts)))
sys.stdout.flush()
