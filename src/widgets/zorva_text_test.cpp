#include "widgets/zorva_text.h"

#include "support/screen_test.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_fonts.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"

#include <QFontMetricsF>
#include <QEvent>
#include <QImage>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zorva {
namespace {

using test::ScreenTest;

const QString kLong = QStringLiteral("Prayer times for the whole month are shown here with the nearest mosque and "
                                     "the direction of the qibla for every city in the list");

ZorvaTextStyle bodyLarge()
{
    return ZorvaEduTheme::textRole(ZorvaTextRole::BodyLarge, Qt::black, Qt::gray);
}

// The first and last columns with ink (text darker than the white background).
std::pair<int, int> inkedColumns(const QImage& image)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

class ZorvaTextTest : public ScreenTest {};

TEST_P(ZorvaTextTest, LinesAreAsTallAsTheLineHeightSays)
{
    ZorvaText text(QStringLiteral("Qibla"), bodyLarge());
    const double line = bodyLarge().size * 1.6;
    EXPECT_EQ(text.lineCountAt(400), 1);
    EXPECT_EQ(text.heightForWidth(400), int(std::ceil(line)));
    text.setText(kLong);
    const int lines = text.lineCountAt(200);
    EXPECT_GT(lines, 3);
    EXPECT_EQ(text.heightForWidth(200), int(std::ceil(lines * line - 0.01)));

    // Without a line height of its own, a line is as tall as the font's ascent and descent.
    ZorvaTextStyle amiri = ZorvaEduTheme::quranStyle(Qt::black, 20);
    amiri.height.reset();
    ZorvaText plain(QStringLiteral("Qibla"), amiri);
    const QFontMetricsF metrics(amiri.font());
    EXPECT_EQ(plain.heightForWidth(400), int(std::ceil(metrics.ascent() + metrics.descent() - 0.01)));
}

// Counts the layout requests a widget is sent.
class LayoutRequests : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

TEST_P(ZorvaTextTest, ANewTextAsLargeAsTheOldOnOneLineAsksNoRelayout)
{
    struct Case {
        const char* name;
        int maxLines;
        QString next;
        bool relayout;
    };
    const QList<Case> cases{
        {"one line, a countdown's next second", 1, QStringLiteral("01:23:44"), false},
        {"one line, wider", 1, QStringLiteral("1 01:23:45"), true},
        {"any number of lines", 0, QStringLiteral("01:23:44"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        auto* column = new QVBoxLayout(&parent);
        // Digits of one width, as a countdown draws them.
        auto* text = new ZorvaText(QStringLiteral("01:23:45"), ZorvaEduTheme::digitStyle(bodyLarge()));
        text->setMaxLines(c.maxLines);
        column->addWidget(text);
        column->addStretch(1);
        parent.resize(300, 200);
        parent.show();
        test::settle();
        LayoutRequests requests;
        parent.installEventFilter(&requests);
        const QSize before = text->sizeHint();
        text->setText(c.next);
        SCOPED_TRACE(QStringLiteral("%1x%2 then %3x%4")
                         .arg(before.width()).arg(before.height())
                         .arg(text->sizeHint().width()).arg(text->sizeHint().height())
                         .toStdString());
        test::settle();
        EXPECT_EQ(requests.count > 0, c.relayout);
        EXPECT_EQ(text->text(), c.next);
        EXPECT_EQ(text->accessibleName(), c.next);
        // Whatever the layout did, the text has the room it asks for.
        EXPECT_GE(text->width(), text->sizeHint().width());
        EXPECT_EQ(text->height(), text->heightForWidth(text->width()));
    }
}

// A text measured at its natural width answers a wider one without laying itself out
// again: the height it gives must be the one a text never measured gives there.
TEST_P(ZorvaTextTest, AHeightAtAWidthTheTextFitsIsTheOneItsLinesGiveThere)
{
    struct Case {
        const char* name;
        QList<ZorvaTextSpan> spans;
        int maxLines = 0;
        ZorvaTextOverflow overflow = ZorvaTextOverflow::Clip;
    };
    const ZorvaTextStyle big = ZorvaEduTheme::quranStyle(Qt::black, 30);
    const QList<Case> cases{
        {.name = "one word", .spans = {{QStringLiteral("Qibla"), std::nullopt}}},
        {.name = "a long paragraph", .spans = {{kLong, std::nullopt}}},
        {.name = "spaces at its end", .spans = {{QStringLiteral("Placeholder words   "), std::nullopt}}},
        {.name = "a line break", .spans = {{QStringLiteral("One line\nAnother, longer line"), std::nullopt}}},
        {.name = "a larger span", .spans = {{QStringLiteral("a "), std::nullopt}, {QStringLiteral("b c"), big}}},
        {.name = "right to left",
         .spans = {{QStringLiteral("\u0646\u0635 \u062a\u062c\u0631\u064a\u0628\u064a 123"), std::nullopt}}},
        {.name = "cut with an ellipsis",
         .spans = {{QStringLiteral("First line\nSecond line\nThird"), std::nullopt}},
         .maxLines = 2,
         .overflow = ZorvaTextOverflow::Ellipsis},
        {.name = "empty", .spans = {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = [&c] {
            auto text = std::make_unique<ZorvaText>(QString(), bodyLarge());
            text->setSpans(c.spans);
            text->setMaxLines(c.maxLines);
            text->setOverflow(c.overflow);
            return text;
        };
        const std::unique_ptr<ZorvaText> measured = made();
        const int natural = measured->sizeHint().width();
        for (const int width : {natural, natural + 1, natural + 37, 2 * natural + 5, 2000, std::max(1, natural - 9)}) {
            SCOPED_TRACE(width);
            // A fresh text each time, so that no height it gave before answers for it.
            const std::unique_ptr<ZorvaText> unmeasured = made();
            EXPECT_EQ(measured->heightForWidth(width), unmeasured->heightForWidth(width));
            EXPECT_EQ(measured->lineCountAt(width), unmeasured->lineCountAt(width));
        }
    }
}

TEST_P(ZorvaTextTest, ALimitCutsTheLastLineWithAnEllipsisOrClipsIt)
{
    ZorvaText text(kLong, bodyLarge());
    text.setMaxLines(2);
    EXPECT_EQ(text.lineCountAt(200), 2);
    EXPECT_TRUE(text.isCutAt(200));
    EXPECT_FALSE(text.shownLinesAt(200).last().endsWith(QChar(0x2026))) << "clipped, no ellipsis";
    EXPECT_EQ(text.heightForWidth(200), int(std::ceil(2 * bodyLarge().size * 1.6 - 0.01)));

    text.setOverflow(ZorvaTextOverflow::Ellipsis);
    const QStringList lines = text.shownLinesAt(200);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    EXPECT_TRUE(kLong.startsWith(lines.first()));

    // A single line cut inside a word still ends in the ellipsis.
    text.setMaxLines(1);
    text.setText(QStringLiteral("Supercalifragilisticexpialidocious"));
    EXPECT_TRUE(text.isCutAt(60));
    EXPECT_TRUE(text.shownLinesAt(60).first().endsWith(QChar(0x2026)));
    EXPECT_FALSE(text.isCutAt(1000));
    EXPECT_EQ(text.shownLinesAt(1000), QStringList{QStringLiteral("Supercalifragilisticexpialidocious")});
}

// A line break in the text starts a new line; the two lines never run together.
TEST_P(ZorvaTextTest, ALineBreakInTheTextStartsANewLine)
{
    ZorvaText text(QStringLiteral("One full page every day\nFinishes in about 604 days"), bodyLarge());
    EXPECT_EQ(text.lineCountAt(1000), 2);
    const QStringList lines = text.shownLinesAt(1000);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.first().trimmed(), QStringLiteral("One full page every day"));
    EXPECT_EQ(lines.last(), QStringLiteral("Finishes in about 604 days"));
    // Cut after the first line, the ellipsis line still keeps the break out of sight.
    text.setMaxLines(1);
    text.setOverflow(ZorvaTextOverflow::Ellipsis);
    EXPECT_TRUE(text.isCutAt(1000));
    EXPECT_EQ(text.text(), QStringLiteral("One full page every day\nFinishes in about 604 days"));
}

// Meaningless runs of Arabic letters, each with a vowel mark, as long as a long entry.
QString placeholderArabic(int words)
{
    static const char16_t letters[] = u"بتثجحخدذرزسشصضطظعغفقكلمنهوي";
    static const char16_t marks[] = {0x064E, 0x064F, 0x0650, 0x0652};
    QString text;
    for (int w = 0; w < words; ++w) {
        if (w)
            text += u' ';
        for (int i = 0; i < 3 + w % 4; ++i) {
            text += QChar(letters[(w * 7 + i * 3) % 28]);
            text += QChar(marks[(w + i) % 4]);
        }
    }
    return text;
}

// Each box around a text asks its height at the box's own natural width, a margin
// wider at each level; every such width at or past the text's widest line breaks it
// as the unbounded layout does, so the text is laid out once for all of them, and
// the heights are still those a fresh layout gives at each width.
TEST_P(ZorvaTextTest, ATextInNestedBoxesIsLaidOutOnlyAtWidthsThatBreakItDifferently)
{
    const ZorvaTextStyle big = ZorvaEduTheme::quranStyle(Qt::black, 30);
    struct Case {
        const char* name;
        QList<ZorvaTextSpan> spans;
        int maxLines;
        ZorvaTextOverflow overflow;
    };
    const QList<Case> cases{
        {"a long paragraph cut at two lines", {{kLong + u' ' + kLong + u' ' + kLong, std::nullopt}}, 2,
         ZorvaTextOverflow::Ellipsis},
        {"Arabic letters with marks cut at two lines", {{placeholderArabic(90), std::nullopt}}, 2,
         ZorvaTextOverflow::Ellipsis},
        {"two paragraphs, any number of lines", {{kLong + u'\n' + kLong, std::nullopt}}, 0, ZorvaTextOverflow::Clip},
        {"a larger span inside, clipped at three lines",
         {{kLong, std::nullopt}, {QStringLiteral(" qibla "), big}, {kLong, std::nullopt}}, 3, ZorvaTextOverflow::Clip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = [&c] {
            auto* text = new ZorvaText(QString(), bodyLarge());
            text->setSpans(c.spans);
            text->setMaxLines(c.maxLines);
            text->setOverflow(c.overflow);
            return text;
        };
        QWidget page;
        QWidget* box = &page;
        for (int level = 0; level < 4; ++level) {
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(14, 12, 14, 12);
            auto* inner = new QWidget;
            column->addWidget(inner);
            box = inner;
        }
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(6, 6, 6, 6);
        ZorvaText* text = made();
        column->addWidget(text);
        column->addStretch(1);
        page.resize(420, 700);
        page.show();
        test::settle();
        ASSERT_LT(text->width(), text->sizeHint().width()) << "the text wraps or is cut";
        std::unique_ptr<ZorvaText> fresh(made());
        EXPECT_EQ(text->height(), fresh->heightForWidth(text->width()));
        EXPECT_EQ(text->shownLinesAt(text->width()), fresh->shownLinesAt(text->width()));

        // What the boxes around ask, each at its own natural width: no new layout.
        const int natural = text->sizeHint().width();
        const int layouts = text->layoutsMade();
        for (const int width : {natural, natural + 1, natural + 12, natural + 40, natural + 68, natural + 400}) {
            SCOPED_TRACE(width);
            EXPECT_EQ(text->heightForWidth(width), fresh->heightForWidth(width));
        }
        EXPECT_EQ(text->layoutsMade(), layouts);
        // Narrower, each width breaks the text its own way.
        for (const int width : {natural - 40, natural - 1}) {
            SCOPED_TRACE(width);
            EXPECT_EQ(text->heightForWidth(width), fresh->heightForWidth(width));
        }
    }
}

TEST_P(ZorvaTextTest, ALargerSpanMakesItsLineTaller)
{
    ZorvaText text(QString(), bodyLarge());
    ZorvaTextStyle big = ZorvaEduTheme::quranStyle(Qt::black, 30);
    text.setSpans({{QStringLiteral("a "), std::nullopt}, {QStringLiteral("b"), big}});
    EXPECT_EQ(text.heightForWidth(400), int(std::ceil(30 * 1.9 - 0.01)));
    EXPECT_EQ(text.text(), QStringLiteral("a b"));
}

TEST_P(ZorvaTextTest, StartAndCentreFollowTheDirection)
{
    auto window = showWindow(QSize(300, 40));
    auto* text = new ZorvaText(QStringLiteral("Mushaf"), bodyLarge(), window.get());
    text->setGeometry(0, 0, 300, 40);
    text->show();
    auto [first, last] = inkedColumns(text->grab().toImage());
    ASSERT_GE(first, 0);
    if (rtl())
        EXPECT_GT(first, 200) << "starts at the right edge";
    else
        EXPECT_LT(last, 100) << "starts at the left edge";

    text->setAlignment(Qt::AlignHCenter);
    std::tie(first, last) = inkedColumns(text->grab().toImage());
    EXPECT_NEAR((first + last) / 2.0, 150, 6);

    text->setStrikeOut(true);
    EXPECT_TRUE(text->strikeOut());
}

// The number of rows with ink.
int inkedRows(const QImage& image)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                ++rows;
                break;
            }
    return rows;
}

// In English text ﷺ comes from an Arabic face at the Latin size, where its four
// words crowd into little more than a capital's height; it must be drawn large
// enough to read and leave the line as tall as it was.
TEST_P(ZorvaTextTest, TheSalawatSignInEnglishTextIsLargeEnoughToRead)
{
    auto window = showWindow(QSize(400, 200));
    // Zain is the English interface's family at every setting.
    for (const double size : {12.0, 14.0, 20.0}) {
        SCOPED_TRACE(size);
        const ZorvaTextStyle style = ZorvaEduTheme::uiStyle(QStringLiteral("Zain"), Qt::black, size);
        const auto inkOf = [&](const QString& content) {
            auto* text = new ZorvaText(content, style, window.get());
            text->setTextDirection(Qt::LeftToRight);
            text->setGeometry(0, 0, 400, 80);
            text->setAutoFillBackground(true);
            QPalette palette = text->palette();
            palette.setColor(QPalette::Window, Qt::white);
            text->setPalette(palette);
            text->show();
            const int rows = inkedRows(text->grab().toImage());
            delete text;
            return rows;
        };
        const int capital = inkOf(QStringLiteral("H"));
        ASSERT_GT(capital, 4);
        EXPECT_GE(inkOf(QString(QChar(0xFDFA))), 1.5 * capital);
        ZorvaText plain(QStringLiteral("The Prophet said"), style);
        ZorvaText signed_(QStringLiteral("The Prophet ﷺ said"), style);
        signed_.setTextDirection(Qt::LeftToRight);
        plain.setTextDirection(Qt::LeftToRight);
        EXPECT_EQ(signed_.heightForWidth(400), plain.heightForWidth(400));
    }
}

TEST_P(ZorvaTextTest, ATransliteratedWordIsDrawnWholeInOneFace)
{
    auto window = showWindow(QSize(400, 200));
    const ZorvaTextStyle zain = ZorvaEduTheme::uiStyle(QStringLiteral("Zain"), Qt::black, 20);
    ZorvaTextStyle latin = zain;
    latin.family = QString::fromLatin1(ZorvaFonts::kLatinWordFallback);
    latin.fallback.clear();
    const auto picture = [&](const QString& content, const ZorvaTextStyle& style) {
        auto* text = new ZorvaText(content, style, window.get());
        text->setTextDirection(Qt::LeftToRight);
        text->setGeometry(0, 0, 300, 60);
        text->setAutoFillBackground(true);
        QPalette palette = text->palette();
        palette.setColor(QPalette::Window, Qt::white);
        text->setPalette(palette);
        text->show();
        const QImage image = text->grab().toImage().convertToFormat(QImage::Format_RGB32);
        delete text;
        // The ink alone: each face puts its baseline at its own height in the box.
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 250)
                    ink |= QRect(x, y, 1, 1);
        return image.copy(ink);
    };
    // The interface face's own copy carries the letters of transliteration, so the
    // whole word is drawn in it and none of its letters comes from another face.
    ZorvaTextStyle zainAlone = zain;
    zainAlone.fallback.clear();
    const QFontMetricsF zainMetrics(zainAlone.font());
    for (const char32_t letter : {U'\u1E25', U'\u012B', U'\u0101', U'\u02BF'})
        EXPECT_TRUE(zainMetrics.inFontUcs4(letter)) << "U+" << std::hex << quint32(letter);
    EXPECT_EQ(picture(QStringLiteral("ḥizb"), zain), picture(QStringLiteral("ḥizb"), zainAlone));
    EXPECT_NE(picture(QStringLiteral("ḥizb"), zain), picture(QStringLiteral("ḥizb"), latin));
    EXPECT_NE(picture(QStringLiteral("Sīrah"), zain), picture(QStringLiteral("Sīrah"), latin));
    // Words Zain draws whole keep it.
    EXPECT_NE(picture(QStringLiteral("hizb"), zain), picture(QStringLiteral("hizb"), latin));
    // The line keeps the text's own line box.
    ZorvaText plain(QStringLiteral("A quarter of a hizb daily"), zain);
    ZorvaText marked(QStringLiteral("A quarter of a ḥizb daily"), zain);
    EXPECT_EQ(marked.heightForWidth(400), plain.heightForWidth(400));
}

// The pixel of `image` that stands out most from `background`: the full ink of a glyph.
QColor strongestInkOf(const QImage& image, const QColor& background)
{
    QColor best = background;
    int distance = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                          std::abs(c.blue() - background.blue());
            if (d > distance) {
                distance = d;
                best = c;
            }
        }
    return best;
}

bool nearColour(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 16 && std::abs(a.green() - b.green()) <= 16 &&
           std::abs(a.blue() - b.blue()) <= 16;
}

// Screens hand their texts, icons and buttons colours taken from the palette when they are
// built; a switch to the dark theme afterwards must not leave them in the light
// theme's ink (dark on dark), while a colour of their own stays as it was.
TEST_P(ZorvaTextTest, ColoursTakenFromTheThemeFollowASwitchOfTheme)
{
    auto window = showWindow(QSize(480, 320));
    const ZorvaScheme light = ZorvaScheme::of(*window);
    const QColor own(0x12, 0x64, 0xC8);
    // Given under the light theme; expected under the dark one, written from the dark palette's values.
    const QPalette dark = ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).palette();
    struct Case {
        const char* what;
        QColor given;
        QColor expected;
    };
    const std::vector<Case> cases = {
        {"ink", light.ink, dark.color(QPalette::Active, QPalette::WindowText)},
        {"hint", light.hint, dark.color(QPalette::Active, QPalette::PlaceholderText)},
        {"gold", light.secondary, QColor(0xD8, 0xB8, 0x6A)},
        {"its own", own, own},
    };
    ZorvaTextStyle style = ZorvaEduTheme::textRole(ZorvaTextRole::DisplaySmall, light.ink, light.hint);
    style.weight = 800;
    std::vector<ZorvaText*> texts;
    std::vector<ZorvaIconView*> icons;
    std::vector<ZorvaButton*> buttons;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        style.color = cases[i].given;
        auto* text = new ZorvaText(QStringLiteral("HIH"), style, window.get());
        text->setGeometry(0, int(i) * 70, 300, 64);
        text->show();
        texts.push_back(text);
        auto* icon = new ZorvaIconView(QStringLiteral("square"), 48, window.get());
        icon->setColor(cases[i].given);
        icon->move(320, int(i) * 70);
        icon->show();
        icons.push_back(icon);
        auto* button = new ZorvaButton(ZorvaButton::Kind::Text, QStringLiteral("OK"), QString(), window.get());
        button->setTint(cases[i].given);
        buttons.push_back(button);
    }
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
    test::settle();
    const QColor background = dark.color(QPalette::Window);
    ASSERT_TRUE(ZorvaEduTheme::isDark(window->palette()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QImage picture = window->grab(texts[i]->geometry()).toImage();
        const QColor ink = strongestInkOf(picture, background);
        EXPECT_TRUE(nearColour(ink, cases[i].expected)) << qPrintable(ink.name()) << " for "
                                                  << qPrintable(cases[i].expected.name());
        EXPECT_TRUE(nearColour(icons[i]->tint(), cases[i].expected)) << qPrintable(icons[i]->tint().name());
        EXPECT_TRUE(nearColour(buttons[i]->contentColor(), cases[i].expected))
            << qPrintable(buttons[i]->contentColor().name());
    }
    // And back: the light theme's own colours again.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    test::settle();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(texts[i]->textStyle().color, cases[i].given);
        EXPECT_EQ(icons[i]->tint(), cases[i].given);
        EXPECT_EQ(buttons[i]->contentColor(), cases[i].given);
    }
}

ZORVA_IN_BOTH_DIRECTIONS(ZorvaTextTest);

} // namespace
} // namespace zorva
