// Prints, as one JSON document, what the reader's assets take from quran-meta:
// every ayah's page, juz, hizb quarter and prostration flag, every page's first and
// last ayah, and every surah's facts. Usage: node quran_meta_dump.mjs <quran-meta/dist/hafs.js>
import { pathToFileURL } from 'node:url';

const m = await import(pathToFileURL(process.argv[2]).href);
const ayahs = [];
for (let id = 1; id <= m.meta.numAyahs; ++id) {
  const a = m.getAyahMeta(id);
  ayahs.push({ surah: a.surah, ayah: a.ayah, page: a.page, juz: a.juz, quarter: a.rubAlHizbId,
               sajda: a.isSajdahAyah });
}
const pages = [];
for (let p = 1; p <= m.meta.numPages; ++p) {
  const page = m.getPageMeta(p);
  pages.push({ first: page.firstAyahId, last: page.lastAyahId });
}
const surahs = [];
for (let s = 1; s <= m.meta.numSurahs; ++s) {
  const info = m.getSurahMeta(s);
  surahs.push({ number: s, name: info.name, ayahs: info.ayahCount, meccan: info.isMeccan,
                revelationOrder: info.surahOrder, rukus: info.rukuCount });
}
console.log(JSON.stringify({ meta: m.meta, ayahs, pages, surahs }));
