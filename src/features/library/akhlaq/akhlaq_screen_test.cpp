// The traits hub and trait screen over a signed pack of placeholder traits, in
// both directions: the search that folds Arabic letter forms, no results, a
// tile opening its trait, the cards a trait shows and the texts their copy
// buttons copy, and a base file of the wrong shape.

#include "features/library/akhlaq/akhlaq_screen.h"

#include "base/async.h"
#include "features/prayer/guide_pack_fixture.h"
#include "support/shown_texts.h"
#include "support/window_screen_test.h"
#include "widgets/copy_text.h"
#include "widgets/handed_down.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Names made of letters only, in no word of any language.
const char* kAkhlaqScreenBase = R"([
  {"id": "a", "name": "سَبَبَ ثاء", "definition": {"lang": "Fixture lang", "istilah": "Fixture istilah"},
   "daleel_ayat": [{"text": "Fixture wording ﴿ببب﴾", "ref": "Fixture ref", "narrator": "Fixture narrator", "tr": "Fixture tr"}],
   "seerah": [{"text": "Fixture episode", "points": ["Fixture point 1", "Fixture point 2"]}],
   "aqwal": [{"text": "Fixture saying", "source": "Fixture source"}, {"text": "Fixture bare saying", "source": "  "}],
   "fawaid": ["Fixture benefit 1", "Fixture benefit 2"]},
  {"id": "b", "name": "إبتث", "definition": {"istilah": "Fixture only istilah"}},
  {"id": "c", "name": "Fixture empty"}])";

// Each test gets its own pack and its own service, so nothing read in one test can answer a load
// in another. With the shared instance(), the khalq list kept by one test would hide the misshapen
// khalq file of the next.
class AkhlaqScreenTest : public test::WindowScreenTest {
protected:
    QStringList visibleTexts(const QWidget* root, const char* name) const
    {
        return test::shownTextsIn(root, name, window.get());
    }

    // Reads the hub's filtered list, not its widgets, so the number of tiles has to be checked
    // separately.
    QStringList shownNames(const AkhlaqHubScreen* hub) const
    {
        QStringList names;
        for (const AkhlaqTrait& trait : hub->shown())
            names << trait.name;
        return names;
    }

    test::GuidePackRoot packs;
    AkhlaqService service;
};

TEST_P(AkhlaqScreenTest, TheHubSearchesItsTraitsAndOpensOne)
{
    ASSERT_TRUE(packs.install({{QStringLiteral("library/akhlaq.json"), QByteArray(kAkhlaqScreenBase)}}));
    ZorvaNavigator* navigator = showNavigator(packs.root.get());
    auto* hub = new AkhlaqHubScreen(ProphetTraitSet::akhlaq, packs.root.get(), service);
    // The push isn't awaited, because the test goes on working with the hub while its route is
    // still on the stack.
    fireAndForget(navigator->pushAndWait(hub, QStringLiteral("akhlaq")), QStringLiteral("hub"));
    // The hub loads in a coroutine. It has to run to its end before isReady() can hold, and the
    // tiles are looked up only after the settle that follows.
    test::drain();
    ASSERT_TRUE(hub->isReady());
    test::settle();
    EXPECT_EQ(hub->findChild<ZorvaText*>(QStringLiteral("pageTitle"))->text(), en("Character & Manners", "الأخلاق"));
    // The third trait has a name and nothing else, and still counts: missing texts don't keep a
    // trait out of the hub.
    EXPECT_EQ(shownNames(hub).size(), 3);
    EXPECT_EQ(hub->findChildren<QWidget*>(QStringLiteral("akhlaqTile")).size(), 3);
    EXPECT_EQ(hub->searchField()->placeholderText(), en("Search for a trait", "ابحث عن خُلُق"));
    shoot(QStringLiteral("akhlaq_hub"));

    // Typed without the vowel marks, and with a bare alef for the one with hamza.
    hub->searchField()->setText(QStringLiteral("سبب"));
    test::settle();
    // The query is only the first word of the name, so a part of a name is enough to match.
    EXPECT_EQ(shownNames(hub), QStringList{"سَبَبَ ثاء"});
    hub->searchField()->setText(QStringLiteral("ابتث"));
    test::settle();
    // This trait was filtered out by the previous query. Finding it now shows that each search
    // starts from the whole list, not from the last result.
    EXPECT_EQ(shownNames(hub), QStringList{"إبتث"});
    hub->searchField()->setText(QStringLiteral("nothing like it"));
    test::settle();
    EXPECT_TRUE(hub->shown().isEmpty());
    ASSERT_NE(hub->noResults(), nullptr);
    EXPECT_TRUE(hub->noResults()->isVisibleTo(window.get()));
    // The introduction stays in view when nothing matches; only the results give way to the
    // message.
    EXPECT_TRUE(hub->findChild<QWidget*>(QStringLiteral("akhlaqIntro"))->isVisibleTo(window.get()));
    shoot(QStringLiteral("akhlaq_hub_no_results"));

    // An empty query brings all the tiles back, which makes tile 0 the trait with id "a" that the
    // checks below expect.
    hub->searchField()->clear();
    test::settle();
    // value(0) gives null for an empty list, so a missing tile ends in the assertion below instead
    // of an out-of-range access.
    QWidget* first = hub->findChildren<QWidget*>(QStringLiteral("akhlaqTile")).value(0);
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(first, Qt::LeftButton);
    test::settle();
    auto* trait = qobject_cast<AkhlaqTraitScreen*>(navigator->top());
    ASSERT_NE(trait, nullptr);
    // The trait's route has no name, hence the empty string on top of the hub's.
    EXPECT_EQ(navigator->routeNames(), (QStringList{QStringLiteral("/"), QStringLiteral("akhlaq"), QString()}));
    EXPECT_EQ(trait->findChild<ZorvaText*>(QStringLiteral("pageTitle"))->text(), u"سَبَبَ ثاء");
    for (const char* card : {"akhlaqDefinition", "akhlaqEvidenceCard", "akhlaqSeerah", "akhlaqAqwal", "akhlaqFawaid"})
        EXPECT_NE(trait->findChild<QWidget*>(QLatin1String(card)), nullptr) << card;
    // The translation shows, and is copied, outside Arabic only.
    EXPECT_EQ(visibleTexts(trait, "akhlaqEvidenceTr"), rtl() ? QStringList() : QStringList{"Fixture tr"});
    auto* evidenceCopy = trait->findChild<CopyTextButton*>(QStringLiteral("akhlaqEvidenceCopy"));
    ASSERT_NE(evidenceCopy, nullptr);
    // The parts are joined by blank lines in the order wording, translation, narrator, reference.
    // In Arabic the translation goes together with its separator, so no gap is left. Unlike the
    // card copies below, this text doesn't end with the trait's reference line.
    EXPECT_EQ(evidenceCopy->text(), rtl() ? QStringLiteral("Fixture wording ﴿ببب﴾\n\nFixture narrator\n\nFixture ref")
                                          : QStringLiteral("Fixture wording ﴿ببب﴾\n\nFixture tr\n\nFixture narrator\n\nFixture ref"));
    // The separator follows the language too: a middle dot in English, an Arabic comma in Arabic.
    const QString reference = en("Character & Manners · ", "الأخلاق، ") + QStringLiteral("سَبَبَ ثاء");
    EXPECT_EQ(trait->referenceLine(), reference);
    EXPECT_EQ(trait->definitionCopy(), en("Linguistically", "لغةً") + QStringLiteral("\nFixture lang\n\n") +
                                           en("Technically", "اصطلاحاً") + QStringLiteral("\nFixture istilah\n\n") + reference);
    // Points follow their episode on bulleted lines with no blank line between them; the blank
    // line comes before the reference.
    EXPECT_EQ(trait->seerahCopy(), QStringLiteral("Fixture episode\n• Fixture point 1\n• Fixture point 2\n\n") + reference);
    EXPECT_EQ(trait->fawaidCopy(), QStringLiteral("• Fixture benefit 1\n• Fixture benefit 2\n\n") + reference);
    QStringList quoteCopies;
    for (const auto* button : trait->findChildren<CopyTextButton*>(QStringLiteral("akhlaqQuoteCopy")))
        quoteCopies << button->text();
    // A source made of spaces counts as none, so the second saying is copied bare, without a dash
    // line.
    EXPECT_EQ(quoteCopies, (QStringList{"Fixture saying\n\n— Fixture source", "Fixture bare saying"}));
    shoot(QStringLiteral("akhlaq_trait"));
}

TEST_P(AkhlaqScreenTest, ATraitShowsOnlyTheCardsItHasAndTheSetsOwnLabel)
{
    // The same traits under the other file name: the file's name alone decides which set they
    // belong to.
    ASSERT_TRUE(packs.install({{QStringLiteral("library/khalq.json"), QByteArray(kAkhlaqScreenBase)}}));
    // Loading straight from the service gives the traits without a hub. For "en" the service also
    // asks for library/khalq.en.json, which this test doesn't install, so the base texts are what
    // the screen gets.
    const QList<AkhlaqTrait> traits = test::wait(service.load(*packs.root, rtl() ? QStringLiteral("ar") : QStringLiteral("en"),
                                                              ProphetTraitSet::khalq));
    ASSERT_EQ(traits.size(), 3);
    auto* only = new AkhlaqTraitScreen(traits[1], ProphetTraitSet::khalq);
    showInWindow(only);
    test::settle();
    EXPECT_NE(only->findChild<QWidget*>(QStringLiteral("akhlaqDefinition")), nullptr);
    EXPECT_EQ(only->findChild<QWidget*>(QStringLiteral("akhlaqEvidenceCard")), nullptr);
    // This set labels the same field "Description", where the other set says "Technically".
    EXPECT_EQ(visibleTexts(only, "akhlaqIstilahLabel"), QStringList{en("Description", "الوصف")});
    // Without a "lang" text its whole section is left out, label included, and the copy starts at
    // the second label.
    EXPECT_EQ(only->definitionCopy(), en("Description", "الوصف") + QStringLiteral("\nFixture only istilah\n\n") +
                                          en("Physical Description · ", "الصفات الخَلْقية، ") + QStringLiteral("إبتث"));

    // With no definition there is nothing to copy, not even the reference line, and no card is
    // built.
    auto* empty = new AkhlaqTraitScreen(traits[2], ProphetTraitSet::khalq);
    showInWindow(empty);
    test::settle();
    EXPECT_TRUE(empty->findChildren<QWidget*>(QStringLiteral("akhlaqCardTitle")).isEmpty());
    EXPECT_TRUE(empty->definitionCopy().isEmpty());
}

TEST_P(AkhlaqScreenTest, ABaseOfTheWrongShapeShowsTheSetsLoadError)
{
    // This is valid JSON but an object, so the service throws. A missing or undecodable file would
    // give an empty set instead and never reach the failed state.
    ASSERT_TRUE(packs.install({{QStringLiteral("library/khalq.json"), QByteArray(R"({"not": "a list"})")}}));
    auto* hub = new AkhlaqHubScreen(ProphetTraitSet::khalq, packs.root.get(), service);
    showInWindow(hub);
    test::drain();
    ASSERT_TRUE(hub->failed());
    test::settle();
    auto* message = hub->findChild<ZorvaMessage*>(QStringLiteral("akhlaqFailed"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(), en("Couldn't load the description", "تعذّر تحميل الصفات الخَلْقية"));
    // A failure has to end the loading state as well, or the page would still count as loading
    // behind its message.
    EXPECT_FALSE(hub->isLoading());
}

// Every test runs twice: left to right expects the English texts, right to left the Arabic ones.
INSTANTIATE_TEST_SUITE_P(Directions, AkhlaqScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
