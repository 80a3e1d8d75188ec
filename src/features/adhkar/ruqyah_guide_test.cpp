// The ruqyah guide: its steps read with their overlay, the sequence recited for
// oneself, for someone else and with the steps against sorcery, its load
// failures, and the screen's choices, numbering and deck openings.

#include "features/adhkar/ruqyah_guide.h"
#include "features/adhkar/adhkar_test_pack.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_text.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::adhkarFile;
using test::AdhkarPackRoot;

// Base-language guide with deliberate odd entries: a source whose id is a number, a bare string
// among the points and another among the items, an unknown dhikr id, a number among the links,
// "Self" with a capital, "sihr" as the string "true", and a step with no id. The counts and index
// positions in the tests below depend on this layout, so adding or moving an entry shifts them.
const char* kGuide = R"({"id": "islamic_ruqyah",
 "items": [
  {"id": "r1", "text": "نص أول", "repeat": 3},
  {"id": "r2", "text": "نص ثان", "repeat": 11, "label": "عنوان ثان"},
  {"id": "r3", "text": "نص ثالث", "repeat": 2}
 ],
 "sources": [{"id": "s1", "title": " عنوان المصدر "}, {"id": 7, "title": "no string id"}],
 "steps": [
  {"id": "one", "title": "خطوة أولى",
   "points": [
     {"text": "نقطة عامة", "ref": "s1"},
     {"text": "نقطة للنفس", "for": "self", "source": "مصدر النقطة"},
     "not an object",
     {"text": "نقطة لغيره", "for": "other"},
     {"text": "نقطة بحرف كبير", "for": "Self"}
   ],
   "items": [{"id": "r1"}, {"id": "r2", "for": "self"}, {"id": "missing"}, "r3"],
   "links": ["morning_prayers", "no_such_set", 5]},
  {"id": "sorcery", "title": "خطوة السحر", "sihr": true, "items": [{"id": "r3", "for": "other"}]},
  {"id": "three", "title": "خطوة ثالثة", "sihr": "true", "points": [{"text": "نقطة أخيرة"}],
   "items": [{"id": "r1"}]},
  {"id": "empty", "title": "خطوة بلا أذكار", "points": [{"text": "نقطة وحيدة"}]},
  {"title": "no id"}
 ]})";

// The overlay is keyed by id for items, sources and steps, while the points inside a step pair up
// by position. It gives two points for step "one" and nothing for the other steps, so both
// replacement and falling back to the base can be checked.
const char* kGuideEnglish = R"({
 "items": {"r2": {"label": "English label"}},
 "sources": {"s1": "English source"},
 "steps": {"one": {"title": "Step one", "points": [{"text": "General point"}, {"text": "  ", "source": "English source line"}]}}
})";

QList<test::TestPackFile> guidePack()
{
    return {adhkarFile(QStringLiteral("library/ruqyah.json"), kGuide),
            adhkarFile(QStringLiteral("library/adhkar/ruqyah.en.json"), kGuideEnglish)};
}

// Keeps order and repeats, so a dhikr recited in two steps shows up twice in the comparison.
QStringList ruqyahIdsOf(const QList<Dhikr>& items)
{
    QStringList ids;
    for (const Dhikr& dhikr : items)
        ids.append(dhikr.id);
    return ids;
}

TEST(RuqyahGuideTest, TheSequenceFollowsThePersonAndTheSorceryChoice)
{
    AdhkarPackRoot pack;
    pack.install(guidePack());
    const RuqyahGuide guide = test::wait(RuqyahGuide::load(pack.root(), QStringLiteral("ar")));
    // Five entries are written in the base; the one without an id is dropped. The assert stops the
    // test before the indexing below could run past the list.
    ASSERT_EQ(guide.steps.size(), 4);
    EXPECT_TRUE(guide.steps[1].sihr);
    EXPECT_FALSE(guide.steps[2].sihr) << "only true itself marks a sorcery step";

    struct Case {
        RuqyahFor forWhom;
        bool sihr;
        QStringList ids;
    };
    // Traced for someone else: step "one" gives r1, since its r2 is for oneself; the sorcery step
    // adds r3 only when asked; step "three" gives r1 again. That makes r1, r1 without sorcery and
    // r1, r3, r1 with it. Repeats across steps are kept, not merged.
    const Case cases[] = {
        {RuqyahFor::self, false, {"r1", "r2", "r1"}},
        {RuqyahFor::self, true, {"r1", "r2", "r1"}}, // the sorcery step holds only a dhikr for someone else
        {RuqyahFor::other, false, {"r1", "r1"}},
        {RuqyahFor::other, true, {"r1", "r3", "r1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.forWhom == RuqyahFor::self ? "self" : "other") << " sihr " << c.sihr);
        EXPECT_EQ(ruqyahIdsOf(guide.sequence(c.forWhom, c.sihr)), c.ids);
    }

    // Unknown dhikr ids and non-objects are dropped; only known set ids stay as links.
    const RuqyahStep& one = guide.steps[0];
    // r1 and r2 remain. "r3" is a known dhikr, yet it is dropped here because it is written as a
    // bare string instead of an object with an id.
    EXPECT_EQ(one.items.size(), 2);
    EXPECT_EQ(one.links, QStringList{"morning_prayers"});
    // "Self" is not "self": that point is for both.
    QStringList forOther;
    for (const RuqyahPoint& point : one.pointsFor(RuqyahFor::other))
        forOther.append(point.text);
    EXPECT_EQ(forOther, (QStringList{"نقطة عامة", "نقطة لغيره", "نقطة بحرف كبير"}));
    // The point carries only the ref "s1"; the title comes from the sources list, with its
    // surrounding spaces trimmed.
    EXPECT_EQ(one.points[0].refTitle, QStringLiteral("عنوان المصدر"));
    // A step that has only points is still a step, though it adds nothing to the sequence.
    EXPECT_EQ(guide.steps[3].items.size(), 0);
    EXPECT_EQ(guide.steps[3].points.size(), 1);
}

TEST(RuqyahGuideTest, TheOverlayReplacesOnlyWhatItGives)
{
    AdhkarPackRoot pack;
    pack.install(guidePack());
    const RuqyahGuide guide = test::wait(RuqyahGuide::load(pack.root(), QStringLiteral("en")));
    const RuqyahStep& one = guide.steps[0];
    EXPECT_EQ(one.title, QStringLiteral("Step one"));
    ASSERT_EQ(one.points.size(), 4);
    EXPECT_EQ(one.points[0].text, QStringLiteral("General point"));
    // The overlay point has no ref of its own. The English title arrives through the base point's
    // "s1", looked up among the overlay's sources.
    EXPECT_EQ(one.points[0].refTitle, QStringLiteral("English source"));
    // A blank overlay text keeps the base; its source still counts.
    EXPECT_EQ(one.points[1].text, QStringLiteral("نقطة للنفس"));
    EXPECT_EQ(one.points[1].source, QStringLiteral("English source line"));
    // Past the overlay's list, the base language stays.
    EXPECT_EQ(one.points[2].text, QStringLiteral("نقطة لغيره"));
    EXPECT_EQ(guide.steps[2].title, QStringLiteral("خطوة ثالثة"));
    // value_or turns an absent label into an empty string, so a lost label fails the comparison
    // instead of reading an empty optional.
    EXPECT_EQ(one.items[1].item.label.value_or(QString()), QStringLiteral("English label"));
}

TEST(RuqyahGuideTest, LoadFailuresNameTheirCause)
{
    struct Case {
        const char* name;
        QList<test::TestPackFile> files;
        const char* message;
    };
    // A guide file without items gives the same message as an absent one. The last two cases
    // therefore hold one valid dhikr, so that loading gets as far as the malformed list.
    const Case cases[] = {
        {"absent", {adhkarFile(QStringLiteral("library/adhkar_morning.json"), R"({"items": []})")},
         "RuqyahLoadException: library/ruqyah.json is not installed"},
        {"no items", {adhkarFile(QStringLiteral("library/ruqyah.json"), R"({"steps": []})")},
         "RuqyahLoadException: library/ruqyah.json is not installed"},
        {"steps not a list",
         {adhkarFile(QStringLiteral("library/ruqyah.json"), R"({"items": [{"id": "a", "text": "نص"}], "steps": {}})")},
         "RuqyahLoadException: library/ruqyah.json: \"steps\" is not a list"},
        {"links not a list",
         {adhkarFile(QStringLiteral("library/ruqyah.json"),
                     R"({"items": [{"id": "a", "text": "نص"}], "steps": [{"id": "s", "links": "morning_prayers"}]})")},
         "RuqyahLoadException: library/ruqyah.json: \"links\" is not a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdhkarPackRoot pack;
        pack.install(c.files);
        try {
            test::wait(RuqyahGuide::load(pack.root(), QStringLiteral("ar")));
            // Reached only when load returns normally, so a malformed guide that loads counts as a
            // failure.
            ADD_FAILURE() << "loaded";
        } catch (const RuqyahLoadException& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// The screen gets a callback that records each deck opening in place of showing one, so tests can
// inspect the spec and route. The pack is a member because the screen keeps a reference to its
// root; install the files before calling open().
class RuqyahScreenTest : public test::WindowScreenTest {
protected:
    struct Opened {
        AdhkarDeckSpec spec;
        QString route;
    };

    RuqyahScreen* open()
    {
        auto* screen = new RuqyahScreen(pack.root(), [this](QWidget*, AdhkarDeckSpec spec, QString route) {
            opened.append({std::move(spec), std::move(route)});
        });
        showInWindow(screen);
        // Runs pending work until loading ends, for at most 100 rounds, so a load that never
        // finishes makes the checks fail instead of hanging the run.
        for (int round = 0; round < 100 && screen->isLoading(); ++round)
            test::drain();
        test::settle();
        return screen;
    }
    // Collects the texts of the labels with this object name at any depth in the card, in child
    // order; the result is empty when there are none.
    static QStringList texts(QWidget* card, const QString& name)
    {
        QStringList list;
        for (ZorvaText* text : card->findChildren<ZorvaText*>(name))
            list.append(text->text());
        return list;
    }

    // Changes the palette of the whole application and puts it back at the end. The screen
    // rebuilds its cards on each change, so card pointers taken before this call must be fetched
    // again.
    void shootBoth(const QString& name)
    {
        test::settle();
        shoot(name);
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
        test::settle();
        shoot(name + QStringLiteral("_dark"));
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
        test::settle();
    }

    AdhkarPackRoot pack;
    QList<Opened> opened;
};

TEST_P(RuqyahScreenTest, ChoicesChangeTheStepsAndTheirNumbers)
{
    pack.install(guidePack());
    RuqyahScreen* screen = open();
    ASSERT_FALSE(screen->showsFailure());
    // The sorcery step is hidden; the numbers run on without a gap.
    QList<QWidget*> cards = screen->stepCards();
    // Four steps less the sorcery one. The third step of the file is now the second card and is
    // numbered 2.
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(texts(cards[1], QStringLiteral("ruqyahStepNumber")), QStringList{en("2", "٢")});
    EXPECT_EQ(texts(cards[1], QStringLiteral("ruqyahStepTitle")), QStringList{"خطوة ثالثة"});
    // Repeat phrases: three, eleven; the source line, or the attribution to the work.
    EXPECT_EQ(texts(cards[0], QStringLiteral("ruqyahRepeat")), (QStringList{en("3 times", "3 مرات"),
                                                                             en("11 times", "11 مرة")}));
    // Three points show for oneself but only two lines are expected: the first from its ref's
    // title, the second from its own source. The last has neither and gets no line.
    EXPECT_EQ(texts(cards[0], QStringLiteral("ruqyahSource")),
              (QStringList{en("Source — “English source”", "المصدر — «عنوان المصدر»"),
                           en("English source line", "مصدر النقطة")}));
    shootBoth(QStringLiteral("ruqyah_self"));

    // Segment 1 stands for someone else. The choices are made by clicking, so the wiring from the
    // controls to the screen's state is tested as well.
    screen->personChoice()->segment(1)->click();
    screen->sihrChip()->click();
    test::settle();
    EXPECT_EQ(screen->forWhom(), RuqyahFor::other);
    EXPECT_TRUE(screen->sihr());
    cards = screen->stepCards();
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(texts(cards[1], QStringLiteral("ruqyahStepNumber")), QStringList{en("2", "٢")});
    EXPECT_EQ(texts(cards[1], QStringLiteral("ruqyahRepeat")), QStringList{en("2 times", "مرتان")});
    EXPECT_EQ(texts(cards[3], QStringLiteral("ruqyahStepNumber")), QStringList{en("4", "٤")});
    EXPECT_FALSE(texts(cards[0], QStringLiteral("ruqyahPoint")).contains(QStringLiteral("نقطة للنفس")));
    // r2 is for oneself only, which leaves r1 as the single dhikr of the first step.
    EXPECT_EQ(cards[0]->findChildren<ZorvaInkWell*>(QStringLiteral("ruqyahDhikr")).size(), 1);
    shootBoth(QStringLiteral("ruqyah_other_sihr"));
    // A change of theme makes the cards again.
    cards = screen->stepCards();
    ASSERT_EQ(cards.size(), 4);

    // A dhikr met earlier in the sequence opens the deck at its first place.
    cards[2]->findChild<ZorvaInkWell*>(QStringLiteral("ruqyahDhikr"))->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].route, QStringLiteral("ruqyah/recite"));
    EXPECT_EQ(opened[0].spec.initialIndex, 0);
    EXPECT_FALSE(opened[0].spec.playAll);
    EXPECT_FALSE(opened[0].spec.reminderSet.has_value());

    screen->beginButton()->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].spec.playAll);
    EXPECT_EQ(opened[1].spec.title, en("Shar'i Ruqyah", "الرقية الشرعية"));
    // The deck reads the sequence of the choices made when it was opened.
    screen->setForWhom(RuqyahFor::self);
    // The person is already back to oneself, which would now give r1, r2, r1. Getting r1, r3, r1
    // shows that the spec holds the choices from the moment of opening, although it loads later.
    EXPECT_EQ(ruqyahIdsOf(test::wait(opened[1].spec.load(pack.root(), QStringLiteral("ar")))),
              (QStringList{"r1", "r3", "r1"}));
}

TEST_P(RuqyahScreenTest, BeginIsOffWhenNothingApplies)
{
    // The only dhikr is for oneself, so choosing someone else leaves an empty sequence and nothing
    // to begin.
    pack.install({adhkarFile(QStringLiteral("library/ruqyah.json"), R"({"items": [{"id": "a", "text": "نص", "repeat": 1}],
      "steps": [{"id": "s", "title": "خطوة", "items": [{"id": "a", "for": "self"}]}]})")});
    RuqyahScreen* screen = open();
    EXPECT_TRUE(screen->beginButton()->isEnabled());
    EXPECT_EQ(texts(screen->stepCards()[0], QStringLiteral("ruqyahRepeat")), QStringList{en("Once", "مرة واحدة")});
    screen->setForWhom(RuqyahFor::other);
    EXPECT_FALSE(screen->beginButton()->isEnabled());
}

TEST_P(RuqyahScreenTest, AMissingGuideShowsTheLoadMessage)
{
    // Another library file is installed, so the pack itself has content and the failure comes from
    // the absent guide alone.
    pack.install({adhkarFile(QStringLiteral("library/adhkar_morning.json"), R"({"items": []})")});
    RuqyahScreen* screen = open();
    EXPECT_TRUE(screen->showsFailure());
    shootBoth(QStringLiteral("ruqyah_failed"));
}

// Runs each screen test once per layout direction; en() takes the English and the Arabic wording
// expected for them.
INSTANTIATE_TEST_SUITE_P(Directions, RuqyahScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
