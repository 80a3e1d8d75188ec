// The hadith library as a user meets it, over a pack of placeholder collections
// that an earlier download left in this user's pack folder: "Prophetic Sunnah"
// on the home screen opens the library, a search finds a hadith, the reader
// steps to the next one with the arrow that points forward in the reading
// direction (← in Arabic, → in English), jumps to "٢٥", saves it with its
// shortcut held down (one toggle), and the saved hadiths list it until it is
// removed. In Arabic, then in English; Arabic again at the end.

#include "flows/flow_support.h"

#include "base/async.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/library/hadith/hadith_components.h"
#include "features/library/hadith/hadith_reader_screen.h"
#include "features/library/hadith/hadith_reading_store.h"
#include "features/library/hadith/hadith_screen.h"
#include "services/app_settings.h"
#include "support/hadith_collections.h"
#include "support/placed_pack.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace hadith97_flow {

using namespace zorva;

namespace {

void hadith97Type(QWidget* target, const QString& keys)
{
    // QTest types ASCII only; Arabic-Indic digits arrive as key events carrying their text.
    for (const QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
    flow::settle(250);
}

void hadith97Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), repeat);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), repeat);
    QApplication::sendEvent(target, &release);
    flow::settle(150);
}

bool hadith97PlacePack()
{
    ContentRoot* root = flow::contentRoot();
    flow::check(root != nullptr, u"the content root is there"_qs);
    if (!root)
        return false;
    const bool placed = test::placeInstalledPack(
        *root, u"hadith.placeholder"_qs, {u"hadith"_qs},
        {{test::hadithFileId(u"velkor"_qs), test::placeholderCollection({.id = u"velkor"_qs, .count = 60})},
         {test::hadithFileId(u"muslim"_qs), test::placeholderCollection({.id = u"muslim"_qs, .count = 45})}});
    flow::check(placed, u"the hadith pack is in place"_qs);
    fireAndForget(root->registry().scan(), u"flow scan"_qs);
    flow::check(flow::waitFor([root] { return root->providesPrefix(u"hadith"_qs); }),
                u"the registry finds the hadith pack"_qs);
    flow::settle();
    return placed;
}

void hadith97UseLanguage(const QString& lang)
{
    if (AppSettings::instance().languageCode() == lang)
        return;
    fireAndForget(AppSettings::instance().setLocale(QLocale(lang)), u"flow language"_qs);
    flow::check(flow::waitFor([&] { return AppSettings::instance().languageCode() == lang; }),
                u"the interface is in "_qs + lang);
    flow::settle(600);
}

void hadith97Round(const QString& lang)
{
    const bool arabic = lang == u"ar";
    auto* library = flow::openFromHome<HadithScreen>(u"prophetic_sunnah"_qs);
    flow::check(library != nullptr, u"Prophetic Sunnah opens the hadith library from home"_qs);
    if (!library)
        return;
    flow::check(flow::waitFor([&] { return library->isReady(); }), u"the library loads both collections"_qs);
    flow::settle();
    flow::picture(u"library-"_qs + lang);

    // A search by a word of one entry finds it in each collection.
    QTest::mouseClick(library->searchField(), Qt::LeftButton);
    QTest::keyClicks(library->searchField(), u"mark7 "_qs);
    flow::check(flow::waitFor([&] { return library->query() == u"mark7" && library->results().size() == 2; }),
                u"searching mark7 lists hadith 7 of both collections"_qs);
    flow::settle();
    flow::picture(u"search-"_qs + lang);
    HadithTile* first = nullptr;
    flow::waitFor([&] {
        first = flow::visibleWidget<HadithTile>([](HadithTile* tile) { return tile->hadith().key() == u"velkor/7"; });
        return first != nullptr;
    });
    flow::check(first != nullptr, u"the first result is hadith 7 of the first collection"_qs);
    if (!first)
        return;
    flow::click(first->tapArea(), u"the result tile"_qs);
    auto* reader = flow::awaitWidget<HadithReaderScreen>();
    flow::check(reader != nullptr && flow::waitFor([&] { return reader->isReady(); }), u"the reader opens at it"_qs);
    if (!reader)
        return;
    flow::check(reader->current() && reader->current()->idInBook == 7, u"the reader shows hadith 7"_qs);

    // Next is the arrow pointing forward in the reading direction.
    hadith97Key(reader->readingArea(), arabic ? Qt::Key_Left : Qt::Key_Right);
    flow::check(flow::waitFor([&] { return reader->current() && reader->current()->idInBook == 8; }),
                (arabic ? u"the left arrow"_qs : u"the right arrow"_qs) + u" shows the next hadith"_qs);
    flow::settle(400);
    flow::picture(u"reader-next-"_qs + lang);

    // The jump window, with the number typed in Arabic-Indic digits.
    flow::click(reader->jumpButton(), u"Go to hadith number"_qs);
    auto* jump = flow::waitShown<HadithJumpWindow>(u"the jump window"_qs);
    if (!jump)
        return;
    hadith97Type(jump->field(), u"٢٥"_qs);
    flow::picture(u"jump-"_qs + lang);
    hadith97Key(jump->field(), Qt::Key_Return);
    flow::check(flow::waitFor([&] { return reader->current() && reader->current()->idInBook == 25; }),
                u"the reader shows hadith 25"_qs);
    flow::settle(400);

    // The save shortcut held down: one press and its repeats toggle once.
    HadithReadingStore& store = HadithReadingStore::instance();
    const Hadith shown = *reader->current();
    hadith97Key(reader->readingArea(), Qt::Key_D, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        hadith97Key(reader->readingArea(), Qt::Key_D, Qt::ControlModifier, true);
    flow::check(flow::waitFor([&] { return store.isSaved(shown); }), u"hadith 25 is saved"_qs);
    flow::settle(600);
    flow::check(store.isSaved(shown) && store.saved().count(shown.key()) == 1,
                u"the held shortcut toggled once: the hadith stays saved"_qs);
    flow::picture(u"reader-saved-"_qs + lang);

    // Back to the library, and on to the saved hadiths.
    flow::homeNavigator()->removeRoute(reader);
    flow::check(flow::waitFor([&] { return flow::homeNavigator()->top() == library; }), u"back in the library"_qs);
    library->clearSearch();
    flow::settle();
    flow::check(flow::waitFor([&] { return library->savedEntry() && library->savedEntry()->isVisible(); }),
                u"the saved entry shows in the browse list"_qs);
    flow::picture(u"library-browse-"_qs + lang);
    flow::click(library->savedEntry()->tapArea(), u"Saved hadiths"_qs);
    auto* saved = flow::awaitWidget<HadithSavedScreen>();
    flow::check(saved != nullptr, u"the saved hadiths open"_qs);
    if (!saved)
        return;
    flow::check(flow::waitFor([&] { return saved->shown().size() == 1 && saved->shown()[0].key() == shown.key(); }),
                u"hadith 25 is under saved"_qs);
    flow::settle();
    flow::picture(u"saved-"_qs + lang);
    flow::click(flow::shownButton(saved, u"hadithSavedRemove"_qs), u"Remove from saved"_qs);
    flow::check(flow::waitFor([&] { return saved->shown().isEmpty() && saved->emptyMessage(); }),
                u"removing it leaves the saved list empty"_qs);
    flow::check(!store.isSaved(shown), u"the store no longer holds it"_qs);
    flow::settle();
    flow::picture(u"saved-empty-"_qs + lang);
    flow::homeNavigator()->popToHome();
    flow::settle();
}

void hadith97()
{
    flow::waitForHome();
    if (!hadith97PlacePack())
        return flow::quitFromTheMenu();
    hadith97UseLanguage(u"ar"_qs);
    hadith97Round(u"ar"_qs);
    hadith97UseLanguage(u"en"_qs);
    hadith97Round(u"en"_qs);
    hadith97UseLanguage(u"ar"_qs);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("hadith97", hadith97);

} // namespace hadith97_flow
