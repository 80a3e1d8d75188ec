/*
 * Converts ayah notes to and from their stored JSON and maps note kinds to stored names. A section
 * is read entry by entry: a note that breaks a field rule is dropped alone, while a time out of
 * range throws through the record's reader to its caller. Writing uses the same short keys, so
 * both directions must change together.
 */
#include "features/ayah_notes/ayah_note.h"

#include "utils/json.h"

#include <climits>
#include <stdexcept>
#include <string>

namespace zorva {

namespace {

// The range of date-times: a stored time past it cannot be a date at all.
constexpr qint64 kAyahNoteMaxEpochMs = 8'640'000'000'000'000;

bool ayahNoteHasInk(const QString& text)
{
    return !text.trimmed().isEmpty();
}

QDateTime ayahNoteTime(qint64 ms)
{
    if (ms > kAyahNoteMaxEpochMs || ms < -kAyahNoteMaxEpochMs)
        throw std::out_of_range("ayah note time out of range: " + std::to_string(ms));
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

} // namespace

// These names are stored data, and reading looks them up through this same function. Changing one
// makes notes saved under the old name load without a kind.
QString toName(AyahNoteTag tag)
{
    switch (tag) {
    case AyahNoteTag::benefit: return QStringLiteral("benefit");
    case AyahNoteTag::tafsir: return QStringLiteral("tafsir");
    case AyahNoteTag::recitation: return QStringLiteral("recitation");
    case AyahNoteTag::tadabbur: return QStringLiteral("tadabbur");
    case AyahNoteTag::other: return QStringLiteral("other");
    }
    return {};
}

std::optional<AyahNoteTag> ayahNoteTagFromId(const QString& value)
{
    for (AyahNoteTag tag : kAyahNoteTags)
        if (toName(tag) == value)
            return tag;
    return std::nullopt;
}

std::optional<AyahNote> AyahNote::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const std::optional<QString> id = jsonString(value, "id");
    const std::optional<qint64> uq = jsonInt(value, "uq");
    const std::optional<qint64> surah = jsonInt(value, "s");
    const std::optional<qint64> ayah = jsonInt(value, "a");
    const std::optional<QString> text = jsonString(value, "t");
    const std::optional<qint64> created = jsonInt(value, "c");
    const std::optional<qint64> updated = jsonInt(value, "u");
    // Each optional is tested before it is dereferenced, and the limits come before the narrowing
    // to int below: a "uq" of 3000000000 is rejected here instead of being cut to a wrong id.
    if (!id || id->isEmpty() || !uq || *uq <= 0 || *uq > INT_MAX || !surah || *surah < 1 || *surah > 114 || !ayah
        || *ayah <= 0 || *ayah > INT_MAX || !text || !ayahNoteHasInk(*text) || !created || !updated)
        return std::nullopt;
    AyahNote note;
    note.id = *id;
    note.uq = int(*uq);
    note.surah = int(*surah);
    note.ayah = int(*ayah);
    note.text = *text;
    // The optional fields never reject a note. A blank source counts as none, and an unknown kind
    // leaves the tag unset, so the next write omits it.
    if (const std::optional<QString> source = jsonString(value, "src"); source && ayahNoteHasInk(*source))
        note.source = *source;
    if (const std::optional<QString> tag = jsonString(value, "tag"))
        note.tag = ayahNoteTagFromId(*tag);
    // Times are converted last, so an entry already rejected for another field cannot throw.
    note.created = ayahNoteTime(*created);
    note.updated = ayahNoteTime(*updated);
    return note;
}

Json AyahNote::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["uq"] = uq;
    out["s"] = surah;
    out["a"] = ayah;
    out["t"] = text;
    if (source)
        out["src"] = *source;
    if (tag)
        out["tag"] = toName(*tag);
    // Whole milliseconds: QDateTime holds no finer time, so nothing is rounded away.
    out["c"] = created.toMSecsSinceEpoch();
    out["u"] = updated.toMSecsSinceEpoch();
    return out;
}

// Source and tag are replaced even when the arguments are empty, so passing nullopt clears them;
// to keep a value, the caller passes the current one. The id, position and creation time carry
// over, and the new text is not checked for being blank.
AyahNote AyahNote::copyWith(std::optional<QString> newSource, std::optional<AyahNoteTag> newTag, QString newText,
                            QDateTime newUpdated) const
{
    AyahNote changed = *this;
    changed.source = std::move(newSource);
    changed.tag = newTag;
    changed.text = std::move(newText);
    changed.updated = std::move(newUpdated);
    return changed;
}

AyahNotesRecord AyahNotesRecord::fromJson(const Json& section)
{
    AyahNotesRecord record;
    if (!section.is_object())
        return record;
    const auto found = section.find("notes");
    if (found == section.end() || !found->is_array())
        return record;
    for (const Json& entry : *found)
        if (std::optional<AyahNote> note = AyahNote::fromJson(entry))
            record.notes.push_back(std::move(*note));
    return record;
}

Json AyahNotesRecord::toJson() const
{
    Json list = Json::array();
    for (const AyahNote& note : notes)
        list.push_back(note.toJson());
    Json out = Json::object();
    // An empty record still writes an empty list under its key.
    out["notes"] = std::move(list);
    return out;
}

} // namespace zorva
