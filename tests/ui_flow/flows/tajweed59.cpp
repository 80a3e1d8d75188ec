// The tajweed lessons as a user meets them: the hub from home, a lesson with its
// examples from the mushaf, a drill to its end, the best score on the lesson and
// the hub afterwards; then the reader's legend leading to a colour's lesson.

#include "flows/flow_support.h"

#include "features/mushaf/mushaf_screen.h"
#include "features/tajweed/tajweed_drill_screen.h"
#include "features/tajweed/tajweed_screens.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include "mushafcore/reader_hosts.h"

#include <algorithm>

#include <QAbstractButton>

namespace tajweed59_flow {

using namespace zorva;

namespace {

// Waits until the page on top of the home navigator is a T. The cast gives null for other pages,
// so the page being left is not mistaken for the one opening. Returns null when the wait runs out,
// and callers check for that.
template <typename T>
T* topPage()
{
    T* top = nullptr;
    flow::waitFor([&] { return (top = flow::homeNavigator() ? qobject_cast<T*>(flow::homeNavigator()->top()) : nullptr); });
    return top;
}

// Hidden labels with the same name are skipped. The result is empty both when no label is visible
// and when the visible one has no text.
QString shownText(QWidget* root, const QString& name)
{
    for (ZorvaText* text : root->findChildren<ZorvaText*>(name))
        if (text->isVisible())
            return text->text();
    return {};
}

void back()
{
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->pop();
    flow::settle();
}

// Answers every question of the drill, all right but the second, and finishes it.
bool drillToTheEnd(TajweedDrillScreen* drill)
{
    const int count = int(drill->items().size());
    for (int i = 0; i < count; ++i) {
        // Waits for question i with no choice made yet, so that a click cannot land on the
        // previous question while it is still shown.
        flow::waitFor([&] { return drill->index() == i && !drill->chosen(); });
        const TajweedDrillItem& item = drill->items()[size_t(i)];
        // The second question gets the position after the right one, wrapping round: with four
        // choices and the right one at 3, (3 + 1) % 4 picks 0. This is a wrong answer as long as
        // there are at least two choices.
        const int pick = i == 1 ? (item.correctPosition + 1) % int(item.order.size()) : item.correctPosition;
        flow::click(flow::shownButton(drill, QStringLiteral("tajweedChoice_%1").arg(pick)), u"a choice"_qs);
        // The choice has to register before the next button is used, because that button moves on
        // from an answered question.
        flow::waitFor([&] { return drill->chosen().has_value(); });
        if (i == 1) {
            flow::settle();
            flow::picture(u"drill_wrong_answer"_qs);
        }
        // One button serves both purposes and only the reported name differs: with three questions
        // it is Next twice and then Finish.
        flow::click(flow::shownButton(drill, u"tajweedDrillNext"_qs), i + 1 < count ? u"Next"_qs : u"Finish"_qs);
    }
    return flow::waitFor([&] { return drill->finished(); });
}

void lessonAndDrill()
{
    auto* hub = flow::openFromHome<TajweedHubScreen>(u"tajweed"_qs);
    flow::check(hub != nullptr, u"the tajweed lessons open from home"_qs);
    if (!hub)
        return;
    flow::check(flow::waitFor([&] { return !hub->loading(); }), u"the lessons load"_qs);
    flow::check(hub->lessons().size() == 8, QStringLiteral("one lesson per colour (%1)").arg(hub->lessons().size()));
    flow::settle();
    flow::picture(u"hub"_qs);

    // "rule-5" is the lesson's id in the tile's name and also the key under which the hub's best
    // scores are read at the end.
    auto* tile = hub->findChild<ZorvaActionTile*>(u"tajweedLesson_rule-5"_qs);
    flow::check(tile != nullptr, u"the ghunna colour has a lesson tile"_qs);
    if (!tile)
        return;
    flow::click(tile->tapArea(), u"the ghunna lesson"_qs);
    auto* lesson = topPage<TajweedLessonScreen>();
    flow::check(lesson != nullptr && flow::waitFor([&] { return !lesson->loading(); }), u"the lesson opens"_qs);
    if (!lesson)
        return;
    flow::check(lesson->lesson().has_value(), u"the lesson is found"_qs);
    // The examples are drawn as the mushaf draws them, in their tajweed colours.
    const QList<QWidget*> drawn = lesson->findChildren<QWidget*>(u"tajweedExampleDrawnAyah"_qs);
    // The search also returns hidden widgets, so at least one has to be visible. An empty list
    // fails the check.
    flow::check(std::any_of(drawn.begin(), drawn.end(), [](const QWidget* ayah) { return ayah->isVisible(); }),
                u"an example shows its ayah as the mushaf draws it"_qs);
    flow::settle();
    flow::picture(u"lesson"_qs);

    flow::click(flow::shownButton(lesson, u"tajweedStartDrill"_qs), u"Start the drill"_qs);
    auto* drill = topPage<TajweedDrillScreen>();
    flow::check(drill != nullptr, u"the drill opens"_qs);
    if (!drill)
        return;
    flow::settle();
    flow::picture(u"drill"_qs);
    const int count = int(drill->items().size());
    flow::check(drillToTheEnd(drill), u"the drill reaches its result"_qs);
    // drillToTheEnd() misses only the second question, so a drill of ten is expected to score as 9
    // right out of 10. This presumes at least two questions.
    const int expected = tajweedDrillPercent(count - 1, count);
    flow::check(drill->percent() == expected, QStringLiteral("all but one right: %1%").arg(expected));
    flow::settle();
    flow::picture(u"drill_result"_qs);
    flow::click(flow::shownButton(drill, u"tajweedDrillClose"_qs), u"Close"_qs);

    // The lesson page stayed beneath the drill and is not reopened, so the new score has to reach
    // the existing page.
    flow::check(flow::waitFor([&] { return lesson->bestScore() == expected; }), u"the lesson shows the new best score"_qs);
    flow::check(flow::waitFor([&] { return !shownText(lesson, u"tajweedBestSoFar"_qs).isEmpty(); }),
                u"the best-score line is shown"_qs);
    flow::settle();
    flow::picture(u"lesson_after_drill"_qs);
    back();
    // The default of -1 keeps a lesson with no score apart from one scored 0.
    flow::check(flow::waitFor([&] { return hub->best().value(u"rule-5"_qs, -1) == expected; }),
                u"the hub shows the lesson's score"_qs);
    flow::settle();
    flow::picture(u"hub_after"_qs);
    back();
}

void fromTheReader()
{
    mushafcore::TajweedLessonsDelegate* lessons = mushafcore::TajweedLessons::delegate;
    flow::check(lessons != nullptr, u"the reader's tajweed slot is filled at start-up"_qs);
    if (!lessons)
        return;
    // Tests both sides of the limit: 6 lies within the eight colours numbered from 0, and 8 is the
    // second number past the last of them, 7.
    flow::check(lessons->hasLessonFor(6) && !lessons->hasLessonFor(8), u"the legend's colours 0-7 have lessons"_qs);
    // As the legend does, from a widget on the page shown.
    lessons->openLesson(flow::homeNavigator()->top(), 6);
    auto* lesson = topPage<TajweedLessonScreen>();
    // The order matters: the page must exist and have loaded before its optional lesson is tested,
    // and that must hold a value before ruleIndex is read.
    flow::check(lesson != nullptr && flow::waitFor([&] { return !lesson->loading(); }) && lesson->lesson()
                    && lesson->lesson()->ruleIndex == 6,
                u"the qalqala colour opens its lesson"_qs);
    flow::settle();
    flow::picture(u"lesson_from_reader"_qs);
    back();
}

// fromTheReader() runs even if lessonAndDrill() stopped early, because it opens its lesson from
// whichever page is on top.
void tajweed59()
{
    flow::waitForHome();
    lessonAndDrill();
    fromTheReader();
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("tajweed59", tajweed59);

} // namespace tajweed59_flow
