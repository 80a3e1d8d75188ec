/*
 * Decides which book list the library shows. refresh() first prepares a fallback, the saved copy
 * or else the packaged seed, and then asks the gateway. A non-empty answer replaces the saved copy
 * and is returned without a failure; an offline or gateway error, or an answer with no usable
 * book, returns the fallback and the reason. All three sources go through parse(), so the entry
 * cap, the dropping of invalid entries and the sort order are the same whichever one is used.
 */
#include "features/zorva_library/library_catalog.h"

#include "services/settings_store.h"
#include "utils/build_info.h"

#include <QDebug>
#include <QFile>

#include <algorithm>

namespace zorva {

QString toString(LibraryCatalogFailure failure)
{
    return failure == LibraryCatalogFailure::offline ? QStringLiteral("LibraryCatalogFailure.offline")
                                                     : QStringLiteral("LibraryCatalogFailure.unavailable");
}

LibraryCatalog::LibraryCatalog(LiveGateway gateway, SettingsStore& settings, QString seedFile)
    : m_gateway(std::move(gateway)), m_settings(settings),
      m_seedFile(seedFile.isEmpty() ? defaultSeedFile() : std::move(seedFile))
{
}

QString LibraryCatalog::defaultSeedFile()
{
    return QString::fromUtf8(buildinfo::packagedAssetsDir()) + QStringLiteral("/assets/content/data/library_seed.json");
}

QList<LibraryBook> LibraryCatalog::parse(const Json& document)
{
    // A bare array, the form refresh() saves, is read as it stands; an object has to carry its
    // list under "books".
    const Json* list = &document;
    if (document.is_object()) {
        const auto books = document.find("books");
        if (books == document.end())
            return {};
        list = &*books;
    }
    if (!list->is_array())
        return {};
    QList<LibraryBook> books;
    // The cap counts entries as they stand, valid or not, so a huge document costs a bounded read.
    const size_t read = std::min<size_t>(list->size(), kMaxEntries);
    for (size_t i = 0; i < read; ++i) {
        if (auto book = LibraryBook::fromJson((*list)[i]))
            books.append(std::move(*book));
    }
    // Ids are compared as text when the orders are equal, so "10" comes before "9"; entries equal
    // in both keep their document order.
    std::stable_sort(books.begin(), books.end(), [](const LibraryBook& a, const LibraryBook& b) {
        if (a.order != b.order)
            return a.order < b.order;
        return a.id < b.id;
    });
    return books;
}

std::optional<QList<LibraryBook>> LibraryCatalog::cached() const
{
    const auto text = m_settings.readString(kSettingsKey);
    if (!text)
        return std::nullopt;
    QString error;
    const auto document = tryParseJson(text->toUtf8(), &error);
    if (!document) {
        qDebug().noquote() << QStringLiteral("library: unreadable saved catalogue: ") + error;
        return std::nullopt;
    }
    QList<LibraryBook> books = parse(*document);
    // An empty list counts as no saved copy, so refresh() goes on to the seed.
    if (books.isEmpty())
        return std::nullopt;
    return books;
}

QList<LibraryBook> LibraryCatalog::seed() const
{
    QFile file(m_seedFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto document = tryParseJson(file.readAll());
    return document ? parse(*document) : QList<LibraryBook>{};
}

QCoro::Task<LibraryCatalogResult> LibraryCatalog::refresh()
{
    auto saved = cached();
    QList<LibraryBook> fallback = saved ? std::move(*saved) : seed();
    Json answer;
    try {
        answer = co_await m_gateway.call(kFunction, Json::object(), std::nullopt, kAnswerCap);
    } catch (const LiveOffline& error) {
        qDebug().noquote() << QStringLiteral("library: offline: ") + error.toString();
        co_return LibraryCatalogResult{std::move(fallback), LibraryCatalogFailure::offline};
    } catch (const LiveGatewayException& error) {
        qDebug().noquote() << QStringLiteral("library: catalogue unavailable: ") + error.toString();
        co_return LibraryCatalogResult{std::move(fallback), LibraryCatalogFailure::unavailable};
    }
    // For an answer that is not an object, end() stands for "not found"; an "items" that is no
    // array parses to an empty list and ends in the same failure.
    const auto items = answer.is_object() ? answer.find("items") : answer.end();
    QList<LibraryBook> books = items != answer.end() ? parse(*items) : QList<LibraryBook>{};
    if (books.isEmpty())
        co_return LibraryCatalogResult{std::move(fallback), LibraryCatalogFailure::unavailable};
    // Reached only with at least one book, so an empty answer never overwrites the saved copy.
    // What is saved is the parsed, sorted list, without the dropped entries.
    Json copy = Json::array();
    for (const LibraryBook& book : std::as_const(books))
        copy.push_back(book.toJson());
    co_await m_settings.writeString(kSettingsKey, jsonText(copy));
    co_return LibraryCatalogResult{std::move(books), std::nullopt};
}

} // namespace zorva
