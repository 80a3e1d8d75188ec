/*
 * Turns the JSON files into immutable timeline and battle objects that callers share. Below the
 * root object parsing is lenient: a missing or mistyped member becomes null, and null becomes an
 * empty text or list, so only the root file of a load can make it throw. The timeline loader reads
 * the base and up to two overlays, then passes all three to the year and table builders, which
 * take structure from the base and choose each text separately. Both loaders fill their cache
 * last, so a failed load leaves nothing behind and the next call reads again.
 */
#include "features/seerah/seerah_service.h"

#include "content/content_root.h"
#include "utils/json.h"
#include "widgets/handed_down.h"

#include <algorithm>
#include <climits>

namespace zorva {

namespace {

// Being static, the null can be returned by reference, which lets seerahAt calls nest: looking
// inside a null gives null again, so a chain of lookups needs no checks between its steps.
const Json& seerahNull()
{
    static const Json none;
    return none;
}

// The member of an object, or null.
const Json& seerahAt(const Json& object, const char* key)
{
    if (!object.is_object())
        return seerahNull();
    const auto found = object.find(key);
    return found != object.end() ? *found : seerahNull();
}

// The element of an array, or null.
const Json& seerahAt(const Json& list, qsizetype index)
{
    // An overlay list may be shorter than the base list, so an index past its end is an ordinary
    // case. The const operator[] below has no bounds check of its own and relies on this test.
    if (!list.is_array() || index < 0 || size_t(index) >= list.size())
        return seerahNull();
    return list[size_t(index)];
}

// Only strings count: the number 40 gives an empty text, not "40". Trimming here is what makes a
// blank overlay text equal to a missing one in seerahPick.
QString seerahStr(const Json& value)
{
    return value.is_string() ? fromStd(value.get<std::string>()).trimmed() : QString();
}

// The first of the overlays' values that is a non-blank string, else the base text.
QString seerahPick(const Json& own, const Json& english, const Json& base)
{
    for (const Json* overlay : {&own, &english}) {
        const QString text = seerahStr(*overlay);
        if (!text.isEmpty())
            return text;
    }
    return seerahStr(base);
}

// Returns the argument or a static empty object, not a copy, so the result is valid for as long as
// the parsed file it points into.
const Json& seerahObject(const Json& value)
{
    static const Json empty = Json::object();
    return value.is_object() ? value : empty;
}

// Guards the loops: iterating a JSON object would visit its values, and iterating a number would
// visit the number itself once.
const Json& seerahList(const Json& value)
{
    static const Json empty = Json::array();
    return value.is_array() ? value : empty;
}

// The id is taken by value because the error texts need it after the suspension; root and reads
// are references and must outlive the task.
QCoro::Task<Json> seerahReadObject(const ContentRoot& root, QString id, QStringList& reads)
{
    // Recorded before the read, so an id whose file turns out to be missing is listed too.
    reads << id;
    const std::optional<QByteArray> bytes = co_await root.read(id);
    if (!bytes)
        throw SeerahLoadException(id + QStringLiteral(" is not installed"));
    Json json;
    try {
        json = parseJson(*bytes);
    } catch (const JsonDecodeError& error) {
        throw SeerahLoadException(id + QStringLiteral(" is not valid JSON: ") + QString::fromUtf8(error.what()));
    }
    if (!json.is_object())
        throw SeerahLoadException(id + QStringLiteral(" is not an object"));
    co_return json;
}

// An overlay is optional: missing, malformed or not an object, it becomes an empty object, and
// each lookup in it falls through to the next source.
QCoro::Task<Json> seerahOverlay(const ContentRoot& root, QString languageCode, QStringList& reads)
{
    try {
        // Temporaries stay out of co_await expressions: GCC 12 can destroy them twice.
        QCoro::Task<Json> reading = seerahReadObject(
            root, QStringLiteral("library/seerah_events.") + languageCode + QStringLiteral(".json"), reads);
        Json overlay = co_await std::move(reading);
        co_return overlay;
    } catch (const SeerahLoadException&) {
        co_return Json::object();
    }
}

// Overlay years are found by id, but the events inside them by position. An event inserted into
// the middle of the base list therefore shifts the overlay texts after it, unless the overlays get
// an entry at the same place.
SeerahYear seerahYear(const Json& base, const Json& ownOverlay, const Json& englishOverlay)
{
    SeerahYear year;
    year.id = seerahStr(seerahAt(base, "id"));
    const std::string key = toStd(year.id);
    const Json& own = seerahObject(seerahAt(seerahAt(ownOverlay, "years"), key.c_str()));
    const Json& english = seerahObject(seerahAt(seerahAt(englishOverlay, "years"), key.c_str()));
    year.label = seerahPick(seerahAt(own, "label"), seerahAt(english, "label"), seerahAt(base, "label"));
    const Json& events = seerahList(seerahAt(base, "events"));
    const Json& ownEvents = seerahAt(own, "events");
    const Json& englishEvents = seerahAt(english, "events");
    // Each base element yields one event, even one that is not an object, so that positions stay
    // aligned with the overlays.
    for (size_t i = 0; i < events.size(); ++i) {
        const Json& event = events[i];
        const Json& o = seerahAt(ownEvents, qsizetype(i));
        const Json& e = seerahAt(englishEvents, qsizetype(i));
        year.events << std::make_shared<const SeerahEvent>(
            SeerahEvent{seerahPick(seerahAt(o, "t"), seerahAt(e, "t"), seerahAt(event, "t")),
                        seerahPick(seerahAt(o, "n"), seerahAt(e, "n"), seerahAt(event, "n"))});
    }
    return year;
}

// Tables are matched by id like the years, rows and cells by position.
SeerahTable seerahTable(const Json& base, const Json& ownOverlay, const Json& englishOverlay)
{
    SeerahTable table;
    table.id = seerahStr(seerahAt(base, "id"));
    const std::string key = toStd(table.id);
    const Json& ownRows = seerahAt(seerahObject(seerahAt(seerahAt(ownOverlay, "tables"), key.c_str())), "rows");
    const Json& englishRows = seerahAt(seerahObject(seerahAt(seerahAt(englishOverlay, "tables"), key.c_str())), "rows");
    const Json& rows = seerahList(seerahAt(base, "rows"));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Json& row = rows[i];
        const Json& o = seerahAt(ownRows, qsizetype(i));
        const Json& e = seerahAt(englishRows, qsizetype(i));
        SeerahTableRow out;
        out.name = seerahPick(seerahAt(o, "name"), seerahAt(e, "name"), seerahAt(row, "name"));
        // The base row alone says how many cells there are.
        const Json& cells = seerahList(seerahAt(row, "cells"));
        for (size_t j = 0; j < cells.size(); ++j)
            out.cells << seerahPick(seerahAt(seerahAt(o, "cells"), qsizetype(j)),
                                    seerahAt(seerahAt(e, "cells"), qsizetype(j)), cells[j]);
        table.rows << std::move(out);
    }
    return table;
}

} // namespace

// The first table with the id wins. The pointer leads into the timeline, so the caller must keep
// the timeline alive while using it.
const SeerahTable* SeerahTimeline::table(const QString& id) const
{
    for (const SeerahTable& table : tables)
        if (table.id == id)
            return &table;
    return nullptr;
}

// Labels are compared as text and kept in order of first appearance: quotes on 12, 12 to 13 and 13
// to 15 give 12, 13, 15.
QStringList SeerahBattleStory::pages() const
{
    QStringList labels;
    for (const SeerahQuote& quote : quotes)
        for (const QString* label : {&quote.page, &quote.pageEnd})
            if (!label->isEmpty() && !labels.contains(*label))
                labels << *label;
    return labels;
}

const SeerahBattleStory* SeerahBattleStories::forRow(int row) const
{
    const auto found = byRow.constFind(row);
    return found != byRow.constEnd() ? &*found : nullptr;
}

SeerahService& seerahServiceFor(const QWidget* context)
{
    // Nothing handed down and a null pointer handed down both end as null here, and so both lead
    // to the shared instance.
    SeerahService* given = handedDown<SeerahService*>(context).value_or(nullptr);
    return given ? *given : SeerahService::instance();
}

SeerahService& SeerahService::instance()
{
    static SeerahService service;
    return service;
}

// The cache is keyed by language alone, so a hit ignores root. Overlapping first calls each read
// the files, and the later insert replaces the cached entry.
QCoro::Task<std::shared_ptr<const SeerahTimeline>> SeerahService::timeline(const ContentRoot& root,
                                                                           QString languageCode)
{
    if (const auto kept = m_timelines.constFind(languageCode); kept != m_timelines.constEnd())
        co_return *kept;
    QCoro::Task<Json> reading = seerahReadObject(root, QString::fromLatin1(kEventsId), m_reads);
    const Json base = co_await std::move(reading);
    Json own = Json::object();
    Json english = Json::object();
    // For "en" a single read serves as both overlays. For "ar" both stay empty objects, so each
    // pick ends at the base text.
    if (languageCode == u"en") {
        QCoro::Task<Json> readingEnglish = seerahOverlay(root, languageCode, m_reads);
        english = co_await std::move(readingEnglish);
        own = english;
    } else if (languageCode != u"ar") {
        QCoro::Task<Json> readingOwn = seerahOverlay(root, languageCode, m_reads);
        own = co_await std::move(readingOwn);
        QCoro::Task<Json> readingEnglish = seerahOverlay(root, QStringLiteral("en"), m_reads);
        english = co_await std::move(readingEnglish);
    }
    auto timeline = std::make_shared<SeerahTimeline>();
    timeline->lineage = seerahPick(seerahAt(own, "lineage"), seerahAt(english, "lineage"), seerahAt(base, "lineage"));
    timeline->birth = seerahPick(seerahAt(own, "birth"), seerahAt(english, "birth"), seerahAt(base, "birth"));
    timeline->death = seerahPick(seerahAt(own, "death"), seerahAt(english, "death"), seerahAt(base, "death"));
    timeline->compiler =
        seerahPick(seerahAt(own, "compiler"), seerahAt(english, "compiler"), seerahAt(base, "compiler"));
    for (const Json& era : seerahList(seerahAt(base, "eras"))) {
        SeerahEra out;
        out.id = seerahStr(seerahAt(era, "id"));
        for (const Json& year : seerahList(seerahAt(era, "years")))
            out.years << seerahYear(year, own, english);
        timeline->eras << std::move(out);
    }
    for (const Json& table : seerahList(seerahAt(base, "tables")))
        timeline->tables << seerahTable(table, own, english);
    // The cache and the callers share one object, so it is handed out only through a pointer to
    // const.
    std::shared_ptr<const SeerahTimeline> done = std::move(timeline);
    m_timelines.insert(languageCode, done);
    co_return done;
}

QCoro::Task<std::shared_ptr<const SeerahBattleStories>> SeerahService::battles(const ContentRoot& root)
{
    if (m_battles)
        co_return m_battles;
    QCoro::Task<Json> reading = seerahReadObject(root, QString::fromLatin1(kBattlesId), m_reads);
    const Json json = co_await std::move(reading);
    auto stories = std::make_shared<SeerahBattleStories>();
    const Json& source = seerahAt(json, "source");
    stories->book = seerahStr(seerahAt(source, "book"));
    stories->author = seerahStr(seerahAt(source, "author"));
    for (const Json& battle : seerahList(seerahAt(json, "battles"))) {
        // Only a whole number as written: 3.0 is not a row.
        const Json& row = seerahAt(battle, "row");
        if (!row.is_number_integer())
            continue;
        // A huge unsigned value would turn negative in qint64: 18446744073709551615 would become
        // -1 and pass the range test below. Capping at INT_MAX + 1, which is 2147483648, makes
        // that test reject it.
        const qint64 number = row.is_number_unsigned() ? qint64(std::min<quint64>(row.get<quint64>(), quint64(INT_MAX) + 1))
                                                       : row.get<qint64>();
        if (number < INT_MIN || number > INT_MAX)
            continue;
        SeerahBattleStory story;
        story.heading = seerahStr(seerahAt(battle, "heading"));
        for (const Json& paragraph : seerahList(seerahAt(battle, "paragraphs"))) {
            const QString text = seerahStr(seerahAt(paragraph, "t"));
            if (text.isEmpty())
                continue;
            story.quotes << SeerahQuote{text, seerahStr(seerahAt(paragraph, "p")), seerahStr(seerahAt(paragraph, "pe"))};
        }
        // An account without quotes is not stored, so forRow gives null for it. A later account
        // replaces an earlier one with the same row, but a later empty one leaves the earlier in
        // place.
        if (!story.quotes.isEmpty())
            stories->byRow.insert(int(number), std::move(story));
    }
    m_battles = std::move(stories);
    co_return m_battles;
}

} // namespace zorva
