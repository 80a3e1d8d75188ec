/*
 * Tests a catalog that builds its table of similar verses on demand and shares it between callers.
 * The fixture supplies a collector that counts its runs and can be held at a gate, which lets a
 * test act while a build is still in progress. The tests then compare the number of runs, the
 * links returned and whether the catalog still holds a table, including after a release and after
 * failed loads.
 */
#include "features/mutashabihat/mutashabihat_catalog.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "support/gate.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/json.h"

#include <QCoroSignal>

#include <gtest/gtest.h>

namespace zorva {
namespace mutashabihat_catalog_test {

// Two ayat that open alike ("kataba qalam nur" in Arabic letters), one that does not.
std::vector<MutashabihVerse> fixtureVerses()
{
    const QString opening = QStringLiteral("\u0643\u062A\u0628 \u0642\u0644\u0645 \u0646\u0648\u0631");
    return {
        {1, 1, 1, opening},
        {2, 1, 1, QStringLiteral("\u0628\u0627\u0628")},
        {1, 2, 2, opening + QStringLiteral(" \u062F\u0627\u0631")},
    };
}

class MutashabihatCatalogTest : public ::testing::Test {
protected:
    test::TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, test::TestKeyPair::generate().publicHex, dir.path(QStringLiteral("assets"))};
    test::Gate gate;
    bool held = false;
    int collected = 0;
    // The lambda reads `held` when a build runs, not when the catalog is constructed, so a test
    // can set it later. The members it uses through `this` are declared above the catalog and
    // therefore outlive it.
    MutashabihatCatalog catalog{[this]() -> QCoro::Task<std::vector<MutashabihVerse>> {
        ++collected;
        if (held)
            co_await qCoro(&gate, &test::Gate::opened);
        co_return fixtureVerses();
    }};

    void writeCurated(const QByteArray& bytes) { dir.write(QStringLiteral("assets/assets/content/data/mutashabihat.json"), bytes); }
};

TEST_F(MutashabihatCatalogTest, BuildsOnceAndCounts)
{
    writeCurated("{}");
    catalog.setContentRoot(&root);
    // 1:1 and 2:1 open with the same three words and link to each other; 1:2 has a single word and
    // links to nothing.
    EXPECT_EQ(test::wait(catalog.countFor(1, 1)), 1);
    EXPECT_EQ(test::wait(catalog.countFor(2, 1)), 1);
    EXPECT_EQ(test::wait(catalog.countFor(1, 2)), 0);
    EXPECT_EQ(collected, 1);
    EXPECT_TRUE(catalog.holdsLinks());
}

TEST_F(MutashabihatCatalogTest, CallersDuringOneBuildShareIt)
{
    writeCurated("{}");
    catalog.setContentRoot(&root);
    held = true;
    std::optional<MutashabihatCatalog::Links> first;
    std::optional<MutashabihatCatalog::Links> second;
    // This coroutine captures nothing and keeps only references, so the catalog and the optional
    // must outlive the task.
    auto keep = [](MutashabihatCatalog& c, std::optional<MutashabihatCatalog::Links>& into) -> QCoro::Task<> {
        QCoro::Task<MutashabihatCatalog::Links> loading = c.load();
        into = co_await std::move(loading);
    };
    QCoro::Task<> a = keep(catalog, first);
    QCoro::Task<> b = keep(catalog, second);
    test::settle();
    EXPECT_EQ(collected, 1);
    gate.open();
    test::wait(std::move(a));
    test::wait(std::move(b));
    ASSERT_TRUE(first && second);
    // Equal pointers show that both waiters got one table, not two tables with equal content.
    EXPECT_EQ(first->get(), second->get());
    EXPECT_EQ(collected, 1);
}

TEST_F(MutashabihatCatalogTest, AReleaseDuringABuildKeepsNothingButAnswersTheWaiter)
{
    writeCurated("{}");
    catalog.setContentRoot(&root);
    held = true;
    std::optional<MutashabihatCatalog::Links> waited;
    auto keep = [](MutashabihatCatalog& c, std::optional<MutashabihatCatalog::Links>& into) -> QCoro::Task<> {
        QCoro::Task<MutashabihatCatalog::Links> loading = c.load();
        into = co_await std::move(loading);
    };
    QCoro::Task<> waiting = keep(catalog, waited);
    test::settle();
    // settle() has let the build reach the gate, so the release lands in the middle of it.
    catalog.release();
    gate.open();
    test::wait(std::move(waiting));
    ASSERT_TRUE(waited && *waited);
    EXPECT_EQ((*waited)->similarTo(1, 1).size(), 1u);
    EXPECT_FALSE(catalog.holdsLinks());

    held = false;
    EXPECT_EQ(test::wait(catalog.countFor(1, 1)), 1);
    // The released result was not kept, so this count needed a second run of the collector.
    EXPECT_EQ(collected, 2);
    EXPECT_TRUE(catalog.holdsLinks());
}

TEST_F(MutashabihatCatalogTest, FailedLoadsLeaveTheCatalogEmpty)
{
    EXPECT_THROW(test::wait(catalog.load()), MutashabihatStateError) << "no content root";
    catalog.setContentRoot(&root);
    // The message itself is compared here, which EXPECT_THROW cannot do.
    try {
        test::wait(catalog.load());
        ADD_FAILURE() << "loaded without the curated file";
    } catch (const MutashabihatStateError& error) {
        EXPECT_STREQ(error.what(), "mutashabihat: library/mutashabihat.json is not installed");
    }
    // The outer brace is never closed, so the file exists but does not parse.
    writeCurated("{\"1:1\": [[2, 1]]");
    EXPECT_THROW(test::wait(catalog.load()), JsonDecodeError);
    EXPECT_FALSE(catalog.holdsLinks());
    // The next call after a failure builds again.
    writeCurated("{}");
    EXPECT_EQ(test::wait(catalog.countFor(1, 1)), 1);
}

} // namespace mutashabihat_catalog_test
} // namespace zorva
