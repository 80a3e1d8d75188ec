/*
 * Drives the bookmarks tab through its real widgets and checks titles, counts, ayah details,
 * colours and the effect of clicks. Bookmarks go into a BookmarksCtrl, makeTab() builds a tab over
 * it inside a plain window, and the checks find labels, cards and buttons by object name. After a
 * change the tests call settle() before reading the tab again, so that pending events have run.
 * Groups start collapsed, so a card can be found only once its group is expanded.
 */
#include "mushafcore/ui/bookmarks_tab.h"

#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/ui/style_holder.h"
#include "tests/reader_widget_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using zorva::test::settle;

// The window owns the tab as its child, while the tab works on the controller through a plain
// pointer. The controller therefore has to outlive the window, which both TearDown() and the
// member order see to: members are destroyed in reverse order of declaration.
class BookmarksTabTest : public test::ReaderWidgetFixture {
protected:
    void SetUp() override
    {
        test::ReaderWidgetFixture::SetUp();
        loadReader({}, false);
        // A fatal assertion leaves just the function it stands in, so a failed load has to be
        // checked for here. The pointers then stay null, which the resets in TearDown() accept.
        if (HasFatalFailure())
            return;
        m_bookmarks = std::make_unique<BookmarksCtrl>();
        m_bookmarks->initBookmarks(false);
        m_window = std::make_unique<QWidget>();
        m_window->resize(420, 640);
    }
    void TearDown() override
    {
        // The window goes first and takes the tab along; events still pending then run in settle()
        // while the controller is alive.
        m_window.reset();
        settle();
        m_bookmarks.reset();
        test::ReaderWidgetFixture::TearDown();
    }

    BookmarksTab* makeTab(const QString& lang, bool dark = false)
    {
        // A second call replaces the tab, so lookups never meet widgets of two tabs; on the first
        // call the pointer is null and delete does nothing. The new tab has its groups collapsed
        // again.
        delete m_tab;
        m_tab = new BookmarksTab(lang, dark, m_window.get(), m_bookmarks.get());
        m_tab->setPageOf([this](const BookmarkModel& b) { return m_ctrl->pageOfBookmark(b); });
        m_tab->setGeometry(m_window->rect());
        m_tab->show();
        m_window->show();
        settle();
        return m_tab;
    }

    // Finds the labels at any depth. The groups stand in the order yellow, red, green, so index 1
    // of the titles or counts is the red one.
    QStringList texts(const char* name) const
    {
        QStringList out;
        for (QLabel* label : m_tab->findChildren<QLabel*>(QString::fromLatin1(name)))
            out << label->text();
        return out;
    }
    // The full text of each elided label of that name, in order.
    QStringList fullTexts(const char* name) const
    {
        QStringList out;
        for (QLabel* label : m_tab->findChildren<QLabel*>(QString::fromLatin1(name)))
            out << label->property("fullText").toString();
        return out;
    }
    // Null when the bookmark has no card, because it was removed or its group is collapsed.
    // Callers that use the result directly must have expanded the group first.
    QWidget* card(qint64 id) const
    {
        for (QWidget* widget : m_tab->findChildren<QWidget*>(QStringLiteral("bookmarkCard")))
            if (widget->property("bookmarkId").toLongLong() == id)
                return widget;
        return nullptr;
    }
    // Takes the surah first, as in 2:255, and swaps the two for resolveAyahUq().
    int uq(int surah, int number) { return m_ctrl->resolveAyahUq(number, surah); }
    void expandAll()
    {
        for (const auto& group : m_bookmarks->groups())
            m_tab->setExpanded(group.first, true);
        settle();
    }

    std::unique_ptr<BookmarksCtrl> m_bookmarks;
    std::unique_ptr<QWidget> m_window;
    BookmarksTab* m_tab = nullptr;
};

TEST_F(BookmarksTabTest, AFirstStartShowsThreeEmptyGroupsAndAnEmptyMapTheEmptyState)
{
    makeTab(QStringLiteral("en"));
    EXPECT_EQ(texts("bookmarkGroupTitle"),
              (QStringList{QStringLiteral("Yellow bookmarks"), QStringLiteral("Red bookmarks"), QStringLiteral("Green bookmarks")}));
    EXPECT_EQ(texts("bookmarkGroupCount"), (QStringList(3, QStringLiteral("Count: 0"))));
    EXPECT_EQ(m_tab->findChild<QWidget*>(QStringLiteral("bookmarksEmpty")), nullptr);

    // The tab already stands here, so this also checks that it follows the controller when the
    // whole map is replaced.
    m_bookmarks->initBookmarks(true, {});
    settle();
    EXPECT_TRUE(texts("bookmarkGroupTitle").isEmpty());
    EXPECT_EQ(texts("bookmarksEmptyText"), QStringList{QStringLiteral("No bookmarks yet")});

    // A colour that is none of the three is titled as green.
    m_bookmarks->initBookmarks(true, {{0xAA3366FFu, {}}});
    settle();
    EXPECT_EQ(texts("bookmarkGroupTitle"), QStringList{QStringLiteral("Green bookmarks")});
    // The object name carries the colour as lower-case hex, 0xAA3366FF giving aa3366ff, so it
    // tells the group apart where the title cannot.
    EXPECT_NE(m_tab->findChild<QWidget*>(QStringLiteral("bookmarkGroup_aa3366ff")), nullptr);
}

TEST_F(BookmarksTabTest, CardsNameTheAyahAndItsPageInTheActivePrint)
{
    const BookmarkModel kursi =
        m_bookmarks->placeBookmark(uq(2, 255), 255, BookmarksCtrl::kRed, 300, std::nullopt, QStringLiteral("البقرة"));
    BookmarkModel noPage = m_bookmarks->placeBookmark(uq(1, 2), 2, BookmarksCtrl::kRed, 0, std::nullopt,
                                                      QStringLiteral("الفاتحة"));
    makeTab(QStringLiteral("en"));
    EXPECT_TRUE(m_tab->findChildren<QWidget*>(QStringLiteral("bookmarkCard")).isEmpty()) << "groups start collapsed";
    // Only the red group is opened, so the details below belong to the two red bookmarks, in the
    // order they were placed.
    m_tab->setExpanded(BookmarksCtrl::kRed, true);
    settle();
    EXPECT_EQ(texts("bookmarkGroupCount")[1], QStringLiteral("Count: 2"));
    // Stored page 300, but 2:255 is on page 42 of the active print; page 0 shows only the ayah.
    EXPECT_EQ(fullTexts("bookmarkDetail"), (QStringList{QStringLiteral("Ayah 255 · Page 42"), QStringLiteral("Ayah 2")}));
    EXPECT_NE(card(kursi.id), nullptr);
    EXPECT_NE(card(noPage.id), nullptr);

    // This replaces the English tab, so the group must be opened again. The same data now has to
    // read right to left with Arabic-Indic digits: 255 as ٢٥٥ and 42 as ٤٢.
    makeTab(QStringLiteral("ar"));
    m_tab->setExpanded(BookmarksCtrl::kRed, true);
    settle();
    EXPECT_EQ(m_tab->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(texts("bookmarkGroupTitle")[1], QStringLiteral("الفواصل الحمراء"));
    EXPECT_EQ(texts("bookmarkGroupCount")[1], QStringLiteral("عدد: ٢"));
    EXPECT_EQ(fullTexts("bookmarkDetail")[0], QStringLiteral("آية ٢٥٥، صفحة ٤٢"));
}

TEST_F(BookmarksTabTest, RemoveRenameAndOpenActOnTheirBookmark)
{
    const BookmarkModel only =
        m_bookmarks->placeBookmark(uq(2, 255), 255, BookmarksCtrl::kYellow, 42, std::nullopt, QStringLiteral("البقرة"));
    m_bookmarks->renameBookmark(only.id, QStringLiteral("Kursi"));
    makeTab(QStringLiteral("en"));
    std::vector<qint64> opened;
    m_tab->setJump([&opened](const BookmarkModel& b) { opened.push_back(b.id); });
    QSignalSpy closing(m_tab, &BookmarksTab::closeRequested);
    m_tab->setExpanded(BookmarksCtrl::kYellow, true);
    settle();
    EXPECT_EQ(fullTexts("bookmarkLabel"), QStringList{QStringLiteral("Kursi")});
    EXPECT_EQ(m_tab->findChild<QLabel*>(QStringLiteral("bookmarkSurah"))->font().pixelSize(), 14);

    // A click on the card: the sheet is asked to close first, the page opens after.
    QWidget* tap = card(only.id)->findChild<QWidget*>(QStringLiteral("bookmarkCardTap"));
    QTest::mouseClick(tap, Qt::LeftButton, {}, QPoint(tap->width() / 2, tap->height() / 2));
    EXPECT_EQ(closing.size(), 1);
    // The jump is still pending at this point and runs once settle() lets events through.
    EXPECT_TRUE(opened.empty());
    settle();
    EXPECT_EQ(opened, std::vector<qint64>{only.id});

    // Rename to blank from the tab: the label line goes and the surah name grows.
    card(only.id)->findChild<QToolButton*>(QStringLiteral("bookmarkRename"))->click();
    settle();
    auto* dialog = test::shownDialog(QStringLiteral("bookmarkLabelDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->accessibleName(), QStringLiteral("Rename"));
    // Spaces alone count as no label, so saving them must remove the old one rather than show an
    // empty line.
    dialog->findChild<QLineEdit*>(QStringLiteral("bookmarkLabelField"))->setText(QStringLiteral("   "));
    dialog->findChild<QPushButton*>(QStringLiteral("bookmarkLabelSave"))->click();
    settle();
    EXPECT_TRUE(m_tab->findChildren<QLabel*>(QStringLiteral("bookmarkLabel")).isEmpty());
    EXPECT_EQ(m_tab->findChild<QLabel*>(QStringLiteral("bookmarkSurah"))->font().pixelSize(), 18);

    // Remove: at once, no question; the group stays with the count 0.
    card(only.id)->findChild<QToolButton*>(QStringLiteral("bookmarkRemove"))->click();
    settle();
    EXPECT_TRUE(m_bookmarks->all().empty());
    EXPECT_EQ(card(only.id), nullptr);
    EXPECT_EQ(texts("bookmarkGroupCount")[0], QStringLiteral("Count: 0"));
    EXPECT_EQ(texts("bookmarkGroupTitle").size(), 3);
}

TEST_F(BookmarksTabTest, TheNearestPlacedStyleIsUsed)
{
    // A copy of the light defaults with one colour changed. It is placed on the window, the tab's
    // parent, before the tab is built, so the tab has to look upwards to find it.
    auto style = std::make_shared<BookmarksTabStyle>(BookmarksTabStyle::defaults(false));
    style->textColor = QColor(0xFF, 0x00, 0x80);
    BookmarksTabTheme::place(m_window.get(), style);
    makeTab(QStringLiteral("en"));
    EXPECT_EQ(m_tab->findChild<QLabel*>(QStringLiteral("bookmarkGroupTitle"))->palette().color(QPalette::WindowText),
              QColor(0xFF, 0x00, 0x80));
    BookmarksTabTheme::place(m_window.get(), nullptr);
}

// Three colour groups, opened, in both languages and both looks; written under
// ZORVA_SHOTS_DIR when it is set.
TEST_F(BookmarksTabTest, StillsOfThreeGroupsInBothLanguagesLightAndDark)
{
    // One yellow, one red and two green bookmarks give each group a card and make the total of 4
    // checked below. One label is Arabic and one English, so both scripts appear in either
    // language.
    const BookmarkModel kursi =
        m_bookmarks->placeBookmark(uq(2, 255), 255, BookmarksCtrl::kYellow, 42, std::nullopt, QStringLiteral("البقرة"));
    m_bookmarks->renameBookmark(kursi.id, QStringLiteral("آية الكرسي"));
    m_bookmarks->placeBookmark(uq(18, 1), 1, BookmarksCtrl::kRed, 293, std::nullopt, QStringLiteral("الكهف"));
    m_bookmarks->placeBookmark(uq(36, 1), 1, BookmarksCtrl::kGreen, 440, std::nullopt, QStringLiteral("يس"));
    const BookmarkModel mulk =
        m_bookmarks->placeBookmark(uq(67, 1), 1, BookmarksCtrl::kGreen, 562, std::nullopt, QStringLiteral("الملك"));
    m_bookmarks->renameBookmark(mulk.id, QStringLiteral("Before sleep"));
    const QString dir = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    for (const bool dark : {false, true}) {
        for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")}) {
            QPalette palette = m_window->palette();
            palette.setColor(QPalette::Window, dark ? QColor(0xFF1E1E1E) : QColor(0xFFFAF7F0));
            m_window->setPalette(palette);
            m_window->setAutoFillBackground(true);
            makeTab(lang, dark);
            expandAll();
            EXPECT_EQ(m_tab->findChildren<QWidget*>(QStringLiteral("bookmarkCard")).size(), 4);
            const QImage still = m_window->grab().toImage();
            // The yellow group's tint shows on the page colour.
            QWidget* yellow = m_tab->findChild<QWidget*>(QStringLiteral("bookmarkGroup_aaffd354"));
            ASSERT_NE(yellow, nullptr);
            // A point 6 pixels in from the group's left edge, half way down, turned from the
            // group's coordinates into the window's.
            const QPoint inside = yellow->mapTo(m_window.get(), QPoint(6, yellow->height() / 2));
            EXPECT_NE(still.pixelColor(inside), palette.color(QPalette::Window)) << lang.toStdString();
            // The text colour follows the look: light text on the dark page.
            const QColor title = m_tab->findChild<QLabel*>(QStringLiteral("bookmarkGroupTitle"))->palette().color(QPalette::WindowText);
            // Lightness runs from 0 to 255. Comparing with dark checks both looks in one line:
            // above 128 on the dark page, 128 or less on the light one.
            EXPECT_EQ(title.lightness() > 128, dark) << lang.toStdString();
            // Gives names such as bookmarks_tab_ar_dark.png, one for each of the four passes.
            if (!dir.isEmpty())
                still.save(QDir(dir).filePath(QStringLiteral("bookmarks_tab_%1_%2.png").arg(lang, dark ? "dark" : "light")));
        }
    }
}

} // namespace
} // namespace mushafcore
