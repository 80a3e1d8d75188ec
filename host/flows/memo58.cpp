// Memorization and mistake review as a user meets them: a plan of two pages a
// day taken juz by juz downwards from juz Amma, its dashboard naming the first
// day's pages, then a word marked as a mistake through the reader's slot and
// found in the mistake review.

#include "flows/flow_support.h"

#include "features/memorization/memorization_screen.h"
#include "features/mistakes/mistake_review_screen.h"
#include "features/mistakes/word_mistakes_service.h"
#include "base/async.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <mushafcore/reader_hosts.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace zorva;

namespace {

// Waits for a visible tile of that name and returns the part of it that takes clicks. Hidden tiles
// are passed over; of several visible ones the last found is taken. Null when none shows in time.
QAbstractButton* tileTap(QWidget* root, const QString& name)
{
    ZorvaActionTile* tile = nullptr;
    flow::waitFor([&] {
        for (ZorvaActionTile* t : root->findChildren<ZorvaActionTile*>(name))
            if (t->isVisible())
                tile = t;
        return tile != nullptr;
    });
    return tile ? tile->tapArea() : nullptr;
}

// Takes one page off the navigator, which is enough for the pages this flow opens straight from
// home.
void backHome()
{
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->pop();
    flow::settle();
}

// Only a missing schedule screen ends the flow early. The prompt and the picker are guarded one by
// one, so the mistake review is still tried when making the plan fails.
void memo58()
{
    flow::waitForHome();
    auto* screen = flow::openFromHome<MemorizationScreen>(u"memorization_schedule"_qs);
    flow::check(screen != nullptr, u"the memorization schedule opens from home"_qs);
    if (!screen)
        return flow::quitFromTheMenu();
    flow::check(flow::waitFor([&] { return !screen->loading(); }), u"the plans are read"_qs);
    flow::picture(u"setup"_qs);

    flow::click(tileTap(screen, u"memPaceCustom"_qs), u"Pages of your choice"_qs);
    auto* prompt = flow::waitShown<MemNumberPrompt>(u"the pages-a-day prompt"_qs);
    if (prompt) {
        prompt->field()->setText(u"2"_qs);
        flow::click(prompt->confirmButton(), u"Continue"_qs);
    }
    auto* picker = flow::waitShown<MemStartPicker>(u"the start picker"_qs);
    if (picker) {
        flow::click(flow::shownButton(picker, u"memOrderDown"_qs), u"Juz by juz downwards"_qs);
        // Waited for, since the list may be reordered only some time after the click.
        flow::check(flow::waitFor([&] { return picker->listedJuz().front() == 30; }), u"juz 30 is listed first"_qs);
        flow::picture(u"start_picker"_qs);
        flow::click(tileTap(picker, u"memJuz30"_qs), u"juz 30"_qs);
    }
    flow::check(flow::waitFor([&] { return screen->openPlan() != nullptr; }), u"the new plan opens"_qs);
    flow::settle();
    const bool arabic = flow::lang() == u"ar"_qs;
    auto* portion = screen->findChild<ZorvaText*>(u"memPortion"_qs);
    // Juz 30 starts on page 582 of the common 604-page mushaf, so two pages a day make the first
    // portion 582 and 583. The digits are converted to match the interface language before
    // comparing.
    flow::check(portion && portion->text().contains(arabicDigits(u"582–583"_qs, arabic)),
                u"the dashboard names pages 582–583"_qs);
    flow::picture(u"dashboard"_qs);
    backHome();

    flow::check(mushafcore::WordMistakesHost::delegate != nullptr, u"the reader's word-mistakes slot is filled"_qs);
    if (mushafcore::WordMistakesHost::delegate) {
        // Shared ownership: the coroutine may still be running when the wait below gives up, and
        // would then write to a local that is gone.
        auto marked = std::make_shared<bool>(false);
        // The flag is passed as a parameter and not captured. A coroutine keeps its parameters in
        // its own frame, while captures stay in the lambda object, which is destroyed at the end
        // of this statement.
        fireAndForget(
            [](std::shared_ptr<bool> done) -> QCoro::Task<> {
                const mushafcore::WordRef word{1, 1, 2};
                co_await mushafcore::WordMistakesHost::delegate->markMistake(word);
                *done = true;
            }(marked),
            u"flow: mark a mistake"_qs);
        flow::check(flow::waitFor([&] { return *marked; }), u"a word is marked as a mistake"_qs);
    }
    auto* review = flow::openFromHome<MistakeReviewScreen>(u"mistakes"_qs);
    flow::check(review != nullptr, u"the mistake review opens from home"_qs);
    if (review) {
        // Exactly one card, so the flow counts on no mistakes being stored before it starts.
        flow::check(flow::waitFor([&] { return review->findChildren<QWidget*>(u"mistakeCard"_qs).size() == 1; }),
                    u"the marked word is listed"_qs);
        flow::settle();
        flow::picture(u"mistakes"_qs);
    }
    backHome();
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("memo58", memo58);
