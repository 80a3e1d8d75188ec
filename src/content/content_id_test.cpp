/*
 * Checks the rules for content ids from three sides. A table runs valid and invalid ids through
 * the validity check, with rows on both sides of the length limits. The other two tests cover the
 * prefix test and the join to a base folder, neither of which needs anything on disk.
 */
#include "content/content_id.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Joins count copies of one segment with slashes: segments(3) gives "a/a/a". An id of 12 segments
// is the longest accepted, 13 is refused.
QString segments(int count, const QString& segment = QStringLiteral("a"))
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << segment;
    return parts.join(u'/');
}

TEST(ContentIdTest, ValidityTable)
{
    const QString segment100(100, u'a');
    // 4 segments of 99 characters and 3 slashes: 399; one more character: 400.
    const QString id400 = QString(99, u'a') + u'/' + QString(99, u'b') + u'/' + QString(99, u'c') + u'/' + QString(100, u'd');
    // The rows at the length limit mean something only if this id is exactly 400 characters long,
    // so a wrong sum stops the test here.
    ASSERT_EQ(id400.size(), 400);
    const struct {
        QString id;
        bool valid;
    } cases[] = {
        {QStringLiteral("quran/data/quran.json.gz"), true},
        {QStringLiteral("quran"), true},
        {QStringLiteral("a-b_c.d/0-9"), true},
        {QString(), false},
        {QStringLiteral("Quran/data"), false},
        {QStringLiteral("quran//data"), false},
        {QStringLiteral("/quran"), false},
        {QStringLiteral("quran/"), false},
        {QStringLiteral("quran:data"), false},
        {QStringLiteral("quran\\data"), false},
        {QStringLiteral("quran/ data"), false},
        {id400, true},
        {id400 + u'e', false},
        {segments(12), true},
        {segments(13), false},
        {QStringLiteral("x/") + segment100, true},
        {QStringLiteral("x/") + segment100 + u'a', false},
        {QStringLiteral("quran/./data"), false},
        {QStringLiteral("quran/../data"), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("quran/.../data"), true},
        {QStringLiteral("قرآن/data"), false},
        {QStringLiteral("quran/café"), false},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the id is
    // printed to tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(ContentId::isValid(c.id), c.valid) << c.id.toStdString();
}

TEST(ContentIdTest, IsUnder)
{
    EXPECT_TRUE(ContentId::isUnder(QStringLiteral("quran/data/pages.json.gz"), QStringLiteral("quran")));
    EXPECT_TRUE(ContentId::isUnder(QStringLiteral("quran"), QStringLiteral("quran")));
    EXPECT_TRUE(ContentId::isUnder(QStringLiteral("word/info/x"), QStringLiteral("word/info")));
    // Sharing the first letters is not enough: after "quran" a slash or the end must follow.
    EXPECT_FALSE(ContentId::isUnder(QStringLiteral("quranic/x"), QStringLiteral("quran")));
    EXPECT_FALSE(ContentId::isUnder(QStringLiteral("quran"), QStringLiteral("quran/data")));
    // An empty prefix contains nothing, not even the empty id that equals it.
    EXPECT_FALSE(ContentId::isUnder(QStringLiteral("quran"), QString()));
    EXPECT_FALSE(ContentId::isUnder(QString(), QString()));
}

TEST(ContentIdTest, PathInJoinsUnderTheBase)
{
    EXPECT_EQ(ContentId::pathIn(QStringLiteral("/base"), QStringLiteral("quran/data/q.gz")),
              QStringLiteral("/base/quran/data/q.gz"));
}

} // namespace
} // namespace zorva
