#!/usr/bin/env python3
# The fajr that follows a moment's local day, from references independent of the
# prayer times: Python's zoneinfo for the zone's calendar and PyEphem (Debian
# python3-ephem) for the sun. One request per input line:
#   <id> <zone> <lat> <lng> <utc-ms> <depression-deg>
# The answer line is "<id> <next-date> <utc-ms>": the calendar date after the local
# date of the moment, and the instant of that date, between its local midnights,
# when the sun's centre rises to <depression-deg> below the horizon.
import datetime
import math
import sys
from zoneinfo import ZoneInfo

import ephem

sun = ephem.Sun()
EPOCH = datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc)


def rising(lat, lng, start, end, depression):
    o = ephem.Observer()
    o.lat = ephem.degrees(math.radians(lat))
    o.lon = ephem.degrees(math.radians(lng))
    o.elevation = 0
    o.pressure = 0  # no refraction: the depression is of the sun's centre
    o.horizon = ephem.degrees(math.radians(-depression))
    o.date = ephem.Date(start.astimezone(datetime.timezone.utc).replace(tzinfo=None))
    t = o.next_rising(sun, use_center=True).datetime().replace(tzinfo=datetime.timezone.utc)
    if t >= end:
        raise ValueError("no rising on that day")
    return t


for line in sys.stdin:
    fields = line.split()
    if not fields:
        continue
    ident, zone_name, lat, lng, utc_ms, depression = fields
    zone = ZoneInfo(zone_name)
    moment = EPOCH + datetime.timedelta(milliseconds=int(utc_ms))
    next_date = moment.astimezone(zone).date() + datetime.timedelta(days=1)
    # Local midnights (none of these zones changes its clocks at midnight).
    start = datetime.datetime.combine(next_date, datetime.time(0, 0), tzinfo=zone)
    end = datetime.datetime.combine(next_date + datetime.timedelta(days=1), datetime.time(0, 0), tzinfo=zone)
    fajr = rising(float(lat), float(lng), start, end, float(depression))
    print(ident, next_date.isoformat(), round((fajr - EPOCH).total_seconds() * 1000), flush=True)
