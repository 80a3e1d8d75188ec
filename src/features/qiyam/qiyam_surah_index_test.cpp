// The qiyam surah index over the generated surah names: matching, the detail line,
// and the list kept on the surah being read.

#include "features/qiyam/qiyam_surah_index.h"

#include "mushafcore/testing/quran_fixture.h"
#include "support/wait.h"

#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace zorva {
namespace {

std::vector<int> qiyamIndexFound(const QString& query)
{
    const std::vector<mushafcore::SurahNamesModel>& names = mushafcore::test::generatedSurahNames();
    std::vector<QString> keys;
    for (const mushafcore::SurahNamesModel& surah : names)
        keys.push_back(QiyamSurahIndex::searchKey(surah));
    std::vector<int> numbers;
    for (const int i : QiyamSurahIndex::matches(keys, query))
        numbers.push_back(names.at(size_t(i)).number);
    return numbers;
}

TEST(QiyamSurahIndexTest, QueriesMatchNormalisedArabicAndLowerCasedEnglishNames)
{
    ASSERT_EQ(mushafcore::test::generatedSurahNames().size(), 114u);
    EXPECT_EQ(qiyamIndexFound(QStringLiteral("   ")).size(), 114u);
    EXPECT_TRUE(qiyamIndexFound(QStringLiteral("qqqq")).empty());
    EXPECT_EQ(qiyamIndexFound(QStringLiteral("BAQARAH")), std::vector<int>{2});
    // A typed hyphen becomes a space, while the English names keep theirs.
    EXPECT_TRUE(qiyamIndexFound(QStringLiteral("ya-sin")).empty());
    EXPECT_EQ(qiyamIndexFound(QStringLiteral("a-s")), qiyamIndexFound(QStringLiteral("a s")));
    // The Arabic name with a vowel mark after every letter finds the same surah.
    const QString name = mushafcore::test::generatedSurahNames().at(35).name;
    QString marked;
    for (const QChar letter : name)
        marked += QString(letter) + QChar(0x064E);
    EXPECT_EQ(qiyamIndexFound(marked), qiyamIndexFound(name));
    const std::vector<int> found = qiyamIndexFound(name);
    EXPECT_NE(std::find(found.begin(), found.end(), 36), found.end());
}

TEST(QiyamSurahIndexTest, TheDetailLineNamesThePlaceAndCountsByTheLanguagesPlurals)
{
    const std::vector<mushafcore::SurahNamesModel>& names = mushafcore::test::generatedSurahNames();
    EXPECT_EQ(QiyamSurahIndex::detailLine(names.at(0), true), u"Meccan · 7 ayahs");
    EXPECT_EQ(QiyamSurahIndex::detailLine(names.at(1), true), u"Medinan · 286 ayahs");
    const QString arabic = QiyamSurahIndex::detailLine(names.at(0), false);
    EXPECT_TRUE(arabic.contains(QChar(0x0667)));
    EXPECT_FALSE(arabic.contains(u'7'));
    EXPECT_TRUE(QiyamSurahIndex::detailLine(names.at(1), false).contains(QStringLiteral("\u0662\u0668\u0666")));
    mushafcore::SurahNamesModel unknown = names.at(0);
    unknown.revelationType.clear();
    EXPECT_EQ(QiyamSurahIndex::detailLine(unknown, true), u"7 ayahs");
}

TEST(QiyamSurahIndexTest, TheCurrentSurahStandsThirdFromTheTop)
{
    QiyamSurahIndex::SurahLoader loader = []() -> QCoro::Task<std::vector<mushafcore::SurahNamesModel>> {
        co_return mushafcore::test::generatedSurahNames();
    };
    struct Case {
        int current;
        int offset; // -1: the end of the list
    };
    for (const Case c : {Case{2, 0}, Case{50, 47 * QiyamSurahIndex::kRowHeight}, Case{114, -1}}) {
        QiyamSurahIndex index(c.current, loader);
        index.resize(520, 600);
        index.show();
        test::settle();
        ASSERT_EQ(index.state(), u"list");
        QScrollBar* bar = index.list()->verticalScrollBar();
        EXPECT_EQ(bar->value(), c.offset < 0 ? bar->maximum() : c.offset) << c.current;
        EXPECT_GT(bar->maximum(), 0);
    }
}

} // namespace
} // namespace zorva
