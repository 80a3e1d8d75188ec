#include "features/prayer_times/city_catalog.h"

#include "base/gzip.h"
#include "base/log.h"
#include "base/strict_json.h"
#include "content/content_root.h"
#include "utils/json.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QFutureWatcher>
#include <QStringMatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <stdexcept>

namespace zorva {

namespace {

// Folds one text through a fold map; see CityCatalog::fold.
QString foldWith(const QHash<char32_t, QString>& map, const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (c < 128) {
            if (c >= 'a' && c <= 'z')
                out.append(QChar(char16_t(c)));
            else if (c >= 'A' && c <= 'Z')
                out.append(QChar(char16_t(c - 'A' + 'a')));
            else if (c >= '0' && c <= '9')
                out.append(QChar(char16_t(c)));
            continue;
        }
        if (const auto it = map.constFind(c); it != map.constEnd()) {
            out.append(*it);
            continue;
        }
        const char32_t lower = QChar::toLower(c);
        out.append(QString::fromUcs4(&lower, 1));
    }
    return out;
}

// The catalogue is read, never written back, so its key order does not matter: it is
// decoded into the plain value, whose objects find a key in logarithmic time. The
// ordered one checks every earlier key at each insert, which made the tens of
// thousands of region and name entries quadratic (seconds of a core per load).
using CityJson = nlohmann::json;

// The gzip-compressed JSON object of one content file; nothing on any failure.
std::optional<CityJson> decodeCityFile(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return std::nullopt;
    const std::optional<QByteArray> text = gunzip(*bytes);
    if (!text)
        return std::nullopt;
    std::optional<CityJson> json = decodeStrictJson<CityJson>(std::string_view(text->constData(), std::size_t(text->size())));
    if (!json || !json->is_object())
        return std::nullopt;
    return json;
}

// A member of an object, or null when absent; of the wrong type it throws when used.
const CityJson& memberOf(const std::optional<CityJson>& object, const char* key)
{
    static const CityJson absent;
    if (!object)
        return absent;
    const auto it = object->find(key);
    return it == object->end() ? absent : *it;
}

QString textOf(const CityJson& value)
{
    return fromStd(value.get_ref<const std::string&>());
}

// An object member's entries by key; an absent member counts as empty.
QHash<QString, QString> textMap(const CityJson& value)
{
    QHash<QString, QString> map;
    if (value.is_null())
        return map;
    if (!value.is_object())
        throw std::runtime_error("expected an object of texts");
    map.reserve(qsizetype(value.size()));
    for (auto it = value.begin(); it != value.end(); ++it)
        map.insert(fromStd(it.key()), textOf(it.value()));
    return map;
}

// The names and keys one other language's file gives each row, by position; an
// unreadable or malformed file gives none, so it cannot spoil the interface
// language's catalogue.
struct OtherLanguageNames {
    QHash<QString, QString> names;
    QHash<QString, QString> keys;
};

OtherLanguageNames otherLanguageNames(const QByteArray& bytes)
{
    const std::optional<CityJson> other = decodeCityFile(bytes);
    try {
        return {textMap(memberOf(other, "city")), textMap(memberOf(other, "key"))};
    } catch (const std::exception& error) {
        logLine(QStringLiteral("[cities] another language's names skipped: ") + QString::fromUtf8(error.what()));
        return {};
    }
}

// The name a language gives row `position` for the search: its key, else its
// name lower-cased.
std::optional<QString> languageSearchName(const QHash<QString, QString>& names, const QHash<QString, QString>& keys,
                                          const QString& position)
{
    if (const auto it = keys.constFind(position); it != keys.constEnd())
        return *it;
    if (const auto it = names.constFind(position); it != names.constEnd())
        return it->toLower();
    return std::nullopt;
}

CityCatalog::Contents buildContents(const std::optional<QByteArray>& baseBytes,
                                    const std::optional<QByteArray>& localBytes,
                                    const QList<QByteArray>& otherBytes)
{
    const std::optional<CityJson> base = decodeCityFile(baseBytes);
    const std::optional<CityJson> local = decodeCityFile(localBytes);
    CityCatalog::Contents contents;
    // A user types a place's name in whichever language they know it by, whatever
    // the interface's language: every language's names are searched.
    std::vector<OtherLanguageNames> others;
    others.reserve(std::size_t(otherBytes.size()));
    for (const QByteArray& bytes : otherBytes)
        others.push_back(otherLanguageNames(bytes));

    const QHash<QString, QString> foldTexts = textMap(memberOf(base, "fold"));
    for (auto it = foldTexts.constBegin(); it != foldTexts.constEnd(); ++it) {
        const QString& key = it.key();
        const QString& replacement = it.value();
        const QList<uint> ucs4 = key.toUcs4();
        if (ucs4.size() == 1)
            contents.fold.insert(char32_t(ucs4.front()), replacement);
    }
    QStringList codes;
    if (const CityJson& cc = memberOf(base, "cc"); !cc.is_null()) {
        for (const CityJson& code : cc)
            codes.append(textOf(code));
    }
    // The language's own names of the regions come before the base file's.
    QHash<QString, QString> regions = textMap(memberOf(base, "region"));
    const QHash<QString, QString> localRegions = textMap(memberOf(local, "region"));
    for (auto it = localRegions.constBegin(); it != localRegions.constEnd(); ++it)
        regions.insert(it.key(), it.value());
    const QHash<QString, QString> names = textMap(memberOf(local, "city"));
    const QHash<QString, QString> keys = textMap(memberOf(local, "key"));

    if (const CityJson& rows = memberOf(base, "c"); !rows.is_null()) {
        if (!rows.is_array())
            throw std::runtime_error("the cities are not a list");
        contents.cities.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const CityJson& row = rows[i];
            if (!row.is_array())
                throw std::runtime_error("city row " + std::to_string(i) + " is not a list");
            if (row.size() <= 3)
                continue;
            const QString name = textOf(row[0]);
            const double index = std::trunc(row[1].get<double>());
            if (!(index >= 0 && index < double(codes.size())))
                continue;
            QString key = row.size() >= 5 ? textOf(row[4]) : name.toLower();
            const QString position = QString::number(i);
            std::optional<QString> localized;
            if (const auto it = names.constFind(position); it != names.constEnd())
                localized = *it;
            std::optional<QString> extra;
            if (const auto it = keys.constFind(position); it != keys.constEnd())
                extra = *it;
            else if (localized)
                extra = localized->toLower();
            if (extra) {
                key += QChar(City::kNameSeparator);
                key += *extra;
            }
            for (const OtherLanguageNames& other : others) {
                if (const std::optional<QString> name = languageSearchName(other.names, other.keys, position)) {
                    key += QChar(City::kNameSeparator);
                    key += *name;
                }
            }
            contents.cities.push_back(City{name, codes[qsizetype(index)], row[2].get<double>(),
                                           row[3].get<double>(), localized, key, regions.value(position)});
        }
    }
    contents.countries = textMap(memberOf(local, "country"));

    contents.keyStarts.reserve(contents.cities.size() + 1);
    for (const City& city : contents.cities) {
        contents.keyStarts.push_back(qsizetype(contents.keys.size()));
        contents.keys.append(reinterpret_cast<const char16_t*>(city.searchKey.utf16()), std::size_t(city.searchKey.size()));
        contents.keys.push_back(u'\0');
    }
    contents.keyStarts.push_back(qsizetype(contents.keys.size()));
    return contents;
}

} // namespace

QString City::fold(const QString& text)
{
    return CityCatalog::instance().fold(text);
}

QString CityCatalog::languageFileId(const QString& language)
{
    return QStringLiteral("library/cities.") + language + QStringLiteral(".json.gz");
}

CityCatalog::CityCatalog(QObject* parent) : QObject(parent) {}

CityCatalog::~CityCatalog() = default;

CityCatalog& CityCatalog::instance()
{
    static CityCatalog catalog;
    return catalog;
}

CityCatalog::Contents CityCatalog::decode(const std::optional<QByteArray>& base, const std::optional<QByteArray>& local,
                                          const QList<QByteArray>& others)
{
    try {
        return buildContents(base, local, others);
    } catch (const std::exception& error) {
        logLine(QStringLiteral("[cities] catalogue load failed: ") + QString::fromUtf8(error.what()));
        return {};
    }
}

QCoro::Task<> CityCatalog::load(const ContentRoot& root, QString language)
{
    if (isLoadedFor(language))
        co_return;
    if (m_pending && m_language == language) {
        co_await qCoro(this, &CityCatalog::loadFinished);
        co_return;
    }
    m_language = language;
    const quint64 generation = ++m_generation;
    m_pending = generation;

    const std::optional<QByteArray> base = co_await root.read(kBaseId);
    const std::optional<QByteArray> local = co_await root.read(languageFileId(language));
    QList<QByteArray> others;
    for (const QString& other : kLanguages) {
        if (other == language)
            continue;
        if (std::optional<QByteArray> bytes = co_await root.read(languageFileId(other)))
            others.append(std::move(*bytes));
    }
    // Decompressing and parsing some megabytes of JSON would stall the window. The
    // watcher reports even a job that is already done through the event loop, so a
    // load is always seen in flight by whoever started it, however small the files.
    QFutureWatcher<Contents> watcher;
    const QFuture<Contents> decoding = QtConcurrent::run(&CityCatalog::decode, base, local, others);
    watcher.setFuture(decoding);
    co_await qCoro(&watcher, &QFutureWatcher<Contents>::finished);
    Contents contents = decoding.result();

    if (m_pending == generation)
        m_pending.reset();
    if (generation == m_generation)
        apply(std::move(contents));
    emit loadFinished();
}

void CityCatalog::apply(Contents contents)
{
    m_cities = std::move(contents.cities);
    m_countries = std::move(contents.countries);
    m_fold = std::move(contents.fold);
    m_keys = std::move(contents.keys);
    m_keyStarts = std::move(contents.keyStarts);
}

bool CityCatalog::isLoadedFor(const QString& language) const
{
    return m_cities.has_value() && m_language == language && !(m_pending && *m_pending == m_generation);
}

QList<City> CityCatalog::search(const QString& query) const
{
    QList<City> result;
    if (!m_cities || m_cities->empty())
        return result;
    const QString q = fold(query);
    if (q.isEmpty()) {
        const std::size_t n = std::min<std::size_t>(kBrowseCount, m_cities->size());
        result.reserve(qsizetype(n));
        for (std::size_t i = 0; i < n; ++i)
            result.append((*m_cities)[i]);
        return result;
    }

    // One pass of a string matcher over every key at once; each hit is placed in
    // its city by walking the key starts forward. The folded query holds neither
    // NUL nor the name separator, so no hit spans two keys or two names. A city's
    // best hit counts: a whole name, the start of a name, or further in.
    std::vector<std::size_t> exact;
    std::vector<std::size_t> prefix;
    std::vector<std::size_t> inner;
    const QStringMatcher matcher(q);
    const QStringView keys(m_keys.data(), qsizetype(m_keys.size()));
    const std::size_t count = m_cities->size();
    const auto limit = std::size_t(kMaxResults);
    std::size_t city = 0;
    qsizetype from = 0;
    std::optional<std::size_t> pending; // the city whose hits are being read, and how well it matched
    int pendingRank = 3;
    const auto settle = [&] {
        if (!pending)
            return;
        std::vector<std::size_t>& group = pendingRank == 0 ? exact : pendingRank == 1 ? prefix : inner;
        if (group.size() < limit)
            group.push_back(*pending);
        pending.reset();
        pendingRank = 3;
    };
    while (city < count) {
        const qsizetype hit = matcher.indexIn(keys, from);
        if (hit < 0)
            break;
        while (m_keyStarts[city + 1] <= hit)
            ++city;
        if (pending && *pending != city)
            settle();
        // Enough names that begin with the query: a smaller city further on whose
        // name is the query is not worth a pass over every key on each keystroke.
        if (exact.size() + prefix.size() >= limit)
            break;
        const bool nameStart = hit == m_keyStarts[city] || keys[hit - 1] == QChar(City::kNameSeparator);
        const qsizetype end = hit + q.size();
        const bool nameEnd = keys[end] == QChar(u'\0') || keys[end] == QChar(City::kNameSeparator);
        const int rank = nameStart ? (nameEnd ? 0 : 1) : 2;
        pending = city;
        pendingRank = std::min(pendingRank, rank);
        // A whole-name hit cannot be bettered; otherwise only a later name of the
        // same city can match better, so the search goes on from the next name.
        from = m_keyStarts[city + 1];
        if (rank != 0) {
            const qsizetype next = keys.sliced(end, from - end).indexOf(QChar(City::kNameSeparator));
            if (next >= 0)
                from = end + next + 1;
        }
    }
    settle();

    result.reserve(kMaxResults);
    for (const std::vector<std::size_t>* group : {&exact, &prefix, &inner}) {
        for (std::size_t k = 0; k < group->size() && result.size() < kMaxResults; ++k)
            result.append((*m_cities)[(*group)[k]]);
    }
    return result;
}

QString CityCatalog::countryName(const QString& code) const
{
    return m_countries.value(code, code);
}

void CityCatalog::release()
{
    m_cities.reset();
    m_countries.clear();
    m_fold.clear();
    m_keys.clear();
    m_keys.shrink_to_fit();
    m_keyStarts.clear();
    m_keyStarts.shrink_to_fit();
    m_language.reset();
    // A load in flight keeps running, but its result is no longer wanted.
    ++m_generation;
}

QString CityCatalog::fold(const QString& text) const
{
    return foldWith(m_fold, text);
}

} // namespace zorva
