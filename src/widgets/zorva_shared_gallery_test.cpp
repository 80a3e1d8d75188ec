// Renders every shared component in Arabic and English, light and dark, to PNG
// files under <build>/gallery/ for a person to look at, and checks that the
// Arabic sheets run right to left and draw their texts with the packaged fonts,
// with no missing glyphs.

#include "base_ui/zorva_dialog.h"
#include "l10n/app_localizations.h"
#include "support/drawn_text.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_fonts.h"
#include "utils/arabic_digits.h"
#include "widgets/alert_shake.h"
#include "widgets/browser_link.h"
#include "widgets/copy_text.h"
#include "widgets/motion.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zorva::zorva_shared_gallery_test {
namespace {

// All twelve members are QString and textsFor fills them by position, so two swapped members or
// entries would still compile and only show up as the wrong text in the sheets.
struct Texts {
    QString heading, tileTitle, tileSubtitle, taskTitle, plainTitle, statDays, statPages, message, retry, quoted,
        bounds, address;
};

// Both languages quote the same Arabic verse with text before and after it, so the Arabic and the
// English sheet each give the quoted text three spans to check.
Texts textsFor(bool arabic)
{
    if (arabic)
        return {QStringLiteral("أدوات اليوم"),
                QStringLiteral("الختمة"),
                QStringLiteral("صفحتان كل يوم حتى نهاية الشهر، مع تذكير بعد صلاة الفجر"),
                QStringLiteral("قراءة الورد اليومي"),
                QStringLiteral("الإعدادات"),
                QStringLiteral("يوم متتالٍ"),
                QStringLiteral("صفحة"),
                QStringLiteral("تعذّر تحميل القائمة. تحقّق من الاتصال ثم أعد المحاولة."),
                QStringLiteral("أعد المحاولة"),
                QStringLiteral("قال تعالى: ") + QuranQuotedText::quote(QStringLiteral("فَإِنَّ مَعَ الْعُسْرِ يُسْرًا")) +
                    QStringLiteral(" فلا تيأس."),
                QStringLiteral("محتوى القراءة بعرض لا يتجاوز ٩٦٠"),
                QStringLiteral("https://example.org/ar/prayer-times?city=makkah")};
    return {QStringLiteral("Today's tools"),
            QStringLiteral("Khatmah"),
            QStringLiteral("Two pages a day until the end of the month, with a reminder after the dawn prayer"),
            QStringLiteral("Read the daily portion"),
            QStringLiteral("Settings"),
            QStringLiteral("days in a row"),
            QStringLiteral("pages"),
            QStringLiteral("Could not load the list. Check the connection and try again."),
            QStringLiteral("Try again"),
            QStringLiteral("The Exalted said: ") + QuranQuotedText::quote(QStringLiteral("فَإِنَّ مَعَ الْعُسْرِ يُسْرًا")) +
                QStringLiteral(" so never despair."),
            QStringLiteral("Reading content, at most 960 wide"),
            QStringLiteral("https://example.org/en/prayer-times?city=makkah")};
}

// Every span of a ZorvaText drawn by the expected family, without missing glyphs.
void expectPackagedFonts(const ZorvaText* text, const QString& family, const QString& quranFamily = QString())
{
    // A text made of several spans can mix fonts, so each span is measured on its own and a
    // failure names the span that caused it.
    for (const ZorvaTextSpan& span : text->spans()) {
        // A span without a style of its own is drawn in the text's style, so the check falls back
        // to that one too.
        const ZorvaTextStyle style = span.style.value_or(text->textStyle());
        // The text next to a quotation carries a space at the joint, as in "The Exalted said: ".
        // Trimming leaves those outer spaces out of the font check.
        const test::DrawnText drawn = test::drawnText(span.text.trimmed(), style.font());
        // The Quran family is expected only when the caller names one and the span has its own
        // style. A styled span in a text checked without quranFamily must still be in the body
        // family.
        const QString expected = span.style && !quranFamily.isEmpty() ? quranFamily : family;
        // The list has to hold exactly one family. If even one letter fell back to another font, a
        // second entry would appear and the comparison would fail.
        EXPECT_EQ(drawn.families, QStringList{expected}) << span.text.toStdString();
        EXPECT_FALSE(drawn.missingGlyph) << span.text.toStdString();
    }
}

// Holds plain pointers to the parts the tests look at. They stay null until build() has run, and
// they are not owned here: the sheet's layout makes the widgets its children, so they go away with
// the sheet.
class Sheet : public QWidget {
public:
    ZorvaSectionHeading* heading = nullptr;
    ZorvaActionTile* iconTile = nullptr;
    ZorvaActionTile* taskTile = nullptr;
    ZorvaActionTile* plainTile = nullptr;
    ZorvaStatStrip* stats = nullptr;
    AlertShake* shake = nullptr;
    QuranQuotedText* quoted = nullptr;
    ZorvaMessage* message = nullptr;
};

// Fills the sheet from top to bottom. The accent colours are worked out from sheet.palette()
// during this call, so use() must have applied the variant's theme before the sheet is created and
// built.
void build(Sheet& sheet, const Texts& t, bool arabic)
{
    // The margins must show the window background as well, since the pixel check at (3, 3) reads
    // the colour there.
    sheet.setAutoFillBackground(true);
    auto* column = new QVBoxLayout(&sheet);
    // The 24 here is the first term of the start distances expected in the test; a change to this
    // margin has to be made there too.
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    sheet.heading = new ZorvaSectionHeading(t.heading);
    column->addWidget(sheet.heading);
    sheet.iconTile = new ZorvaActionTile(
        {.icon = QStringLiteral("menu_book"), .title = t.tileTitle, .subtitle = t.tileSubtitle, .onTap = [] {}});
    column->addWidget(sheet.iconTile);

    auto* progress = new QProgressBar;
    // Three of seven, the same figures as the count label at the end of the tile.
    progress->setRange(0, 7);
    progress->setValue(3);
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    auto* footer = new QWidget;
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(20, 10, 20, 12);
    footerLayout->addWidget(progress);
    auto* check = new QCheckBox;
    check->setChecked(true);
    auto* checkHolder = new QWidget;
    auto* checkLayout = new QHBoxLayout(checkHolder);
    checkLayout->setContentsMargins(16, 0, 0, 0);
    checkLayout->addWidget(check);
    auto* count = new QLabel(arabicDigits(QStringLiteral("3/7"), arabic));
    sheet.taskTile = new ZorvaActionTile({.startControl = checkHolder,
                                          .title = t.taskTitle,
                                          .color = ZorvaEduTheme::infoOn(sheet.palette()),
                                          .trailing = count,
                                          .footer = footer,
                                          .strikeTitle = true});
    column->addWidget(sheet.taskTile);
    // Has neither an icon nor a start control, so its title itself stands at the reading start.
    sheet.plainTile = new ZorvaActionTile({.title = t.plainTitle});
    column->addWidget(sheet.plainTile);

    // The third figure has an empty label on purpose: it shows a cell that holds a value alone
    // beside cells with two lines.
    sheet.stats = new ZorvaStatStrip({{arabicDigits(12, arabic), t.statDays, ZorvaEduTheme::successOn(sheet.palette())},
                                      {arabicDigits(604, arabic), t.statPages, ZorvaEduTheme::goldOn(sheet.palette())},
                                      {arabicDigits(QStringLiteral("4:30"), arabic), QString(),
                                       ZorvaEduTheme::infoOn(sheet.palette())}});
    column->addWidget(sheet.stats);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    // The bell is added to the row first and the quotation last, an order the test checks from the
    // reading start in both directions.
    sheet.shake = new AlertShake(new ZorvaIconView(QStringLiteral("notifications_active"), 32), true);
    row->addWidget(sheet.shake, 0, Qt::AlignVCenter);
    row->addWidget(new CopyTextButton(t.quoted), 0, Qt::AlignVCenter);
    sheet.quoted = new QuranQuotedText({.text = t.quoted});
    row->addWidget(sheet.quoted, 1);
    column->addLayout(row);

    sheet.message = new ZorvaMessage(QStringLiteral("cloud_off"), t.message, t.retry, [] {});
    sheet.message->setFixedHeight(260);
    column->addWidget(sheet.message);
    // Takes up the height left over, so the components keep their own heights at the top instead
    // of being spread over the sheet.
    column->addStretch(1);
}

// The tests change settings that belong to the whole process: the animation clock, the link
// opener, the language, the palette, the style sheet and the layout direction. SetUp and TearDown
// bracket each test so that those changes do not reach the next one.
class ZorvaSharedGalleryTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the fonts are registered before a text is
    // laid out or measured.
    static void SetUpTestSuite() { ZorvaFonts::registerPackaged(); }
    void SetUp() override
    {
        // With the manual clock, animations move on advanceClock() and not with real time, so a
        // slow machine grabs the same frame as a fast one.
        ZorvaAnimationController::setManualClock(true);
        // The test expects the bell to be moving, so it must not depend on a reduced motion
        // setting left from elsewhere.
        Motion::instance().setReduceMotion(false);
        // Keeps the current opener, because the dialog test puts its own in the same place and
        // TearDown has to give this one back.
        m_opener = BrowserLink::opener();
    }
    // GoogleTest calls this after a failed ASSERT as well, so the shared state is put back even
    // when a test stops halfway through its variants.
    void TearDown() override
    {
        BrowserLink::opener() = m_opener;
        ZorvaAnimationController::setManualClock(false);
        installAppLocalizations(QLocale(QStringLiteral("ar")));
        ZorvaEduTheme::setLanguage(QStringLiteral("ar"));
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // One sheet of the gallery: a language and a scheme.
    struct Variant {
        bool arabic;
        ZorvaPalette palette;
        QString language() const { return arabic ? QStringLiteral("ar") : QStringLiteral("en"); }
        // "ar_light", "en_dark": the end of the file names and the name in failures.
        QString suffix() const
        {
            // The name goes into the image file names, so it has to differ for each variant or one
            // image would overwrite another. Arabic with the dark palette gives "ar_dark" and,
            // with the prefix, shared_ar_dark.png.
            return language() + (palette == ZorvaPalette::Dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
        }
    };
    // Both languages crossed with both schemes, four variants in all. The tests loop over this
    // list, so an added entry is rendered and checked by both of them.
    static constexpr Variant kVariants[] = {
        {true, ZorvaPalette::Zorva}, {true, ZorvaPalette::Dark}, {false, ZorvaPalette::Zorva}, {false, ZorvaPalette::Dark}};

    // Switches the whole application to one variant. It comes before the widgets and their texts
    // are made, since these take their strings, colours and direction while being built.
    // applyLayoutDirection() is given no language, so setLanguage() goes first.
    static void use(const Variant& variant)
    {
        installAppLocalizations(QLocale(variant.language()));
        ZorvaEduTheme::setLanguage(variant.language());
        ZorvaEduTheme::applyLayoutDirection();
        ZorvaEduTheme::themeDataFor(variant.palette).applyTo(*qApp);
    }

    static QString outputDir()
    {
        const QString buildDir = qEnvironmentVariable("ZORVA_TEST_BUILD_DIR");
        const QString out = buildDir + QStringLiteral("/gallery");
        // mkpath creates missing parent folders and also succeeds when the folder is already
        // there, so calling this for each image does no harm.
        QDir().mkpath(out);
        return out;
    }

    static void save(const QImage& image, const QString& name)
    {
        const QString file = outputDir() + QLatin1Char('/') + name + QStringLiteral(".png");
        // An ASSERT needs a function returning void and leaves only that function. A failed write
        // marks the test as failed, but the caller goes on with its other checks.
        ASSERT_TRUE(image.save(file)) << file.toStdString();
    }

    BrowserLink::Opener m_opener;
};

// Gives the distance from the outer widget's reading start edge to the inner widget's, so one
// expected number serves both directions. QRect::right() is the last column inside the rectangle,
// hence the extra 1. A widget 100 wide at x 636 in a sheet 760 wide has right() 735, and 760 - 735
// - 1 = 24, the same as a widget at x 24 read from the left.
int startSide(const QWidget* inner, const QWidget* outer, bool rtl)
{
    const QRect r(inner->mapTo(outer, QPoint(0, 0)), inner->size());
    return rtl ? outer->width() - r.right() - 1 : r.left();
}

TEST_F(ZorvaSharedGalleryTest, RendersEveryComponentInEveryLanguageAndScheme)
{
    // An empty variable would turn the output path into /gallery at the root of the file system,
    // so the test stops before the first image.
    ASSERT_FALSE(qEnvironmentVariable("ZORVA_TEST_BUILD_DIR").isEmpty()) << "ZORVA_TEST_BUILD_DIR is not set";
    for (const Variant& variant : kVariants) {
        const bool arabic = variant.arabic;
        const ZorvaPalette palette = variant.palette;
        const std::string name = variant.suffix().toStdString();
        use(variant);
        const Texts texts = textsFor(arabic);

        // Created anew in each round, after use(), so nothing styled for the previous variant is
        // carried over.
        Sheet sheet;
        build(sheet, texts, arabic);
        sheet.resize(760, 1080);
        sheet.show();
        // The layout has to be carried out before positions are read or the image is grabbed.
        QCoreApplication::processEvents();
        // One tile shows its hovered outline; the bell is caught at the height of its first swing.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        // Delivers the enter event directly, so the hovered look does not depend on where the real
        // pointer is.
        QCoreApplication::sendEvent(sheet.iconTile, &enter);
        // This single step decides which frame is grabbed. It must come after show() and before
        // grab(), and a different step would catch the bell at another point of its swing.
        ZorvaAnimationController::advanceClock(56);
        QCoreApplication::processEvents();
        const QImage image = sheet.grab().toImage();
        save(image, QStringLiteral("shared_") + variant.suffix());

        // The point (3, 3) lies inside the margin of 24, where no component is drawn, so it shows
        // the bare background. rgb() leaves out transparency and compares the colour alone.
        EXPECT_EQ(image.pixelColor(3, 3).rgb(), ZorvaEduTheme::themeDataFor(palette).windowBackground.rgb()) << name;
        EXPECT_EQ(sheet.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        // Start elements at the reading start: the right in Arabic, the left in English.
        EXPECT_EQ(startSide(sheet.heading->bar(), &sheet, arabic), 24) << name;
        // 45 from the sheet's edge: 24 for the sheet's margin and 21 for the tile's own inset. The
        // plain tile must give the same sum, so its title lines up with the icon above.
        EXPECT_EQ(startSide(sheet.iconTile->startElement(), &sheet, arabic), 24 + 1 + 20) << name;
        EXPECT_EQ(startSide(sheet.plainTile->titleText(), &sheet, arabic), 24 + 1 + 20) << name;
        // 40 in all: the sheet's margin of 24 and then the strip's horizontal padding. The first
        // cell is the rightmost one in Arabic, because a horizontal box layout reverses its order
        // there.
        EXPECT_EQ(startSide(sheet.stats->cells().first(), &sheet, arabic), 24 + 16) << name;
        // Compares the order only, as the exact distance depends on the widths of the bell and the
        // copy button.
        EXPECT_LT(startSide(sheet.shake, &sheet, arabic), startSide(sheet.quoted, &sheet, arabic)) << name;
        // Confirms that the grabbed frame comes from a running animation and not from a bell at
        // rest.
        EXPECT_TRUE(sheet.shake->isMoving());

        // The packaged fonts draw every text, the quotation in Amiri.
        // Zain draws both languages; the quotation is in Amiri.
        const QString body = QStringLiteral("zain");
        expectPackagedFonts(sheet.heading->titleText(), body);
        expectPackagedFonts(sheet.iconTile->titleText(), body);
        expectPackagedFonts(sheet.iconTile->subtitleText(), body);
        expectPackagedFonts(sheet.stats->valueText(0), body);
        // Index 0 has a label; the third figure was built without one, so there would be no text
        // to check there.
        expectPackagedFonts(sheet.stats->labelText(0), body);
        expectPackagedFonts(sheet.message->messageText(), body);
        expectPackagedFonts(sheet.quoted->textView(), body, QStringLiteral("amiri"));
        // The words before the verse, the verse, and the words after it. Fewer spans would mean
        // the quotation was not told apart from the sentence around it.
        EXPECT_EQ(sheet.quoted->textView()->spans().size(), 3);
    }
}

TEST_F(ZorvaSharedGalleryTest, RendersTheOpenFailedWindowAndContentBounds)
{
    // Reports failure at once and opens nothing, so the test takes the path that shows the dialog
    // without starting a browser. It is set once for all variants.
    BrowserLink::opener() = [](const QString&) -> QCoro::Task<bool> { co_return false; };
    for (const Variant& variant : kVariants) {
        const bool arabic = variant.arabic;
        const std::string name = variant.suffix().toStdString();
        use(variant);
        const Texts texts = textsFor(arabic);
        // Fetched after use(), so that the messages are in the language of this variant.
        const AppLocalizations& l10n = AppLocalizations::of();

        // A screen with a card under the dialog, so the barrier has something to dim.
        QWidget screen;
        screen.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&screen);
        column->setContentsMargins(24, 24, 24, 24);
        column->addWidget(new ZorvaSectionHeading(texts.heading));
        column->addWidget(new ZorvaActionTile({.icon = QStringLiteral("public"), .title = texts.tileTitle}));
        column->addStretch(1);
        screen.resize(800, 560);
        screen.show();
        QCoreApplication::processEvents();
        // The task is held and not waited for here: the dialog has to be examined while the call
        // is still pending, and waiting now would keep the test from reaching dismiss().
        QCoro::Task<> opening = BrowserLink::open(&screen, texts.address, l10n.browserLinkFailedMessage(),
                                                  l10n.browserLinkFailedTitle());
        QCoreApplication::processEvents();
        // value(0) yields a null pointer for an empty list, so a dialog that did not open ends in
        // the assertion below and not in an index out of range.
        ZorvaDialog* dialog = ZorvaDialog::openOver(&screen).value(0);
        ASSERT_NE(dialog, nullptr) << name;
        save(screen.grab().toImage(), QStringLiteral("dialog_") + variant.suffix());

        auto* title = dialog->findChild<ZorvaText*>(QStringLiteral("title"));
        auto* message = dialog->findChild<ZorvaText*>(QStringLiteral("message"));
        auto* icon = dialog->findChild<ZorvaIconView*>(QStringLiteral("icon"));
        // findChild returns null when no child has that type and object name, so all three are
        // checked before they are used.
        ASSERT_TRUE(title && message && icon);
        // Compared with written-out texts, not with l10n, so a wrong language in the installed
        // strings is noticed too.
        EXPECT_EQ(title->text(), arabic ? QStringLiteral("تعذّر فتح الصفحة") : QStringLiteral("Couldn't open the page"));
        expectPackagedFonts(title, QStringLiteral("zain"));
        expectPackagedFonts(message, QStringLiteral("zain"));
        // The crossed-out globe leads the title at the reading start.
        const QRect iconRect(icon->mapTo(dialog->surface(), QPoint(0, 0)), icon->size());
        const QRect titleRect(title->mapTo(dialog->surface(), QPoint(0, 0)), title->size());
        // One comparison covers both directions: in Arabic the icon's centre must be to the right
        // of the title's, in English it must not. Both rectangles are mapped to the dialog's
        // surface first, so that their x values can be compared.
        EXPECT_EQ(iconRect.center().x() > titleRect.center().x(), arabic) << name;
        auto* copy = dialog->findChild<QPushButton*>(QStringLiteral("copyLinkButton"));
        auto* close = dialog->findChild<QPushButton*>(QStringLiteral("closeButton"));
        // The filled button sits at the end edge, the close button before it.
        EXPECT_EQ(copy->x() < close->x(), arabic) << name;
        // The second image shows the dialog as it looks after the copy button was pressed; events
        // are processed in between so the change is drawn.
        copy->click();
        QCoreApplication::processEvents();
        save(screen.grab().toImage(), QStringLiteral("dialog_copied_") + variant.suffix());
        dialog->dismiss();
        // Waits for the pending call to end after the dialog is dismissed, while the screen it was
        // opened over still exists; the screen is destroyed at the end of this round.
        test::wait(std::move(opening));

        // Reading content in a wide space: 960 wide and centred.
        QWidget wide;
        wide.setAutoFillBackground(true);
        auto* card = new QFrame;
        card->setProperty("zorvaRole", QStringLiteral("card"));
        auto* cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(16, 16, 16, 16);
        cardLayout->addWidget(new ZorvaSectionHeading(texts.bounds));
        cardLayout->addWidget(new ZorvaStatStrip({{arabicDigits(960, arabic), texts.statPages,
                                                    ZorvaEduTheme::emeraldOn(wide.palette())}}));
        cardLayout->addStretch(1);
        auto* bounds = new ZorvaContentBounds(ZorvaContentWidth::Reading, card, &wide);
        wide.resize(1400, 220);
        // The bounds widget is not in a layout, so it is given the size of the window by hand.
        bounds->setGeometry(0, 0, 1400, 220);
        wide.show();
        QCoreApplication::processEvents();
        // The space left over is 1400 - 960 = 440, half of it on each side, so the card starts at
        // x 220 and takes the full height. Being centred, it has the same rectangle in both
        // directions.
        EXPECT_EQ(card->geometry(), QRect(220, 0, 960, 220));
        save(wide.grab().toImage(), QStringLiteral("content_bounds_") + variant.suffix());
    }
}

} // namespace
} // namespace zorva::zorva_shared_gallery_test
