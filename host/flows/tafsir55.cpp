// The meaning beside the text: from the home screen into the mushaf in a tall
// window, the ayah-with-tafsir mode, the English translation chosen in the tafsir
// chooser and compared with the package it came from, then a wide window with the
// mushaf and its tafsir side by side, scrolled with the keys.

#include "app/home/home_shell.h"
#include "app/home/moment_card.h"
#include "app/home/patterned_card.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mushaf/reader_bars.h"
#include "flows/flow_support.h"
#include "widgets/zorva_navigator.h"

#include "pages/quran_library_screen.h"
#include "quran/presentation/controllers/quran/quran_ctrl.h"
#include "quran/presentation/controllers/quran/quran_library.h"
#include "quran/presentation/widgets/tafsir/tafsir_chooser.h"
#include "quran/presentation/widgets/tafsir/tafsir_display_modes.h"
#include "quran/quran_getters.h"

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
    for (int up = 0; up < 4; ++up, dir.cdUp()) {
        QFile file(dir.filePath(QStringLiteral("npm/node_modules/quran-json/dist/quran_en.json")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QJsonValue& chapter : QJsonDocument::fromJson(file.readAll()).array()) {
            const int surah = chapter.toObject().value(QStringLiteral("id")).toInt();
            for (const QJsonValue& verse : chapter.toObject().value(QStringLiteral("verses")).toArray())
                out.insert(QStringLiteral("%1:%2").arg(surah).arg(verse.toObject().value(QStringLiteral("id")).toInt()),
                           verse.toObject().value(QStringLiteral("translation")).toString());
        }
        break;
    }
    return out;
}

void resize(QSize size)
{
    QWidget* window = mainWindow();
    window->showNormal();
    window->resize(size);
    settle(900);
}

MushafScreen* openMushaf()
{
    MomentCard* moment = nullptr;
    if (home())
        for (PatternedCard* card : home()->bandCards())
            if (auto* found = qobject_cast<MomentCard*>(card->child()))
                moment = found;
    check(moment != nullptr, QStringLiteral("the home screen shows the moment card"));
    if (!moment)
        return nullptr;
    QTest::mouseClick(moment->readingHalf(), Qt::LeftButton, {}, moment->readingHalf()->rect().center());
    MushafScreen* screen = nullptr;
    check(waitFor([&] { return (screen = homeNavigator() ? qobject_cast<MushafScreen*>(homeNavigator()->top()) : nullptr); }),
          QStringLiteral("the mushaf is shown"));
    settle(2500);
    return screen;
}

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
    const auto model = mushafcore::QuranLibrary::quranCtrl().model();
    if (model && size_t(pageIndex) < model->pages().size())
        for (const mushafcore::AyahModel& ayah : model->pages()[size_t(pageIndex)])
            keys << QStringLiteral("%1:%2").arg(ayah.surahNumber).arg(ayah.numberInSurah);
    return keys;
}

QStringList shownTranslations(QWidget* root)
{
    QStringList out;
    for (auto* text : root->findChildren<mushafcore::ExpandableTafsirText*>())
        out << text->shownText();
    return out;
}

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
    check(english.size() == 6236, QStringLiteral("quran-json's English translation is read (%1 ayahs)").arg(english.size()));
    resize(QSize(640, 900));
    MushafScreen* screen = openMushaf();
    if (!screen)
        return quitFromTheMenu();
    if (!chooseMode(screen, QStringLiteral("article"), QStringLiteral("the ayah-with-tafsir mode in a tall window")))
        return quitFromTheMenu();
    auto* inlineView = qobject_cast<mushafcore::AyahWithTafsirInline*>(screen->reader()->pageView());
    checkSoon([&] { return (inlineView = qobject_cast<mushafcore::AyahWithTafsirInline*>(screen->reader()->pageView())); },
              [] { return QStringLiteral("the ayah-with-tafsir view shows"); });
    if (!inlineView)
        return quitFromTheMenu();
    mushafcore::AyahTafsirInlinePage* page = nullptr;
    checkSoon([&] { return (page = inlineView->currentPage()) != nullptr; },
              [] { return QStringLiteral("the current page is laid out ayah by ayah"); });
    if (!page)
        return quitFromTheMenu();
    settle(1200);
    picture(QStringLiteral("inline-before-choosing-") + lang());

    // The chooser in the page's header: English, from the translations.
    auto* chooser = page->findChild<mushafcore::ChangeTafsirDialog*>(QStringLiteral("change_tafsir_button"));
    check(chooser != nullptr, QStringLiteral("the page's header has the tafsir chooser"));
    if (chooser)
        click(chooser, QStringLiteral("the tafsir chooser"));
    mushafcore::DailogBuild* list = nullptr;
    checkSoon([&] { return topDialog() && (list = topDialog()->findChild<mushafcore::DailogBuild*>()); },
              [] { return QStringLiteral("the tafsir chooser opens"); });
    if (list) {
        picture(QStringLiteral("tafsir-chooser-") + lang());
        QWidget* row = list->findChild<QWidget*>(QStringLiteral("tafsir_row_25"));
        check(row != nullptr, QStringLiteral("the chooser lists the English translation"));
        if (row)
            click(row->findChild<QPushButton*>(QStringLiteral("tafsir_choose")), QStringLiteral("English"));
        checkSoon([] { return topDialog() == nullptr; }, [] { return QStringLiteral("choosing closes the chooser"); });
    }
    page = inlineView->currentPage();
    if (page)
        checkEnglish(page, page->pageIndex(), english, QStringLiteral("ayah with tafsir"));
    settle();
    picture(QStringLiteral("inline-english-") + lang());

    // A wide window: the mushaf and the tafsir side by side.
    resize(QSize(1400, 900));
    if (!chooseMode(screen, QStringLiteral("chrome_reader_mode"), QStringLiteral("the side mode in a wide window")))
        return quitFromTheMenu();
    mushafcore::QuranWithTafsirSide* side = nullptr;
    checkSoon([&] { return (side = qobject_cast<mushafcore::QuranWithTafsirSide*>(screen->reader()->pageView())); },
              [] { return QStringLiteral("the side view shows"); });
    if (side) {
        checkSoon([&] { return side->panelPage() != nullptr; }, [] { return QStringLiteral("the side panel shows a page"); });
        if (mushafcore::AyahTafsirInlinePage* panelPage = side->panelPage()) {
            checkEnglish(panelPage, panelPage->pageIndex(), english, QStringLiteral("side panel"));
            check(panelPage->pageIndex() + 1 == mushafcore::QuranLibrary::quranCtrl().state().currentPage.get(),
                  QStringLiteral("the panel shows the mushaf's current page"));
        }
        settle();
        picture(QStringLiteral("side-") + lang());
        QScrollBar* bar = side->panel()->verticalScrollBar();
        if (bar->maximum() > 0) {
            const int before = bar->value();
            side->setFocus();
            QTest::keyClick(side, Qt::Key_Down);
            checkSoon([&] { return bar->value() == std::min(before + 50, bar->maximum()); },
                      [&] { return QStringLiteral("Down scrolls the panel by a line (%1 to %2)").arg(before).arg(bar->value()); });
        }
    }
    quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("tafsir55", tafsirFlow);
