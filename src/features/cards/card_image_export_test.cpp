// The one PNG export: the extension rule, a card at three times its size that
// pngcheck accepts, the fall back to smaller ratios, and the failure notices.

#include "features/cards/card_image_export.h"

#include "features/cards/card_design.h"
#include "features/cards/card_maker_screen.h"
#include "l10n/app_localizations.h"
#include "support/file_dialog_answer.h"
#include "support/interface_language.h"
#include "support/notice_window.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The save dialog opens in the pictures folder and speaks the interface language.
TEST(CardSaveLocationTest, TheDialogOpensInPicturesInTheInterfaceLanguage)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_TRUE(QDir().mkpath(pictures));
    for (const auto& [language, locale] : {std::pair{"ar", QLocale::Arabic}, {"en", QLocale::English}}) {
        SCOPED_TRACE(language);
        test::useInterfaceLanguage(QString::fromLatin1(language));
        // The chosen file lies outside the pictures folder, so the check on the opened folder
        // cannot pass merely because of the answer given.
        test::TempDir elsewhere;
        const QString chosen = elsewhere.path(QStringLiteral("eid.png"));
        QString opened;
        QLocale::Language spoken = QLocale::AnyLanguage;
        test::FileDialogAnswer answer(chosen, [&](QFileDialog& dialog) {
            // Read while the dialog is still open, then compared once the task has finished.
            opened = dialog.directory().absolutePath();
            spoken = dialog.locale().language();
        });
        EXPECT_EQ(test::wait(pickCardSaveLocation(nullptr, QStringLiteral("eid.png"))), chosen);
        EXPECT_EQ(opened, QDir(pictures).absolutePath());
        EXPECT_EQ(spoken, locale);
    }
}

TEST(CardPngExtensionTest, AddsPngUnlessThereInAnyCase)
{
    // The cases cover an upper or mixed case ending, a foreign extension that is kept, and dots
    // that do not start an extension. In "card.tar.Png" the last dot decides, so the path is
    // unchanged.
    const struct {
        QString path;
        QString expected;
    } cases[] = {
        {u"/tmp/card"_qs, u"/tmp/card.png"_qs},
        {u"/tmp/card.png"_qs, u"/tmp/card.png"_qs},
        {u"/tmp/card.PNG"_qs, u"/tmp/card.PNG"_qs},
        {u"/tmp/card.jpg"_qs, u"/tmp/card.jpg.png"_qs},
        {u"/tmp/.png"_qs, u"/tmp/.png.png"_qs},          // a leading dot is no extension
        {u"/tmp/my.cards/card"_qs, u"/tmp/my.cards/card.png"_qs}, // a dot in a folder is not the file's
        {u"card.tar.Png"_qs, u"card.tar.Png"_qs},
        {u"card."_qs, u"card..png"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withPngExtension(c.path), c.expected) << c.path.toStdString();
}

CardDesign exportDesign()
{
    // Colours are filled in because a default CardDesign has invalid ones; narrator and note stay
    // empty.
    CardDesign d;
    d.text = u"Placeholder card text"_qs;
    d.author = u"Sara Khalid"_qs;
    d.source = u"Placeholder source"_qs;
    d.textColor = cardDefaultColor(CardPart::body, true);
    d.narratorColor = cardDefaultColor(CardPart::narrator, true);
    d.sourceColor = cardDefaultColor(CardPart::source, true);
    d.noteColor = cardDefaultColor(CardPart::note, true);
    return d;
}

// Shows a real card inside a window that records notices, so a test can check both the written
// file and what the user was told.
class CardExportTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        window = std::make_unique<test::NoticeWindow>();
        auto* column = new QVBoxLayout(window.get());
        card = new CardCanvas(exportDesign(), {u"Zorva"_qs, u"By:"_qs, u"Type"_qs});
        // The layout hands the card to the window, which deletes it; the card member is a plain
        // observer.
        column->addWidget(card);
        window->show();
    }
    void TearDown() override
    {
        // The window, and the card with it, goes before the base fixture is torn down.
        window.reset();
        ScreenTest::TearDown();
    }
    CardSaveLocationPicker pickAt(const QString& path)
    {
        // The captures live in the closure, not in the coroutine's frame. That holds here because
        // saveCardImage keeps its own copy of the picker until it has finished.
        return [this, path](QWidget*, QString suggested) -> QCoro::Task<std::optional<QString>> {
            this->suggested = suggested;
            co_return path;
        };
    }

    test::TempDir dir;
    std::unique_ptr<test::NoticeWindow> window;
    CardCanvas* card = nullptr;
    QString suggested;
};

TEST_P(CardExportTest, AtThreeTimesTheCardIs1140WideAndAValidPng)
{
    // The picked path has no extension, so finding "mine.png" below also proves that the suffix
    // was added.
    test::wait(saveCardImage(card, card, u"zorva-card.png"_qs, pickAt(dir.path(u"mine"_qs))));
    EXPECT_EQ(suggested, u"zorva-card.png"_qs);
    const QString png = dir.path(u"mine.png"_qs);
    ASSERT_TRUE(QFileInfo::exists(png));
    const QImage saved(png);
    EXPECT_EQ(saved.width(), 1140);
    // A whole-number ratio leaves no rounding, so the height can be compared exactly.
    EXPECT_EQ(saved.height(), card->height() * 3);
    QProcess check;
    check.start(u"pngcheck"_qs, {png});
    // Also fails when pngcheck could not be started, so the tool must be installed where the test
    // runs.
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    EXPECT_EQ(window->notices, QStringList{AppLocalizations::of().cardImageSaved()});
}

TEST_P(CardExportTest, FallsBackToTheNextRatioWithoutSayingSo)
{
    QList<double> tried;
    // 3x cannot be made at all, 2x throws while painting: 1.5x is written.
    const CardPainter failing = [&](QWidget& widget, double ratio) {
        tried.append(ratio);
        if (ratio == 3.0)
            return QImage();
        if (ratio == 2.0)
            throw std::runtime_error("painter lost");
        return paintCardAt(widget, ratio);
    };
    test::wait(saveCardImage(card, card, u"zorva-card.png"_qs, pickAt(dir.path(u"fallback.png"_qs)), failing));
    // 1.0 is absent because the loop stops at the first ratio that encodes.
    EXPECT_EQ(tried, (QList<double>{3.0, 2.0, 1.5}));
    // 380 logical pixels at 1.5 give 570.
    EXPECT_EQ(QImage(dir.path(u"fallback.png"_qs)).width(), 570);
    EXPECT_EQ(window->notices, QStringList{AppLocalizations::of().cardImageSaved()});

    // Nothing paints: the last failure is named, and the user is told to choose again.
    const CardPainter none = [](QWidget&, double) { return QImage(); };
    try {
        renderCardPng(*card, none);
        ADD_FAILURE() << "no error";
    } catch (const CardStateError& error) {
        // The message carries the last ratio tried, 1.0, and not the first failure.
        EXPECT_STREQ(error.what(), "the card could not be painted: no PNG encoded at 1.0x");
    }
    test::wait(saveCardImage(card, card, u"zorva-card.png"_qs, pickAt(dir.path(u"none.png"_qs)), none));
    // Rendering fails before the write is reached, so no file may appear, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(dir.path(u"none.png"_qs)));
    EXPECT_EQ(window->notices.last(), AppLocalizations::of().cardImageNotSaved());
}

TEST_P(CardExportTest, CancelSaysNothingAndAGoneCardOrPlaceSaysChooseAgain)
{
    const CardSaveLocationPicker cancel = [](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
        co_return std::nullopt;
    };
    test::wait(saveCardImage(card, card, u"zorva-card.png"_qs, cancel));
    // Must come before the failing saves below, because the notice list keeps growing through the
    // test.
    EXPECT_TRUE(window->notices.isEmpty());

    // The place cannot be written: its folder is a file.
    const QString blocker = dir.write(u"blocker"_qs, "not a folder");
    // The target becomes "blocker/card.png", whose parent is a regular file, so painting succeeds
    // and the write is what fails.
    test::wait(saveCardImage(card, card, u"zorva-card.png"_qs, pickAt(blocker + u"/card"_qs)));
    EXPECT_EQ(window->notices, QStringList{AppLocalizations::of().cardImageNotSaved()});

    // The card's screen closes while the dialog is open.
    QPointer<QWidget> watched(card);
    const CardSaveLocationPicker closing = [&](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
        // Deleting the card inside the picker makes the QPointer null by the time saveCardImage
        // resumes.
        delete card;
        card = nullptr;
        co_return dir.path(u"late.png"_qs);
    };
    // The window is the context here, not the card, because the context's notice host has to
    // outlive the card.
    test::wait(saveCardImage(window.get(), watched, u"zorva-card.png"_qs, closing));
    EXPECT_FALSE(QFileInfo::exists(dir.path(u"late.png"_qs)));
    // One notice from the blocked folder and one from the deleted card; the cancelled save added
    // none.
    EXPECT_EQ(window->notices.size(), 2);
    EXPECT_EQ(window->notices.last(), AppLocalizations::of().cardImageNotSaved());
}

// Each CardExportTest case runs twice, once per layout direction.
INSTANTIATE_TEST_SUITE_P(Directions, CardExportTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
