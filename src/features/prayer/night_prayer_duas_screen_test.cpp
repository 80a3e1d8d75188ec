// The night-prayer supplications over a signed pack of placeholder adhkar: the
// retry while no set is installed, the sections and cards once one is, what each
// language shows of a card, a language switch that loads again, and the header
// tiles that follow the installed packs.

#include "features/prayer/night_prayer_duas_screen.h"
#include "features/prayer/night_prayers_header.h"

#include "features/prayer/guide_pack_fixture.h"
#include "l10n/install_localizations.h"
#include "mushafcore/ui/arabic_prose.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_text.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The dhikrs stand out of prayer order, so the headings expected later show that the screen sorts
// them. The optional fields sit on one entry each: label and source on sujood, transliteration and
// translation on np_istiftah_layl.
const char* kNightFixturePrayerSet = R"({"items": [
  {"id": "sujood", "text": "Fixture prayer text in prostration", "label": "Fixture label", "source": "Fixture source"},
  {"id": "rukoo", "text": "Fixture prayer text in bowing"},
  {"id": "np_istiftah_layl", "text": "Fixture opening text", "transliteration": "Fixture sounds",
   "translation": "Fixture meaning"}]})";
// Repeats rukoo with another text to show which set wins, and carries the only virtue.
const char* kNightFixtureNightSet = R"({"items": [
  {"id": "np_qunut_witr", "text": "Fixture qunut text", "virtue": "Fixture virtue"},
  {"id": "rukoo", "text": "Fixture night text in bowing"}]})";

// Gives each test its own pack root with nothing installed and runs it once per layout direction,
// which also decides the language: en(a, b) yields a in the left-to-right run and b in the
// right-to-left one.
class NightPrayerDuasScreenTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // The caches are reached through a static call and outlive a test, so sets read from an
        // earlier test's root could otherwise turn up here.
        AdhkarSets::forgetCaches();
    }
    void TearDown() override
    {
        // The window goes first: its screen was given a bare pointer to packs.root, and packs, a
        // member of this derived class, is destroyed before the members of the base class.
        window.reset();
        AdhkarSets::forgetCaches();
        WindowScreenTest::TearDown();
    }

    void installDuas()
    {
        ASSERT_TRUE(packs.install({{QStringLiteral("library/adhkar_prayer.json"), QByteArray(kNightFixturePrayerSet)},
                                   {QStringLiteral("library/night_prayer_duas.json"),
                                    QByteArray(kNightFixtureNightSet)}}));
    }

    // Lists the titles in the order findChildren meets them. isVisibleTo asks whether a widget
    // would show once the window does, so hidden headings are left out even while the window
    // itself is not on screen.
    QStringList headings(const QWidget* screen) const
    {
        QStringList out;
        for (const ZorvaSectionHeading* heading : screen->findChildren<ZorvaSectionHeading*>())
            if (heading->isVisibleTo(window.get()))
                out << heading->titleText()->text();
        return out;
    }

    QStringList duaTexts(const QWidget* screen) const
    {
        QStringList out;
        for (const mushafcore::ArabicProse* prose : screen->findChildren<mushafcore::ArabicProse*>())
            if (prose->isVisibleTo(window.get()))
                out << prose->paragraphs().join(u' ');
        return out;
    }

    test::GuidePackRoot packs;
};

TEST_P(NightPrayerDuasScreenTest, WithoutTheSetsItOffersARetryThatShowsThemOnceInstalled)
{
    auto* screen = new NightPrayerDuasScreen(packs.root.get());
    showInWindow(screen, {}, QSize(900, 900));
    test::settle();
    ASSERT_TRUE(screen->failed());
    auto* message = screen->findChild<ZorvaMessage*>(QStringLiteral("nightDuasFailed"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(), en("Could not load the adhkar", "تعذّر تحميل الأذكار"));
    ASSERT_NE(message->actionButton(), nullptr);
    EXPECT_EQ(message->actionButton()->text(), en("Retry", "إعادة المحاولة"));
    EXPECT_EQ(screen->findChild<ZorvaText*>(QStringLiteral("pageTitle"))->text(),
              en("Supplications of the Night Prayer", "أدعية صلاة الليل"));
    shootBothThemes(QStringLiteral("night_duas_missing"));

    installDuas();
    // The theme switches built the message again.
    test::settle();
    // The message still being here shows that installing a pack does not clear the failure by
    // itself; the test has to click Retry to load again.
    message = screen->findChild<ZorvaMessage*>(QStringLiteral("nightDuasFailed"));
    ASSERT_NE(message, nullptr);
    message->actionButton()->click();
    test::settle();
    ASSERT_FALSE(screen->failed());
    // Three places, rising, between the prostrations and after the witr, have no dua in the
    // fixtures and so get no heading.
    EXPECT_EQ(headings(screen), (QStringList{en("At the opening", "عند الافتتاح"), en("In bowing", "في الركوع"),
                                             en("In prostration", "في السجود"),
                                             en("Qunut of the witr", "قنوت الوتر")}));
    EXPECT_EQ(duaTexts(screen),
              (QStringList{"Fixture opening text", "Fixture night text in bowing", "Fixture prayer text in prostration",
                           "Fixture qunut text"}))
        << "the night set's bowing dua stands in for the prayer set's";
    // Five entries were installed, three and two, but rukoo is in both sets and yields one card: 3
    // + 2 - 1 = 4.
    EXPECT_EQ(screen->findChildren<QWidget*>(QStringLiteral("nightDuaCard")).size(), 4);
    // findChild returns the first match, and sujood's card comes third, so this also fails if an
    // earlier card without a label creates an empty label widget.
    EXPECT_EQ(screen->findChild<ZorvaText*>(QStringLiteral("nightDuaLabel"))->text(), QStringLiteral("Fixture label"));
    EXPECT_EQ(screen->findChild<ZorvaText*>(QStringLiteral("nightDuaSource"))->text(), QStringLiteral("Fixture source"));
    EXPECT_EQ(screen->findChild<ZorvaText*>(QStringLiteral("nightDuaVirtueCaption"))->text(), en("Virtue", "الفضل"));
    // The transliteration and the translation are for readers outside Arabic.
    const bool english = !rtl();
    EXPECT_EQ(screen->findChild<ZorvaText*>(QStringLiteral("nightDuaTransliteration")) != nullptr, english);
    EXPECT_EQ(screen->findChild<ZorvaText*>(QStringLiteral("nightDuaTranslation")) != nullptr, english);
    if (english) {
        ASSERT_NE(screen->findChild<ZorvaText*>(QStringLiteral("nightDuaTransliteration")), nullptr);
        EXPECT_TRUE(screen->findChild<ZorvaText*>(QStringLiteral("nightDuaTransliteration"))->textStyle().italic);
    }
    shootBothThemes(QStringLiteral("night_duas"));
}

TEST_P(NightPrayerDuasScreenTest, ALanguageSwitchLoadsAgainInTheNewLanguage)
{
    installDuas();
    auto* screen = new NightPrayerDuasScreen(packs.root.get());
    showInWindow(screen, {}, QSize(900, 900));
    test::settle();
    EXPECT_EQ(screen->contentLanguage(), en("en", "ar"));
    // Switches to the language opposite to the one the run began with. rtl() and en() keep
    // answering for the run's parameter, so the expectations below are swapped: a run begun in
    // English now expects "ar".
    installAppLocalizations(QLocale(rtl() ? QStringLiteral("en") : QStringLiteral("ar")));
    test::settle();
    EXPECT_EQ(screen->contentLanguage(), en("ar", "en"));
    EXPECT_FALSE(screen->failed());
    EXPECT_EQ(screen->findChild<ZorvaText*>(QStringLiteral("nightDuaTranslation")) != nullptr, rtl());
    // value(0) gives an empty string for an empty list, so a failed load shows up as a mismatch
    // and not as an out-of-range access.
    EXPECT_EQ(headings(screen).value(0), rtl() ? QStringLiteral("At the opening") : QStringLiteral(u"عند الافتتاح"));
}

TEST_P(NightPrayerDuasScreenTest, TheHeaderOffersThePlanOnceAPackProvidesTheQuran)
{
    auto* header = new NightPrayersHeader(packs.root.get());
    showInWindow(header, Qt::AlignTop, QSize(700, 400));
    test::settle();
    ASSERT_NE(header->duasTile(), nullptr);
    EXPECT_EQ(header->duasTile()->titleText()->text(), en("Supplications of the Night Prayer", "أدعية صلاة الليل"));
    EXPECT_EQ(header->duasTile()->subtitleText()->text(),
              en("What is said at the opening, in bowing, in prostration and in the qunut",
                 "ما يُقال في الافتتاح والركوع والسجود والقنوت"));
    EXPECT_EQ(header->planTile(), nullptr);

    // An empty JSON object is enough, since the header asks the root only whether it provides the
    // quran prefix and does not read the file.
    const QList<test::TestPackFile> quran{{QStringLiteral("quran/fixture.json"), QByteArray("{}")}};
    const Json manifest = test::manifestJson(QStringLiteral("quran.test"), QStringLiteral("1.0.0"),
                                             {QStringLiteral("quran")}, quran);
    const QString pack = packs.dir.write(QStringLiteral("quran.zorvapack"), test::signedPack(packs.key, manifest, quran));
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(test::wait(packs.root->installPack(pack, QStringLiteral("1.0.0")))));
    test::settle();
    ASSERT_NE(header->planTile(), nullptr) << "the plan's tile comes without reopening";
    EXPECT_EQ(header->planTile()->titleText()->text(), en("Qiyam of the Muqantirin", "قيام المقنطرين"));
    EXPECT_EQ(header->planTile()->subtitleText()->text(),
              en("Choose tonight's recitation and bring it to a thousand verses", "اختر ما تقرؤه الليلة، وبلّغه ألف آية"));
    // Counts two, not three: the rebuild deletes the first supplications tile at once and does not
    // leave it among the children.
    EXPECT_EQ(header->findChildren<ZorvaActionTile*>().size(), 2);
    shootBothThemes(QStringLiteral("night_prayers_header"));
}

INSTANTIATE_TEST_SUITE_P(Directions, NightPrayerDuasScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
