/*
 * Checks that overlapping loads share a build, that a release discards a running build without
 * failing its callers, and that a failure is not kept. A counting entry source supplies a single
 * ayah, and its gate holds a build at the reading step so that a test can act in the middle of it.
 */
#include "features/quran_voice_search/voice_search_index.h"

#include "support/gate.h"
#include "support/wait.h"

#include <QCoroSignal>
#include <QPointer>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Placeholder words of Arabic letters.
const QString kIndexText = QStringLiteral("ابتثج حخدذر زسشصض");

// The lambda from source captures this, so the object must outlive the index's builds. Its flags
// are read as each build runs, so a test can change them between builds.
struct IndexSource {
    int builds = 0;
    bool fail = false;
    test::Gate* hold = nullptr;

    VoiceSearchIndex::EntrySource source()
    {
        return [this]() -> QCoro::Task<std::vector<VoiceSearchEntry>> {
            ++builds;
            if (hold) {
                QPointer<test::Gate> gate(hold);
                co_await qCoro(gate.data(), &test::Gate::opened);
            }
            if (fail)
                throw std::runtime_error("no text");
            co_return std::vector<VoiceSearchEntry>{{5, kIndexText}};
        };
    }
};

TEST(VoiceSearchIndexTest, CallersShareOneBuildAndSearchFindsTheAyah)
{
    IndexSource entries;
    test::Gate gate;
    entries.hold = &gate;
    VoiceSearchIndex index(entries.source());
    // Tasks run at once up to their first wait: this load starts the build, which stops at the
    // gate, and the next load finds m_pending set.
    QCoro::Task<VoiceSearchIndex::Matcher> first = index.load();
    QCoro::Task<VoiceSearchIndex::Matcher> second = index.load();
    EXPECT_TRUE(index.isBuilding());
    gate.open();
    const VoiceSearchIndex::Matcher a = test::wait(std::move(first));
    const VoiceSearchIndex::Matcher b = test::wait(std::move(second));
    EXPECT_EQ(a, b);
    EXPECT_EQ(entries.builds, 1);
    EXPECT_TRUE(index.isReady());
    const std::vector<VoiceSearchHit> hits = test::wait(index.search(kIndexText));
    EXPECT_EQ(hits, (std::vector<VoiceSearchHit>{{5, 1.0}}));
    EXPECT_EQ(entries.builds, 1);
}

TEST(VoiceSearchIndexTest, AReleaseDuringABuildAnswersItsCallersButKeepsNothing)
{
    IndexSource entries;
    test::Gate gate;
    entries.hold = &gate;
    VoiceSearchIndex index(entries.source());
    QCoro::Task<VoiceSearchIndex::Matcher> waiting = index.load();
    // The generation goes from 0 to 1, so the build, started with 0, skips storing its matcher.
    index.release();
    gate.open();
    EXPECT_EQ(test::wait(std::move(waiting))->entryCount(), 1);
    EXPECT_FALSE(index.isReady());
    EXPECT_FALSE(index.isBuilding());
    entries.hold = nullptr;
    test::wait(index.load());
    EXPECT_EQ(entries.builds, 2);
    EXPECT_TRUE(index.isReady());
}

TEST(VoiceSearchIndexTest, AFailedBuildFailsTheSearchAndTheNextLoadBuildsAgain)
{
    IndexSource entries;
    entries.fail = true;
    VoiceSearchIndex index(entries.source());
    // The source's exception travels through the build's promise and load to the search with its
    // type kept.
    EXPECT_THROW(test::wait(index.search(kIndexText)), std::runtime_error);
    EXPECT_FALSE(index.isBuilding());
    entries.fail = false;
    EXPECT_EQ(test::wait(index.search(kIndexText)).size(), 1u);
    EXPECT_EQ(entries.builds, 2);
}

} // namespace
} // namespace zorva
