#include "core/utils/kashida.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

const QStringList kProphet{QStringLiteral("محمد")};

TEST(Kashida, SlotsSitBetweenJoiningLettersAfterTheirMarks)
{
    EXPECT_EQ(kashidaSlots(QStringLiteral("بسم"), {}), (std::vector<int>{1, 2}));
    // Kasra after the beh and sukun after the seen: the tatweel goes after each mark.
    EXPECT_EQ(kashidaSlots(QStringLiteral("بِسْمِ"), {}), (std::vector<int>{2, 4}));
    // Dal, alef and reh never join forward.
    EXPECT_TRUE(kashidaSlots(QStringLiteral("دار"), {}).empty());
    // The divine name, in any of its attached forms, and the listed words keep their shape.
    EXPECT_TRUE(kashidaSlots(QStringLiteral("الله"), {}).empty());
    EXPECT_TRUE(kashidaSlots(QStringLiteral("بِاللَّهِ"), {}).empty());
    EXPECT_TRUE(kashidaSlots(QStringLiteral("مُحَمَّدٌ"), kProphet).empty());
    EXPECT_FALSE(kashidaSlots(QStringLiteral("محمد"), {}).empty());
    // Latin text has nowhere to stretch.
    EXPECT_TRUE(kashidaSlots(QStringLiteral("hello world"), {}).empty());
    // Word by word: a slot never crosses a space.
    EXPECT_EQ(kashidaSlots(QStringLiteral("ب بس"), {}), (std::vector<int>{3}));
}

TEST(Kashida, FillsTheLineWithoutGoingOverAndKeepsTheListedWords)
{
    QFont font(QStringLiteral("packages/mushafcore/naskh"));
    font.setPixelSize(20);
    const QFontMetricsF metrics(font);
    const QString line = QStringLiteral("قال رسول الله محمد صلى الله عليه وسلم كلمتان خفيفتان");
    const qreal natural = metrics.horizontalAdvance(line);
    const qreal target = natural + 80;
    const QString out = kashidaJustify(line, target, metrics, kProphet);
    const qreal width = metrics.horizontalAdvance(out);
    EXPECT_LE(width, target);
    EXPECT_GT(width, natural + 40) << "most of the room is taken up";
    QString stripped = out;
    stripped.remove(QChar(0x0640));
    EXPECT_EQ(stripped, line);
    const QStringList words = out.split(QLatin1Char(' '));
    EXPECT_EQ(words[2], QStringLiteral("الله"));
    EXPECT_EQ(words[3], QStringLiteral("محمد"));
    EXPECT_EQ(words[5], QStringLiteral("الله"));
    EXPECT_TRUE(words[0].contains(QChar(0x0640)) || words[1].contains(QChar(0x0640)));

    EXPECT_EQ(kashidaJustify(line, natural - 5, metrics, kProphet), line) << "too wide already";
    EXPECT_EQ(kashidaJustify(QStringLiteral("دار"), 500, metrics, {}), QStringLiteral("دار"));
}

} // namespace
} // namespace mushafcore
