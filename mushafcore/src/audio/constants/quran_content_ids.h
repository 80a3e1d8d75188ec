#pragma once
// The one place that spells the content ids under which the reader asks the
// content root for files from installed packs: reciter audio, word audio, word
// information, tafsir and tajweed notes.

#include <QString>

namespace mushafcore {

class QuranContentIds {
public:
    static QString reciterSurah(const QString& readerFolder, const QString& surahFile);
    // `ayahClip` is the padded clip name: surah 2, ayah 255 is "002255.mp3".
    static QString reciterAyah(const QString& readerFolder, const QString& ayahClip);
    static QString wordAudio(const QString& clipName);
    static QString wordMeaning(int surah);
    static QString wordQeraat(int surah);
    static QString wordTasreef(int surah);
    static QString wordEerab(int surah);
    static QString tafsir(const QString& file);
    static QString tajweedAyah(int surah);
};

} // namespace mushafcore
