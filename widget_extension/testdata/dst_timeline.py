#!/usr/bin/env python3
"""A prayer feed around a clock change, and the widget timeline it must give.

Usage: dst_timeline.py <zone> <local date and time of "now", ISO 8601> [<zone> <now> ...]

Prints a JSON list with one object for each pair of arguments: "now" (ms since the
epoch), "feed" (the feed document) and
"expected" (one object per timeline entry: "date" and "next" in ms, "next" null
when there is none, and "day", the local date whose times the entry lists). The
times of every day stand at the same local clock times; the instants and the local
dates come from Python's zoneinfo, independently of Qt's time zone code.
"""
import json
import sys
from datetime import date, datetime, time, timedelta, timezone
from zoneinfo import ZoneInfo

EPOCH = datetime(1970, 1, 1, tzinfo=timezone.utc)
TIMES = [("fajr", time(5, 12), True), ("sunrise", time(6, 30), False), ("dhuhr", time(12, 8), True),
         ("asr", time(15, 25), True), ("maghrib", time(17, 47), True), ("isha", time(19, 5), True)]


def ms(moment):
    return (moment - EPOCH) // timedelta(milliseconds=1)


def start_of_day(day, zone):
    # A midnight that falls in a gap is read with the offset before the change,
    # which is the first instant of that day.
    return datetime.combine(day, time(0), tzinfo=zone)


def local_day(instant_ms, zone):
    return (EPOCH + timedelta(milliseconds=instant_ms)).astimezone(zone).date()


def run(zone_name, now_text):
    zone = ZoneInfo(zone_name)
    now_local = datetime.fromisoformat(now_text).replace(tzinfo=zone)
    now = ms(now_local)
    first = now_local.date() - timedelta(days=1)
    days = []
    for n in range(4):
        day = first + timedelta(days=n)
        days.append({"date": day.isoformat(), "times": [
            {"name": f"{key} {day.isoformat()}", "full": key, "time": clock.strftime("%H:%M"),
             "at": ms(datetime.combine(day, clock, tzinfo=zone)), "prayer": prayer}
            for key, clock, prayer in TIMES]})
    feed = {"version": 1, "language": "en", "rtl": False,
            "strings": {"title": "T", "next": "N", "open": "O"}, "days": days}

    # The timeline as the widget's rules give it: now, every prayer after now up to
    # 24 hours ahead, and every local midnight up to then; it ends at the first
    # moment with no prayer after it.
    horizon = now + 86_400_000
    instants = {now}
    for day in days:
        for entry in day["times"]:
            if entry["prayer"] and now < entry["at"] <= horizon:
                instants.add(entry["at"])
    day = now_local.date()
    while True:
        day += timedelta(days=1)
        midnight = ms(start_of_day(day, zone))
        if midnight > horizon:
            break
        instants.add(midnight)
    prayers = [entry for day in days for entry in day["times"] if entry["prayer"]]
    expected = []
    for instant in sorted(instants):
        following = next((entry["at"] for entry in prayers if entry["at"] > instant), None)
        expected.append({"date": instant, "next": following, "day": local_day(instant, zone).isoformat()})
        if following is None:
            break
    return {"now": now, "feed": feed, "expected": expected}


def main():
    pairs = zip(sys.argv[1::2], sys.argv[2::2])
    json.dump([run(zone, now) for zone, now in pairs], sys.stdout)


if __name__ == "__main__":
    main()
