/*
 * Turns an edition's files into page data, surah lists and juz pages, and keeps the results in
 * process-wide caches. A text load reads the bytes, parses them on a worker, registers the font
 * and then stores the data; contents() builds on that load. Image editions have just their meta
 * parsed, while their pictures are located on disk. Cached data and fonts carry the pack version
 * they came from, and a different current version causes a new read.
 */
#include "features/mushaf/mushaf_source.h"

#include "base/file_system_error.h"
#include "base/gzip.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/quran_divisions.h"
#include "utils/json.h"

#include <QCoroSignal>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace zorva {
namespace {

// A parsed value with the pack version it came from. Content without a pack has the version "",
// which equals itself on every later call, so such an entry stays valid until the process ends.
template <typename T>
struct Versioned {
    T value;
    QString version;
};

// UI thread only: the sources run their steps there and only the parse itself
// goes to a worker.
QHash<QString, Versioned<MushafTextData>>& loadedTexts()
{
    static QHash<QString, Versioned<MushafTextData>> cache;
    return cache;
}

QHash<QString, QList<int>>& juzPagesByEdition()
{
    // Holds no version, unlike the other caches, so load() must remove an edition's entry whenever
    // it stores new text.
    static QHash<QString, QList<int>> cache;
    return cache;
}

QHash<QString, Versioned<MushafContents>>& loadedMetas()
{
    static QHash<QString, Versioned<MushafContents>> cache;
    return cache;
}

// The id is needed to remove the font later. The family can differ from the edition's family name,
// which is why both fontFamily() and drawing depend on this entry.
struct RegisteredFont {
    int id = -1;
    QString family; // as the font file names itself
    QString version;
};

// By the edition's family name. The pack version is part of the entry: an
// updated pack brings its own font, and the old one must not keep drawing.
QHash<QString, RegisteredFont>& registeredFonts()
{
    static QHash<QString, RegisteredFont> fonts;
    return fonts;
}

struct TextParseOutcome {
    std::optional<MushafTextData> data;
    std::exception_ptr error;
};

// Catches everything and returns it as a value. Left to QtConcurrent, an exception not derived
// from QException would reach the caller as QUnhandledException and lose its type. One of the two
// fields is set on return.
TextParseOutcome parseTextInWorker(const QByteArray& bytes)
{
    TextParseOutcome outcome;
    try {
        outcome.data = TextMushafSource::parse(bytes);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

} // namespace

// The source holds its own edition but a mere pointer to the root, so the root must outlive it.
std::unique_ptr<MushafSource> MushafSource::of(const MushafEdition& edition, const ContentRoot& root)
{
    if (edition.isImage())
        return std::make_unique<ImageMushafSource>(edition, root);
    return std::make_unique<TextMushafSource>(edition, root);
}

QString MushafSource::version() const
{
    // Looked up on each call, so a source made before a pack update reports the new version
    // afterwards.
    const std::optional<InstalledPack> pack = m_root->registry().packById(m_edition.packId);
    return pack ? pack->manifest.version : QString();
}

// --- Image editions

QString ImageMushafSource::leafName(int page)
{
    return QStringLiteral("%1.webp").arg(page, 3, 10, QLatin1Char('0'));
}

QString ImageMushafSource::leafFile(const QString& directory, int page)
{
    return directory + u'/' + leafName(page);
}

std::optional<QString> ImageMushafSource::leavesDirectory() const
{
    // Page 1 stands for the whole set: its folder is taken as the folder of the leaves, and the
    // other pages are not checked.
    const std::optional<ContentRef> first = root().locate(edition().fileId(leafName(1)));
    if (!first)
        return std::nullopt;
    const FileContent* file = std::get_if<FileContent>(&*first);
    if (!file)
        return std::nullopt;
    return QFileInfo(file->file).absolutePath();
}

MushafContents ImageMushafSource::parseMeta(const Json& object)
{
    if (!object.is_object())
        throw MushafDataError("edition meta: not an object");
    MushafContents contents;
    if (const auto surahs = object.find("surahs"); surahs != object.end()) {
        if (!surahs->is_array())
            throw MushafDataError("edition meta: \"surahs\" is not a list");
        for (const Json& entry : *surahs) {
            // The size is tested before the elements are indexed. An entry such as [2, 2, 7] is
            // dropped because its third element is no string; elements after the third are
            // ignored.
            if (!entry.is_array() || entry.size() < 3 || !entry[0].is_number() || !entry[1].is_number()
                || !entry[2].is_string())
                continue;
            contents.surahs.append(
                {truncatedJsonNumber(entry[0]), truncatedJsonNumber(entry[1]), fromStd(entry[2].get<std::string>())});
        }
    }
    if (const auto juz = object.find("juz"); juz != object.end()) {
        if (!juz->is_array())
            throw MushafDataError("edition meta: \"juz\" is not a list");
        QList<int> pages;
        for (const Json& page : *juz) {
            if (page.is_number())
                pages.append(truncatedJsonNumber(page));
        }
        // Non-numbers were dropped before this count, so 30 entries with one string among them
        // give 29 and the list stays empty. A shorter list would assign pages to the wrong juz.
        if (pages.size() == 30)
            contents.juzPages = pages;
    }
    return contents;
}

QCoro::Task<MushafContents> ImageMushafSource::contents() const
{
    // Taken before the read suspends. Should the pack change meanwhile, the entry is filed under
    // the earlier version and the next call reads again.
    const QString v = version();
    const QString id = edition().id;
    if (const auto cached = loadedMetas().constFind(id); cached != loadedMetas().cend() && cached->version == v)
        co_return cached->value;

    const QString metaId = edition().fileId(QStringLiteral("meta.json"));
    QCoro::Task<std::optional<QByteArray>> reading = root().read(metaId);
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!bytes)
        throw FileSystemError(metaId, QStringLiteral("edition meta missing"));
    const Json object = parseJson(*bytes);
    if (!object.is_object())
        throw MushafDataError("edition meta: not an object");
    MushafContents contents = parseMeta(object);
    // Reached only after a successful parse, so a broken file leaves nothing behind for its
    // version and a later call tries again.
    loadedMetas().insert(id, {contents, v});
    co_return contents;
}

// --- Text editions

MushafTextData TextMushafSource::parse(const QByteArray& gzipped)
{
    const std::optional<QByteArray> plain = gunzip(gzipped);
    if (!plain)
        throw MushafDataError("edition data: not a gzip stream");
    // parseJson refuses bytes that are not UTF-8.
    const Json object = parseJson(*plain);
    if (!object.is_object())
        throw MushafDataError("edition data: not an object");
    return MushafTextData::fromJson(object);
}

QList<int> TextMushafSource::findJuzPages(const MushafTextData& data)
{
    // Maps the ayah that opens a juz to the juz number. Eight quarters make a juz, so juz 1 takes
    // entry 0, juz 2 entry 8 and juz 30 entry 232.
    QHash<QPair<int, int>, int> juzStarts;
    for (int juz = 1; juz <= 30; ++juz) {
        const SurahAyah& start = kQuarterStarts[static_cast<std::size_t>(8 * (juz - 1))];
        juzStarts.insert({start.surah, start.ayah}, juz);
    }
    QList<int> pages(30, 0);
    for (int page = 1; page <= data.pageCount(); ++page) {
        for (const SurahAyah& ayah : data.ayatOn(page)) {
            const int juz = juzStarts.value({ayah.surah, ayah.ayah}, 0);
            // Pages are walked in ascending order and the first hit stays, so an ayah listed on
            // two pages counts for the earlier one.
            if (juz > 0 && pages[juz - 1] == 0)
                pages[juz - 1] = page;
        }
    }
    // A zero is a juz whose start was not found; one gap empties the whole result.
    if (pages.contains(0))
        return {};
    return pages;
}

QString TextMushafSource::fontFamily() const
{
    const QString family = edition().fontFamily.value_or(QString());
    const auto registered = registeredFonts().constFind(family);
    return registered == registeredFonts().cend() ? family : registered->family;
}

// The version is taken by value because the coroutine suspends during the read, and a reference
// could outlive its string.
QCoro::Task<> TextMushafSource::ensureFont(QString version) const
{
    const QString family = edition().fontFamily.value_or(QString());
    if (const auto known = registeredFonts().constFind(family);
        known != registeredFonts().cend() && known->version == version)
        co_return;

    const QString fontId = edition().fileId(QStringLiteral("font.ttf"));
    QCoro::Task<std::optional<QByteArray>> reading = root().read(fontId);
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!bytes)
        throw FileSystemError(fontId, QStringLiteral("edition font missing"));
    const int id = QFontDatabase::addApplicationFontFromData(*bytes);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    // Throwing here happens before the old entry is touched, so a bad update leaves the previous
    // font registered and in use.
    if (families.isEmpty()) {
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
        throw FileSystemError(fontId, QStringLiteral("edition font unreadable"));
    }
    // Two fonts naming the same family would leave the choice to the font
    // database; the replaced version's font goes.
    if (const auto old = registeredFonts().constFind(family); old != registeredFonts().cend())
        QFontDatabase::removeApplicationFont(old->id);
    registeredFonts().insert(family, {id, families.first(), version});
}

QCoro::Task<MushafTextData> TextMushafSource::load() const
{
    const QString v = version();
    const QString id = edition().id;
    if (const auto cached = loadedTexts().constFind(id); cached != loadedTexts().cend() && cached->version == v) {
        // Copied before the await: while this coroutine is suspended, another load may insert into
        // the cache and invalidate the iterator.
        const MushafTextData data = cached->value;
        QCoro::Task<> registering = ensureFont(v);
        co_await std::move(registering);
        co_return data;
    }

    const QString dataId = edition().fileId(QStringLiteral("data.json.gz"));
    QCoro::Task<std::optional<QByteArray>> reading = root().read(dataId);
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!bytes)
        throw FileSystemError(dataId, QStringLiteral("edition data missing"));

    // A whole edition's text would stall the window; only bytes go to the worker.
    QFutureWatcher<TextParseOutcome> watcher;
    const QFuture<TextParseOutcome> parsing = QtConcurrent::run(&parseTextInWorker, *bytes);
    watcher.setFuture(parsing);
    // The watcher reports through the event loop, which does not run between setFuture and this
    // await, so even a parse that ends at once is not missed.
    co_await qCoro(&watcher, &QFutureWatcher<TextParseOutcome>::finished);
    TextParseOutcome outcome = parsing.result();
    if (outcome.error)
        std::rethrow_exception(outcome.error);

    // The font comes before the cache insert. If it fails, the text is not kept and the next load
    // starts from the files.
    QCoro::Task<> registering = ensureFont(v);
    co_await std::move(registering);
    loadedTexts().insert(id, {*outcome.data, v});
    // The juz pages were derived from the replaced text; contents() computes them again on demand.
    juzPagesByEdition().remove(id);
    co_return std::move(*outcome.data);
}

QCoro::Task<MushafContents> TextMushafSource::contents() const
{
    // Must run before the juz lookup, since a fresh load removes the old juz entry. An empty juz
    // list is cached as well, so it is not searched for again.
    QCoro::Task<MushafTextData> loading = load();
    const MushafTextData data = co_await std::move(loading);
    const QString id = edition().id;
    auto juz = juzPagesByEdition().find(id);
    if (juz == juzPagesByEdition().end())
        juz = juzPagesByEdition().insert(id, findJuzPages(data));
    co_return MushafContents{data.surahs(), *juz};
}

} // namespace zorva
