// The meaning beside the text: from the home screen into the mushaf with its tafsir
// side by side, the English translation chosen in the tafsir chooser and compared
// with the package it came from, a page turned, and the panel scrolled with the keys;
// then a tafsir pack of placeholder text, left by an earlier download, chosen in the
// chooser and read in the tafsir window from the ayah menu, in Arabic and in English.

#include "app/home/home_shell.h"
#include "app/home/moment_card.h"
#include "app/home/patterned_card.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mushaf/reader_bars.h"
#include "flows/flow_support.h"
#include "support/gzip_bytes.h"
#include "support/placed_pack.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "services/app_settings.h"
#include "widgets/zorva_navigator.h"

#include "mushafcore/ui/quran_library_screen.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/ui/tafsir_chooser.h"
#include "mushafcore/ui/tafsir_display_modes.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/tafsir_ctrl.h"
#include "mushafcore/ui/ayah_menu_dialog.h"
#include "mushafcore/ui/tafsir_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace tafsir55_flow {

namespace {

using namespace zorva;
using namespace flow;

// quran-json's English text by "surah:ayah", read from the package the set-up installed.
QHash<QString, QString> packageEnglish()
{
    QHash<QString, QString> out;
    QDir dir(QCoreApplication::applicationDirPath());
    // The search starts in the executable's directory and climbs through at most three parents. A
    // failed open continues with the loop's own step, which is where cdUp() runs; the first file
    // that opens ends the search. If none opens the hash stays empty, and the size check in
    // tafsirFlow() reports it.
    for (int up = 0; up < 4; ++up, dir.cdUp()) {
        QFile file(dir.filePath(QStringLiteral("npm/node_modules/quran-json/dist/quran_en.json")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QJsonValue& chapter : QJsonDocument::fromJson(file.readAll()).array()) {
            const int surah = chapter.toObject().value(QStringLiteral("id")).toInt();
            // Chapter id 2 and verse id 255 give the key "2:255", the same form ayahKeys() builds,
            // so the two can be matched directly.
            for (const QJsonValue& verse : chapter.toObject().value(QStringLiteral("verses")).toArray())
                out.insert(QStringLiteral("%1:%2").arg(surah).arg(verse.toObject().value(QStringLiteral("id")).toInt()),
                           verse.toObject().value(QStringLiteral("translation")).toString());
        }
        break;
    }
    return out;
}

// The window is first taken out of any maximized or full-screen state, so that the requested size
// is the one it really gets. The longer settle leaves time for the pages to be laid out again.
void resize(QSize size)
{
    QWidget* window = mainWindow();
    window->showNormal();
    window->resize(size);
    settle(900);
}

// Finds the button by its icon, which does not change with the language. The modes widget is
// looked up again on each poll, so one that appears late, or replaces another, is still found.
// Returns false when no button turns up, and the caller then gives up the flow.
bool chooseMode(MushafScreen* screen, const QString& icon, const QString& what)
{
    ReaderViewModes* modes = screen->findChild<ReaderViewModes*>();
    ReaderBarButton* button = nullptr;
    waitFor([&] {
        modes = screen->findChild<ReaderViewModes*>();
        if (modes)
            for (ReaderBarButton* b : modes->buttons())
                if (b->action().icon == icon)
                    button = b;
        return button != nullptr;
    });
    check(button != nullptr, QStringLiteral("the reader offers ") + what);
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    settle();
    return true;
}

// The page's ayahs as "surah:ayah" keys, in page order.
QStringList ayahKeys(int pageIndex)
{
    QStringList keys;
    // The page index counts from zero. A missing model or an index past the last page gives an
    // empty list; a negative index turns into a huge size_t and fails the same bound.
    const auto model = mushafcore::QuranLibrary::quranCtrl().model();
    if (model && size_t(pageIndex) < model->pages().size())
        for (const mushafcore::AyahModel& ayah : model->pages()[size_t(pageIndex)])
            keys << QStringLiteral("%1:%2").arg(ayah.surahNumber).arg(ayah.numberInSurah);
    return keys;
}

// Hidden texts are included, and the order is that of the object tree. checkEnglish() compares the
// result as a list, so the panel's texts must be created in ayah order.
QStringList shownTranslations(QWidget* root)
{
    QStringList out;
    for (auto* text : root->findChildren<mushafcore::ExpandableTafsirText*>())
        out << text->shownText();
    return out;
}

// Expects exactly the page's translations, in order, with none extra and none left out. An ayah
// absent from the hash contributes an empty string, which then has to match an empty text on the
// panel.
void checkEnglish(QWidget* root, int pageIndex, const QHash<QString, QString>& english, const QString& where)
{
    QStringList expected;
    for (const QString& key : ayahKeys(pageIndex))
        expected << english.value(key);
    // Without the isEmpty() test, a page with no ayahs and a panel with no texts would count as
    // equal. The message is a lambda, so the shown count is read when checkSoon asks for it and
    // not before the wait.
    checkSoon([&] { return !expected.isEmpty() && shownTranslations(root) == expected; }, [&] {
        return where + QStringLiteral(": the English translation of the %1 ayahs of page %2, as quran-json has it (%3 shown)")
                           .arg(expected.size())
                           .arg(pageIndex + 1)
                           .arg(shownTranslations(root).size());
    });
}

// Used both to write the pack and to check the window, so the two sides cannot drift apart. The
// numbers make each text unique: ayah 2:9 gives "placeholder tafsir 2:9", and a window on the
// wrong ayah fails the comparison.
QString placeholderTafsir(const mushafcore::AyahModel& ayah)
{
    return QStringLiteral("placeholder tafsir %1:%2").arg(ayah.surahNumber).arg(ayah.numberInSurah);
}

// A tafsir of placeholder rows for the first pages, one row an ayah by its unique number.
QByteArray placeholderTafsirFile()
{
    QJsonArray rows;
    const auto model = mushafcore::QuranLibrary::quranCtrl().model();
    // Page indices 0 to 11 are covered, which includes index 2, the page tafsirWindowFromTheMenu()
    // reads. PageNum counts from one, so index 2 is written as 3. Without a model the result is an
    // empty JSON array.
    for (size_t page = 0; model && page < 12 && page < model->pages().size(); ++page)
        for (const mushafcore::AyahModel& ayah : model->pages()[page])
            rows.append(QJsonObject{{QStringLiteral("index"), ayah.number},
                                    {QStringLiteral("sura"), ayah.surahNumber},
                                    {QStringLiteral("aya"), ayah.numberInSurah},
                                    {QStringLiteral("text"), placeholderTafsir(ayah)},
                                    {QStringLiteral("PageNum"), int(page) + 1}});
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

// Null both when no dialog is open and when the top one holds something else, so it can be polled
// while the ayah menu gives way to the tafsir window.
mushafcore::ShowTafseer* shownTafsirWindow()
{
    ZorvaDialog* dialog = topDialog();
    return dialog ? dialog->findChild<mushafcore::ShowTafseer*>() : nullptr;
}

// Each link may still be missing while the window builds its cards. The result is then an empty
// string, which never equals a placeholder text, so a poll simply goes on.
QString shownTafsirText(mushafcore::ShowTafseer* window)
{
    mushafcore::TafsirPagesBuild* pages = window ? window->pages() : nullptr;
    mushafcore::ActualTafsirWidget* page = pages ? pages->builtPage(pages->currentIndex()) : nullptr;
    return page ? page->shownText() : QString();
}

// The ayah menu of the fourth ayah of page 3 opens the tafsir window there; a step
// shows the next ayah's tafsir, and the close button closes it.
void tafsirWindowFromTheMenu(MushafScreen* screen)
{
    const auto model = mushafcore::QuranLibrary::quranCtrl().model();
    // Five ayahs are needed because ayahs[3] is opened and ayahs[4] is reached by the step below.
    if (!model || model->pages().size() < 3 || model->pages()[2].size() < 5)
        return check(false, QStringLiteral("page 3 has at least five ayahs"));
    // A copy, so the comparisons below do not depend on the model keeping its pages unchanged
    // while the dialogs are open.
    const std::vector<mushafcore::AyahModel> ayahs = model->pages()[2];
    mushafcore::AyahMenuArgs args;
    args.ayah = ayahs[3];
    // Counted from zero: index 2 is page 3, just as ayahs[3] is its fourth ayah.
    args.pageIndex = 2;
    args.tapPosition = screen->mapToGlobal(screen->rect().center());
    args.opener = screen;
    args.languageCode = lang();
    auto* menu = mushafcore::AyahMenuDialog::showAyahMenuDialog(mushafcore::QuranLibrary::quranCtrl(),
                                                                mushafcore::BookmarksCtrl::instance(), args);
    settle();
    // The row is triggered by its label in the current language, so the same steps serve both the
    // round before the switch to English and the one after it.
    check(menu != nullptr && menu->trigger(mushafcore::ql::ayahMenuTafsir(lang())),
          QStringLiteral("the ayah menu offers the tafsir"));
    mushafcore::ShowTafseer* window = nullptr;
    // The assignment inside the condition keeps the window that ended the wait; it stays null if
    // none opened.
    checkSoon([&] { return (window = shownTafsirWindow()) != nullptr; }, [] { return QStringLiteral("the tafsir window opens"); });
    if (!window)
        return;
    checkSoon([&] { return shownTafsirText(window) == placeholderTafsir(ayahs[3]); }, [&] {
        return QStringLiteral("the window shows the tafsir of %1:%2 (shown: \"%3\")")
            .arg(ayahs[3].surahNumber)
            .arg(ayahs[3].numberInSurah)
            .arg(shownTafsirText(window));
    });
    // The cards stand for the whole page and not just the chosen ayah, which is what lets the next
    // step move from ayahs[3] to ayahs[4].
    check(window->pages()->count() == int(ayahs.size()), QStringLiteral("one card for each ayah of the page"));
    settle(800);
    picture(QStringLiteral("tafsir-window-") + lang());
    // Left goes forward, since the cards run from right to left like the mushaf's pages.
    QTest::keyClick(window->pages(), Qt::Key_Left);
    checkSoon([&] { return shownTafsirText(window) == placeholderTafsir(ayahs[4]); },
              [] { return QStringLiteral("a step shows the next ayah's tafsir"); });
    // The second tab is only pictured; its text is not checked.
    window->showTab(1);
    settle(600);
    picture(QStringLiteral("tafsir-window-tajweed-") + lang());
    auto* close = window->findChild<QAbstractButton*>(QStringLiteral("tafsir_window_close"));
    if (close)
        click(close, QStringLiteral("the tafsir window's close button"));
    // The dialog must be gone before this returns: tafsirFlow() calls the function a second time,
    // and a window left open would be taken for the new one.
    checkSoon([] { return topDialog() == nullptr; }, [] { return QStringLiteral("the tafsir window closes"); });
}

// Opens the chooser found under the given widget and picks one row. Each missing piece is reported
// by its own check and ends the function, so the caller still has to test that the selection took
// effect.
void chooseTafsirRow(QWidget* where, const QString& row, const QString& what)
{
    auto* chooser = where->findChild<mushafcore::ChangeTafsirDialog*>(QStringLiteral("change_tafsir_button"));
    check(chooser != nullptr, QStringLiteral("the tafsir chooser is there"));
    if (!chooser)
        return;
    click(chooser, QStringLiteral("the tafsir chooser"));
    mushafcore::DailogBuild* list = nullptr;
    checkSoon([&] { return topDialog() && (list = topDialog()->findChild<mushafcore::DailogBuild*>()); },
              [] { return QStringLiteral("the tafsir chooser opens"); });
    if (!list)
        return;
    settle();
    // The choose button's object name is the same in different rows, so the row is found first and
    // the button is searched for only inside it.
    QWidget* found = list->findChild<QWidget*>(row);
    auto* choose = found ? found->findChild<QPushButton*>(QStringLiteral("tafsir_choose")) : nullptr;
    check(choose != nullptr, QStringLiteral("the chooser offers ") + what);
    if (choose)
        click(choose, what);
    checkSoon([] { return topDialog() == nullptr; }, [] { return QStringLiteral("choosing closes the chooser"); });
}

void tafsirFlow()
{
    waitForHome();
    const QHash<QString, QString> english = packageEnglish();
    // 6236 is the number of ayahs in the mushaf. A lower count would otherwise appear later as
    // puzzling mismatches in the panel.
    check(english.size() == 6236, QStringLiteral("quran-json's English translation is read (%1 ayahs)").arg(english.size()));
    // The main window is never narrower than 1024, so it always has room for the page and
    // the tafsir side by side; the ayah-by-ayah form shows inside the side panel.
    resize(QSize(1400, 900));
    MushafScreen* screen = flow::openMushafFromHome();
    if (!screen)
        return quitFromTheMenu();
    // The controls are switched on to reach the mode button and off again once the mode is chosen,
    // so they are not left over the pages in the pictures.
    mushafcore::QuranLibrary::quranCtrl().isShowControl.set(true);
    settle(600);
    if (!chooseMode(screen, QStringLiteral("chrome_reader_mode"), QStringLiteral("the side mode in a wide window")))
        return quitFromTheMenu();
    mushafcore::QuranLibrary::quranCtrl().isShowControl.set(false);
    mushafcore::QuranWithTafsirSide* side = nullptr;
    // The cast gives null for the reader's other page views, so the wait ends only once the reader
    // has really changed to the side view.
    checkSoon([&] { return (side = qobject_cast<mushafcore::QuranWithTafsirSide*>(screen->reader()->pageView())); },
              [] { return QStringLiteral("the side view shows"); });
    if (!side)
        return quitFromTheMenu();
    checkSoon([&] { return side->panelPage() != nullptr; }, [] { return QStringLiteral("the side panel shows a page"); });
    // Tested again because a failed check does not stop the flow, and the panel page is
    // dereferenced just below.
    if (!side->panelPage())
        return quitFromTheMenu();
    settle(1200);
    picture(QStringLiteral("side-before-choosing-") + lang());

    // The chooser in the panel's header: English, from the translations.
    auto* chooser = side->panelPage()->findChild<mushafcore::ChangeTafsirDialog*>(QStringLiteral("change_tafsir_button"));
    check(chooser != nullptr, QStringLiteral("the panel's header has the tafsir chooser"));
    if (chooser)
        click(chooser, QStringLiteral("the tafsir chooser"));
    mushafcore::DailogBuild* list = nullptr;
    checkSoon([&] { return topDialog() && (list = topDialog()->findChild<mushafcore::DailogBuild*>()); },
              [] { return QStringLiteral("the tafsir chooser opens"); });
    if (list) {
        settle();
        picture(QStringLiteral("tafsir-chooser-") + lang());
        // The number in the row's name is the tafsir's index; the installed pack is chosen further
        // down as tafsir_row_0 and is then expected as selectedIndex 0.
        QWidget* row = list->findChild<QWidget*>(QStringLiteral("tafsir_row_25"));
        check(row != nullptr, QStringLiteral("the chooser lists the English translation"));
        if (row)
            click(row->findChild<QPushButton*>(QStringLiteral("tafsir_choose")), QStringLiteral("English"));
        checkSoon([] { return topDialog() == nullptr; }, [] { return QStringLiteral("choosing closes the chooser"); });
    }
    // Asked for again after the choice, so that a page rebuilt for the new tafsir is not reached
    // through an old pointer. The same is done after the page turn.
    mushafcore::AyahTafsirInlinePage* panelPage = side->panelPage();
    if (panelPage) {
        checkEnglish(panelPage, panelPage->pageIndex(), english, QStringLiteral("side panel"));
        // pageIndex() counts from zero and currentPage from one, so index 2 has to match page 3.
        check(panelPage->pageIndex() + 1 == mushafcore::QuranLibrary::quranCtrl().state().currentPage.get(),
              QStringLiteral("the panel shows the mushaf's current page"));
    }
    settle();
    picture(QStringLiteral("side-english-") + lang());

    // The next page: the panel follows with that page's translation.
    QTest::keyClick(side, Qt::Key_Left);
    settle(1500);
    if ((panelPage = side->panelPage()))
        checkEnglish(panelPage, panelPage->pageIndex(), english, QStringLiteral("after turning the page"));
    picture(QStringLiteral("side-next-page-") + lang());
    if (panelPage) {
        QScrollBar* bar = panelPage->verticalScrollBar();
        // A maximum of 0 means the whole page fits in the panel and no key can move it, so the
        // step is skipped.
        if (bar->maximum() > 0) {
            const int before = bar->value();
            QTest::keyClick(side, Qt::Key_Down);
            // One line is 50 units, cut off at the end of the range: from 0 with a maximum of 400
            // the bar should reach 50, with a maximum of 30 it should stop at 30.
            checkSoon([&] { return bar->value() == std::min(before + 50, bar->maximum()); },
                      [&] { return QStringLiteral("Down scrolls the panel by a line (%1 to %2)").arg(before).arg(bar->value()); });
        }
    }

    // A tafsir pack an earlier download left: the chooser offers it, and the ayah
    // menu opens it in the tafsir window.
    ContentRoot* root = contentRoot();
    if (!root)
        return quitFromTheMenu();
    // The file is put in place before the scan, because the scan is what makes the registry notice
    // it. The content is gzipped JSON, as the file name says.
    check(zorva::test::placeInstalledPack(*root, QStringLiteral("tafsir.arabic-tafsir-01"), {QStringLiteral("tafsir")},
                                          {{QStringLiteral("tafsir/arabic-tafsir-01.json.gz"),
                                            zorva::test::gzipBytes(placeholderTafsirFile())}}),
          QStringLiteral("the tafsir pack is in place"));
    // The scan is not awaited here. Its effect is watched through isAvailable(0), which has to
    // turn true before the chooser can offer the row.
    fireAndForget(root->registry().scan(), QStringLiteral("flow scan"));
    checkSoon([] { return mushafcore::TafsirCtrl::instance().isAvailable(0); },
              [] { return QStringLiteral("the reader sees the installed tafsir"); });
    if ((panelPage = side->panelPage()))
        chooseTafsirRow(panelPage, QStringLiteral("tafsir_row_0"), QStringLiteral("the installed tafsir"));
    // Confirms the choice apart from the clicks. The tafsir window shows the placeholder texts
    // only when this tafsir is the selected one.
    checkSoon([] { return mushafcore::TafsirCtrl::instance().selectedIndex.get() == 0; },
              [] { return QStringLiteral("the installed tafsir is selected"); });
    // Changing the language may destroy the mushaf screen. The QPointer then becomes null, where
    // the plain screen pointer would dangle.
    QPointer<MushafScreen> shown(screen);
    tafsirWindowFromTheMenu(screen);

    // Setting the locale is asynchronous too, and the second round depends on it: lang() supplies
    // the menu label to trigger and the ending of the picture names.
    fireAndForget(AppSettings::instance().setLocale(QLocale(QStringLiteral("en"))), QStringLiteral("flow english"));
    checkSoon([] { return AppSettings::instance().languageCode() == QLatin1String("en"); },
              [] { return QStringLiteral("the interface is English"); });
    settle(900);
    // Goes on with the old screen if it survived the change of language, and otherwise opens the
    // mushaf again.
    MushafScreen* inEnglish = shown ? shown.data() : flow::openMushafScreen();
    if (inEnglish)
        tafsirWindowFromTheMenu(inEnglish);
    quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("tafsir55", tafsirFlow);

} // namespace tafsir55_flow
