// The card maker as a user meets it: errors only after a refused save (or once
// the author field holds something), backgrounds that reset the colours, the text
// size label, the preview beside the controls, and Ctrl+S saving the card.

#include "features/cards/card_maker_screen.h"

#include "base_ui/zorva_scroll_area.h"
#include "features/cards/card_image_export.h"
#include "features/cards/card_preview_layout.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "support/notice_window.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Both caps are crossed in the table. At 1050, 0.4 × 1050 is exactly 420, so wider rows stop
// growing the controls. At 1138, 1138 − 420 − 72 is exactly 646, so from there the preview stops
// too and 1600 gives the same sizes.
TEST(CardPreviewGeometryTest, ControlsTakeFortyPercentUpTo420AndThePreviewTheRest)
{
    const struct {
        double width;
        CardPreviewGeometry expected;
    } cases[] = {
        {100, {40, 0, 552}},
        {120, {48, 0, 552}},
        {200, {80, 48, 552}},
        {1000, {400, 528, 552}},
        {1050, {420, 558, 552}},
        {1138, {420, 646, 552}},
        {1600, {420, 646, 552}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cardPreviewGeometry(QSizeF(c.width, 600)), c.expected) << c.width;
    // A space of 30 less 48 would be −18; the height is held at 0.
    EXPECT_EQ(cardPreviewGeometry(QSizeF(800, 30)).height, 0);
}

// Each test gets a fresh window with the screen inside it, and runs once per layout direction
// through the suite's parameter. No real save dialog opens: the picker passed to the screen stands
// in for it.
class CardMakerTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        window = std::make_unique<test::NoticeWindow>();
        window->resize(1200, 900);
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        // Notes the proposed file name and answers at once with a path that has no extension. The
        // tests then look for card.png, so they also check that the save adds the extension.
        screen = new CardMakerScreen([this](QWidget*, QString name) -> QCoro::Task<std::optional<QString>> {
            suggested.append(name);
            co_return dir.path(u"card"_qs);
        });
        column->addWidget(screen);
        window->show();
        // The focus checks need an active window, and the screenshots need one that is really on
        // show.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The window owns the screen through its layout, so both are gone before the base class
        // takes down its own setup.
        window.reset();
        ScreenTest::TearDown();
    }
    QString language() const { return rtl() ? u"ar"_qs : u"en"_qs; }

    test::TempDir dir;
    std::unique_ptr<test::NoticeWindow> window;
    // Owned by the window once it is added to the layout; the tests only borrow it.
    CardMakerScreen* screen = nullptr;
    // One entry for each time the picker was asked. An empty list proves that a save was refused
    // before it got as far as choosing a place.
    QStringList suggested;
};

TEST_P(CardMakerTest, ErrorsComeWithTheFirstRefusedSaveOrATypedAuthor)
{
    const AppLocalizations& t = AppLocalizations::of();
    // The text field has the keyboard from the start, and neither error shows although both fields
    // are still empty.
    EXPECT_TRUE(screen->textField()->hasFocus());
    EXPECT_FALSE(screen->textError()->isVisible());
    EXPECT_FALSE(screen->authorError()->isVisible());
    ASSERT_TRUE(window->grab().save(::test::screenshotPath(u"card_maker_fresh_%1.png"_qs.arg(language()))));

    // With text and author both missing, both errors are set, but the focus goes to the text: the
    // first field that stops the save wins.
    test::wait(screen->save());
    EXPECT_TRUE(suggested.isEmpty());
    EXPECT_TRUE(screen->textError()->isVisible());
    EXPECT_EQ(screen->textError()->text(), t.cardTextMissing());
    // An empty author gets the same message as one that is too short.
    EXPECT_EQ(screen->authorError()->text(), t.cardAuthorShort());
    EXPECT_TRUE(screen->textField()->hasFocus());

    // Now only the author stops the save, so the text error goes away and the focus moves to the
    // author field.
    screen->textField()->setPlainText(u"Placeholder card text"_qs);
    test::wait(screen->save());
    EXPECT_FALSE(screen->textError()->isVisible());
    EXPECT_TRUE(screen->authorField()->hasFocus());
    // Long enough, yet still refused: the message changes from short to reserved while typing,
    // with no further save.
    QTest::keyClicks(screen->authorField(), u"Zorva team"_qs);
    EXPECT_EQ(screen->authorError()->text(), t.cardAuthorReserved());
    ASSERT_TRUE(window->grab().save(::test::screenshotPath(u"card_maker_errors_%1.png"_qs.arg(language()))));
    EXPECT_TRUE(suggested.isEmpty());
}

TEST_P(CardMakerTest, TwoLettersShowTheShortErrorBeforeAnySave)
{
    // Two letters are too few and the third clears the error, so three is the least that passes.
    // No save is tried here, which shows that typing alone brings the error out.
    QTest::keyClicks(screen->authorField(), u"Al"_qs);
    EXPECT_TRUE(screen->authorError()->isVisible());
    EXPECT_EQ(screen->authorError()->text(), AppLocalizations::of().cardAuthorShort());
    QTest::keyClicks(screen->authorField(), u"i"_qs);
    EXPECT_FALSE(screen->authorError()->isVisible());
}

TEST_P(CardMakerTest, ABackgroundResetsEveryColourAndTheSliderReadsPercent)
{
    // A colour picked by hand has to be in place first, or the reset below would prove nothing.
    screen->colourSwatch(CardPart::narrator, 5)->click();
    EXPECT_EQ(screen->design().narratorColor, CardMakerScreen::kPalette[5]);
    EXPECT_TRUE(screen->colourSwatch(CardPart::narrator, 5)->isSelected());
    screen->backgroundSwatches()[1]->click();
    EXPECT_EQ(screen->design().backgroundIndex, 1);
    // The narrator goes from palette entry 5 to entry 4, and the text takes entry 3: these colours
    // come with background 1 and replace the user's choice.
    EXPECT_EQ(screen->design().narratorColor, QColor::fromRgba(0xFFB23A3A));
    EXPECT_EQ(screen->design().textColor, QColor::fromRgba(0xFF1F3D34));
    // The canvas must carry the same design as the screen, since it is what the user sees.
    EXPECT_EQ(screen->canvas()->design().narratorColor, QColor::fromRgba(0xFFB23A3A));

    // The two ends of the slider stand for 80% and 140%, and the Arabic label writes its digits in
    // Arabic form.
    screen->scaleSlider()->setValue(screen->scaleSlider()->minimum());
    EXPECT_EQ(screen->scaleLabel()->text(), rtl() ? u"حجم الخط: ٨٠٪"_qs : u"Text size: 80%"_qs);
    screen->scaleSlider()->setValue(screen->scaleSlider()->maximum());
    EXPECT_EQ(screen->scaleLabel()->text(), rtl() ? u"حجم الخط: ١٤٠٪"_qs : u"Text size: 140%"_qs);
    // The scale reaches the main text, which is 28 at 140%, but leaves the brand text at its fixed
    // size.
    EXPECT_DOUBLE_EQ(screen->canvas()->mainText()->textStyle().size, 28);
    EXPECT_DOUBLE_EQ(screen->canvas()->brandText()->textStyle().size, CardCanvas::kBrandSize);
}

TEST_P(CardMakerTest, CtrlSSavesTheCardFromAnyFieldAndThePreviewSitsAtTheStart)
{
    screen->textField()->setPlainText(u"Placeholder card text for the export"_qs);
    screen->narratorField()->setText(u"Placeholder narrator"_qs);
    screen->sourceField()->setText(u"Placeholder source"_qs);
    screen->noteField()->setPlainText(u"A placeholder note"_qs);
    QTest::keyClicks(screen->authorField(), u"Sara Khalid"_qs);
    // Typing left the focus in the author field; moving it shows that the shortcut does not depend
    // on the last field edited.
    screen->textField()->setFocus();
    QTest::keyClick(screen->textField(), Qt::Key_S, Qt::ControlModifier);
    // The export finishes some time after the key press, and the notice marks its end. Only then
    // are the file and the saving flag worth checking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->notices.isEmpty(); }, 20000));
    EXPECT_EQ(suggested, QStringList{u"zorva-card.png"_qs});
    EXPECT_EQ(window->notices, QStringList{AppLocalizations::of().cardImageSaved()});
    EXPECT_EQ(QImage(dir.path(u"card.png"_qs)).width(), 1140);
    EXPECT_FALSE(screen->isSaving());

    // The card at the start side: the left in English, the right in Arabic.
    CardPreviewLayout* body = screen->body();
    if (rtl())
        EXPECT_GT(body->previewRect().left(), body->controlsRect().left());
    else
        EXPECT_LT(body->previewRect().left(), body->controlsRect().left());
    // Above 1 the preview is drawn larger than the card itself, while the exported image keeps its
    // width of 1140.
    EXPECT_GT(body->previewScale(), 1.0);
    ASSERT_TRUE(window->grab().save(::test::screenshotPath(u"card_maker_filled_%1.png"_qs.arg(language()))));
    QFile::copy(dir.path(u"card.png"_qs), ::test::screenshotPath(u"card_maker_export_%1.png"_qs.arg(language())));
}

// A refused save is seen where the user pressed: the screen scrolls to the
// field that stops it and says why; with a name the same button saves the card.
TEST_P(CardMakerTest, ARefusedSaveShowsWhyAndTheNextOneSavesTheCard)
{
    const AppLocalizations& t = AppLocalizations::of();
    // A window no taller than a laptop's, where the author field lies far above the button.
    window->resize(1200, 640);
    screen->textField()->setPlainText(u"Placeholder card text"_qs);
    QScrollBar* scroll = screen->body()->controlsScroll()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    // The screen must really be scrolled away from the author field, or finding the field in view
    // later would say nothing about the scrolling.
    ASSERT_GT(scroll->value(), 0);
    QTest::mouseClick(screen->saveButton()->button(), Qt::LeftButton);
    // Nothing is waited for here: the refusal, its notice and the scrolling are expected to be
    // done when the click returns.
    EXPECT_TRUE(suggested.isEmpty());
    EXPECT_EQ(window->notices, QStringList{fillIn(t.cardNotSaved(), {{u"reason", t.cardAuthorShort()}})});
    const QWidget* viewport = screen->body()->controlsScroll()->viewport();
    // Both the field and its error must lie wholly inside the viewport, so they are mapped to its
    // coordinates, where scrolling counts.
    for (const QWidget* shown : {static_cast<QWidget*>(screen->authorField()), static_cast<QWidget*>(screen->authorError())}) {
        const QRect inViewport(shown->mapTo(viewport, QPoint(0, 0)), shown->size());
        EXPECT_TRUE(viewport->rect().contains(inViewport)) << inViewport.y() << " in " << viewport->height();
    }
    EXPECT_TRUE(screen->authorField()->hasFocus());
    ASSERT_TRUE(window->grab().save(::test::screenshotPath(u"card_maker_refused_%1.png"_qs.arg(language()))));

    // The wait below ends on any notice, so the one from the refusal has to go first.
    window->notices.clear();
    // Typed as a user types it; key clicks know ASCII keys only.
    screen->authorField()->insert(rtl() ? u"سارة خالد"_qs : u"Sara Khalid"_qs);
    // The refusal scrolled up to the author field, so the button has to be brought back before it
    // can be clicked.
    scroll->setValue(scroll->maximum());
    QTest::mouseClick(screen->saveButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->notices.isEmpty(); }, 20000));
    EXPECT_EQ(window->notices, QStringList{t.cardImageSaved()});
    EXPECT_EQ(QImage(dir.path(u"card.png"_qs)).width(), 1140);
}

// The save dialog takes the keyboard while it is open; once it is gone the screen
// has it again, so Ctrl+S saves after a cancelled dialog, with no window manager
// to hand the focus back.
TEST_P(CardMakerTest, CtrlSSavesAgainAfterTheDialogWasCancelled)
{
    // Counts the dialogs and decides their outcome: the first is cancelled, the second gives a
    // path.
    int asked = 0;
    auto* owned = new CardMakerScreen([&](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
        ++asked;
        // A dialog of its own takes the keyboard, as the save dialog does, and closes.
        QWidget dialog;
        auto* field = new QLineEdit(&dialog);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        field->setFocus();
        dialog.hide();
        if (asked == 1)
            co_return std::nullopt;
        co_return dir.path(u"again"_qs);
    });
    // The screen from the setup has the other picker. Deleting it also takes it out of the
    // window's layout, which leaves the place to the new one.
    delete screen;
    screen = owned;
    window->layout()->addWidget(screen);
    screen->show();
    screen->textField()->setPlainText(u"Placeholder card text"_qs);
    screen->authorField()->setText(u"Sara Khalid"_qs);
    screen->authorField()->setFocus();
    QTest::keyClick(screen->authorField(), Qt::Key_S, Qt::ControlModifier);
    // Being asked is not enough: the cancelled save must also have cleared its saving flag before
    // the next one starts. A cancel gives no notice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1 && !screen->isSaving(); }));
    EXPECT_TRUE(window->notices.isEmpty());
    // The key goes wherever the focus was left, as from a real keyboard. The test does not set the
    // focus itself, since that would hide a screen that failed to take it back.
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(asked, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->notices.isEmpty(); }, 20000));
    EXPECT_EQ(window->notices, QStringList{AppLocalizations::of().cardImageSaved()});
    EXPECT_TRUE(QFileInfo::exists(dir.path(u"again.png"_qs)));
}

// Every test of the fixture runs left to right in English and right to left in Arabic.
INSTANTIATE_TEST_SUITE_P(Directions, CardMakerTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
