#pragma once
// The ayah notes feature: a user's own notes on single ayahs, kept per profile
// in its "ayahNotes" tool data. This header holds one note, its kind and the
// section's record; the store, the windows and the reader binding sit beside it.

#include "utils/json_fwd.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zorva {

enum class AyahNoteTag { benefit, tafsir, recitation, tadabbur, other };

inline constexpr AyahNoteTag kAyahNoteTags[] = {AyahNoteTag::benefit, AyahNoteTag::tafsir, AyahNoteTag::recitation,
                                                AyahNoteTag::tadabbur, AyahNoteTag::other};

// What the section stores under "tag": the kind's own name.
QString toName(AyahNoteTag tag);
// Exact match only, so "Benefit" names no kind.
std::optional<AyahNoteTag> ayahNoteTagFromId(const QString& value);

enum class AyahNoteSave { saved, empty, full };

struct AyahNote {
    QString id;
    int uq = 0;
    int surah = 0;
    int ayah = 0;
    QString text;
    std::optional<QString> source;
    std::optional<AyahNoteTag> tag;
    QDateTime created;
    QDateTime updated;

    // Absent when the value breaks a rule of the stored form. Throws when a time
    // lies outside the range of date-times: the whole section is then unreadable.
    static std::optional<AyahNote> fromJson(const Json& value);
    Json toJson() const;
    AyahNote copyWith(std::optional<QString> newSource, std::optional<AyahNoteTag> newTag, QString newText,
                      QDateTime newUpdated) const;
    // The text and source lengths the profile's limit counts.
    qsizetype weight() const { return text.size() + (source ? source->size() : 0); }
    bool operator==(const AyahNote&) const = default;
};

// The "ayahNotes" section: its notes in the order they were added.
struct AyahNotesRecord {
    std::vector<AyahNote> notes;

    // A "notes" that is no list reads as none; entries that fail the rules are skipped.
    static AyahNotesRecord fromJson(const Json& section);
    // Only "notes": any other key of the stored section goes at the next write.
    Json toJson() const;
    bool operator==(const AyahNotesRecord&) const = default;
};

} // namespace zorva
