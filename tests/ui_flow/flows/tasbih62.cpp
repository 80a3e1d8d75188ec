// The dhikr counter as a user meets it: the rosary from home, a dhikr chosen in
// the picker, thirty-three counts with the Space key that complete its round,
// and that session found again on the sessions page.

#include "flows/flow_support.h"

#include "features/tasbih/pages/tasbih_sessions_page.h"
#include "features/tasbih/screens/tasbih_screen.h"
#include "features/tasbih/services/tasbih_store.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace tasbih62_flow {

using namespace zorva;

namespace {

void tasbih62()
{
    flow::waitForHome();
    auto* screen = flow::openFromHome<TasbihScreen>(u"rosary"_qs);
    flow::check(screen != nullptr, u"the rosary opens from home"_qs);
    if (!screen)
        return flow::quitFromTheMenu();
    // The store has to be loaded before a dhikr is picked, since the checks below read its current
    // dhikr, rounds and history.
    flow::check(flow::waitFor([&] { return screen->store().loaded(); }), u"the rosary loads the profile's counts"_qs);
    flow::picture(u"counter"_qs);

    // Subhan Allah from the picker.
    QAbstractButton* selector = screen->findChild<QAbstractButton*>(u"tasbihSelector"_qs);
    flow::click(selector, u"the dhikr selector"_qs);
    auto* picker = flow::waitShown<TasbihDhikrPicker>(u"the dhikr picker"_qs);
    if (!picker)
        return flow::quitFromTheMenu();
    flow::picture(u"picker"_qs);
    flow::click(picker->findChild<QAbstractButton*>(u"tasbihPick_subhanallah"_qs), u"Subhan Allah in the picker"_qs);
    // Counting waits for the store to change over; earlier presses would go to whichever dhikr was
    // current before.
    flow::check(flow::waitFor([&] { return screen->store().current().key() == u"subhanallah"; }),
                u"Subhan Allah is counted"_qs);

    // Thirty-three presses of Space where the counter has the keyboard.
    flow::waitFor([&] { return flow::topDialog() == nullptr; });
    // The picker has to be closed by now, as an open dialog would keep the keyboard from the
    // counter. The keys below go to whichever widget has the focus, so the check that it is the
    // screen itself matters.
    screen->activateWindow();
    screen->setFocus(Qt::OtherFocusReason);
    flow::check(flow::waitFor([&] { return QApplication::focusWidget() == screen; }), u"the counter has the keyboard"_qs);
    // Exactly one round: the 33rd press completes Subhan Allah and moves on, so one more would
    // already count towards the next dhikr.
    for (int i = 0; i < 33; ++i) {
        // Taken before the press of this pass, so the picture shows 20 counts.
        if (i == 20)
            flow::picture(u"counting"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }
    flow::check(flow::waitFor([&] { return screen->store().current().key() == u"alhamdulillah"; }),
                u"the 33rd count completes the round and moves on to Al-hamdu lillah"_qs);
    // Compared for equality, so the profile must start with no rounds of Subhan Allah.
    flow::check(screen->store().stateFor(TasbihDhikr::subhanallah).rounds == 1, u"Subhan Allah has one round"_qs);
    flow::picture(u"round_done"_qs);

    // The session in the history.
    flow::click(screen->findChild<QAbstractButton*>(u"tasbihSessionsButton"_qs), u"Sessions"_qs);
    TasbihSessionsPage* sessions = nullptr;
    // The assignment inside the condition keeps the page that ended the wait, and sessions stays
    // null if another page remains on top.
    flow::waitFor([&] {
        ZorvaNavigator* navigator = flow::homeNavigator();
        return (sessions = navigator ? qobject_cast<TasbihSessionsPage*>(navigator->top()) : nullptr) != nullptr;
    });
    flow::check(sessions != nullptr, u"the sessions page opens"_qs);
    if (sessions) {
        flow::settle();
        // findChild returns one match, which the checks below take to be the newest session.
        QWidget* row = sessions->findChild<QWidget*>(u"tasbihSession"_qs);
        flow::check(row != nullptr, u"the sessions page lists a session"_qs);
        if (row) {
            auto* taps = row->findChild<ZorvaText*>(u"tasbihSessionTaps"_qs);
            // The count may be written in Western or Arabic-Indic digits, depending on the
            // language, so both forms are accepted.
            flow::check(taps && (taps->text() == u"33" || taps->text() == QString::fromUtf8("٣٣")),
                        u"the newest session holds the 33 counts"_qs);
            // The newest record is at the front. Its end must already be set although the counter
            // is still open beneath this page, so the session was closed without leaving the
            // rosary.
            const TasbihSessionRecord& record = screen->store().history().sessions.front();
            flow::check(record.key == u"subhanallah" && record.taps == 33 && record.end.has_value(),
                        u"the stored session is Subhan Allah's, closed with 33 taps"_qs);
        }
        flow::picture(u"sessions"_qs);
        QTest::keyClick(sessions, Qt::Key_Escape);
        // The page on top has to be the same screen object as before, because the next Escape is
        // sent to it.
        flow::check(flow::waitFor([&] { return flow::homeNavigator()->top() == screen; }),
                    u"Escape goes back to the counter"_qs);
    }
    QTest::keyClick(screen, Qt::Key_Escape);
    // A depth of 1 means that only the home page is left on the navigator.
    flow::check(flow::waitFor([&] { return flow::homeNavigator()->depth() == 1; }), u"Escape closes the rosary"_qs);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("tasbih62", tasbih62);

} // namespace tasbih62_flow
