/*
 * Turns two compact constant tables into the topic skeletons and id lists that the rest of the
 * program reads. Each row gives the titles, an icon and counts; fiqhSkeleton() expands the counts
 * into empty sections, points and sources that leave room for texts. Topics and ids are made from
 * the same rows in the same order, so the id at one index names the topic at that index. The
 * public functions build their result on the first call and hand out that same object afterwards.
 */
#include "features/library/fiqh/fiqh_data.h"

#include <iterator>

namespace zorva {

namespace {

// The length of points is the number of sections: {3, 3, 2, 3, 3} makes five sections with 14
// points in all.
struct FiqhTopicRow {
    const char* id;
    const char16_t* en;
    const char16_t* ar;
    const char* icon;
    QList<int> points; // one count a section
    int sources;
};

// Section icons take turns; they mark the sections, they do not name them.
constexpr const char* kFiqhSectionIcons[] = {"rule", "info", "checklist", "lightbulb", "report_problem"};

// The result has its title and icons, but its summary, section titles, points and sources are
// empty texts.
FiqhTopic fiqhSkeleton(const FiqhTopicRow& row)
{
    FiqhTopic topic;
    // FiqhText takes Arabic first while the row lists English first. Both are strings, so a swap
    // here would compile unnoticed.
    topic.title = {QString::fromUtf16(row.ar), QString::fromUtf16(row.en)};
    topic.icon = QString::fromLatin1(row.icon);
    int s = 0;
    for (const int points : row.points) {
        FiqhSection section;
        // The index wraps after five icons: sections 0 to 4 take "rule" to "report_problem", and a
        // sixth would start at "rule" again.
        section.icon = QString::fromLatin1(kFiqhSectionIcons[s++ % std::size(kFiqhSectionIcons)]);
        section.points.resize(points);
        topic.sections.append(std::move(section));
    }
    topic.sources.resize(row.sources);
    return topic;
}

// Moving a row moves its topic and its id together, since both lists are built from this one.
const QList<FiqhTopicRow>& womenFiqhRows()
{
    static const QList<FiqhTopicRow> rows = {
        {"menstruation", u"Menstruation: prayer, fasting, tawaf, and Qur’an recitation",
         u"أحكام الحيض (الصلاة والصوم والطواف وقراءة القرآن)", "water_drop", {3, 3, 2, 3, 3}, 6},
        {"postpartum", u"Postpartum bleeding", u"أحكام النفاس", "child_friendly", {3, 3, 3, 3, 4}, 7},
        {"istihadah", u"Istihadah and how it differs from menstruation", u"الاستحاضة والفرق بينها وبين الحيض",
         "compare_arrows", {2, 3, 3, 3}, 5},
        {"pregnancy", u"Pregnancy and childbirth", u"أحكام الحمل والولادة", "pregnant_woman", {2, 3, 2, 2, 2}, 4},
        {"hijab", u"Hijab and Islamic dress", u"الحجاب واللباس الشرعي", "checkroom", {2, 2, 3, 2}, 4},
        {"khalwah", u"Seclusion and the mahram in travel", u"أحكام الخلوة والمحرم في السفر", "no_accounts",
         {3, 3, 3}, 3},
        {"iddah", u"Waiting periods after divorce or death", u"عدة المرأة (الطلاق والوفاة)", "hourglass_bottom",
         {3, 2, 3}, 7},
        {"breastfeeding", u"Breastfeeding rulings", u"الرضاعة وأحكامها", "child_care", {3, 2, 3, 2}, 5},
        {"prayer", u"A woman's prayer, clothing, and leading women", u"صلاة المرأة ولباسها وإمامتها للنساء",
         "mosque", {3, 3, 3, 2}, 4},
        {"jewelry_zakat", u"Zakat on jewelry", u"زكاة الحلي", "diamond", {3, 3, 3}, 4},
    };
    return rows;
}

// The same layout as the women's rows; "purification" with {4, 6, 3, 4} becomes four sections with
// 17 points.
const QList<FiqhTopicRow>& menFiqhRows()
{
    static const QList<FiqhTopicRow> rows = {
        {"purification", u"Men's purification: ritual bath and wet dreams",
         u"أحكام الطهارة الخاصة بالرجل (غسل الجنابة والاحتلام)", "shower", {4, 6, 3, 4}, 5},
        {"grooming", u"Beard, moustache, and shaving", u"أحكام اللحية والشارب والحلق", "face", {3, 4, 3, 3, 2}, 5},
        {"clothing", u"Clothing: gold, silk, and garments below the ankles", u"أحكام اللباس (الذهب والحرير والإسبال)",
         "checkroom", {3, 3, 3, 2}, 7},
        {"congregation", u"Congregational prayer for men", u"صلاة الجماعة ووجوبها على الرجل", "groups", {2, 3, 2}, 4},
        {"marriage", u"Marriage and polygyny from the man’s perspective", u"أحكام الزواج وتعدد الزوجات من ناحية الرجل",
         "favorite", {3, 3, 2}, 5},
        {"qiwamah", u"Family responsibility and maintenance", u"القوامة والنفقة", "family_restroom", {3, 3, 2}, 5},
        {"divorce", u"Divorce rulings for men", u"أحكام الطلاق من ناحية الرجل", "gavel", {2, 3, 3, 2}, 5},
        {"jihad", u"Rulings of jihad and armed conflict", u"الجهاد والقتال وأحكامهما", "shield", {2, 3, 3, 2}, 4},
        {"leadership", u"Leading prayer and religious offices", u"إمامة الرجل والمنصب الشرعي (القضاء والخطبة)",
         "campaign", {3, 2, 3}, 5},
    };
    return rows;
}

// The list is filled while still writable, then returned as a pointer to a const list, so readers
// share it without being able to change it.
FiqhTopicList fiqhTable(const QList<FiqhTopicRow>& rows)
{
    auto topics = std::make_shared<QList<FiqhTopic>>();
    for (const FiqhTopicRow& row : rows)
        topics->append(fiqhSkeleton(row));
    return topics;
}

// Goes through the rows in the same order as fiqhTable() and skips none, which keeps the ids
// aligned with the topics.
QList<QString> fiqhIds(const QList<FiqhTopicRow>& rows)
{
    QList<QString> ids;
    for (const FiqhTopicRow& row : rows)
        ids.append(QString::fromLatin1(row.id));
    return ids;
}

} // namespace

const FiqhTopicList& menFiqhTopics()
{
    // A function-local static is initialised once, even if several threads make the first call
    // together.
    static const FiqhTopicList table = fiqhTable(menFiqhRows());
    return table;
}

const FiqhTopicList& womenFiqhTopics()
{
    static const FiqhTopicList table = fiqhTable(womenFiqhRows());
    return table;
}

const QList<QString>& menFiqhTopicIds()
{
    static const QList<QString> ids = fiqhIds(menFiqhRows());
    return ids;
}

const QList<QString>& womenFiqhTopicIds()
{
    static const QList<QString> ids = fiqhIds(womenFiqhRows());
    return ids;
}

} // namespace zorva
