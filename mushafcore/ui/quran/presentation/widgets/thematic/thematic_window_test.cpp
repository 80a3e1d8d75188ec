/*
 * Exercises the thematic passage window and its on/off control as live Qt widgets, checking what a
 * reader would see, hear from a screen reader and trigger by a press. The fixture supplies the
 * shared thematic model and reader controller, and a small five-passage division is loaded into
 * the model before a window is built on it. Tests then click, type or set a filter, let the queued
 * rebuild finish, and read the result back by object name from the widget tree. That settling step
 * has to come between a change and its check, because labels and rows are replaced rather than
 * edited in place.
 */
#include "mushafcore/ui/thematic_window.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/thematic_mushaf.h"
#include "tests/thematic_widget_fixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QPropertyAnimation>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QPointer>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

// Rebuilt content goes after the press that asked for it.
void settleRebuilt()
{
    // The first pass runs the queued work, which may call deleteLater() on old content. Ordinary
    // event processing can leave those deletions pending, so they are sent explicitly, for every
    // object since the receiver is null. Without that, findChildren() could still return the old
    // rows beside the new ones. The last pass handles whatever the deletions caused.
    zorva::test::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    zorva::test::settle();
}

class ThematicWindowTest : public test::ThematicWidgetFixture {
protected:
    void SetUp() override
    {
        test::ThematicWidgetFixture::SetUp();
        setUpThematic(true);
    }
    // Hides the base overload of the same name, hence the qualified call. The expected numbers in
    // the tests rest on these five rows: two lie on page 3, three on pages 2 and 3 together, two
    // are "blue", and the last one is on page 604. Adding or reordering rows means revisiting
    // those counts.
    void loadDivision()
    {
        // Al-Baqarah's opening passages on page 2 and 3, one on page 3 only, and the last surahs.
        test::ThematicWidgetFixture::loadDivision([](const std::string&) { return "وصف الموضوع"; },
                                                  nlohmann::ordered_json::array({
                                                      nlohmann::ordered_json::array({1, 1, 7, 1, "blue", 0, "فاتحة الكتاب"}),
                                                      nlohmann::ordered_json::array({2, 1, 5, 2, "green", 0, "صفات المتقين"}),
                                                      nlohmann::ordered_json::array({2, 6, 7, 3, "red", 1, "صفات الكافرين"}),
                                                      nlohmann::ordered_json::array({2, 8, 8, 3, "purple", 0, "المنافقون"}),
                                                      nlohmann::ordered_json::array({112, 1, 4, 604, "blue", 0, "التوحيد"}),
                                                  }));
    }
    // Collects the text of labels with the given object name. isVisibleTo() asks whether a label
    // would show if the window did, so this also works for windows that are never shown, where
    // isVisible() would be false for all of them.
    static QStringList texts(const QWidget& window, const char* name)
    {
        QStringList out;
        for (QLabel* label : window.findChildren<QLabel*>(QString::fromLatin1(name)))
            if (label->isVisibleTo(&window))
                out << label->text();
        return out;
    }
    // Reads the accessible names rather than the painted labels, so comparisons made with it cover
    // what a screen reader announces for each row.
    static QStringList rowNames(const QWidget& window)
    {
        QStringList out;
        for (QWidget* row : window.findChildren<QWidget*>(QStringLiteral("thematicRow")))
            if (row->isVisibleTo(&window))
                out << row->accessibleName();
        return out;
    }
    // The window gets no parent, so the returned pointer is its only owner. Its content has
    // settled by the time the caller gets it.
    std::unique_ptr<ThematicWindow> window(std::vector<int> pages, const QString& lang, bool dark = false)
    {
        auto made = std::make_unique<ThematicWindow>(std::move(pages), dark, lang, nullptr, nullptr, m_thematic.get(),
                                                     m_ctrl.get());
        settleRebuilt();
        return made;
    }
};

TEST(ThematicWindowRules, PagesAndSpokenRanges)
{
    EXPECT_EQ(thematicWindowPages(10, false), std::vector<int>{10});
    EXPECT_EQ(thematicWindowPages(10, true), (std::vector<int>{10, 11}));
    // A two-page view starting at 10 yields 10 and 11, but starting at 604 it must drop 605 and
    // yield a single page.
    EXPECT_EQ(thematicWindowPages(604, true), std::vector<int>{604}) << "no page after the last";

    // First and last verse are equal here, which must select the singular "Verse 6"; the next
    // passage, 6 to 17, needs the plural form.
    ThematicMushafPassage one{2, 6, 6, 3, QStringLiteral("red"), false, QString()};
    ThematicMushafPassage many{2, 6, 17, 3, QStringLiteral("red"), false, QString()};
    EXPECT_EQ(thematicRowA11y(one, QStringLiteral("en")), QStringLiteral("Verse 6"));
    EXPECT_EQ(thematicRowA11y(many, QStringLiteral("en")), QStringLiteral("Verses 6 to 17"));
    EXPECT_EQ(thematicRowA11y(many, QStringLiteral("ar")), QStringLiteral("الآيات ٦ إلى ١٧"));
}

TEST_F(ThematicWindowTest, ThisPageListsEachShownPagesPassagesUnderItsHeading)
{
    loadDivision();
    // Page 3 holds verses 6–7 and verse 8, so two rows are expected; verses 1–5 sit on page 2 and
    // must not appear.
    auto single = window({3}, QStringLiteral("en"));
    EXPECT_TRUE(texts(*single, "thematicPageHeading").isEmpty()) << "one page: no heading";
    EXPECT_EQ(texts(*single, "thematicTitlesNote").size(), 1);
    EXPECT_EQ(rowNames(*single),
              (QStringList{QStringLiteral("سورة البقرة, Verses 6 to 7: صفات الكافرين. Hellfire"),
                           QStringLiteral("سورة البقرة, Verse 8: المنافقون. The Qur'an, human nature and answering the "
                                          "idolaters")}));
    // Must be an ASSERT: the next line indexes element 0, which would be out of range on an empty
    // list.
    ASSERT_EQ(texts(*single, "thematicSource").size(), 1);
    EXPECT_TRUE(texts(*single, "thematicSource")[0].contains(QStringLiteral("المصحف الموضوعي — دار النشر")));

    auto spread = window({2, 3}, QStringLiteral("ar"));
    EXPECT_EQ(texts(*spread, "thematicPageHeading"), (QStringList{QStringLiteral("صفحة ٢"), QStringLiteral("صفحة ٣")}));
    EXPECT_TRUE(texts(*spread, "thematicTitlesNote").isEmpty()) << "Arabic readers need no note on Arabic titles";
    EXPECT_EQ(rowNames(*spread).size(), 3);
    EXPECT_EQ(texts(*spread, "thematicRowHead").first(), QStringLiteral("سورة البقرة، ١–٥"));
}

TEST_F(ThematicWindowTest, AllPassagesFiltersByTopicAndByTitleOrSurahName)
{
    loadDivision();
    auto shown = window({1}, QStringLiteral("en"));
    shown->findChild<QPushButton*>(QStringLiteral("thematicTabAll"))->click();
    settleRebuilt();
    ASSERT_TRUE(shown->showAll());
    EXPECT_EQ(shown->filtered().size(), 5u);
    // The label begins with a left-to-right mark, which keeps the English line running left to
    // right although its first word is Arabic.
    EXPECT_TRUE(texts(*shown, "thematicRowHead").contains(QChar(0x200E) + QStringLiteral("سورة الإخلاص · 1–4 · Page 604")));

    // An empty topic means no topic filter; an empty query means no text filter. When both are
    // set, a passage has to satisfy both.
    struct Case {
        QString query;
        std::optional<QString> topic;
        QStringList titles;
    };
    const std::vector<Case> cases = {
        {QString(), QStringLiteral("blue"), {QStringLiteral("فاتحة الكتاب"), QStringLiteral("التوحيد")}},
        // Diacritics and hamza forms of the query do not matter.
        {QStringLiteral("  المُنافِقون "), std::nullopt, {QStringLiteral("المنافقون")}},
        {QStringLiteral("صفات"), std::nullopt, {QStringLiteral("صفات المتقين"), QStringLiteral("صفات الكافرين")}},
        {QStringLiteral("صفات"), QStringLiteral("red"), {QStringLiteral("صفات الكافرين")}},
        // The surah name is searched when the title does not match.
        {QStringLiteral("البقره"), std::nullopt,
         {QStringLiteral("صفات المتقين"), QStringLiteral("صفات الكافرين"), QStringLiteral("المنافقون")}},
        {QStringLiteral("Baqarah"), std::nullopt, {}},
    };
    // Each round sets both topic and query, so nothing carries over from the previous case. For
    // example, "صفات" alone finds two titles, and adding "red" leaves one.
    for (const Case& test : cases) {
        shown->setTopicFilter(test.topic);
        shown->queryField()->setText(test.query);
        settleRebuilt();
        QStringList titles;
        for (const ThematicPassageRef& passage : shown->filtered())
            titles << passage->title;
        // The filtered list and the painted rows are compared separately, so a correct filter with
        // a stale display still fails. The no-match label must appear exactly when the list is
        // empty, as for the Latin spelling "Baqarah".
        EXPECT_EQ(titles, test.titles) << test.query.toStdString();
        EXPECT_EQ(texts(*shown, "thematicRowTitle"), test.titles) << test.query.toStdString();
        EXPECT_EQ(texts(*shown, "thematicNoMatch").size(), test.titles.isEmpty() ? 1 : 0);
    }
    // A pill press picks its topic; the first pill clears the filter.
    shown->queryField()->clear();
    shown->findChild<QPushButton*>(QStringLiteral("thematicPill_red"))->click();
    settleRebuilt();
    EXPECT_EQ(shown->topicFilter(), QStringLiteral("red"));
    shown->findChild<QPushButton*>(QStringLiteral("thematicPill_all"))->click();
    settleRebuilt();
    EXPECT_EQ(shown->topicFilter(), std::nullopt);
}

TEST_F(ThematicWindowTest, PressingARowClosesTheWindowHidesTheChromeAndGoesToThePassage)
{
    loadDivision();
    QWidget host;
    host.resize(1000, 800);
    host.show();
    m_ctrl->isShowControl.set(true);
    // Guarded: a closed window deletes itself.
    QPointer<zorva::ZorvaDialog> dialog = openThematicWindow(&host, false, QStringLiteral("en"), m_thematic.get(), m_ctrl.get());
    ASSERT_NE(dialog, nullptr);
    settleRebuilt();
    // A raw pointer into the dialog, valid only until the row press below; afterwards only the
    // guarded dialog pointer may be examined.
    auto* shown = dialog->findChild<ThematicWindow*>();
    ASSERT_NE(shown, nullptr);
    shown->setShowAll(true);
    settleRebuilt();
    // With all passages listed, the last row stands for the page 604 passage, the same one that
    // allPassages().back() returns in the flash check.
    QWidget* last = shown->findChildren<QWidget*>(QStringLiteral("thematicRow")).last();
    QTest::mouseClick(last, Qt::LeftButton);
    settleRebuilt();
    // Either outcome counts as closed: the dialog is already deleted, which nulls the guard, or it
    // still exists but is hidden.
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    EXPECT_FALSE(m_ctrl->isShowControl.get());
    EXPECT_TRUE(m_thematic->isFlashing(*m_thematic->allPassages().back()));
    m_thematic->stopFlash();
}

// Opened over the reader as its tools open it: the tab highlight slides, the
// search's clear button says what it does, and each passage is a button.
TEST_F(ThematicWindowTest, TheTabHighlightSlidesTheClearButtonIsNamedAndRowsAreButtons)
{
    loadDivision();
    // The slide is checked while it is running, so animations have to be on for this test.
    ReaderMotion::setAnimationsDisabled(false);
    QWidget host;
    host.resize(1000, 800);
    host.show();
    QPointer<zorva::ZorvaDialog> dialog = openThematicWindow(&host, false, QStringLiteral("en"), m_thematic.get(), m_ctrl.get());
    ASSERT_NE(dialog, nullptr);
    settleRebuilt();
    auto* shown = dialog->findChild<ThematicWindow*>();
    ASSERT_NE(shown, nullptr);
    QWidget* highlight = shown->findChild<QWidget*>(QStringLiteral("thematicTabHighlight"));
    ASSERT_NE(highlight, nullptr);
    auto* pageTab = shown->findChild<QPushButton*>(QStringLiteral("thematicTabPage"));
    ASSERT_NE(pageTab, nullptr);
    EXPECT_EQ(highlight->geometry(), pageTab->parentWidget()->geometry()) << "under the selected tab from the start";

    for (QWidget* row : shown->findChildren<QWidget*>(QStringLiteral("thematicRow"))) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(row);
        ASSERT_NE(spoken, nullptr);
        EXPECT_EQ(spoken->role(), QAccessible::Button);
        EXPECT_EQ(spoken->text(QAccessible::Name), row->accessibleName());
    }

    auto* allTab = shown->findChild<QPushButton*>(QStringLiteral("thematicTabAll"));
    ASSERT_NE(allTab, nullptr);
    // Both rectangles are taken before the click, since the highlight's geometry changes once it
    // starts to move. They must differ, or the start and end checks would prove nothing.
    const QRect from = highlight->geometry();
    const QRect to = allTab->parentWidget()->geometry();
    ASSERT_NE(from, to);
    QTest::mouseClick(allTab, Qt::LeftButton);
    // A single settle instead of settleRebuilt(), which settles twice: the 180 ms slide must still
    // be running when its state is checked.
    zorva::test::settle();
    ASSERT_TRUE(shown->showAll());
    auto* move = shown->findChild<QPropertyAnimation*>(QStringLiteral("thematicTabMove"));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->duration(), 180);
    EXPECT_EQ(move->targetObject(), highlight);
    EXPECT_EQ(move->startValue().toRect(), from);
    EXPECT_EQ(move->endValue().toRect(), to);
    EXPECT_EQ(move->state(), QAbstractAnimation::Running) << "it moves rather than jumps";
    EXPECT_TRUE(QTest::qWaitFor([&] { return highlight->geometry() == to; }, 2000));

    QLineEdit* field = shown->queryField();
    QTest::keyClicks(field, QStringLiteral("x"));
    // This is the object name Qt itself gives the action behind a line edit's built-in clear
    // button.
    auto* clear = field->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->toolTip(), QStringLiteral("Delete"));
    QWidget* clearButton = nullptr;
    // The action is associated with the line edit as well as with the button that shows it, so
    // skipping the field leaves the button to click.
    for (QObject* shownFor : clear->associatedObjects())
        if (auto* widget = qobject_cast<QWidget*>(shownFor); widget && widget != field)
            clearButton = widget;
    ASSERT_NE(clearButton, nullptr);
    QTest::mouseClick(clearButton, Qt::LeftButton);
    EXPECT_TRUE(field->text().isEmpty());
    if (dialog)
        dialog->dismiss();
    settleRebuilt();
}

// The steps build on one shared model and depend on their order: nothing available, then a
// download hook, then a loaded division, then the switch turned on.
TEST_F(ThematicWindowTest, ControlHidesInTasmeeAndWithoutPackAndSwitchFollowsTheController)
{
    {
        ThematicControl none(Qt::blue, Qt::black, QStringLiteral("en"), {}, false, nullptr, m_thematic.get());
        EXPECT_TRUE(none.isHidden()) << "no pack and no download control";
    }
    // The hook makes the button a child of the widget it is given, so that parent owns and deletes
    // it.
    m_thematic->downloadControl = [](QWidget* parent) {
        auto* button = new QPushButton(QStringLiteral("Download"), parent);
        button->setObjectName(QStringLiteral("fakeDownload"));
        return button;
    };
    {
        ThematicControl offer(Qt::blue, Qt::black, QStringLiteral("en"), {}, false, nullptr, m_thematic.get());
        EXPECT_FALSE(offer.isHidden());
        EXPECT_NE(offer.findChild<QPushButton*>(QStringLiteral("fakeDownload")), nullptr);
        EXPECT_EQ(offer.findChild<QAbstractButton*>(QStringLiteral("thematicSwitch")), nullptr)
            << "no switch before the pack is there";
    }
    loadDivision();
    // The division is loaded by now, so the true argument alone accounts for this control being
    // hidden.
    ThematicControl tasmee(Qt::blue, Qt::black, QStringLiteral("en"), {}, true, nullptr, m_thematic.get());
    EXPECT_TRUE(tasmee.isHidden());

    // Declared before the control, whose callback holds a reference to it, so the counter outlives
    // the control.
    int keys = 0;
    ThematicControl control(Qt::blue, Qt::black, QStringLiteral("en"), [&keys] { ++keys; }, false, nullptr,
                            m_thematic.get());
    settleRebuilt();
    // The download hook is still set, yet its button must be gone now that the division is loaded.
    EXPECT_EQ(control.findChild<QPushButton*>(QStringLiteral("fakeDownload")), nullptr);
    auto* toggle = control.findChild<QAbstractButton*>(QStringLiteral("thematicSwitch"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    toggle->click();
    settleRebuilt();
    EXPECT_TRUE(m_thematic->enabled());
    // Looked up again because the press may have rebuilt the control and deleted the earlier
    // switch.
    toggle = control.findChild<QAbstractButton*>(QStringLiteral("thematicSwitch"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    control.findChild<QAbstractButton*>(QStringLiteral("thematicKeyButton"))->click();
    EXPECT_EQ(keys, 1);
}

TEST_F(ThematicWindowTest, StillsInBothLanguagesLightAndDark)
{
    loadDivision();
    // If the variable is unset or empty, no images are written, but all eight combinations are
    // still built, rendered and checked for their row count.
    const QString dir = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    for (const bool dark : {false, true})
        for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")})
            for (const bool all : {false, true}) {
                auto shown = window({2, 3}, lang, dark);
                shown->setShowAll(all);
                shown->resize(520, 720);
                shown->show();
                settleRebuilt();
                const QImage still = shown->grab().toImage();
                // Pages 2 and 3 hold three of the passages; the full list shows all five.
                EXPECT_EQ(rowNames(*shown).size(), all ? 5 : 3);
                if (!dir.isEmpty())
                    still.save(QDir(dir).filePath(QStringLiteral("thematic_window_%1_%2_%3.png")
                                                      .arg(lang, dark ? "dark" : "light", all ? "all" : "page")));
            }
}

} // namespace
} // namespace mushafcore
