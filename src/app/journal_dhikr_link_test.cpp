// A dhikr saved from the adhkar deck lands in the personal journal with each of its
// fields where the journal keeps it, and the deck hears of the change.

#include "app/journal_dhikr_link.h"

#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(JournalDhikrLinkTest, SavesIntoTheJournalFieldForFieldAndUnsaves)
{
    test::FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0))};
    test::FakeToolData data;
    PersonalJournalStore store(data, clock);
    test::settle();
    QObject owner;
    JournalDhikrLink link(store, &owner);
    ASSERT_TRUE(link.loaded());
    QSignalSpy changes(&link, &Observable::changed);

    const QString key = u"morning/3"_qs;
    EXPECT_FALSE(link.isSaved(key));
    test::wait(link.saveDhikr(u"the source"_qs, key, u"the text"_qs, u"the title"_qs, u"the translation"_qs));
    EXPECT_TRUE(link.isSaved(key));
    EXPECT_GE(changes.count(), 1);
    ASSERT_EQ(store.duas().size(), 1);
    const PersonalDuaEntry& saved = store.duas().first();
    EXPECT_EQ(saved.sourceKey, key);
    EXPECT_EQ(saved.text, u"the text"_qs);
    EXPECT_EQ(saved.title, u"the title"_qs);
    EXPECT_EQ(saved.source, u"the source"_qs);
    EXPECT_EQ(saved.translation, u"the translation"_qs);

    test::wait(link.unsaveDhikr(key));
    EXPECT_FALSE(link.isSaved(key));
    EXPECT_TRUE(store.duas().isEmpty());
}

} // namespace
} // namespace zorva
