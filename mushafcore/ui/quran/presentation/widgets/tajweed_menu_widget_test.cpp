/*
 * Exercises the legend through its object names: the rows it lists, the rows that link to a
 * lesson, its response to the reader's font setting, and its dialog. The fixture supplies a loaded
 * reader in m_ctrl, which the tests pass in explicitly. Lessons come from a fake placed in the
 * static TajweedLessons::delegate, which has to be set before a legend is built, because the links
 * are decided during construction. The last test checks pixels in both looks and languages and can
 * save the pictures.
 */
#include "mushafcore/ui/tajweed_menu_widget.h"

#include "mushafcore/reader_hosts.h"
#include "tests/reader_widget_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace mushafcore {
namespace {

using zorva::test::settle;

// Offers lessons for rules 0 and 5 alone and records the indices it is asked to open, so a test
// can check both the links and the order of clicks.
class FakeLessons final : public TajweedLessonsDelegate {
public:
    bool hasLessonFor(int index) const override { return index == 0 || index == 5; }
    void openLesson(QWidget*, int index) override { opened.push_back(index); }
    void openLessonList(QWidget*) override {}
    std::vector<int> opened;
};

class TajweedMenuTest : public test::ReaderWidgetFixture {
protected:
    void SetUp() override
    {
        test::ReaderWidgetFixture::SetUp();
        loadReader({}, false);
    }
    void TearDown() override
    {
        // The delegate points at a fake on the test's stack, and being static it would outlive
        // that fake and reach the next test.
        TajweedLessons::delegate = nullptr;
        test::ReaderWidgetFixture::TearDown();
    }
    // Collects the rule names in the order findChildren() yields them; the checks on the first,
    // last and seventh name depend on that being the list's order.
    static QStringList names(const QWidget& legend)
    {
        QStringList out;
        for (QLabel* label : legend.findChildren<QLabel*>(QStringLiteral("tajweedRuleName")))
            out << label->text();
        return out;
    }
};

TEST_F(TajweedMenuTest, ListsEveryRuleAndLinksOnlyTheRulesWithLessons)
{
    FakeLessons lessons;
    TajweedLessons::delegate = &lessons;
    TajweedMenuWidget legend(false, QStringLiteral("en"), nullptr, m_ctrl.get());
    legend.show();
    settle();
    // The legend fixes its own size from the style, so no resize is needed before this holds.
    EXPECT_EQ(legend.size(), QSize(350, 350));
    const QStringList shown = names(legend);
    ASSERT_EQ(shown.size(), 8);
    EXPECT_EQ(shown.first(), QStringLiteral("Sakin letter (non-vowelled)"));
    EXPECT_EQ(shown.last(), QStringLiteral("Tafkhim (heavy/emphatic pronunciation)"));
    EXPECT_EQ(legend.findChild<QLabel*>(QStringLiteral("headerTitle"))->text(), QStringLiteral("Tajweed Rules"));

    std::set<int> linked;
    for (int index = 0; index < 8; ++index) {
        QWidget* row = legend.findChild<QWidget*>(QStringLiteral("tajweedRule_%1").arg(index));
        ASSERT_NE(row, nullptr) << index;
        const bool chevron = row->findChild<QWidget*>(QStringLiteral("tajweedLessonChevron")) != nullptr;
        if (chevron)
            linked.insert(index);
        EXPECT_EQ(row->cursor().shape() == Qt::PointingHandCursor, chevron) << index;
        // All eight rows are clicked, linked or not, so the record in the fake shows that the
        // unlinked ones stayed silent.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    }
    EXPECT_EQ(linked, (std::set<int>{0, 5}));
    EXPECT_EQ(lessons.opened, (std::vector<int>{0, 5})) << "only linked rows react";

    // Without lessons nothing links.
    TajweedLessons::delegate = nullptr;
    TajweedMenuWidget plain(false, QStringLiteral("en"), nullptr, m_ctrl.get());
    EXPECT_TRUE(plain.findChildren<QWidget*>(QStringLiteral("tajweedLessonChevron")).isEmpty());
}

// Covers both branches of rebuild() on one widget: first built empty, then filled without being
// constructed again.
TEST_F(TajweedMenuTest, ShowsNothingWithoutThePageFontsAndFollowsTheSwitch)
{
    m_ctrl->state().fontsSelected.set(1);
    TajweedMenuWidget legend(false, QStringLiteral("ar"), nullptr, m_ctrl.get());
    EXPECT_EQ(legend.size(), QSize(0, 0));
    EXPECT_TRUE(names(legend).isEmpty());
    m_ctrl->state().fontsSelected.set(0);
    // Sends the id the legend listens for; the row count afterwards shows that the notice led to a
    // rebuild.
    m_ctrl->update(QStringList{QStringLiteral("isShowControl")});
    EXPECT_EQ(names(legend).size(), 8);
    EXPECT_EQ(names(legend).first(), QStringLiteral("الحرف الساكن"));
    EXPECT_EQ(legend.layoutDirection(), Qt::RightToLeft);

    // A language the table lacks shows the Arabic names.
    TajweedMenuWidget french(false, QStringLiteral("fr"), nullptr, m_ctrl.get());
    // Position 6 is the seventh name, counted from zero.
    EXPECT_EQ(names(french).at(6), QStringLiteral("قلقلة"));
}

TEST_F(TajweedMenuTest, TheLegendOpensAsADialogOverTheWindow)
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    openTajweedLegend(&window, false, QStringLiteral("en"), m_ctrl.get());
    settle();
    auto* dialog = test::shownDialog(QStringLiteral("tajweedLegend"));
    ASSERT_NE(dialog, nullptr);
    // The dialog must belong to the window given as context, not float on its own.
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(names(*dialog).size(), 8);
    // Dismissed and settled while the window still exists, since the window is a local that dies
    // at the end of the test.
    dialog->dismiss();
    settle();
}

// Written under ZORVA_SHOTS_DIR when it is set.
TEST_F(TajweedMenuTest, StillsInBothLanguagesLightAndDark)
{
    FakeLessons lessons;
    TajweedLessons::delegate = &lessons;
    const QString dir = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    for (const bool dark : {false, true}) {
        for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")}) {
            TajweedMenuWidget legend(dark, lang, nullptr, m_ctrl.get());
            // Leaves the corners outside the rounded background transparent in the saved picture.
            legend.setAttribute(Qt::WA_TranslucentBackground);
            legend.show();
            settle();
            const QImage still = legend.grab().toImage();
            // The background follows the look.
            EXPECT_EQ(still.pixelColor(2, 175).lightness() > 128, !dark) << lang.toStdString();
            // So does the list, where a row's tint has faded out at its end.
            QWidget* row = legend.findChild<QWidget*>(QStringLiteral("tajweedRule_1"));
            ASSERT_NE(row, nullptr);
            // The end is the left edge in a right-to-left row and the right edge otherwise, so the
            // sample sits 12 pixels in from that side. Rule 1 has no lesson in the fake, so no
            // chevron lies under the sampled point.
            const int endX = legend.layoutDirection() == Qt::RightToLeft ? 12 : row->width() - 12;
            const QPoint end = row->mapTo(&legend, QPoint(endX, row->height() / 2));
            EXPECT_EQ(still.pixelColor(end).lightness() > 128, !dark) << lang.toStdString();
            if (!dir.isEmpty())
                still.save(QDir(dir).filePath(QStringLiteral("tajweed_legend_%1_%2.png").arg(lang, dark ? "dark" : "light")));
        }
    }
}

} // namespace
} // namespace mushafcore
