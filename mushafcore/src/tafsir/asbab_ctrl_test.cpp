/*
 * Tests AsbabCtrl over books made in the test and a generated reader. The cases cover what a
 * finished load shows, how a failed one is retried, and how overlapping calls share one. Lookups
 * use unique ayah numbers that the fixture counts itself, independently of the reader's own
 * lookup.
 */
#include "mushafcore/asbab_ctrl.h"

#include "mushafcore/testing/generated_reader.h"

#include "support/gate.h"
#include "support/wait.h"

#include <QCoroSignal>

#include <gtest/gtest.h>

#include <stdexcept>

namespace mushafcore {
namespace {

class AsbabCtrlTest : public test::GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        GeneratedReaderFixture::SetUp();
        loadReader({}, false);
    }
    std::unique_ptr<AsbabCtrl> ctrlOver(std::function<std::vector<AsbabReport>()> book)
    {
        return std::make_unique<AsbabCtrl>(
            [this, book]() -> QCoro::Task<std::vector<AsbabReport>> {
                // Counted before the book is asked, so an attempt that throws is counted too.
                ++reads;
                std::vector<AsbabReport> all = book();
                co_return all;
            },
            [this] { return m_ctrl.get(); });
    }
    // The unique number counted from the generated text itself: the ayahs of the surahs before.
    static int uniqueNumber(int surah, int ayah)
    {
        // With seven ayahs in surah 1, ayah 6 of surah 2 gives 7 + 6 = 13.
        int before = 0;
        for (int s = 1; s < surah; ++s)
            before += int(test::generatedSurahs().at(s - 1).ayahs.size());
        return before + ayah;
    }
    static QStringList texts(const std::vector<AsbabEntry>& entries)
    {
        QStringList out;
        for (const AsbabEntry& entry : entries)
            out << entry.text;
        return out;
    }

    int reads = 0;
};

TEST_F(AsbabCtrlTest, LoadCases)
{
    struct Case {
        const char* name;
        std::vector<AsbabReport> book;
        bool loads;
        // surah, ayah -> the reports shown, in order; an ayah left out has none
        std::vector<std::tuple<int, int, QStringList>> expected;
    };
    // The outer spaces, the tags and the line break must all come back unchanged.
    const QString untrimmed = QStringLiteral("  <p>first placeholder report</p>\n");
    const std::vector<Case> cases = {
        {"two reports of one ayah keep the book's order, untrimmed",
         {{2, 6, untrimmed}, {2, 255, "only report"}, {2, 6, "second report"}},
         true,
         {{2, 6, {untrimmed, "second report"}}, {2, 255, {"only report"}}, {2, 7, {}}}},
        {"an ayah whose only reports are empty has none", {{3, 1, ""}, {3, 2, "x"}}, true, {{3, 1, {}}, {3, 2, {"x"}}}},
        {"an ayah the reader does not have fails the whole load", {{2, 6, "kept out"}, {200, 1, "y"}}, false, {{2, 6, {}}}},
        {"an ayah past its surah's end fails it too", {{1, 8, "z"}}, false, {}},
        {"an empty book loads, with nothing in it", {}, true, {{1, 1, {}}}},
    };
    for (const Case& c : cases) {
        // A new controller for each case, so no loaded map carries over. The reference to c holds
        // because the load ends within this pass of the loop.
        auto ctrl = ctrlOver([&c] { return c.book; });
        zorva::test::wait(ctrl->ensureLoaded());
        EXPECT_EQ(ctrl->isLoaded(), c.loads) << c.name;
        // For the book with surah 200, the good report at 2:6 must be missing as well, since a
        // failed load keeps nothing.
        for (const auto& [surah, ayah, reports] : c.expected) {
            EXPECT_EQ(texts(ctrl->forAyah(uniqueNumber(surah, ayah))), reports) << c.name << " " << surah << ":" << ayah;
            EXPECT_EQ(ctrl->hasAsbab(uniqueNumber(surah, ayah)), !reports.isEmpty()) << c.name;
        }
    }
}

TEST_F(AsbabCtrlTest, AFailedLoadIsTriedAgainAndALoadedOneNever)
{
    // Captured by reference, so changing it later mends the book of the same controller.
    bool broken = true;
    auto ctrl = ctrlOver([&broken]() -> std::vector<AsbabReport> {
        if (broken)
            throw std::runtime_error("the occasions file is damaged");
        return {{2, 255, "placeholder"}};
    });
    zorva::test::wait(ctrl->ensureLoaded());
    EXPECT_FALSE(ctrl->isLoaded()) << "the failure is logged, not thrown";
    EXPECT_FALSE(ctrl->hasAsbab(uniqueNumber(2, 255)));
    broken = false;
    zorva::test::wait(ctrl->ensureLoaded());
    EXPECT_TRUE(ctrl->hasAsbab(uniqueNumber(2, 255)));
    zorva::test::wait(ctrl->ensureLoaded());
    // One read failed and one succeeded; the third call added none.
    EXPECT_EQ(reads, 2) << "a loaded book is not read again";
}

TEST_F(AsbabCtrlTest, CallsDuringALoadShareItAndTheReportsComeOnce)
{
    zorva::test::Gate gate;
    int started = 0;
    AsbabCtrl ctrl(
        [&]() -> QCoro::Task<std::vector<AsbabReport>> {
            ++started;
            // The book stops here until the gate opens, which keeps the first load unfinished
            // while the second call is made.
            co_await qCoro(&gate, &zorva::test::Gate::opened);
            std::vector<AsbabReport> book{{2, 6, "one"}};
            co_return book;
        },
        [this] { return m_ctrl.get(); });
    QCoro::Task<> first = ctrl.ensureLoaded();
    QCoro::Task<> second = ctrl.ensureLoaded();
    // Opened only after both calls, or the second might find the book already loaded.
    gate.open();
    zorva::test::wait(std::move(first));
    zorva::test::wait(std::move(second));
    // A second load of its own would make this 2.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(texts(ctrl.forAyah(uniqueNumber(2, 6))), QStringList{"one"});
}

} // namespace
} // namespace mushafcore
