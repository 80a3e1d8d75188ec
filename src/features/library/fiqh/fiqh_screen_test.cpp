// The fiqh guide and topic screens over a signed pack of the guides' placeholder
// text files, in both directions: the guide's introduction and its tiles in
// table order, a tile opening its topic with its sections, points, notice and
// sources, and the tiles following a change of language.

#include "features/library/fiqh/fiqh_screen.h"

#include "base/async.h"
#include "features/prayer/guide_pack_fixture.h"
#include "l10n/install_localizations.h"
#include "support/shown_texts.h"
#include "theme/zorva_edu_theme.h"
#include "support/window_screen_test.h"
#include "widgets/handed_down.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QImage>
#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Each test gets a fresh fixture, so `service` starts with no remembered files or topic lists. The
// tests pass it to the screen explicitly, because the constructor's default is the shared
// instance, whose caches would carry over from one test to the next.
class FiqhScreenTest : public test::WindowScreenTest {
protected:
    QStringList visibleTexts(const QWidget* root, const char* name) const
    {
        return test::shownTextsIn(root, name, window.get());
    }

    test::GuidePackRoot packs;
    FiqhService service;
};

// Runs the whole path once per direction: pack file, service, guide, tile click, topic page. Only
// the file of the tested language is installed, so texts ending in "ar" or "en" prove which side
// was shown.
TEST_P(FiqhScreenTest, TheGuideListsItsTopicsAndOpensOneWithItsSources)
{
    const char* side = rtl() ? "ar" : "en";
    // The single `arg` call replaces every %1 with the language code. Item keys are built from the
    // topic id and zero-based positions, so "purification_section_0_point_1" is the second point
    // of the first section.
    const QByteArray texts = QStringLiteral(R"({"items": {
        "purification": {"summary": "Fixture summary %1"},
        "purification_section_0": {"title": "Fixture section %1"},
        "purification_section_0_point_0": {"text": "Fixture point ﴿ببب﴾ %1"},
        "purification_section_0_point_1": {"text": "Fixture second point %1"},
        "purification_source_0": {"title": "Fixture source %1"}}})").arg(QLatin1String(side)).toUtf8();
    ASSERT_TRUE(packs.install({{QStringLiteral("library/content/mens_fiqh.") + QLatin1String(side) + QStringLiteral(".json"), texts}}));
    ZorvaNavigator* navigator = showNavigator(packs.root.get());
    auto* guide = new FiqhScreen(FiqhAudience::men, fiqhGuideTitle(FiqhAudience::men), packs.root.get(), service);
    fireAndForget(navigator->pushAndWait(guide, QString()), QStringLiteral("guide"));
    // The content arrives through a coroutine, so the event loop has to run before `isReady` can
    // be true.
    test::drain();
    ASSERT_TRUE(guide->isReady());
    EXPECT_EQ(guide->findChild<ZorvaText*>(QStringLiteral("pageTitle"))->text(), en("Men's Fiqh", "فقه الرجل"));
    // The introduction is the program's own localized text. The installed file has no item for it,
    // and for Arabic and English none would be consulted.
    EXPECT_EQ(visibleTexts(guide, "fiqhIntroText"),
              QStringList{en("Rulings a man needs in worship, family life, and religious responsibility.",
                             "أحكام يحتاجها الرجل في عبادته وأسرته ومسؤوليته الشرعية.")});
    const QStringList titles = visibleTexts(guide, "fiqhTopicTitle");
    // All nine tiles show although the file gives texts for one topic only: titles come with the
    // program's table.
    ASSERT_EQ(titles.size(), 9);
    EXPECT_EQ(titles.first(), en("Men's purification: ritual bath and wet dreams", "أحكام الطهارة الخاصة بالرجل (غسل الجنابة والاحتلام)"));
    EXPECT_EQ(titles.last(), en("Leading prayer and religious offices", "إمامة الرجل والمنصب الشرعي (القضاء والخطبة)"));
    // `value(0)` gives an empty string when no summary is shown, so a missing one is reported as a
    // mismatch instead of stopping the run on an index out of range.
    EXPECT_EQ(visibleTexts(guide, "fiqhTopicSummary").value(0), QStringLiteral("Fixture summary ") + QLatin1String(side));
    shoot(QStringLiteral("fiqh_guide"));

    QTest::mouseClick(guide->findChildren<QWidget*>(QStringLiteral("fiqhTopicTile")).first(), Qt::LeftButton);
    test::settle();
    auto* topic = qobject_cast<FiqhTopicScreen*>(navigator->top());
    ASSERT_NE(topic, nullptr);
    // The first entry is the navigator's root; the guide and the topic are both pushed without a
    // name, hence the two empty strings.
    EXPECT_EQ(navigator->routeNames(), (QStringList{QStringLiteral("/"), QString(), QString()}));
    // The table gives every topic at least three sections, but the file has points for section 0
    // alone.
    EXPECT_EQ(topic->findChildren<QWidget*>(QStringLiteral("fiqhSection")).size(), 1)
        << "sections the content gives nothing of are not drawn";
    // The bullet and its two spaces belong to the shown text, and the verse brackets must come
    // through unchanged.
    EXPECT_EQ(visibleTexts(topic, "fiqhPoint"),
              (QStringList{QStringLiteral("•  Fixture point ﴿ببب﴾ ") + QLatin1String(side),
                           QStringLiteral("•  Fixture second point ") + QLatin1String(side)}))
        << "points the content does not give are left out";
    EXPECT_EQ(visibleTexts(topic, "fiqhNoticeText").size(), 1);
    EXPECT_EQ(visibleTexts(topic, "fiqhSourcesTitle"), QStringList{en("Sources and references", "المصادر والمراجع")});
    EXPECT_EQ(visibleTexts(topic, "fiqhSource"), QStringList{QStringLiteral("Fixture source ") + QLatin1String(side)});
    // The notice stands between the sections and the sources.
    const auto top = [&](const char* name) { return topic->findChild<QWidget*>(QLatin1String(name))->mapTo(topic, QPoint()).y(); };
    // Both positions are mapped to the topic screen, because a widget's own `y` is relative to its
    // parent and the two may have different parents.
    EXPECT_LT(top("fiqhNotice"), top("fiqhSourcesTitle"));
    shoot(QStringLiteral("fiqh_topic"));
}

// The introduction is one string, resolved when the guide was loaded, while each topic keeps its
// Arabic and English side together. A language change without a new load can therefore switch the
// titles but not the introduction. No pack is installed, since titles need none.
TEST_P(FiqhScreenTest, TilesFollowTheLanguageWhileTheIntroductionStays)
{
    auto* guide = new FiqhScreen(FiqhAudience::women, fiqhGuideTitle(FiqhAudience::women), packs.root.get(), service);
    showInWindow(guide);
    test::drain();
    ASSERT_TRUE(guide->isReady());
    const QStringList before = visibleTexts(guide, "fiqhIntroText");
    ASSERT_EQ(visibleTexts(guide, "fiqhTopicTitle").size(), 10);
    installAppLocalizations(QLocale(rtl() ? QStringLiteral("en") : QStringLiteral("ar")));
    QEvent change(QEvent::LanguageChange);
    // `sendEvent` delivers at once and to the guide itself, so its `changeEvent` has run before
    // the next statement.
    QApplication::sendEvent(guide, &change);
    test::settle();
    EXPECT_EQ(visibleTexts(guide, "fiqhTopicTitle").first(),
              rtl() ? QStringLiteral("Menstruation: prayer, fasting, tawaf, and Qur’an recitation")
                    : QStringLiteral("أحكام الحيض (الصلاة والصوم والطواف وقراءة القرآن)"));
    EXPECT_EQ(visibleTexts(guide, "fiqhIntroText"), before);
    // The localizations are set for the whole application; without putting the first language
    // back, later tests would start in the other one.
    installAppLocalizations(QLocale(rtl() ? QStringLiteral("ar") : QStringLiteral("en")));
}

// The introduction card is tinted gold at its start corner, turning to the primary colour at the
// opposite one, in both themes.
TEST_P(FiqhScreenTest, TheIntroductionTurnsFromGoldAtTheStartToPrimaryAtTheEnd)
{
    auto* guide = new FiqhScreen(FiqhAudience::men, fiqhGuideTitle(FiqhAudience::men), packs.root.get(), service);
    showInWindow(guide);
    test::drain();
    ASSERT_TRUE(guide->isReady());
    // Sum of the three channel differences, from 0 for equal colours to 765 between black and
    // white.
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // Expected colour of a translucent ink on an opaque ground, channel by channel. On white, the
    // light theme's gold at 0.16 gives red 1 × 0.84 + 0.788 × 0.16 = 0.966, about 246 of 255.
    const auto over = [](const QColor& ground, const QColor& ink, double alpha) {
        return QColor::fromRgbF(float(ground.redF() * (1 - alpha) + ink.redF() * alpha),
                                float(ground.greenF() * (1 - alpha) + ink.greenF() * alpha),
                                float(ground.blueF() * (1 - alpha) + ink.blueF() * alpha));
    };
    const struct {
        ZorvaPalette palette;
        QColor gold;
        const char* name;
    } themes[] = {{ZorvaPalette::Zorva, QColor(0xC9A24B), "light"}, {ZorvaPalette::Dark, QColor(0xD8B86A), "dark"}};
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme.name);
        ZorvaEduTheme::themeDataFor(theme.palette).applyTo(*qApp);
        test::drain();
        // The card is looked up again for each theme, and hidden widgets of the same name are
        // passed over, so no pointer from an earlier round is reused.
        QWidget* card = nullptr;
        for (QWidget* found : guide->findChildren<QWidget*>(QStringLiteral("fiqhIntro")))
            if (found->isVisibleTo(window.get()))
                card = found;
        ASSERT_NE(card, nullptr);
        // Widget coordinates are used directly as image pixels below, which holds at a device
        // pixel ratio of 1.
        const QImage page = window->grab().toImage();
        const QPoint corner = card->mapTo(window.get(), QPoint(0, 0));
        // Sampled four pixels above the card, where the page shows through untinted. The card's
        // tints are translucent, so the expected colours depend on this ground.
        const QColor ground = page.pixelColor(corner + QPoint(card->width() / 2, -4));
        const QColor primary = qApp->palette().color(QPalette::Highlight);
        const QColor goldTint = over(ground, theme.gold, 0.16);
        const QColor primaryTint = over(ground, primary, 0.10);
        // If the two tints were nearly equal, the nearest-colour checks below would be decided by
        // rounding.
        ASSERT_GT(distance(goldTint, primaryTint), 6) << "the two ends can be told apart";
        const bool rtl = card->layoutDirection() == Qt::RightToLeft;
        const int inset = 6;
        // Along the middle line, just inside the outline at each side.
        const int startX = rtl ? card->width() - 1 - inset : inset;
        // For a card 300 wide, left to right samples x = 6 and x = 293; right to left swaps the
        // two.
        const int endX = rtl ? inset : card->width() - 1 - inset;
        const QColor start = page.pixelColor(corner + QPoint(startX, card->height() / 2));
        const QColor end = page.pixelColor(corner + QPoint(endX, card->height() / 2));
        EXPECT_GE(distance(start, end), 5) << "a gradient, not one tint";
        // The samples lie inside the gradient and are already slightly mixed, so each is compared
        // with both tints and only has to be nearer to its own.
        EXPECT_LT(distance(start, goldTint), distance(start, primaryTint)) << "gold at the start";
        EXPECT_LT(distance(end, primaryTint), distance(end, goldTint)) << "primary at the end";
        shoot(QStringLiteral("fiqh_intro_%1").arg(QLatin1String(theme.name)));
    }
    // The theme too belongs to the application and would otherwise stay dark for the tests that
    // follow.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
}

INSTANTIATE_TEST_SUITE_P(Directions, FiqhScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
