#pragma once
// What the hadith-grading site's search gives the verifier: one graded result, the
// five grade classes a scholar's ruling falls into, the order in which results are
// listed (the class most rulings agree on first) and the majority verdict.

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace zorva {

// In this order; `dorarGradeStrength` ranks them.
enum class DorarGrade { sahih, hasan, daif, mawdu, unknown };
inline constexpr DorarGrade kDorarGrades[] = {DorarGrade::sahih, DorarGrade::hasan, DorarGrade::daif,
                                              DorarGrade::mawdu, DorarGrade::unknown};
int dorarGradeStrength(DorarGrade grade);
QString toName(DorarGrade grade);

// True when the ruling judges a narrator of the chain, not the hadith.
bool rulingIsAboutNarrator(const QString& ruling);
DorarGrade classifyDorarGrade(const QString& ruling);

struct DorarHadith {
    QString text;
    QString narrator;
    QString scholar;
    QString source;
    QString pageNumber;
    QString ruling;
    QString takhrij;
    // The site's id of the hadith page; when set it matches ^[A-Za-z0-9_-]{1,40}$.
    std::optional<QString> id;

    // Identifies one result across the site's two pages: scholar § source § page, without white space.
    QString matchKey() const;
    // The clipboard's takhrij: the labelled details joined with " | " (not the wording).
    QString takhrijLine() const;
    bool isRulingAboutNarrator() const { return rulingIsAboutNarrator(ruling); }
    DorarGrade grade() const { return classifyDorarGrade(ruling); }
    bool operator==(const DorarHadith&) const = default;
};

struct DorarSearchResult {
    QList<DorarHadith> hadiths;

    bool isEmpty() const { return hadiths.isEmpty(); }
    // Classes with no result have no entry.
    QMap<DorarGrade, int> countsByGrade() const;
    // The class most rulings give; on equal counts the weaker one.
    DorarGrade majorityGrade() const;
    int majorityCount() const;
};

// The result list grouped by class, the class most rulings give first (the weaker on a
// tie), the unknown ones last, longer wordings first within a class.
QList<DorarHadith> orderByConsensus(const QList<DorarHadith>& hadiths);

// How a search failed to reach the site. `tooLarge`: the site's answer ran past the
// size an answer may have, which no retry on another network mends.
enum class DorarFailure { offline, refused, tooLarge };
QString toName(DorarFailure failure);

struct DorarUnavailable : std::runtime_error {
    DorarUnavailable(DorarFailure reason, QString message);
    DorarFailure reason;
    QString message;
    // "DorarUnavailable(" reason "): " message
    QString text() const;
};

} // namespace zorva
