// The worship tools as a user meets them: zakat computed on a sum typed in
// Arabic-Indic digits, a day of Ramadan marked owed, the night reading plan
// opening the qiyam mushaf at its first verse, and the night prayer's teaching
// leading to its supplications, over a pack of placeholder content that an
// earlier download left in this user's pack folder.

#include "flows/flow_support.h"
#include "support/placed_pack.h"

#include "app/home/category_window.h"
#include "app/home/home_shell.h"
#include "app/home/service_card.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/library/teaching_content_screen.h"
#include "features/prayer/night_prayer_duas_screen.h"
#include "features/prayer/night_prayers_header.h"
#include "features/qiyam/muqantirin_screen.h"
#include "mushafcore/ui/arabic_prose.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "features/qiyam/qiyam_mushaf_screen.h"
#include "features/ramadan_qada/ramadan_qada_screen.h"
#include "features/zakat/zakat_calculator_screen.h"
#include "base/async.h"
#include "profiles/profile_manager.h"
#include "mushafcore/ui/qiyam_flow_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace guides66_flow {

using namespace zorva;

namespace {

const char* kNightPrayersSeed = R"({"sections": [
    {"id": "first", "order": 1, "titleAr": "Placeholder section", "titleEn": "Placeholder section",
     "items": [{"id": "f1", "textAr": "Placeholder teaching item"}]}]})";
const char* kPrayerSupplications = R"({"items": [
    {"id": "rukoo", "text": "Placeholder bowing supplication"}]})";
// The text of np_istiftah_layl is compared word for word in nightPrayerDuas(), so a change here
// needs the same change in the paragraph expected there.
const char* kNightPrayerDuas = R"({"items": [
    {"id": "np_istiftah_layl", "text": "Placeholder opening supplication", "label": "Placeholder label"},
    {"id": "np_qunut_witr", "text": "Placeholder qunut supplication"}]})";

// The name belongs to the widget around the line edit, not to the edit itself, so the lookup goes
// in two steps: the holder by name, then the QLineEdit inside it. If either is missing, the check
// fails and nothing is typed.
void typeInto(QWidget* screen, const QString& field, const QString& keys)
{
    auto* holder = screen->findChild<QWidget*>(field);
    QLineEdit* edit = holder ? holder->findChild<QLineEdit*>() : nullptr;
    flow::check(edit != nullptr, u"the field "_qs + field);
    if (!edit)
        return;
    QTest::mouseClick(edit, Qt::LeftButton);
    // QTest types ASCII only; Arabic-Indic digits arrive as key events carrying their text.
    for (const QChar c : keys) {
        // QLineEdit inserts the text an event carries, so Key_unknown is enough. One event goes
        // out per QChar, which suits the Arabic-Indic digits, as each of them is a single QChar; a
        // character made of a surrogate pair would arrive in two halves.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    flow::settle(200);
}

// Without a navigator there is nothing to pop and the call only lets the interface settle, so it
// can end a step from any state.
void popToHome()
{
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->popToHome();
    flow::settle();
}

void zakat()
{
    auto* screen = flow::openFromHome<ZakatCalculatorScreen>(u"zakat_calculator"_qs);
    flow::check(screen != nullptr, u"the zakat calculator opens from home"_qs);
    if (!screen)
        return;
    // A gold price of 100 puts the nisab at 9,200; 20,000 then owes 500.
    typeInto(screen, u"zakatGoldPrice"_qs, u"١٠٠"_qs);
    // Zakat on money is one fortieth: 20,000 / 40 = 500. The price is typed first, and the sum
    // lies well above the 9,200 threshold, so the result does not hang on a borderline case.
    typeInto(screen, u"zakatAssets"_qs, u"٢٠٠٠٠"_qs);
    // Declared outside the lambdas because both use it: the condition looks the label up again on
    // each try, and the failure message reads the text it last found, or an empty string if there
    // was no label.
    ZorvaText* due = nullptr;
    flow::checkSoon(
        [&] {
            due = screen->findChild<ZorvaText*>(u"zakatMoneyDue"_qs);
            // The whole text must match, so a currency sign or a digit separator added to this
            // label would fail the check. The expected digits follow the interface language,
            // although the input is typed in Arabic-Indic digits in either case.
            return due && due->text() == (flow::lang() == u"ar" ? u"٥٠٠"_qs : u"500"_qs);
        },
        [&] { return u"the zakat due on 20,000 at the gold nisab reads 500, not "_qs + (due ? due->text() : QString()); });
    flow::picture(u"zakat_money"_qs);
    flow::click(flow::shownButton(screen, u"zakatPaidToday"_qs), u"I paid Zakat today"_qs);
    // Only the presence of the label is tested, because its date depends on the day the flow runs.
    flow::checkSoon([&] { return screen->findChild<ZorvaText*>(u"zakatNextHawl"_qs) != nullptr; },
                    [] { return u"the next hawl shows after the payment"_qs; });
    flow::picture(u"zakat_hawl"_qs);
    popToHome();
}

void ramadanQada()
{
    auto* screen = flow::openFromHome<RamadanQadaScreen>(u"ramadan_qada"_qs);
    flow::check(screen != nullptr, u"the Ramadan make-up tracker opens from home"_qs);
    if (!screen)
        return;
    flow::check(flow::waitFor([&] { return screen->isLoaded(); }), u"the current Ramadan loads"_qs);
    // A Hijri month has 29 or 30 days, so both counts pass. The tiles are counted after
    // isLoaded(), since before that the list may not be filled yet.
    flow::check(screen->tiles().size() == 29 || screen->tiles().size() == 30, u"a tile for every day of Ramadan"_qs);
    flow::picture(u"ramadan_qada"_qs);
    // Guards the index below: with fewer than three tiles the step ends here, after the failed
    // count has been reported.
    if (screen->tiles().size() < 3)
        return popToHome();
    // The list counts from zero, so index 2 is day 3, the same day that is looked up under the key
    // "3" in the stored data.
    RamadanQadaDayTile* third = screen->tiles()[2];
    flow::click(third, u"the third day of Ramadan"_qs);
    flow::check(flow::waitFor([&] { return !third->day().fasted; }), u"the third day is marked owed"_qs);
    bool stored = false;
    // With no active profile nothing is read, stored stays false and the check after this block
    // fails.
    if (const std::optional<QString> id = ProfileManager::instance().activeId()) {
        const auto read = [&]() -> QCoro::Task<> {
            const Json section = co_await ProfileManager::instance().readToolData(*id, RamadanQadaStore::kSection);
            const Json years = section.value("years", Json::object());
            // Years map to objects keyed by the day number as text, and false means not fasted:
            // {"years": {"<year>": {"3": false}}} sets stored. The year is not compared, so an
            // owed third day in any year counts, and a section without years gives an empty loop.
            for (const auto& [year, days] : years.items())
                stored = stored || (days.contains("3") && days["3"] == false);
        };
        fireAndForget(read(), u"flow read"_qs);
        flow::waitFor([&] { return stored; });
    }
    flow::check(stored, u"the owed day is kept in the profile"_qs);
    flow::picture(u"ramadan_qada_owed"_qs);
    popToHome();
}

// Follows one reading choice through two screens: the plan's total shows that the shortcut was
// taken, then the mushaf's start verse shows that the same choice was handed on.
void nightPlan()
{
    // The home screen offers the plan at the witr moment of the night; the flow
    // opens it as that card does.
    fireAndForget(openMuqantirin(flow::home()), u"flow muqantirin"_qs);
    auto* screen = flow::awaitWidget<MuqantirinScreen>();
    flow::check(screen != nullptr, u"the night reading plan opens"_qs);
    if (!screen)
        return;
    flow::check(flow::waitFor([&] { return !screen->isLoading(); }), u"the surahs load"_qs);
    // Asked only once loading has ended, so that an early answer cannot hide a failure that comes
    // later.
    flow::check(!screen->failed(), u"the plan has its 114 surahs"_qs);
    flow::click(flow::shownButton(screen, u"muqantirinShortcut0"_qs), u"Juz Amma"_qs);
    // Juz Amma runs from verse 5673 to the last verse, 6236: 6236 - 5673 + 1 = 564. The same 5673
    // is expected below as the mushaf's start.
    flow::check(flow::waitFor([&] { return screen->plan().total() == 564; }), u"Juz Amma holds 564 verses"_qs);
    flow::picture(u"night_plan"_qs);
    flow::click(flow::shownButton(screen, u"muqantirinRead"_qs), u"Read in the mushaf"_qs);
    auto* qiyam = flow::awaitWidget<QiyamMushafScreen>();
    flow::check(qiyam != nullptr, u"the qiyam mushaf opens"_qs);
    if (!qiyam)
        return popToHome();
    // An-Naba 1 is verse 5673 of the Quran.
    flow::check(flow::waitFor([&] { return qiyam->view() && qiyam->view()->isReady(); }, 60000),
                u"the qiyam mushaf lays out its text"_qs);
    // startAyah() is the verse the screen was given, counted through the whole Quran; the next
    // check asks the view which surah it really shows. Both are needed, as a right start number
    // does not prove a right scroll position.
    flow::check(qiyam->startAyah() == 5673, u"the qiyam mushaf starts at An-Naba 1"_qs);
    flow::check(flow::waitFor([&] { return qiyam->view() && qiyam->view()->firstSurah() == 78; }),
                u"the qiyam mushaf shows An-Naba first"_qs);
    // The qiyam mushaf's intro shows at its first opening.
    flow::waitFor([] { return flow::topDialog() != nullptr; }, 3000);
    // The wait above is not a check: if no dialog comes in that time, the flow goes on. When there
    // is one, it has to go before the picture is taken.
    if (flow::topDialog())
        flow::closeTopDialog();
    flow::settle(800);
    flow::picture(u"qiyam_mushaf"_qs);
    popToHome();
}

void nightPrayerDuas()
{
    // A missing value and a null pointer both end up as nullptr here, so one check covers the two
    // cases.
    ContentRoot* root = handedDown<ContentRoot*>(flow::mainWindow()).value_or(nullptr);
    flow::check(root != nullptr, u"the content root is there"_qs);
    if (!root)
        return;
    // The files must be on disk before the scan below starts, because the scan is what makes them
    // known to the registry.
    flow::check(test::placeInstalledPack(*root, u"library.nightprayer"_qs, {u"library"_qs},
                                         {{u"library/night_prayers_seed.json"_qs, QByteArray(kNightPrayersSeed)},
                                          {u"library/adhkar_prayer.json"_qs, QByteArray(kPrayerSupplications)},
                                          {u"library/night_prayer_duas.json"_qs, QByteArray(kNightPrayerDuas)}}),
                u"the night prayer pack is in place"_qs);
    // The scan runs on its own, so the flow waits until one of the pack's files can be located.
    // Opening the teaching screen before that could show it without the pack's content.
    fireAndForget(root->registry().scan(), u"flow scan"_qs);
    flow::check(flow::waitFor([root] { return root->locate(u"library/night_prayer_duas.json"_qs).has_value(); }),
                u"the registry finds the pack"_qs);
    flow::settle();

    auto* teaching = flow::openFromHome<TeachingContentScreen>(u"night_prayers"_qs);
    flow::check(teaching != nullptr, u"the night prayer's teaching opens from home"_qs);
    if (!teaching)
        return popToHome();
    auto* header = flow::awaitWidget<NightPrayersHeader>();
    flow::check(header != nullptr, u"the night prayer's page leads with its tiles"_qs);
    // The header is tested again so that a missing one fails this check instead of being
    // dereferenced. The return comes only after the picture, which then still shows what the page
    // looked like.
    flow::check(header && header->planTile() != nullptr, u"with the Quran installed the plan's tile is there"_qs);
    flow::picture(u"night_prayers_teaching"_qs);
    if (!header)
        return popToHome();
    flow::click(header->duasTile()->tapArea(), u"Supplications of the Night Prayer"_qs);
    auto* duas = flow::awaitWidget<NightPrayerDuasScreen>();
    flow::check(duas != nullptr, u"the night-prayer supplications open"_qs);
    if (!duas)
        return popToHome();
    mushafcore::ArabicProse* first = nullptr;
    flow::checkSoon(
        [&] {
            // Several cards may carry this name and findChild gives a single one, so the check
            // below depends on the opening supplication being the first it meets.
            first = duas->findChild<mushafcore::ArabicProse*>(u"nightDuaText"_qs);
            return first && first->isVisible();
        },
        [] { return u"the supplications show their cards"_qs; });
    // The list is compared as a whole, so an extra paragraph in the card fails as well as a wrong
    // text.
    flow::check(first && first->paragraphs() == QStringList{u"Placeholder opening supplication"_qs},
                u"the first card is the opening supplication of the night set"_qs);
    flow::settle();
    flow::picture(u"night_prayer_duas"_qs);
    popToHome();
}

// Each step starts from the home screen and goes back to it, so the steps can be reordered or run
// alone. The one that adds a pack comes last, which leaves the others to run on the content as it
// was.
void guides66()
{
    flow::waitForHome();
    zakat();
    ramadanQada();
    nightPlan();
    nightPrayerDuas();
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("guides66", guides66);

} // namespace guides66_flow
