// The children's path as a parent meets it: the hub from home, a child added
// through the form on the whole mushaf, the child's page, and a first page read
// on the child's path until the reward shows.

#include "flows/flow_support.h"

#include "app/home/home_shell.h"
#include "features/braem/braem_bars.h"
#include "features/braem/braem_screens.h"
#include "features/mushaf/mushaf_screen.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

namespace braem67_flow {

using namespace zorva;

namespace {

// Walks one chain in which each step needs the widget found by the step before: hub, form, child's
// card, child's page, mushaf. Where the next step would use something that was not found, the flow
// leaves through quitFromTheMenu() instead of going on with a null pointer. The hub and page
// pointers are kept while other screens lie on top, and page is read again at the end.
void braem67()
{
    flow::waitForHome();
    auto* hub = flow::openFromHome<BraemScreen>(u"kids_khatmah"_qs);
    flow::check(hub != nullptr, u"the children's hub opens from home"_qs);
    if (!hub)
        return flow::quitFromTheMenu();
    flow::check(flow::waitFor([&] { return !hub->loading(); }), u"the hub reads the children"_qs);
    flow::picture(u"hub_empty"_qs);

    flow::click(flow::shownButton(hub, u"braemAddChild"_qs), u"Add a child"_qs);
    auto* form = flow::awaitWidget<BraemChildFormDialog>();
    flow::check(form != nullptr, u"the child form is shown"_qs);
    if (!form)
        return flow::quitFromTheMenu();
    form->nameField()->setText(u"Flow child"_qs);
    flow::click(flow::shownButton(form, u"braemTrack-fullMushaf"_qs), u"the whole mushaf"_qs);
    flow::picture(u"form"_qs);
    flow::click(form->saveButton(), u"Add"_qs);
    // Exactly one child is expected, so the flow has to start with none stored: one left from
    // before would make it two and fail the check.
    flow::check(flow::waitFor([&] { return hub->children().size() == 1; }), u"the hub lists the new child"_qs);
    flow::settle();
    flow::picture(u"hub"_qs);
    // front() on an empty list is undefined, so the flow ends here when no child was added.
    if (hub->children().empty())
        return flow::quitFromTheMenu();

    const QString id = hub->children().front().id;
    flow::click(flow::shownButton(hub, u"braemChild-"_qs + id), u"the child's card"_qs);
    // The predicate passes over a page that is still loading, so the picture and the Read button
    // below meet a filled page.
    auto* page = flow::awaitWidget<BraemChildScreen>([](BraemChildScreen* s) { return !s->loading(); });
    flow::check(page != nullptr, u"the child's page opens"_qs);
    if (!page)
        return flow::quitFromTheMenu();
    flow::settle();
    flow::picture(u"child"_qs);

    flow::click(flow::shownButton(page, u"braemRead"_qs), u"Read now"_qs);
    // Set anew on each try of the wait, and null while another screen is on top. Asking for
    // braemChild() as well tells the child's path from a mushaf opened without a child.
    MushafScreen* mushaf = nullptr;
    flow::check(flow::waitFor([&] {
                    ZorvaNavigator* navigator = flow::homeNavigator();
                    mushaf = navigator ? qobject_cast<MushafScreen*>(navigator->top()) : nullptr;
                    return mushaf && mushaf->braemChild().has_value();
                }),
                u"the mushaf opens on the child's path"_qs);
    if (!mushaf)
        return flow::quitFromTheMenu();
    flow::settle(2500);
    // The key goes where a real key press would, to the focused widget, or to the mushaf when
    // nothing has focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : mushaf;
    QTest::keyClick(target, Qt::Key_PageDown);
    flow::check(flow::waitFor([&] { return mushaf->braemRewardToast()->shown().has_value(); }),
                u"the next page shows the reward toast"_qs);
    flow::settle(400);
    flow::picture(u"reward"_qs);
    flow::check(flow::waitFor([&] { return mushaf->braemChild() && mushaf->braemChild()->starsTotal >= 1; }),
                u"the page earned stars"_qs);

    // One pop only: page lies under the mushaf and is read next, so going straight home here would
    // close it too early.
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->pop();
    flow::check(flow::waitFor([&] { return page->child() && page->child()->currentPage == 2; }),
                u"the child's page shows the page read"_qs);
    flow::settle(800);
    flow::picture(u"child_after"_qs);
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->popToHome();
    flow::settle();
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("braem67", braem67);

} // namespace braem67_flow
