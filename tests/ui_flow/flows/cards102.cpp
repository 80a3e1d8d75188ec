// The card maker and the greeting cards as a user meets them, from their home
// entries: a card designed with an ayah from the installed Quran text and an
// author, saved through the save dialog and opened with ImageMagick; then a
// greeting card, from a pack of placeholder cards, chosen from the grid, signed
// and saved; in Arabic, then in English.

#include "flows/flow_support.h"
#include "support/placed_pack.h"

#include "base/async.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/cards/card_image_export.h"
#include "features/cards/card_maker_screen.h"
#include "features/cards/greeting_cards_screen.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "services/app_settings.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace cards102_flow {

using namespace zorva;

namespace {

// The array order is not the order the grid shows: the Ramadan card stands last here, yet
// greetingCards() expects it first and the Eid card second. The calm card has no English title or
// message, so the English pass also meets a card with Arabic text alone. Renaming an id or
// changing a category means changing those checks too.
const char* kGreetingSeed = R"({"cards": [
    {"id": "eid-placeholder", "category": "eid", "title_ar": "عنوان تجريبي للعيد", "message_ar": "رسالة تجريبية للبطاقة",
     "title_en": "A placeholder Eid card", "message_en": "A placeholder message for the card."},
    {"id": "calm-placeholder", "category": "calm", "title_ar": "عنوان تجريبي هادئ", "message_ar": "رسالة تجريبية ثانية"},
    {"id": "ramadan-placeholder", "category": "ramadan", "title_ar": "عنوان تجريبي لرمضان", "message_ar": "رسالة تجريبية ثالثة",
     "title_en": "A placeholder Ramadan card", "message_en": "Another placeholder message."}
]})";

// Leaves one page, so a caller two pages deep has to call it twice.
void back()
{
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->pop();
    flow::settle();
}

// What ImageMagick reads in the file: "PNG 1140x1410" and so on.
QString identified(const QString& path)
{
    // An empty result stands for a program that did not start, ran past 30 seconds or ended with
    // an error. The callers test the start of the string, so each of these fails their check.
    QProcess identify;
    identify.start(u"identify"_qs, {u"-format"_qs, u"%m %wx%h"_qs, path});
    if (!identify.waitForFinished(30000) || identify.exitCode() != 0)
        return {};
    return QString::fromUtf8(identify.readAllStandardOutput()).trimmed();
}

// Saves through the real save dialog, answered with `path`; the file once written.
bool saveThroughDialog(QAbstractButton* save, const QString& path, const QString& what)
{
    // The answer is prepared before the click, because the click is what brings the dialog up.
    flow::answerFileDialog(path);
    flow::click(save, what);
    // Waits for a size above zero, not for mere existence, since a file can exist before its first
    // bytes are written. A new QFileInfo on each poll avoids reading a cached size.
    return flow::waitFor([&] { return QFileInfo(path).size() > 0; }, 60000);
}

// Gives an ayah with enough text to wrap on the card, or an empty model when the Quran text did
// not load. The caller checks the text for emptiness, so the failure is reported there as well.
mushafcore::AyahModel chosenAyah()
{
    mushafcore::QuranCtrl& quran = mushafcore::QuranLibrary::quranCtrl();
    bool loaded = false;
    // The coroutine takes its references as parameters, not captures: the lambda is a temporary
    // that is gone after this statement, while parameters are kept in the coroutine's own frame
    // across the co_await.
    fireAndForget([](mushafcore::QuranCtrl& q, bool& done) -> QCoro::Task<> {
        co_await q.ensureCoreDataLoaded();
        done = true;
    }(quran, loaded),
                  u"flow quran text"_qs);
    flow::waitFor([&] { return loaded; });
    flow::check(quran.isModelLoaded() && quran.surahs().size() > 2, u"the Quran text is loaded"_qs);
    if (!quran.isModelLoaded() || quran.surahs().size() < 2)
        return {};
    // The first ayah of al-Baqarah long enough to fill a few lines.
    for (const mushafcore::AyahModel& ayah : quran.surahs()[1].ayahs)
        if (ayah.ayaTextEmlaey.size() > 60)
            return ayah;
    // Reached when no ayah of that surah is longer than 60 UTF-16 units, a count that includes the
    // vowel marks.
    return quran.surahs()[1].ayahs.front();
}

// Runs once per language. `lang` ends the picture names and goes into the file names, so the
// passes do not overwrite each other: card-ar.png, then card-en.png in the same folder.
void cardMaker(const QString& lang, const QString& folder)
{
    auto* screen = flow::openFromHome<CardMakerScreen>(u"card_maker"_qs);
    flow::check(screen != nullptr, u"the card maker opens from home"_qs);
    if (!screen)
        return;
    // The save dialogs of an earlier pass leave the main window to be activated again.
    QApplication::setActiveWindow(flow::mainWindow());
    flow::settle();
    // hasFocus() is true only inside the active window, which is why the window is activated and
    // settled first.
    flow::check(screen->textField()->hasFocus(), u"the text field has the focus"_qs);
    flow::picture(u"card-maker-fresh-"_qs + lang);

    const mushafcore::AyahModel ayah = chosenAyah();
    // Prefers ayaTextEmlaey, the same field chosenAyah() measured, and falls back to the ayah's
    // other text when it is empty.
    const QString text = ayah.ayaTextEmlaey.isEmpty() ? ayah.text : ayah.ayaTextEmlaey;
    flow::check(!text.isEmpty(), u"an ayah's text to put on the card"_qs);
    // Pasted as a user pastes it: key clicks know ASCII keys only.
    screen->textField()->insertPlainText(text);
    screen->sourceField()->setFocus();
    screen->sourceField()->insert(ayah.surahArabicName + u' ' + QString::number(ayah.numberInSurah));
    QTest::keyClicks(screen->authorField(), u"Zorva"_qs);
    flow::settle();
    flow::check(screen->authorError()->isVisible(), u"the product word alone asks for a full name"_qs);
    flow::picture(u"card-maker-author-error-"_qs + lang);
    // The typed keys add to what the field already holds, so the leading space matters: the author
    // becomes "Zorva Haddad", and the error shown for "Zorva" alone has to go.
    QTest::keyClicks(screen->authorField(), u" Haddad"_qs);
    flow::check(!screen->authorError()->isVisible(), u"a full name is accepted"_qs);
    // Counted from 0, so 2 is the third swatch, the same number design().backgroundIndex must show
    // below. value() gives a null pointer for a missing entry where operator[] would read out of
    // range.
    flow::click(screen->backgroundSwatches().value(2), u"the third background"_qs);
    flow::click(screen->fontChips().value(1), u"the Amiri typeface"_qs);
    flow::settle();
    flow::check(screen->design().backgroundIndex == 2 && screen->design().font == CardFont::amiri,
                u"the card takes the background and the typeface"_qs);
    flow::picture(u"card-maker-designed-"_qs + lang);

    // Kept without an extension, because the second save below builds its own name from it.
    const QString path = folder + u"/card-"_qs + lang;
    flow::check(saveThroughDialog(screen->saveButton()->button(), path + u".png"_qs, u"Save as image"_qs),
                u"the card is written"_qs);
    const QString seen = identified(path + u".png"_qs);
    // Only the format and the width are held to a value; the full size, height included, goes into
    // the message for whoever reads a failure.
    flow::check(seen.startsWith(u"PNG 1140x"_qs), u"ImageMagick opens a 1140 px wide PNG: "_qs + seen);
    // The file can have bytes while the screen is still finishing the save, so the second save
    // waits for the screen's own flag.
    flow::waitFor([&] { return !screen->isSaving(); });
    flow::picture(u"card-maker-saved-"_qs + lang);

    // Ctrl+S from the author field saves once more, under a name without an extension.
    flow::answerFileDialog(path + u"-again"_qs);
    // The save dialog took the activation from the main window, and a keyboard shortcut needs its
    // window active to fire.
    QApplication::setActiveWindow(flow::mainWindow());
    screen->authorField()->setFocus();
    QTest::keyClick(screen->authorField(), Qt::Key_S, Qt::ControlModifier);
    // The dialog was answered with card-ar-again, so finding card-ar-again.png shows that the
    // extension was added by the application.
    flow::check(flow::waitFor([&] { return QFileInfo::exists(path + u"-again.png"_qs); }),
                u"Ctrl+S saves the card, .png added"_qs);
    flow::waitFor([&] { return !screen->isSaving(); });
    back();
}

// Expects the home page on top and the pack already found by the registry; cards102() sees to both
// before calling it.
void greetingCards(const QString& lang, const QString& folder)
{
    auto* grid = flow::openFromHome<GreetingCardsScreen>(u"greeting_cards"_qs);
    flow::check(grid != nullptr, u"the greeting cards open from home"_qs);
    if (!grid)
        return;
    flow::check(flow::waitFor([&] { return grid->body() == GreetingCardsScreen::Body::cards; }),
                u"the cards of the pack are shown"_qs);
    flow::check(grid->tiles().size() == 3 && grid->tiles().front()->card().id == u"ramadan-placeholder"_qs,
                u"three cards, Ramadan first"_qs);
    flow::settle();
    flow::picture(u"greeting-grid-"_qs + lang);
    // The check above records a wrong count but does not stop the flow, so this guard protects the
    // access to tile 1. It leaves through back() because the grid page is already open.
    if (grid->tiles().size() < 2)
        return back();
    flow::click(grid->tiles()[1]->tapArea(), u"the Eid card"_qs);
    GreetingCardScreen* card = nullptr;
    // The cast gives null while the grid is still the top page, so the wait ends when the new page
    // arrives, with `card` already set.
    flow::waitFor([&] { return (card = qobject_cast<GreetingCardScreen*>(flow::homeNavigator()->top())) != nullptr; });
    flow::check(card != nullptr, u"the Eid card opens"_qs);
    if (!card)
        return back();
    flow::settle();
    QTest::keyClicks(card->nameField(), u"Sara"_qs);
    flow::settle();
    flow::picture(u"greeting-card-"_qs + lang);
    const QString path = folder + u"/greeting-"_qs + lang + u".png"_qs;
    flow::check(saveThroughDialog(card->saveButton()->button(), path, u"Save as image"_qs),
                u"the greeting card is written"_qs);
    const QString seen = identified(path);
    flow::check(seen.startsWith(u"PNG 1140x"_qs), u"ImageMagick opens the greeting card: "_qs + seen);
    // The page is left once the export is over, so that it is not taken away while still at work.
    flow::waitFor([&] { return !card->isBusy(); });
    // Two pages are open, the card above the grid, so it takes two steps to be home again.
    back();
    back();
}

void cards102()
{
    using flow::check;
    flow::waitForHome();
    ContentRoot* root = flow::contentRoot();
    if (!root)
        return flow::quitFromTheMenu();
    // The pack has to be in place before the scan below, which is what makes the registry notice
    // it.
    check(zorva::test::placeInstalledPack(*root, u"library.greetings"_qs, {u"library"_qs},
                                          {{u"library/greeting_cards_seed.json"_qs, QByteArray(kGreetingSeed)}}),
          u"the greeting cards pack is in place"_qs);
    fireAndForget(root->registry().scan(), u"flow scan"_qs);
    check(flow::waitFor([&] { return root->providesPrefix(u"library"_qs); }), u"the registry finds the pack"_qs);
    flow::settle();
    // Shared by both passes and deleted with its files when the flow returns, so the images last
    // only as long as the flow.
    QTemporaryDir saved;

    cardMaker(u"ar"_qs, saved.path());
    greetingCards(u"ar"_qs, saved.path());

    fireAndForget(AppSettings::instance().setLocale(QLocale(u"en"_qs)), u"flow english"_qs);
    // The locale change runs in the background, so the English pass waits until the setting
    // reports the new language; otherwise its pages could open in Arabic.
    check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"en"; }), u"the interface is English"_qs);
    flow::settle(600);
    cardMaker(u"en"_qs, saved.path());
    greetingCards(u"en"_qs, saved.path());

    fireAndForget(AppSettings::instance().setLocale(QLocale(u"ar"_qs)), u"flow arabic"_qs);
    check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"ar"; }), u"back to Arabic"_qs);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("cards102", cards102);

} // namespace cards102_flow
