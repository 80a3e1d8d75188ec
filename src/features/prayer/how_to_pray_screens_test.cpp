// The guide screens over a content root whose guides come from a signed pack
// with placeholder texts: the failed load and its retry once the pack is
// installed, numbered items, the steps' cards and the hub's tiles.

#include "features/prayer/how_to_pray_screens.h"

#include "features/content_status/content_missing.h"
#include "features/prayer/guide_pack_fixture.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_text.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace zorva {
namespace {

class HowToPrayScreenTest : public test::WindowScreenTest {
protected:
    void TearDown() override
    {
        window.reset();
        WindowScreenTest::TearDown();
    }

    void installGuides()
    {
        const QList<test::TestPackFile> files{
            {QStringLiteral("library/how_to_pray_istikhara.json"), QByteArray(R"({"introAr": "", "introEn": "",
              "sections": [{"titleAr": "قسم أ", "titleEn": "Section A", "numbered": true,
                            "items": [{"ar": "بند أ", "en": "Item A"}, {"ar": "بند ب", "en": "Item B"},
                                      {"ar": "بند ج", "en": "Item C", "dhikr": {"ar": "نص", "labelEn": "Label"}}]},
                           {"titleEn": "Section B", "items": [{"ar": "بند", "en": "Item"}]}]})")},
            {QStringLiteral("library/how_to_pray.json"), QByteArray(R"({"steps": [
              {"n": 1, "titleAr": "خطوة أ", "titleEn": "Step A", "noteEn": "Note", "noteAr": "ملاحظة",
               "lines": [{"ar": "نص", "en": "Meaning A"}]},
              {"n": 2, "titleAr": "خطوة ب", "titleEn": "Step B"}],
              "recap": {"titleAr": "خلاصة", "titleEn": "Recap"}})")},
        };
        ASSERT_TRUE(guides.install(files));
    }

    QStringList texts(const QWidget* root) const
    {
        QStringList out;
        for (const ZorvaText* text : root->findChildren<ZorvaText*>())
            if (text->isVisibleTo(window.get()))
                out << text->text();
        return out;
    }

    test::GuidePackRoot guides;
    HowToPrayService service;
};

// A guide no pack brings says so, names the guide and offers the pack, never a
// retry; the pack installed, the guide shows without a click. A guide file that
// cannot be read is the failure with a retry.
TEST_P(HowToPrayScreenTest, ANotInstalledGuideShowsOnceItsPackIsInstalled)
{
    auto* screen = new PrayerGuideScreen(guides.root.get(), PrayerTextGuideKind::istikhara, service);
    showInWindow(screen, {}, QSize(900, 760));
    test::settle();
    ASSERT_TRUE(screen->failed());
    EXPECT_EQ(screen->findChild<ZorvaMessage*>(QStringLiteral("prayerGuideFailed")), nullptr);
    auto* missing = screen->findChild<ContentNotInstalledView*>(QStringLiteral("contentNotInstalled"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->messageText()->text(),
              en("The content of “The Istikharah Prayer” is not installed on this computer.",
                 "محتوى «صلاة الاستخارة» غير مثبَّت على هذا الجهاز."));
    EXPECT_EQ(missing->installButton()->text(), en("Install from a file…", "تثبيت من ملف…"));
    EXPECT_EQ(screen->findChild<ZorvaText*>(QStringLiteral("pageTitle"))->text(),
              en("The Istikharah Prayer", "صلاة الاستخارة"));
    shoot(QStringLiteral("how_to_pray_not_installed"));

    installGuides();
    test::settle();
    ASSERT_FALSE(screen->failed());
    QStringList discs;
    for (const PrayerNumberDisc* disc : screen->findChildren<PrayerNumberDisc*>(QStringLiteral("prayerItemNumber")))
        discs << disc->text();
    EXPECT_EQ(discs, (QStringList{en("1", "١"), en("2", "٢"), en("3", "٣")}));
    EXPECT_EQ(screen->findChildren<PrayerNumberDisc*>(QStringLiteral("prayerItemDot")).size(), 1);
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("prayerGuideIntro")), nullptr) << "an empty intro shows no band";
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("prayerRecitation")).size(), 1);
    EXPECT_TRUE(texts(screen).contains(en("Item B", "بند ب")));
    shoot(QStringLiteral("how_to_pray_istikhara"));
}

TEST_P(HowToPrayScreenTest, AGuideThatCannotBeReadOffersARetry)
{
    ASSERT_TRUE(guides.install({{QStringLiteral("library/how_to_pray.json"), QByteArray("{not json")}}));
    auto* screen = new PrayerGuideScreen(guides.root.get(), std::nullopt, service);
    showInWindow(screen, {}, QSize(900, 760));
    test::settle();
    ASSERT_TRUE(screen->failed());
    EXPECT_EQ(screen->findChild<ContentNotInstalledView*>(), nullptr);
    auto* message = screen->findChild<ZorvaMessage*>(QStringLiteral("prayerGuideFailed"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(), en("The guide could not be loaded.", "تعذّر تحميل الشرح."));
    ASSERT_NE(message->actionButton(), nullptr);
    shoot(QStringLiteral("how_to_pray_unreadable"));
}

TEST_P(HowToPrayScreenTest, StepsShowTheirCardsAndTheHubOpensEveryGuide)
{
    installGuides();
    auto* screen = new PrayerGuideScreen(guides.root.get(), std::nullopt, service);
    showInWindow(screen, {}, QSize(900, 760));
    test::settle();
    ASSERT_FALSE(screen->failed());
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("prayerStep")).size(), 2);
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("prayerNote")).size(), 1);
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("prayerCompleting")), nullptr) << "no flows, no heading";
    EXPECT_EQ(screen->findChild<PrayerNumberDisc*>(QStringLiteral("prayerStepNumber"))->accessibleName(),
              en("Step 1", "الخطوة ١"));
    EXPECT_EQ(screen->loadedLanguage(), en("en", "ar"));
    shoot(QStringLiteral("how_to_pray_steps"));

    auto* hub = new HowToPrayHubScreen;
    showInWindow(hub, {}, QSize(900, 760));
    test::settle();
    QStringList titles;
    for (const ZorvaActionTile* tile : hub->findChildren<ZorvaActionTile*>())
        titles << tile->titleText()->text();
    EXPECT_EQ(titles, (QStringList{en("The Obligatory Prayer", "الصلاة المفروضة"), en("The Eid Prayer", "صلاة العيد"),
                                   en("The Funeral Prayer", "صلاة الجنازة"),
                                   en("The Istikharah Prayer", "صلاة الاستخارة")}));
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
    test::settle();
    shoot(QStringLiteral("how_to_pray_hub_dark"));
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    test::settle();
}

INSTANTIATE_TEST_SUITE_P(Directions, HowToPrayScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
