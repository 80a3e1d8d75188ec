#include "features/search/quran_search_source.h"
#include "features/search/search_screen.h"

#include "mushafcore/testing/quran_fixture.h"

#include "support/pictures.h"
#include "support/window_screen_test.h"

#include "widgets/zorva_text.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorva;

namespace {

// Answers every query with one hit and counts the searches that reached it.
class CountingSearchSource final : public SearchSource {
public:
    struct Group final : SearchGroup {
        QStringList* seen;
        void search(const SearchQuery& query, const QString&, SearchBuckets& into) const override
        {
            seen->append(query.normalized());
            into[size_t(SearchCategory::ayah)].append({SearchCategory::ayah, query.normalized(), {}, SearchAyahRef{1, 1}});
        }
    };
    QString logName() const override { return QStringLiteral("counting"); }
    QCoro::Task<std::shared_ptr<const SearchGroup>> build(QString) override
    {
        auto group = std::make_shared<Group>();
        group->seen = &seen;
        co_return group;
    }
    QStringList seen;
};

struct OpenedAyah {
    int page = 0;
    int ayah = 0;
};

} // namespace

class SearchScreenTest : public zorva::test::WindowScreenTest {
protected:
    SearchScreen* show(GlobalSearchService& service, QList<SearchTool> tools = {})
    {
        SearchScreen::Services services;
        services.service = &service;
        services.tools = [tools] { return tools; };
        services.openTool = [this](QWidget*, QString id) {
            openedTools.append(id);
            return []() -> QCoro::Task<> { co_return; }();
        };
        services.openMushaf = [this](QWidget*, int page, int ayah) {
            opened.append({page, ayah});
            return []() -> QCoro::Task<> { co_return; }();
        };
        auto* screen = new SearchScreen(std::move(services));
        showInWindow(screen);
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->warming(); }, 30000));
        return screen;
    }

    static QStringList headings(const SearchScreen& screen)
    {
        QStringList out;
        for (ZorvaText* heading : screen.findChildren<ZorvaText*>(QStringLiteral("searchSection")))
            if (heading->isVisible())
                out.append(heading->text());
        return out;
    }

    static QString message(const SearchScreen& screen)
    {
        return screen.findChild<ZorvaText*>(QStringLiteral("searchMessage"))->text();
    }

    QList<OpenedAyah> opened;
    QStringList openedTools;
};

TEST_P(SearchScreenTest, TypingShowsSectionsInCategoryOrderAndAnAyahOpensTheMushaf)
{
    std::vector<std::unique_ptr<SearchSource>> sources;
    sources.push_back(std::make_unique<QuranSearchSource>(
        []() -> QCoro::Task<std::vector<mushafcore::SurahModel>> { co_return mushafcore::test::generatedSurahs(); }));
    GlobalSearchService service(std::move(sources));
    SearchScreen* screen = show(service, {{QStringLiteral("plan"), QStringLiteral("Baqarah plan"), QString()}});
    EXPECT_FALSE(screen->findChild<QProgressBar*>(QStringLiteral("searchWarming"))->isVisible());
    EXPECT_EQ(message(*screen), en("Type to search the Qur'an, hadith, and library", "اكتب للبحث في القرآن والحديث والمكتبة"));

    screen->field()->setText(QStringLiteral("baqarah"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->query().isEmpty(); }, 5000));
    zorva::test::settle();
    EXPECT_EQ(headings(*screen), (QStringList{en("Tools", "الأدوات"), en("Surahs", "السور")}));
    QList<SearchHitTile*> tiles = screen->tiles();
    ASSERT_EQ(tiles.size(), 2);
    tiles.front()->click();
    EXPECT_EQ(openedTools, QStringList{QStringLiteral("plan")});

    screen->field()->setText(QStringLiteral(u"والنهار"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->query() == QStringLiteral(u"والنهار"); }, 5000));
    zorva::test::settle();
    EXPECT_EQ(headings(*screen), QStringList{en("Ayat", "الآيات")});
    shootBothThemes(QStringLiteral("search_ayat"));
    tiles = screen->tiles();
    ASSERT_EQ(tiles.size(), 25);
    tiles.front()->click();
    // Al-Baqarah 164, the ayah numbered 171 of the Quran, stands on page 25.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().ayah, 171);
    EXPECT_EQ(opened.front().page, 25);
    EXPECT_TRUE(::test::showsContent(window->grab().toImage()));
}

TEST_P(SearchScreenTest, TypingQuicklySearchesOnceWithTheLastText)
{
    auto owned = std::make_unique<CountingSearchSource>();
    CountingSearchSource* source = owned.get();
    std::vector<std::unique_ptr<SearchSource>> sources;
    sources.push_back(std::move(owned));
    GlobalSearchService service(std::move(sources));
    SearchScreen* screen = show(service);

    screen->field()->setText(QStringLiteral("ab"));
    screen->field()->setText(QStringLiteral("abc"));
    screen->field()->setText(QStringLiteral("abcd"));
    QTest::qWait(SearchScreen::kDebounceMs / 2);
    EXPECT_TRUE(source->seen.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->query().isEmpty(); }, 5000));
    QTest::qWait(SearchScreen::kDebounceMs);
    EXPECT_EQ(source->seen, QStringList{QStringLiteral("abcd")});
    shootBothThemes(QStringLiteral("search_results"));

    // One character finds nothing; spaces only are an empty text.
    screen->field()->setText(QStringLiteral(u"ب"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->query() == QStringLiteral(u"ب"); }, 5000));
    EXPECT_TRUE(screen->results().isEmpty());
    EXPECT_EQ(message(*screen), en("No results", "لا توجد نتائج"));
    shootBothThemes(QStringLiteral("search_none"));

    screen->field()->setText(QStringLiteral("   "));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->query().isEmpty(); }, 5000));
    EXPECT_EQ(message(*screen), en("Type to search the Qur'an, hadith, and library", "اكتب للبحث في القرآن والحديث والمكتبة"));

    // The clear button empties the field and the results at once.
    screen->field()->setText(QStringLiteral("abc"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->results().isEmpty(); }, 5000));
    screen->findChild<QAction*>(QStringLiteral("searchClear"))->trigger();
    EXPECT_TRUE(screen->field()->text().isEmpty());
    EXPECT_TRUE(screen->results().isEmpty());
    EXPECT_TRUE(screen->query().isEmpty());
}

ZORVA_IN_BOTH_DIRECTIONS(SearchScreenTest);
