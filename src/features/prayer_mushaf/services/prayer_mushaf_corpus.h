#pragma once
// The whole Quran as one flat list of words in reading order, each with its shown
// spelling and its matching form, and the ayahs over it: what the recitation features
// follow and search. Words are known by their index in the list, ayahs by their
// unique number (1..6236). Built once per run off the window's thread, then only read.

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorva {

struct PrayerMushafWord {
    int uq = 0;
    // The word as shown, with any sign standing after it.
    QString display;
    // Never empty.
    QString form;
    // Where the word starts in its ayah's display words joined by single spaces.
    int offset = 0;
    bool operator==(const PrayerMushafWord&) const = default;
};

struct PrayerMushafAyah {
    int uq = 0;
    int surah = 0;
    int ayah = 0;
    int firstWord = 0;
    int wordCount = 0;
    bool operator==(const PrayerMushafAyah&) const = default;
};

// One ayah of the build's input, in reading order.
struct PrayerMushafRecord {
    int ayah = 0;
    // The ayah in plain spelling.
    QString plain;
    int surah = 0;
    // The ayah as printed.
    QString text;
    int uq = 0;
};

class PrayerMushafCorpus {
public:
    // A pure function of its input.
    static PrayerMushafCorpus build(const std::vector<PrayerMushafRecord>& records);

    const std::vector<PrayerMushafWord>& words() const { return m_words; }
    const std::vector<PrayerMushafAyah>& ayahs() const { return m_ayahs; }

    std::optional<PrayerMushafAyah> ayahAt(int surah, int ayah) const;
    std::optional<PrayerMushafAyah> ayahByUq(int uq) const;
    int ayahCountOf(int surah) const;
    // The word index must be valid.
    const PrayerMushafAyah& ayahOfWord(int word) const;
    int surahOfWord(int word) const;
    // Ascending word indexes; the stored list itself, empty when none.
    const std::vector<int>& occurrencesOf(const QString& form) const;

private:
    struct SurahEntry {
        int count = 0;
        int index = 0;
    };

    std::vector<PrayerMushafWord> m_words;
    std::vector<PrayerMushafAyah> m_ayahs;
    QHash<QString, std::vector<int>> m_wordIndex;
    QHash<int, int> m_uqIndex;
    QHash<int, SurahEntry> m_surahIndex;
};

// The shown words of one printed ayah: pieces without a letter (an ayah number, a
// pause sign) join the word before them, or the next word when none came yet.
QStringList prayerMushafDisplayWords(const QString& printed);

// The reader's Quran data as build records; throws std::runtime_error("Quran data is
// not loaded") when it has none.
QCoro::Task<std::vector<PrayerMushafRecord>> prayerMushafRecordsFromReader();

using PrayerMushafRecordSource = std::function<QCoro::Task<std::vector<PrayerMushafRecord>>()>;

// One corpus over a source of records: every load while a build runs or after it
// succeeded gets that build; a failed build is forgotten, so the next load starts
// again. The build runs off the window's thread on a copy of the records.
class PrayerMushafCorpusLoader {
public:
    explicit PrayerMushafCorpusLoader(PrayerMushafRecordSource records);
    ~PrayerMushafCorpusLoader();
    PrayerMushafCorpusLoader(const PrayerMushafCorpusLoader&) = delete;
    PrayerMushafCorpusLoader& operator=(const PrayerMushafCorpusLoader&) = delete;

    // Throws what the source or the build threw (std::runtime_error).
    QCoro::Task<std::shared_ptr<const PrayerMushafCorpus>> load();

private:
    struct Build;
    PrayerMushafRecordSource m_records;
    std::shared_ptr<Build> m_build;
};

// The corpus of this run, from the reader's Quran data.
QCoro::Task<std::shared_ptr<const PrayerMushafCorpus>> loadPrayerMushafCorpus();

} // namespace zorva
