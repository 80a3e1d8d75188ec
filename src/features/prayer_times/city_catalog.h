#pragma once
// The world's cities the user picks a prayer place from: read from the packaged
// content files "library/cities.json.gz" (names, countries, coordinates) and
// "library/cities.<language>.json.gz" (names and search keys in each language;
// the interface language's also gives the names shown and the countries), held
// in memory only while the city picker is open.

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace zorva {

class ContentRoot;

struct City {
    QString name;
    QString countryCode;
    double latitude = 0;
    double longitude = 0;
    std::optional<QString> localizedName;
    // Every name the city is found by, folded, each after the first following a
    // kNameSeparator: the catalogue name, its other spellings, the localized names,
    // then the names in the other languages.
    QString searchKey;
    // For a city that shares its name with another in its country: the region
    // that tells them apart, where known, in the catalogue's language where it has
    // that region's name, else in English.
    QString region;

    static constexpr char16_t kNameSeparator = u'\u0001';

    // A query as the process-wide catalogue matches it (see CityCatalog::fold).
    static QString fold(const QString& text);

    bool operator==(const City&) const = default;
};

class CityCatalog : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxResults = 80;
    static constexpr int kBrowseCount = 60;
    static inline const QString kBaseId = QStringLiteral("library/cities.json.gz");
    static QString languageFileId(const QString& language);
    // The languages whose names a search matches, whatever the interface's.
    static inline const QStringList kLanguages{QStringLiteral("ar"), QStringLiteral("en")};

    explicit CityCatalog(QObject* parent = nullptr);
    ~CityCatalog() override;

    static CityCatalog& instance();

    // Completes once the catalogue for the language is in memory, also when
    // reading it failed (it then holds no cities). A second call for the language
    // being loaded joins that load.
    QCoro::Task<> load(const ContentRoot& root, QString language);
    bool isLoadedFor(const QString& language) const;
    bool isLoading() const { return m_pending.has_value(); }
    const std::optional<QString>& language() const { return m_language; }
    // Up to 80 cities: those with a name that is the folded query, then those
    // with a name that begins with it, then those that contain it further in,
    // each group in catalogue order (the larger city first). The search stops at
    // the 80th city with a name that begins with the query. An empty folded
    // query gives the first 60 cities.
    QList<City> search(const QString& query) const;
    // The country's name in the loaded language, else the code itself.
    QString countryName(const QString& code) const;
    // Drops every city; a load still running finishes without filling the catalogue.
    void release();

    // ASCII letters and digits kept (lower-cased), other ASCII dropped, and every
    // other character replaced through the catalogue's fold map or lower-cased.
    QString fold(const QString& text) const;

    int cityCount() const { return m_cities ? int(m_cities->size()) : 0; }

    // What one load produces; built off the UI thread.
    struct Contents {
        std::vector<City> cities;
        QHash<QString, QString> countries;
        QHash<char32_t, QString> fold;
        // Every search key, each followed by a NUL, and where each begins: one
        // block the search runs through instead of 140,000 separate strings.
        std::u16string keys;
        std::vector<qsizetype> keyStarts;
    };
    // Decodes the files' bytes (gzip-compressed JSON; base and local may be absent):
    // the base file, the interface language's and the other languages'.
    static Contents decode(const std::optional<QByteArray>& base, const std::optional<QByteArray>& local,
                           const QList<QByteArray>& others = {});

signals:
    // A load finished, whether or not its result was kept.
    void loadFinished();

private:
    void apply(Contents contents);

    std::optional<std::vector<City>> m_cities;
    QHash<QString, QString> m_countries;
    QHash<char32_t, QString> m_fold;
    std::u16string m_keys;
    std::vector<qsizetype> m_keyStarts;
    std::optional<QString> m_language;
    // The generation of the load in flight; a load whose generation is no longer
    // current when it ends (released or asked for another language) is dropped.
    std::optional<quint64> m_pending;
    quint64 m_generation = 0;
};

} // namespace zorva
