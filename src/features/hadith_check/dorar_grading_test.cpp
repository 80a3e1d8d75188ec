// The grade a scholar's ruling falls into, the majority verdict and the order the
// results are listed in, from hand-made rulings (neutral wordings around the site's
// grading words); the clipboard's takhrij and the match key across the site's pages.

#include "features/hadith_check/dorar_grading.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Sets only the wording and the ruling: the grade comes from the ruling alone, and the wording's
// length matters just for the order within a class.
DorarHadith ruled(const QString& ruling, const QString& text = QStringLiteral("placeholder"))
{
    DorarHadith hadith;
    hadith.text = text;
    hadith.ruling = ruling;
    return hadith;
}

TEST(DorarGradingTest, ARulingFallsIntoTheFirstClassThatApplies)
{
    // The mixed rulings pin down the precedence: hasan wins over sahih, daif over sahih, and mawdu
    // over daif. The last two rows contain grading words, but the remark that the ruling is not
    // about the hadith is tested first and makes them unknown.
    const struct {
        const char16_t* ruling;
        DorarGrade grade;
    } cases[] = {
        {u"", DorarGrade::unknown},
        {u"   ", DorarGrade::unknown},
        {u"إسناده حسن صحيح", DorarGrade::hasan},
        {u"ضعيف وفي رواية صحيح", DorarGrade::daif},
        {u"على شرط الشيخين", DorarGrade::sahih},
        {u"متفق عليه", DorarGrade::sahih},
        {u"صحيح", DorarGrade::sahih},
        {u"لا أصل له", DorarGrade::mawdu},
        {u"باطل وإسناده ضعيف", DorarGrade::mawdu},
        {u"لا يثبت", DorarGrade::daif},
        {u"منكر", DorarGrade::daif},
        {u"كلام لا يوافق أي كلمة", DorarGrade::unknown},
        {u"فيه راو ضعيف [وهذا ليس عن الحديث]", DorarGrade::unknown},
        {u"لا عن الحديث صحيح", DorarGrade::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.ruling).toStdString());
        EXPECT_EQ(classifyDorarGrade(QString::fromUtf16(c.ruling)), c.grade);
    }
    EXPECT_TRUE(rulingIsAboutNarrator(QStringLiteral("ليس على الحديث")));
    EXPECT_FALSE(rulingIsAboutNarrator(QStringLiteral("صحيح")));
}

TEST(DorarGradingTest, MajorityAndConsensusOrderGoToTheWeakerClassOnATie)
{
    const QString sahih = QStringLiteral("صحيح");
    const QString daif = QStringLiteral("ضعيف");
    // Two sahih, two daif and one empty ruling: a tie between the graded classes, with the shorter
    // wording of each class listed first so that the sort has to move it.
    const QList<DorarHadith> page{ruled(sahih, QStringLiteral("s1")), ruled(daif, QStringLiteral("d-short")),
                                  ruled(QString(), QStringLiteral("u")), ruled(sahih, QStringLiteral("s2-longer")),
                                  ruled(daif, QStringLiteral("d-much-longer"))};
    const DorarSearchResult result{page};
    EXPECT_EQ(result.majorityGrade(), DorarGrade::daif);
    EXPECT_EQ(result.majorityCount(), 2);
    EXPECT_EQ(result.countsByGrade(),
              (QMap<DorarGrade, int>{{DorarGrade::sahih, 2}, {DorarGrade::daif, 2}, {DorarGrade::unknown, 1}}));
    QStringList order;
    for (const DorarHadith& hadith : orderByConsensus(page))
        order << hadith.text;
    // Daif leads as the weaker of the tied classes, the longer wording comes first within each
    // class, and the unknown result closes the list.
    EXPECT_EQ(order, (QStringList{u"d-much-longer"_qs, u"d-short"_qs, u"s2-longer"_qs, u"s1"_qs, u"u"_qs}));

    // The larger group comes first whatever its strength.
    const QList<DorarHadith> mostlySound{ruled(daif, QStringLiteral("d")), ruled(sahih, QStringLiteral("a")),
                                         ruled(sahih, QStringLiteral("b"))};
    EXPECT_EQ(DorarSearchResult{mostlySound}.majorityGrade(), DorarGrade::sahih);
    // Both sahih wordings have one character, so the stable sort keeps "a" ahead of "b" as they
    // were given.
    EXPECT_EQ(orderByConsensus(mostlySound).front().text, u"a"_qs);

    // An empty ruling and one about a narrator are both unknown. With no graded class to choose,
    // the majority falls back to unknown and its count is 2, while an empty result gives unknown
    // with 0.
    const DorarSearchResult unknowns{{ruled(QString()), ruled(QStringLiteral("ليس عن الحديث"))}};
    EXPECT_EQ(unknowns.majorityGrade(), DorarGrade::unknown);
    EXPECT_EQ(unknowns.majorityCount(), 2);
    EXPECT_EQ(DorarSearchResult{}.majorityGrade(), DorarGrade::unknown);
    EXPECT_EQ(DorarSearchResult{}.majorityCount(), 0);
}

TEST(DorarGradingTest, TakhrijLineAndMatchKey)
{
    DorarHadith hadith;
    hadith.text = QStringLiteral("not on the clipboard");
    hadith.scholar = QStringLiteral("عالم");
    hadith.ruling = QStringLiteral("صحيح");
    // Empty fields leave out their label and separator too, and the wording does not appear.
    EXPECT_EQ(hadith.takhrijLine(), QStringLiteral("المحدث: عالم | خلاصة حكم المحدث: صحيح"));
    // Filled in later, yet the narrator is expected first: the line follows its fixed order of
    // labels.
    hadith.narrator = QStringLiteral("راو");
    hadith.takhrij = QStringLiteral("أخرجه فلان");
    EXPECT_EQ(hadith.takhrijLine(),
              QStringLiteral("الراوي: راو | المحدث: عالم | خلاصة حكم المحدث: صحيح | التخريج: أخرجه فلان"));

    // White space at the ends, doubled between words and as a line break must all vanish from the
    // key.
    DorarHadith spaced;
    spaced.scholar = QStringLiteral(" عالم\n");
    spaced.source = QStringLiteral("كتاب  الأول");
    spaced.pageNumber = QStringLiteral("12 ");
    DorarHadith tight;
    tight.scholar = QStringLiteral("عالم");
    // Written without the inner space, because the key drops spaces between words as well.
    tight.source = QStringLiteral("كتابالأول");
    tight.pageNumber = QStringLiteral("12");
    EXPECT_EQ(spaced.matchKey(), tight.matchKey());
    EXPECT_EQ(tight.matchKey(), QStringLiteral("عالم§كتابالأول§12"));
}

} // namespace
} // namespace zorva
