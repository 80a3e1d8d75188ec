/*
 * Builds relative, slash-separated content ids by plain joining. The audio and tafsir ids take a
 * finished file name from the caller, while the ids numbered by surah go through one helper that
 * writes the number without padding and adds .json. No surah range is checked here.
 */
#include "audio/constants/quran_content_ids.h"

namespace mushafcore {

namespace {

QString perSurah(const QString& folder, int surah)
{
    // Surah 2 under word/meaning gives word/meaning/2.json, not 002.json.
    return folder + QLatin1Char('/') + QString::number(surah) + QStringLiteral(".json");
}

} // namespace

QString QuranContentIds::reciterSurah(const QString& readerFolder, const QString& surahFile)
{
    return QStringLiteral("audio/surah/") + readerFolder + QLatin1Char('/') + surahFile;
}

QString QuranContentIds::reciterAyah(const QString& readerFolder, const QString& ayahClip)
{
    return QStringLiteral("audio/reciter/") + readerFolder + QLatin1Char('/') + ayahClip;
}

QString QuranContentIds::wordAudio(const QString& clipName)
{
    return QStringLiteral("audio/word/") + clipName;
}

QString QuranContentIds::wordMeaning(int surah)
{
    return perSurah(QStringLiteral("word/meaning"), surah);
}

QString QuranContentIds::wordQeraat(int surah)
{
    return perSurah(QStringLiteral("word/info/qeraat"), surah);
}

QString QuranContentIds::wordTasreef(int surah)
{
    return perSurah(QStringLiteral("word/info/tasreef"), surah);
}

QString QuranContentIds::wordEerab(int surah)
{
    return perSurah(QStringLiteral("word/info/eerab"), surah);
}

QString QuranContentIds::tafsir(const QString& file)
{
    // The file name brings its own extension, unlike the ids numbered by surah.
    return QStringLiteral("tafsir/") + file;
}

QString QuranContentIds::tajweedAyah(int surah)
{
    return perSurah(QStringLiteral("quran/tajweed"), surah);
}

} // namespace mushafcore
