#pragma once
// The tajweed notes of each ayah, from the per-surah files an installed pack
// provides under "quran/tajweed/": read once a surah and kept, while a missing
// or unusable file is never kept, so a pack installed later is seen at once.
// Listeners of the controller hear "tajweed_data" when a surah has been read.

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>

namespace mushafcore {

struct TajweedAyahInfo {
    int ayahNumber = 0;
    QString content; // tafsir markup
    // Absent key or a value that names no ayah: ayah 0.
    static TajweedAyahInfo fromJson(const nlohmann::json& element);
    bool operator==(const TajweedAyahInfo&) const = default;
};

struct TajweedSurahAyahs {
    std::map<int, TajweedAyahInfo> ayahs;
    // Skips what is not an object and ayah 0; of two notes for one ayah the later wins.
    static TajweedSurahAyahs fromJson(const nlohmann::json& array);
    std::optional<TajweedAyahInfo> lookup(int ayahNumber) const;
};

class TajweedAyaRepository {
public:
    bool isAvailable() const;
    // Nothing when the surah's file is missing or unusable; a failing read throws.
    QCoro::Task<std::optional<TajweedAyahInfo>> getAyahInfo(int ayahNumber, int surahNumber);
    QCoro::Task<> prewarmSurah(int surahNumber);
    bool isCached(int surahNumber) const { return m_cache.count(surahNumber) > 0; }

private:
    QCoro::Task<std::optional<TajweedSurahAyahs>> ensureSurahLoaded(int surahNumber);

    std::map<int, TajweedSurahAyahs> m_cache;
    QSet<int> m_prewarming;
};

class TajweedAyaCtrl : public QObject {
    Q_OBJECT
public:
    static inline const QString kDataId = QStringLiteral("tajweed_data");
    static constexpr const char* kContentPrefix = "quran/tajweed";

    explicit TajweedAyaCtrl(std::unique_ptr<TajweedAyaRepository> repository = nullptr, QObject* parent = nullptr);
    ~TajweedAyaCtrl() override;
    static TajweedAyaCtrl& instance();

    TajweedAyaRepository& repository() { return *m_repository; }
    // The content root provides the tajweed notes.
    bool isAvailable() const { return m_repository->isAvailable(); }
    QCoro::Task<std::optional<TajweedAyahInfo>> getAyahInfo(int ayahNumber, int surahNumber);
    QCoro::Task<> prewarmSurah(int surahNumber);

signals:
    void notified(const QStringList& ids);

private:
    std::unique_ptr<TajweedAyaRepository> m_repository;
};

} // namespace mushafcore
