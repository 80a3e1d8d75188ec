#pragma once
// What the night reading plan's hadith card says about its hadith beyond the
// wording: who narrated it, which collections report it, how it was graded and
// where the gloss of its last word comes from. These are religious references,
// so none is written here: they come from the library pack's
// "library/muqantirin_hadith.json", each line in Arabic ("…Ar") and English
// ("…En"; the Arabic line stands in for a missing one):
//   {"narratorAr": "...", "narratorEn": "...", "sourceAr": "...", "sourceEn": "...",
//    "gradingAr": "...", "gradingEn": "...", "glossReferenceAr": "...", "glossReferenceEn": "..."}

#include <QCoroTask>
#include <QString>

#include <optional>

namespace zorva {

class ContentRoot;

struct MuqantirinHadithReferences {
    static constexpr const char* kContentId = "library/muqantirin_hadith.json";
    static constexpr qsizetype kMostBytes = 64 * 1024;
    static constexpr int kMostLine = 600;

    // In one interface language; an empty line is not shown.
    QString narrator;
    QString source;
    QString grading;
    QString glossReference;
    bool operator==(const MuqantirinHadithReferences&) const = default;

    bool isEmpty() const { return narrator.isEmpty() && source.isEmpty() && grading.isEmpty() && glossReference.isEmpty(); }
    // Nothing when the bytes are no such document or it holds no line.
    static std::optional<MuqantirinHadithReferences> parse(const QByteArray& bytes, bool arabic);
    // Nothing when no installed content holds the file or it cannot be read.
    static QCoro::Task<std::optional<MuqantirinHadithReferences>> load(const ContentRoot& root, bool arabic);
};

} // namespace zorva
