/*
 * Sorts free-text rulings into grade classes by the phrases they contain, then counts the classes
 * to find a majority and to order a result list. A result's class is not stored but worked out
 * from its ruling on each call. Unknown rulings are counted, yet they never outvote a graded class
 * and are listed last. The majority and the order both settle equal counts in favour of the weaker
 * class, through dorarGradeStrength, so they agree on which class leads.
 */
#include "features/hadith_check/dorar_grading.h"

#include <QRegularExpression>

#include <algorithm>

namespace zorva {

// Only the order of the numbers matters. Unknown gets -1, below mawdu, so callers set it apart
// before comparing strengths; otherwise it would win ties as the weakest.
int dorarGradeStrength(DorarGrade grade)
{
    switch (grade) {
    case DorarGrade::sahih:
        return 4;
    case DorarGrade::hasan:
        return 3;
    case DorarGrade::daif:
        return 1;
    case DorarGrade::mawdu:
        return 0;
    case DorarGrade::unknown:
        break;
    }
    return -1;
}

QString toName(DorarGrade grade)
{
    // Indexed by the enum's value, so the names must keep the order of DorarGrade and grow with
    // it.
    static const char* const names[] = {"sahih", "hasan", "daif", "mawdu", "unknown"};
    return QString::fromLatin1(names[int(grade)]);
}

QString toName(DorarFailure failure)
{
    static const char* const names[] = {"offline", "refused", "tooLarge"};
    return QString::fromLatin1(names[int(failure)]);
}

namespace {

bool containsAnyOf(const QString& text, std::initializer_list<const char16_t*> words)
{
    // Matches anywhere in the text, so a word also counts with letters attached to it: ضعيف is
    // found in ضعيفة.
    return std::any_of(words.begin(), words.end(),
                       [&](const char16_t* word) { return text.contains(QString::fromUtf16(word)); });
}

} // namespace

bool rulingIsAboutNarrator(const QString& ruling)
{
    return containsAnyOf(ruling, {u"ليس عن الحديث", u"ليس على الحديث", u"لا عن الحديث"});
}

DorarGrade classifyDorarGrade(const QString& ruling)
{
    const QString r = ruling.trimmed();
    if (r.isEmpty() || rulingIsAboutNarrator(r))
        return DorarGrade::unknown;
    // The classes are tried from the weakest up and the first hit decides, so a mixed ruling gets
    // its weaker grade: "باطل وإسناده ضعيف" is mawdu, not daif.
    if (containsAnyOf(r, {u"موضوع", u"باطل", u"مكذوب", u"لا أصل له", u"لا اصل له"}))
        return DorarGrade::mawdu;
    if (containsAnyOf(r, {u"ضعيف", u"ضعيّف", u"منكر", u"شاذ", u"متروك", u"واه", u"لا يصح", u"لا يصحّ", u"لم يصح",
                          u"لا يثبت"}))
        return DorarGrade::daif;
    // Must stay ahead of the sahih test, so that "حسن صحيح" is hasan.
    if (r.contains(QStringLiteral("حسن")))
        return DorarGrade::hasan;
    if (r.contains(QStringLiteral("صحيح")) || containsAnyOf(r, {u"متفق عليه", u"على شرط"}))
        return DorarGrade::sahih;
    return DorarGrade::unknown;
}

QString DorarHadith::matchKey() const
{
    static const QRegularExpression space(QStringLiteral("\\s"));
    // The § keeps neighbouring fields apart: without it, source "a1" page "2" and source "a" page
    // "12" would give one key.
    QString key = scholar + QStringLiteral("§") + source + QStringLiteral("§") + pageNumber;
    return key.remove(space);
}

QString DorarHadith::takhrijLine() const
{
    const std::pair<const char16_t*, const QString*> pieces[] = {
        {u"الراوي: ", &narrator},           {u"المحدث: ", &scholar}, {u"المصدر: ", &source},
        {u"الصفحة أو الرقم: ", &pageNumber}, {u"خلاصة حكم المحدث: ", &ruling}, {u"التخريج: ", &takhrij}};
    QStringList shown;
    for (const auto& [label, value] : pieces)
        if (!value->isEmpty())
            shown << QString::fromUtf16(label) + *value;
    return shown.join(QStringLiteral(" | "));
}

QMap<DorarGrade, int> DorarSearchResult::countsByGrade() const
{
    QMap<DorarGrade, int> counts;
    for (const DorarHadith& hadith : hadiths)
        ++counts[hadith.grade()];
    return counts;
}

DorarGrade DorarSearchResult::majorityGrade() const
{
    const QMap<DorarGrade, int> counts = countsByGrade();
    std::optional<DorarGrade> best;
    // With two sahih and two daif, sahih is taken first, then daif replaces it because the counts
    // are equal and 1 < 4. Unknown is left out, so a single graded result beats several unknown
    // ones.
    for (DorarGrade grade : {DorarGrade::sahih, DorarGrade::hasan, DorarGrade::daif, DorarGrade::mawdu}) {
        const int n = counts.value(grade);
        if (n == 0)
            continue;
        const int bestCount = best ? counts.value(*best) : 0;
        if (!best || n > bestCount || (n == bestCount && dorarGradeStrength(grade) < dorarGradeStrength(*best)))
            best = grade;
    }
    return best.value_or(DorarGrade::unknown);
}

int DorarSearchResult::majorityCount() const
{
    // Counts the unknown results when nothing is graded, and gives 0 for an empty list.
    return countsByGrade().value(majorityGrade());
}

QList<DorarHadith> orderByConsensus(const QList<DorarHadith>& hadiths)
{
    const QMap<DorarGrade, int> counts = DorarSearchResult{hadiths}.countsByGrade();
    QList<std::pair<DorarGrade, DorarHadith>> graded;
    graded.reserve(hadiths.size());
    // Grades are worked out once here, since the comparison below would otherwise repeat the text
    // searches many times.
    for (const DorarHadith& hadith : hadiths)
        graded.append({hadith.grade(), hadith});
    std::stable_sort(graded.begin(), graded.end(), [&](const auto& a, const auto& b) {
        if (a.first == b.first)
            return a.second.text.size() > b.second.text.size();
        // The classes differ from here on. Unknown goes last even when it is the largest group.
        if ((a.first == DorarGrade::unknown) != (b.first == DorarGrade::unknown))
            return b.first == DorarGrade::unknown;
        const int ca = counts.value(a.first);
        const int cb = counts.value(b.first);
        if (ca != cb)
            return ca > cb;
        // Strengths are all different, so two classes with equal counts never mix in the list.
        return dorarGradeStrength(a.first) < dorarGradeStrength(b.first);
    });
    QList<DorarHadith> ordered;
    ordered.reserve(graded.size());
    for (auto& [grade, hadith] : graded)
        ordered.append(std::move(hadith));
    return ordered;
}

// The base class is initialised first and copies the text before `message` is moved from.
DorarUnavailable::DorarUnavailable(DorarFailure reason, QString message)
    : std::runtime_error(message.toStdString()), reason(reason), message(std::move(message))
{
}

QString DorarUnavailable::text() const
{
    return QStringLiteral("DorarUnavailable(") + toName(reason) + QStringLiteral("): ") + message;
}

} // namespace zorva
