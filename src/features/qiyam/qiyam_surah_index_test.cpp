// The qiyam surah index over the generated surah names: matching, the detail line,
// and the list kept on the surah being read.

#include "features/qiyam/qiyam_surah_index.h"

#include "mushafcore/packaged_assets.h"
#include "mushafcore/testing/quran_fixture.h"
#include "mushafcore/ui/tool_widgets.h"
#include "support/screen_test.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "widgets/zorva_style.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdlib>
#include <utility>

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

class QiyamSurahIndexLook : public test::ScreenTest {};

// The first and last rows that hold strokes of text drawn in `ink`: pixels well
// off `ground` and nearer to `ink` than to the row's other colours.
std::pair<int, int> strokeSpan(const QImage& picture, const QColor& ground, const QColor& ink, const QList<QColor>& others)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const auto distance = [](QRgb p, const QColor& c) {
        return std::abs(qRed(p) - c.red()) + std::abs(qGreen(p) - c.green()) + std::abs(qBlue(p) - c.blue());
    };
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            bool stroke = distance(p, ground) > 96;
            for (const QColor& other : others)
                stroke = stroke && distance(p, ink) < distance(p, other);
            if (stroke) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
    return {first, last};
}

// How many rows, from the first to the last, hold such strokes.
int strokeRows(const QImage& picture, const QColor& ground, const QColor& ink, const QList<QColor>& others)
{
    const auto [first, last] = strokeSpan(picture, ground, ink, others);
    return first < 0 ? 0 : last - first + 1;
}

// The names in the Arabic list are set in the reader's Quran face; each row shows
// its name whole: its strokes span as many rows as those of the same name drawn
// with room all round.
TEST_P(QiyamSurahIndexLook, SurahNamesAreDrawnWhole)
{
    const QString savedAssets = mushafcore::PackagedAssets::root();
    mushafcore::PackagedAssets::setRoot(mushafcore::test::generatedAssets());
    const auto restore = qScopeGuard([&] { mushafcore::PackagedAssets::setRoot(savedAssets); });
    QiyamSurahIndex::SurahLoader loader = []() -> QCoro::Task<std::vector<mushafcore::SurahNamesModel>> {
        co_return mushafcore::test::generatedSurahNames();
    };
    QiyamSurahIndex index(1, loader);
    index.setLayoutDirection(GetParam());
    index.resize(520, 900);
    index.show();
    test::settle();
    ASSERT_EQ(index.state(), u"list");
    index.grab().save(::test::screenshotPath(rtl() ? u"qiyam_surah_index_ar.png"_qs : u"qiyam_surah_index_en.png"_qs));
    const ZorvaScheme scheme = ZorvaScheme::of(index);
    // Names whose tops are full strokes (a hamza's faint pixels would blur the measure)
    // and whose letters reach below the baseline.
    for (const int number : {2, 3, 9, 10, 11, 12, 13}) {
        auto* row = qobject_cast<QAbstractButton*>(index.findChild<QWidget*>(QStringLiteral("qiyamIndexRow%1").arg(number)));
        ASSERT_NE(row, nullptr) << number;
        SCOPED_TRACE(row->text().toStdString());
        // The row without its number's disc, at the start edge.
        const QImage shown = row->grab().toImage();
        const QImage drawn = shown.copy(rtl() ? QRect(0, 0, shown.width() - 56, shown.height())
                                              : QRect(56, 0, shown.width() - 56, shown.height()));
        const QColor ground = drawn.pixelColor(2, 2);
        // The same name in the row's face, with room all round.
        const QFont face = rtl() ? mushafcore::tools::quranFont(row->font().pixelSize() > 0 ? row->font().pixelSize() + 4 : 18)
                                 : row->font();
        QFont font = face;
        font.setWeight(QFont::DemiBold);
        const QFontMetrics metrics(font);
        QImage whole(metrics.horizontalAdvance(row->text()) + 80, 6 * metrics.height(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(ground);
        QPainter painter(&whole);
        painter.setFont(font);
        painter.setPen(scheme.ink);
        painter.drawText(QPointF(40, 3 * metrics.height()), row->text());
        painter.end();
        const QList<QColor> others{scheme.hint};
        const int expected = strokeRows(whole, ground, scheme.ink, others);
        ASSERT_GT(expected, 4);
        EXPECT_GE(strokeRows(drawn, ground, scheme.ink, others), expected - 1) << "of " << expected;
    }
}

ZORVA_IN_BOTH_DIRECTIONS(QiyamSurahIndexLook);

} // namespace
} // namespace zorva
