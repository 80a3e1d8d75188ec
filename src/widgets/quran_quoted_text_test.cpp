/*
 * Checks the static helpers on short strings and styles first, then the widget itself in a shown
 * window. The helper tests write ( and ) for the ornate parentheses and let q() swap them in,
 * which keeps the offsets easy to count because each mark is one UTF-16 unit. The widget tests
 * build one QuranQuotedText per mode and read the result from its inner view, first checking that
 * the view for that mode exists.
 */
#include "widgets/quran_quoted_text.h"

#include "support/drawn_text.h"
#include "support/screen_test.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::ScreenTest;

const QString kOpen{QChar(QuranQuotedText::kOpen)};
const QString kClose{QChar(QuranQuotedText::kClose)};

// The text with ( and ) standing for the ornate parentheses.
QString q(const char* text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('('), kOpen).replace(QLatin1Char(')'), kClose);
}

TEST(QuranQuotations, SpansSplitPlainTextAndQuotations)
{
    const ZorvaTextStyle quotation = ZorvaEduTheme::quranStyle(Qt::darkGreen, 18);
    struct Case {
        QString text;
        QList<ZorvaTextSpan> spans;
    };
    // These cover an opening mark that is never closed, one inside a quotation, a text with no
    // marks, an empty text that gives no spans, two quotations with no empty span between them,
    // and a closing mark with nothing open.
    const Case cases[] = {
        {q("a (b) c (d"), {{q("a "), {}}, {q("(b)"), quotation}, {q(" c (d"), {}}}},
        {q("(x (y) z)"), {{q("(x (y)"), quotation}, {q(" z)"), {}}}},
        {q("plain"), {{q("plain"), {}}}},
        {QString(), {}},
        {q("(a)(b)"), {{q("(a)"), quotation}, {q("(b)"), quotation}}},
        {q(")(a)"), {{q(")"), {}}, {q("(a)"), quotation}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuranQuotedText::spans(c.text, quotation), c.spans) << c.text.toStdString();
    // The opening mark is at index 2 and the closing one at 4, so the end, one past it, is 5.
    EXPECT_EQ(QuranQuotedText::quotations(q("a (b) c (d")), (QList<QuranQuotedText::Quotation>{{2, 5}}));
}

TEST(QuranQuotations, QuoteAndQuotedWords)
{
    // The outer blanks are trimmed before single spaces are added inside the marks, which is why
    // each mark comes back below as a word of its own.
    const QString quoted = QuranQuotedText::quote(QStringLiteral("  الحمد لله "));
    EXPECT_EQ(quoted, kOpen + QStringLiteral(" الحمد لله ") + kClose);
    EXPECT_EQ(QuranQuotedText::quotedWords(quoted),
              (QStringList{kOpen, QStringLiteral("الحمد"), QStringLiteral("لله"), kClose}));
    // The double space yields no empty word, "say" and "and" lie outside the quotations, and
    // "(four" is never closed, so it adds nothing.
    EXPECT_EQ(QuranQuotedText::quotedWords(q("say (one  two) and (three)\u00A0(four")),
              (QStringList{q("(one"), q("two)"), q("(three)")}));
    EXPECT_TRUE(QuranQuotedText::quotedWords(QStringLiteral("no quotation")).isEmpty());
}

TEST(QuranQuotations, AyahStyleTakesColourSizeAndLineHeightFromTheTextAroundIt)
{
    // No style and no surroundings: 14 + 2 and the Quran line height.
    const ZorvaTextStyle bare = QuranQuotedText::ayahStyle(nullptr);
    EXPECT_EQ(bare.family, QStringLiteral("Amiri"));
    EXPECT_EQ(bare.size, 16);
    EXPECT_EQ(bare.height, 1.9);
    EXPECT_EQ(bare.weight, 400);
    EXPECT_EQ(bare.color, QApplication::palette().color(QPalette::WindowText));

    ZorvaTextStyle given;
    given.size = 20;
    given.color = Qt::red;
    given.height = 1.5;
    // 20 + 2 gives 22, and the given 1.5 displaces the Quran style's own 1.9.
    const ZorvaTextStyle fromGiven = QuranQuotedText::ayahStyle(nullptr, given);
    EXPECT_EQ(fromGiven.size, 22);
    EXPECT_EQ(fromGiven.color, QColor(Qt::red));
    EXPECT_EQ(fromGiven.height, 1.5);

    // Inside a widget the ambient style (body medium) fills in what the given one leaves out.
    QWidget widget;
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    widget.setPalette(palette);
    ZorvaTextStyle sizeOnly;
    sizeOnly.size = 10;
    // The size stays the given one, 10 + 2, while the missing line height comes from body medium.
    // The palette is changed before this call because the colour is worked out during it.
    const ZorvaTextStyle inWidget = QuranQuotedText::ayahStyle(&widget, sizeOnly);
    EXPECT_EQ(inWidget.size, 12);
    EXPECT_EQ(inWidget.color, QColor(Qt::blue));
    EXPECT_EQ(inWidget.height, ZorvaScheme::of(widget).text(ZorvaTextRole::BodyMedium).height);
}

// TEST_P bodies run only when the suite is instantiated, which the macro at the end of the
// namespace is for.
class QuranQuotedTextTest : public ScreenTest {};

TEST_P(QuranQuotedTextTest, QuotationsAreSetInAmiriAndTheRestInTheTextStyle)
{
    auto window = showWindow(QSize(500, 200));
    const QString text = QStringLiteral("قال تعالى: ") + QuranQuotedText::quote(QStringLiteral("إِنَّ مَعَ الْعُسْرِ يُسْرًا")) +
                         QStringLiteral(" صدق الله");
    auto* quoted = new QuranQuotedText({.text = text, .maxLines = 2, .overflow = ZorvaTextOverflow::Ellipsis}, window.get());
    quoted->resize(500, 120);
    quoted->show();
    ZorvaText* view = quoted->textView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(quoted->selectableView(), nullptr);
    // Plain, quotation, plain: the quotation is at index 1. The count is asserted because the
    // lines below index into the list.
    ASSERT_EQ(view->spans().size(), 3);
    const ZorvaTextStyle quranStyle = *view->spans()[1].style;
    EXPECT_EQ(quranStyle.family, QStringLiteral("Amiri"));
    const ZorvaTextStyle body = ZorvaScheme::of(*quoted).text(ZorvaTextRole::BodyMedium);
    EXPECT_EQ(view->textStyle(), body);
    EXPECT_DOUBLE_EQ(quranStyle.size, body.size + 2);
    // The body's line height wins over the Quran style's own, so quotations do not get a different
    // line height from the text around them.
    EXPECT_EQ(quranStyle.height, body.height);
    EXPECT_EQ(view->maxLines(), 2);
    EXPECT_EQ(view->overflow(), ZorvaTextOverflow::Ellipsis);
    // A style's family is only a request, which Qt may meet with another font, so the families
    // reported for the drawn text are compared too.
    EXPECT_EQ(test::drawnText(view->spans()[1].text, quranStyle.font()).families, QStringList{QStringLiteral("amiri")});
    EXPECT_EQ(test::drawnText(view->spans()[0].text, body.font()).families, QStringList{QStringLiteral("zain")});
}

TEST_P(QuranQuotedTextTest, SelectableTextKeepsTheSpansAndTheLineLimit)
{
    auto window = showWindow(QSize(300, 200));
    const QString text = QStringLiteral("Recite: ") + QuranQuotedText::quote(QStringLiteral("اقْرَأْ بِاسْمِ رَبِّكَ")) +
                         QStringLiteral(" and more words that wrap onto further lines of text");
    auto* quoted = new QuranQuotedText({.text = text, .maxLines = 1, .selectable = true}, window.get());
    quoted->setFixedWidth(300);
    quoted->show();
    ZorvaSelectableText* view = quoted->selectableView();
    ASSERT_NE(view, nullptr);
    // The limit of one line does not shorten the content: the whole text is still there to read
    // back.
    EXPECT_EQ(view->toPlainText(), text);
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_TRUE(view->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Measured before the widget is scheduled for deletion, and kept as a number to compare with
    // the second widget.
    const int oneLine = view->heightForWidth(300);
    quoted->deleteLater();
    auto* unlimited = new QuranQuotedText({.text = text, .selectable = true}, window.get());
    // Half a line of slack absorbs small differences in height: if one line were 24, the text
    // would have to exceed 36, which two lines of 24 do.
    EXPECT_GT(unlimited->selectableView()->heightForWidth(300), oneLine * 3 / 2);
}

ZORVA_IN_BOTH_DIRECTIONS(QuranQuotedTextTest);

} // namespace
} // namespace zorva
