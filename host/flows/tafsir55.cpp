// The meaning beside the text: from the home screen into the mushaf with its tafsir
// side by side, the English translation chosen in the tafsir chooser and compared
// with the package it came from, a page turned, and the panel scrolled with the keys.

#include "app/home/home_shell.h"
#include "app/home/moment_card.h"
#include "app/home/patterned_card.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mushaf/reader_bars.h"
#include "flows/flow_support.h"
#include "widgets/zorva_navigator.h"

#include "mushafcore/ui/quran_library_screen.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/ui/tafsir_chooser.h"
#include "mushafcore/ui/tafsir_display_modes.h"
#include "mushafcore/quran_getters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

using namespace zorva;
using namespace flow;

// quran-json's English text by "surah:ayah", read from the package the set-up installed.
QHash<QString, QString> packageEnglish()
{
    QHash<QString, QString> out;
    QDir dir(QCoreApplication::applicationDirPath());
    // Four directories are tried, the one holding the executable first and then its parents. The
    // step expression runs after continue as well, so a directory without the package moves the
    // search one level up.
    for (int up = 0; up < 4; ++up, dir.cdUp()) {
        QFile file(dir.filePath(QStringLiteral("npm/node_modules/quran-json/dist/quran_en.json")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Text that is no JSON array gives an empty array here, so the result stays empty and the
        // count check in tafsirFlow reports it. Chapter id 2 with verse id 255 is stored under
        // "2:255", the same form ayahKeys builds.
        for (const QJsonValue& chapter : QJsonDocument::fromJson(file.readAll()).array()) {
            const int surah = chapter.toObject().value(QStringLiteral("id")).toInt();
            for (const QJsonValue& verse : chapter.toObject().value(QStringLiteral("verses")).toArray())
                out.insert(QStringLiteral("%1:%2").arg(surah).arg(verse.toObject().value(QStringLiteral("id")).toInt()),
                           verse.toObject().value(QStringLiteral("translation")).toString());
        }
        // The first file that opens ends the search, whatever could be read from it.
        break;
    }
    return out;
}

// The window leaves a maximized or full-screen state first, so that the requested size can take
// effect; the pause gives the layout time to follow before widgets are looked up.
void resize(QSize size)
{
    QWidget* window = mainWindow();
    window->showNormal();
    window->resize(size);
    settle(900);
}

// Returns false when no button with this icon turns up in time. True means the button was clicked,
// not that the mode has changed, so the caller waits for the new view itself.
bool chooseMode(MushafScreen* screen, const QString& icon, const QString& what)
{
    ReaderViewModes* modes = screen->findChild<ReaderViewModes*>();
    ReaderBarButton* button = nullptr;
    // The modes widget is looked up afresh on each poll, because it may appear, or be built again,
    // after the wait has begun. If two buttons carry the icon, the later one is taken.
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
    const auto model = mushafcore::QuranLibrary::quranCtrl().model();
    // The cast turns a negative index into a huge number, so one comparison guards both ends of
    // the range. Without a model or with an index outside it the list is empty, which checkEnglish
    // treats as a failure.
    if (model && size_t(pageIndex) < model->pages().size())
        for (const mushafcore::AyahModel& ayah : model->pages()[size_t(pageIndex)])
            keys << QStringLiteral("%1:%2").arg(ayah.surahNumber).arg(ayah.numberInSurah);
    return keys;
}

// The texts come in the order of the widget tree. checkEnglish compares them in that order, so the
// ayah widgets have to stand in the tree in page order.
QStringList shownTranslations(QWidget* root)
{
    QStringList out;
    for (auto* text : root->findChildren<mushafcore::ExpandableTafsirText*>())
        out << text->shownText();
    return out;
}

// The expected list is built once, while the shown texts are read again on each poll until both
// agree in number, order and wording. An empty expected list cannot pass, otherwise a page without
// ayahs would match a panel showing nothing.
void checkEnglish(QWidget* root, int pageIndex, const QHash<QString, QString>& english, const QString& where)
{
    QStringList expected;
    for (const QString& key : ayahKeys(pageIndex))
        expected << english.value(key);
    checkSoon([&] { return !expected.isEmpty() && shownTranslations(root) == expected; }, [&] {
        return where + QStringLiteral(": the English translation of the %1 ayahs of page %2, as quran-json has it (%3 shown)")
                           .arg(expected.size())
                           .arg(pageIndex + 1)
                           .arg(shownTranslations(root).size());
    });
}

void tafsirFlow()
{
    waitForHome();
    const QHash<QString, QString> english = packageEnglish();
    // 6236 is the number of ayahs in the common numbering. A package that was not found gives 0
    // here, and the comparisons further down then have nothing to match.
    check(english.size() == 6236, QStringLiteral("quran-json's English translation is read (%1 ayahs)").arg(english.size()));
    // The main window is never narrower than 1024, so it always has room for the page and
    // the tafsir side by side; the ayah-by-ayah form shows inside the side panel.
    resize(QSize(1400, 900));
    MushafScreen* screen = flow::openMushafFromHome();
    if (!screen)
        return quitFromTheMenu();
    // The controls flag is raised for the click on the mode button and lowered again after it, so
    // the later steps and pictures run with it down.
    mushafcore::QuranLibrary::quranCtrl().isShowControl.set(true);
    settle(600);
    if (!chooseMode(screen, QStringLiteral("chrome_reader_mode"), QStringLiteral("the side mode in a wide window")))
        return quitFromTheMenu();
    mushafcore::QuranLibrary::quranCtrl().isShowControl.set(false);
    mushafcore::QuranWithTafsirSide* side = nullptr;
    // The cast gives null while the reader still shows another kind of view, so the assignment
    // inside the condition leaves side set exactly when the wait succeeds.
    checkSoon([&] { return (side = qobject_cast<mushafcore::QuranWithTafsirSide*>(screen->reader()->pageView())); },
              [] { return QStringLiteral("the side view shows"); });
    if (!side)
        return quitFromTheMenu();
    // The side view can be there before its panel has a page, so the page gets a wait of its own
    // before anything is looked up inside it.
    checkSoon([&] { return side->panelPage() != nullptr; }, [] { return QStringLiteral("the side panel shows a page"); });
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
    // The list is searched for in whichever dialog is on top, and stays null until that dialog
    // contains one. A null list skips the choice, and the flow goes on to the English check.
    checkSoon([&] { return topDialog() && (list = topDialog()->findChild<mushafcore::DailogBuild*>()); },
              [] { return QStringLiteral("the tafsir chooser opens"); });
    if (list) {
        settle();
        picture(QStringLiteral("tafsir-chooser-") + lang());
        QWidget* row = list->findChild<QWidget*>(QStringLiteral("tafsir_row_25"));
        check(row != nullptr, QStringLiteral("the chooser lists the English translation"));
        if (row)
            click(row->findChild<QPushButton*>(QStringLiteral("tafsir_choose")), QStringLiteral("English"));
        checkSoon([] { return topDialog() == nullptr; }, [] { return QStringLiteral("choosing closes the chooser"); });
    }
    // The page is asked for again after the choice instead of being kept from before, since the
    // panel may have put another one in its place.
    mushafcore::AyahTafsirInlinePage* panelPage = side->panelPage();
    if (panelPage) {
        checkEnglish(panelPage, panelPage->pageIndex(), english, QStringLiteral("side panel"));
        // The panel counts pages from 0 and the mushaf's state from 1, so index 0 belongs to
        // current page 1.
        check(panelPage->pageIndex() + 1 == mushafcore::QuranLibrary::quranCtrl().state().currentPage.get(),
              QStringLiteral("the panel shows the mushaf's current page"));
    }
    settle();
    picture(QStringLiteral("side-english-") + lang());

    // The next page: the panel follows with that page's translation.
    QTest::keyClick(side, Qt::Key_Left);
    settle(1500);
    // The turn may have brought another page widget, so the pointer is renewed before use. The
    // expected texts follow the index this page reports for itself.
    if ((panelPage = side->panelPage()))
        checkEnglish(panelPage, panelPage->pageIndex(), english, QStringLiteral("after turning the page"));
    picture(QStringLiteral("side-next-page-") + lang());
    if (panelPage) {
        QScrollBar* bar = panelPage->verticalScrollBar();
        // A page that fits the panel has a maximum of 0 and nothing to scroll, so the key is left
        // untried there.
        if (bar->maximum() > 0) {
            const int before = bar->value();
            QTest::keyClick(side, Qt::Key_Down);
            // One line is 50 units of the scroll bar, cut off at its end: from 0 with a maximum of
            // 300 the target is 50, with a maximum of 30 it is 30. Polling leaves time for the bar
            // to arrive.
            checkSoon([&] { return bar->value() == std::min(before + 50, bar->maximum()); },
                      [&] { return QStringLiteral("Down scrolls the panel by a line (%1 to %2)").arg(before).arg(bar->value()); });
        }
    }
    quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("tafsir55", tafsirFlow);
