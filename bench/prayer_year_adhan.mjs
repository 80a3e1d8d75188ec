// One year of prayer days for Makkah with npm adhan on node, timed the same way
// as bench/prayer_bench's year benchmark, and the minutes it gives, to set side by
// side with the engine. Usage: TZ=UTC node bench/prayer_year_adhan.mjs <build>/npm [--print] [--at LAT,LON]
// [--years N]
// (adhan takes the calendar day of a date in the process's zone, so run it in UTC.)
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(path.resolve(process.argv[2] ?? 'build/npm', 'package.json'));
const adhan = require('adhan');

const at = process.argv.indexOf('--at');
const [latitude, longitude] = at > 0 ? process.argv[at + 1].split(',').map(Number) : [21.4225, 39.8262];
const coordinates = new adhan.Coordinates(latitude, longitude);
const params = adhan.CalculationMethod.UmmAlQura();

function year() {
  const out = [];
  for (let d = 0; d < 365; ++d) {
    const date = new Date(Date.UTC(2026, 0, 1 + d));
    const t = new adhan.PrayerTimes(coordinates, date, params);
    out.push([t.fajr, t.sunrise, t.dhuhr, t.asr, t.maghrib, t.isha]);
  }
  return out;
}

if (process.argv.includes('--print')) {
  // Minutes after UTC midnight of each day, for comparison with the engine.
  for (const [d, times] of year().entries()) {
    const base = Date.UTC(2026, 0, 1 + d);
    // A day adhan cannot compute (its dates are invalid) prints as -1 throughout, as the engine's does.
    const valid = times.every((t) => !Number.isNaN(t.getTime()));
    console.log(times.map((t) => (valid ? Math.round((t.getTime() - base) / 60000) : -1)).join(' '));
  }
} else {
  for (let i = 0; i < 20; ++i) year(); // warm up the JIT
  // --years N: time that many years (200 unless given), to pair with prayer_bench --years N.
  const years = process.argv.indexOf('--years');
  const runs = years > 0 ? Number(process.argv[years + 1]) : 200;
  const start = process.hrtime.bigint();
  for (let i = 0; i < runs; ++i) year();
  const perYear = Number(process.hrtime.bigint() - start) / runs / 1e6;
  console.log(`adhan, one year of days: ${perYear.toFixed(3)} ms (${(perYear * 1000 / 365).toFixed(2)} us per day)`);
}
