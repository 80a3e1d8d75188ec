/*
 * Translates the reader's local JSON sections to and from named account fields, one bridge for
 * each of three sections. Each field pairs a function that reads a value out of the section with
 * one that writes an incoming value back, and some add a third that unites a local and a remote
 * value. A reading function answers nullopt when the section holds nothing fit to give. The
 * section is passed in on each call, so nothing is remembered here between calls.
 */
#include "features/mushaf/mushaf_account_sections.h"

#include "content/live/account_fields.h"
#include "features/mushaf/reading_log.h"

#include <QSet>

#include <algorithm>

namespace zorva {
namespace AccountFields {
namespace {

// Bookmarks met for the first time on both ends: the remote ones, then each local
// one on an ayah the remote lacks, numbered on after the remote's largest id.
std::optional<Json> uniteBookmarks(const Json& local, const Json& remote)
{
    // Entries that do not decode to an object are dropped, so the code below may read fields of
    // every mark and set its id.
    const auto marks = [](const Json& value) {
        Json result = Json::array();
        for (const Json& item : list(value)) {
            const auto mark = decoded(item);
            if (mark && mark->is_object())
                result.push_back(*mark);
        }
        return result;
    };
    const Json remoteMarks = marks(remote);
    qint64 next = 0;
    QSet<QByteArray> ayahs;
    // Starting from 0, this finds the largest whole id. With remote ids 3 and 7 the first two
    // added marks get 8 and 9; with no ids at all the first gets 1.
    for (const Json& mark : remoteMarks) {
        if (const auto id = fieldAt(mark, "id")) {
            if (const auto whole = jsonIntegral<qint64>(*id))
                next = std::max(next, *whole);
        }
        // A mark without an ayahId is keyed as null, so one such remote mark keeps out all local
        // marks that lack the field too.
        ayahs.insert(jsonBytes(fieldAt(mark, "ayahId").value_or(Json(nullptr))));
    }
    Json all = remoteMarks;
    bool added = false;
    for (Json mark : marks(local)) {
        // Only remote ayahs are in the set, so two local marks on one ayah the remote lacks are
        // both added.
        if (ayahs.contains(jsonBytes(fieldAt(mark, "ayahId").value_or(Json(nullptr)))))
            continue;
        next += 1;
        mark["id"] = next;
        all.push_back(mark);
        added = true;
    }
    // Nullopt tells the caller that the local side had nothing to add to the remote list.
    if (!added)
        return std::nullopt;
    // Each mark is turned into text on its own first, and then the array of those texts is turned
    // into the field's value.
    Json texts = Json::array();
    for (const Json& mark : all)
        texts.push_back(toStd(text(mark)));
    return fieldTextValue(texts);
}

std::vector<Field> editionFields()
{
    struct Edition {
        const char* id;
        const char* version;
    };
    // The id is both the key inside the section and part of the field name: warsh gives
    // pref_warsh_last_page_v2, shamarly pref_shamarly_last_page_v1. Changing either string here
    // changes which account field is read and written.
    static constexpr Edition editions[] = {{"warsh", "v2"}, {"qaloon", "v2"}, {"indopak", "v2"}, {"shamarly", "v1"}};
    // An absent or malformed edition becomes an empty object, so reading finds no value and
    // writing starts a fresh entry.
    const auto edition = [](const Json& section, const std::string& id) {
        const auto value = fieldAt(section, id);
        return value && value->is_object() ? *value : Json::object();
    };
    std::vector<Field> fields;
    for (const Edition& entry : editions) {
        const std::string id = entry.id;
        const QString prefix = u"pref_"_qs + QString::fromLatin1(entry.id);
        const QString version = QString::fromLatin1(entry.version);
        // The lambdas capture id by value because they are called long after this loop's variables
        // are gone.
        fields.push_back(Field{
            prefix + u"_last_page_"_qs + version,
            [id, edition](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                const auto last = fieldAt(edition(section, id), "last");
                if (!last)
                    return std::nullopt;
                if (const auto page = jsonIntegral<qint64>(*last))
                    return Json(*page);
                return std::nullopt;
            },
            [id, edition](Json& section, const Json& incoming, const AccountContext&) {
                Json copy = edition(section, id);
                // A value that is not a number clears the place, while a number that fieldWhole()
                // does not accept leaves the old place standing. The edition is copied, changed
                // and put back, so its bookmarks and khatmah survive.
                if (!incoming.is_number())
                    copy.erase("last");
                else if (const auto whole = fieldWhole(incoming))
                    copy["last"] = *whole;
                section[id] = copy;
            },
            {}});
        fields.push_back(Field{
            prefix + u"_bookmarks_"_qs + version,
            [id, edition](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                const auto marks = fieldAt(edition(section, id), "bookmarks");
                if (!marks || !marks->is_array())
                    return std::nullopt;
                return fieldTextValue(*marks);
            },
            [id, edition](Json& section, const Json& incoming, const AccountContext&) {
                Json copy = edition(section, id);
                Json pages = Json::array();
                // The incoming list replaces the local one. Entries that are not whole are
                // skipped, and if none is left an empty array is stored instead of the key being
                // removed.
                for (const Json& value : list(incoming)) {
                    if (const auto whole = fieldWhole(value))
                        pages.push_back(*whole);
                }
                copy["bookmarks"] = pages;
                section[id] = copy;
            },
            [](const Json& local, const Json& remote) { return uniteValues(local, remote, true); }});
        fields.push_back(Field{
            prefix + u"_khatmah_"_qs + version,
            [id, edition](const Json& section, const std::optional<Json>& base,
                          const AccountContext&) -> std::optional<Json> {
                const auto khatmah = fieldAt(edition(section, id), "khatmah");
                if (!khatmah || !khatmah->is_object())
                    return std::nullopt;
                // The local khatmah is laid over the base value, with an absent base counting as
                // null.
                return fieldTextValue(fieldOverlay(map(base.value_or(Json(nullptr))), *khatmah));
            },
            [id, edition](Json& section, const Json& incoming, const AccountContext&) {
                Json copy = edition(section, id);
                const Json khatmah = map(incoming);
                // With the key gone, the reading function above finds no object and answers
                // nullopt.
                if (khatmah.empty())
                    copy.erase("khatmah");
                else
                    copy["khatmah"] = khatmah;
                section[id] = copy;
            },
            {}});
    }
    return fields;
}

Field readingRecordField()
{
    // The whole section is the record here, not one key of it, and its text form is made, read and
    // united by QuranStatsRecordFormat alone.
    return Field{u"pref_quran_stats_v1"_qs,
                 [](const Json& section, const std::optional<Json>& base, const AccountContext&) -> std::optional<Json> {
                     const auto encoded = QuranStatsRecordFormat::encode(section, base.value_or(Json(nullptr)));
                     if (!encoded)
                         return std::nullopt;
                     return Json(toStd(*encoded));
                 },
                 [](Json& section, const Json& incoming, const AccountContext&) {
                     const Json record = QuranStatsRecordFormat::decode(incoming);
                     // An empty decoded record is passed as nullopt, so keepPhone() is told there
                     // is no record instead of being given an empty one.
                     QuranStatsRecordFormat::keepPhone(section, record.empty() ? std::nullopt : std::optional<Json>(record));
                 },
                 [](const Json& localValue, const Json& remote) -> std::optional<Json> {
                     return Json(toStd(QuranStatsRecordFormat::unite(localValue, remote)));
                 }};
}

} // namespace
} // namespace AccountFields

// Bookmarks have their own unite function because they carry ids that must be renumbered; stopped
// ayahs use the general one, and the last page is given none.
std::unique_ptr<SectionBridge> readerAccountSection()
{
    using namespace AccountFields;
    const Unite values = [](const Json& l, const Json& r) { return uniteValues(l, r); };
    return std::make_unique<FieldBridge>(
        u"reader"_qs, std::vector<Field>{intField(u"pref_quran_normal_page_v1"_qs, "lastPage"),
                                         stringField(u"pref_quran_reader_bookmarks_v1"_qs, "bookmarks",
                                         [](const Json& l, const Json& r) { return uniteBookmarks(l, r); }),
                                         stringField(u"pref_quran_stopped_ayahs_v1"_qs, "stoppedAyahs", values)});
}

// Gives twelve fields, three for each of the four editions.
std::unique_ptr<SectionBridge> mushafEditionsAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"mushafEditions"_qs, editionFields());
}

std::unique_ptr<SectionBridge> readingLogAccountSection()
{
    using namespace AccountFields;
    return std::make_unique<FieldBridge>(
        u"readingLog"_qs, std::vector<Field>{readingRecordField()});
}

} // namespace zorva
