// The printed adhkar: how blocks fall on pages (separators, carry-over, a line
// taller than a page), what each dhikr prints, and the PDF as real tools read it.

#include "features/adhkar/adhkar_print.h"
#include "features/adhkar/adhkar_share.h"
#include "l10n/app_localizations.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using Block = AdhkarPaginator::Block;
using Slice = AdhkarPaginator::Slice;

// A block of `lines` equal lines.
Block paginatorBlock(int paragraph, double lineHeight, int lines, double gap = 0)
{
    // The height is the product and the list holds the same lines singly, so the two agree, as
    // they do for a laid-out paragraph.
    Block made{paragraph, gap, lineHeight * lines, {}};
    for (int i = 0; i < lines; ++i)
        made.lineHeights.append(lineHeight);
    return made;
}

// Content from 100 to 600 on every page; the expected positions are worked out
// by hand from the rules (a separator takes 12, 0.6, 12).
TEST(AdhkarPaginatorTest, BlocksFallOnPagesByTheRules)
{
    // The outer lists of slices and separators have one entry per expected page, so a page without
    // a separator still needs an empty list. A slice reads as paragraph, top, offset, height.
    struct Case {
        const char* name;
        QList<QList<Block>> dhikrs;
        QList<QList<Slice>> slices;
        QList<QList<double>> separators;
    };
    // In the first case the separator stands at 100 + 100 + 12 = 212 and the next dhikr at 200 +
    // 24.6 = 224.6. In the tall case 375.4 remain after the separator, enough for three lines of
    // 100, and the other four follow at offset 300. In the gap case 450 + 6 + 60 exceeds 500, so
    // the second block moves and stands at 100, not 106.
    const Case cases[] = {
        {"two short dhikrs share a page, a separator 12 below the first",
         {{paginatorBlock(0, 50, 2)}, {paginatorBlock(1, 50, 2)}},
         {{{0, 100, 0, 100}, {1, 224.6, 0, 100}}},
         {{212}}},
        {"a dhikr that does not fit after a separator starts the next page without one",
         {{paginatorBlock(0, 100, 3)}, {paginatorBlock(1, 100, 2)}},
         {{{0, 100, 0, 300}}, {{1, 100, 0, 200}}},
         {{}, {}}},
        {"a dhikr taller than a page starts after the separator and carries over by lines",
         {{paginatorBlock(0, 100, 1)}, {paginatorBlock(1, 100, 7)}},
         {{{0, 100, 0, 100}, {1, 224.6, 0, 300}}, {{1, 100, 300, 400}}},
         {{212}, {}}},
        {"a line taller than the content stands alone and overflows",
         {{paginatorBlock(0, 620, 1)}},
         {{{0, 100, 0, 620}}},
         {{}}},
        {"a later block that does not fit with its gap moves whole and loses the gap",
         {{paginatorBlock(0, 90, 5), paginatorBlock(1, 60, 1, 6)}},
         {{{0, 100, 0, 450}}, {{1, 100, 0, 60}}},
         {{}, {}}},
        {"a dhikr without blocks takes no room",
         {{}, {paginatorBlock(0, 50, 1)}},
         {{{0, 100, 0, 50}}},
         {{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdhkarPaginator paginator(100, 500);
        for (const QList<Block>& dhikr : c.dhikrs)
            paginator.addDhikr(dhikr);
        const QList<AdhkarPaginator::Page>& pages = paginator.pages();
        // The counts are asserted, not just expected, because the loops below index the expected
        // lists by the actual sizes.
        ASSERT_EQ(pages.size(), c.slices.size());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "page " << i + 1);
            ASSERT_EQ(pages[i].slices.size(), c.slices[i].size());
            for (qsizetype j = 0; j < pages[i].slices.size(); ++j) {
                const Slice& got = pages[i].slices[j];
                const Slice& want = c.slices[i][j];
                EXPECT_EQ(got.paragraph, want.paragraph);
                // Positions are sums that include 0.6, which has no exact binary form, so they are
                // compared with a tolerance.
                EXPECT_NEAR(got.top, want.top, 1e-9);
                EXPECT_NEAR(got.offset, want.offset, 1e-9);
                EXPECT_NEAR(got.height, want.height, 1e-9);
            }
            ASSERT_EQ(pages[i].separators.size(), c.separators[i].size());
            for (qsizetype j = 0; j < pages[i].separators.size(); ++j)
                EXPECT_NEAR(pages[i].separators[j], c.separators[i][j], 1e-9);
        }
    }
}

TEST(AdhkarPaginatorTest, ACarriedBlockEndsAtItsFullHeight)
{
    // The lines sum to less than the paragraph; the last slice still reaches its end.
    Block tall{0, 0, 1000.5, {}};
    // Ten lines of 100 make 1000, half a point short of the block's height of 1000.5.
    for (int i = 0; i < 10; ++i)
        tall.lineHeights.append(100);
    AdhkarPaginator paginator(0, 450);
    paginator.addDhikr({tall});
    const QList<AdhkarPaginator::Page>& pages = paginator.pages();
    // A page of 450 holds four lines, so the slices are 400, 400 and 200.5 high, the last taking
    // up the extra half point.
    ASSERT_EQ(pages.size(), 3);
    const Slice& last = pages.last().slices.last();
    EXPECT_DOUBLE_EQ(last.offset + last.height, 1000.5);
    for (const AdhkarPaginator::Page& page : pages)
        EXPECT_DOUBLE_EQ(page.slices.first().top, 0) << "every continuation starts at the content top";
}

// With the default repeat of 1 the test labels give no count, so a dhikr made this way prints just
// its text.
Dhikr printPlaceholder(const QString& id, int repeat = 1)
{
    Dhikr dhikr;
    dhikr.id = id;
    dhikr.set = QStringLiteral("adhkar_morning");
    dhikr.text = QStringLiteral("نص تجريبي للطباعة");
    dhikr.repeat = repeat;
    return dhikr;
}

AdhkarPrintLabels printLabels()
{
    AdhkarPrintLabels made;
    made.brand = QStringLiteral("Brand");
    made.pageLabel = [](int page, int count) { return QStringLiteral("Page %1 of %2").arg(page).arg(count); };
    // Returns an empty string below 2, which exercises the branch that leaves the count out of the
    // meta line.
    made.sayTimes = [](int count) { return count < 2 ? QString() : QStringLiteral("Said %1 times").arg(count); };
    return made;
}

TEST(AdhkarPrintDocumentTest, EachDhikrPrintsWhatItHas)
{
    // Sets the optional texts and a repeat of 3 so that the count shows; the bare one has neither,
    // which leaves a single paragraph.
    Dhikr full = printPlaceholder(QStringLiteral("full"), 3);
    full.label = QStringLiteral("Placeholder label");
    full.transliteration = QStringLiteral("placeholder transliteration");
    full.translation = QStringLiteral("placeholder translation");
    full.note = QStringLiteral("placeholder note");
    full.source = QStringLiteral("placeholder source");
    const Dhikr bare = printPlaceholder(QStringLiteral("bare"));

    struct Case {
        const char* name;
        Dhikr dhikr;
        bool translations;
        QStringList texts;
    };
    const Case cases[] = {
        {"with translations", full, true,
         {"Placeholder label", "نص تجريبي للطباعة", "placeholder transliteration", "placeholder translation",
          "placeholder note", "Said 3 times   ·   placeholder source"}},
        {"without translations", full, false,
         {"Placeholder label", "نص تجريبي للطباعة", "placeholder note", "Said 3 times   ·   placeholder source"}},
        {"said once, no source: no meta line", bare, true, {"نص تجريبي للطباعة"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdhkarPrintDocument document(QStringLiteral("Title"), {c.dhikr}, printLabels(),
                                     AdhkarPrintStyle::standard(Qt::LeftToRight), c.translations);
        // These dhikrs are short enough for one page, so reading the first page's slices in order
        // gives every printed paragraph once.
        ASSERT_EQ(document.pageCount(), 1);
        QStringList texts;
        for (const Slice& slice : document.pages()[0].slices)
            texts.append(document.paragraph(slice.paragraph).text());
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(AdhkarPrintDocumentTest, NumberedAyahsRunOnInOneParagraph)
{
    Dhikr dhikr = printPlaceholder(QStringLiteral("quran"));
    // The opening part has 0 for its ayah number. It is expected in a paragraph of its own and
    // without a number, while ayahs 1 to 4 share the second paragraph.
    dhikr.quran = {{QStringLiteral("سطر"), 0, 0, true}};
    for (int ayah = 1; ayah <= 4; ++ayah)
        dhikr.quran.append({QStringLiteral("آية"), 112, ayah, true});
    AdhkarPrintDocument document(QStringLiteral("Title"), {dhikr}, printLabels(), AdhkarPrintStyle::standard(Qt::RightToLeft),
                                 false);
    const QList<Slice>& slices = document.pages()[0].slices;
    // Two slices also show that the placeholder's plain text is left out once Quran parts are
    // present.
    ASSERT_EQ(slices.size(), 2);
    EXPECT_EQ(document.paragraph(slices[0].paragraph).text(), QStringLiteral("سطر "));
    EXPECT_EQ(document.paragraph(slices[1].paragraph).text(),
              QStringLiteral("آية ۝١ آية ۝٢ آية ۝٣ آية ۝٤ "));
}

TEST(AdhkarPrintDocumentTest, LongTitleAndBrandAreCut)
{
    AdhkarPrintLabels wide = printLabels();
    // 240 characters for the brand and 750 for the title, far more than the one and two lines they
    // are allowed.
    wide.brand = QString(QStringLiteral("brand ")).repeated(40);
    const QString title = QString(QStringLiteral("a long placeholder title ")).repeated(30);
    AdhkarPrintDocument document(title, {printPlaceholder(QStringLiteral("a"))}, wide,
                                 AdhkarPrintStyle::standard(Qt::LeftToRight), true);
    EXPECT_EQ(document.heading().lineHeights().size(), 2);
    EXPECT_TRUE(document.heading().text().endsWith(u'…'));
    EXPECT_EQ(document.brand().lineHeights().size(), 1);
    EXPECT_TRUE(document.brand().text().endsWith(u'…'));
    // Shrinking to the text may narrow the brand but must not take it past the half of the content
    // width it was given, 251.64 points.
    EXPECT_LE(document.brand().width(), adhkar_print::kContentWidth / 2);
}

// Blocks until the tool ends or two minutes pass. Standard output and error come back joined, so a
// failed check can show the tool's own message.
QString runTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

TEST(AdhkarPrintDocumentTest, ThePdfPassesQpdfAndHasOnePagePerDocumentPage)
{
    // Both tools are required up front, although pdftoppm runs only when pictures are asked for.
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "qpdf or poppler-utils is not installed";
    QList<Dhikr> dhikrs;
    for (int i = 0; i < 14; ++i) {
        // The repeat cycles through 1, 2 and 3, so pages mix dhikrs with and without a count. The
        // sixth text is far longer than the others, 160 repetitions against 6.
        Dhikr dhikr = printPlaceholder(QStringLiteral("d%1").arg(i), i % 3 + 1);
        dhikr.label = QStringLiteral("Placeholder label %1").arg(i + 1);
        dhikr.text = QString(QStringLiteral("نص تجريبي للطباعة ")).repeated(i == 5 ? 160 : 6);
        dhikr.translation = QStringLiteral("placeholder translation");
        dhikr.source = QStringLiteral("placeholder source");
        dhikrs.append(dhikr);
    }
    // Both footer arrangements and both ways of joining the meta line get rendered. Translations
    // are printed in the left-to-right run alone.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = direction == Qt::RightToLeft;
        SCOPED_TRACE(rtl ? "rtl" : "ltr");
        AdhkarPrintDocument document(QStringLiteral("Placeholder title"), dhikrs,
                                     adhkarPrintLabels(AppLocalizations::of(), rtl),
                                     AdhkarPrintStyle::standard(direction), !rtl);
        // Several pages are needed for the page count comparison below to mean something.
        ASSERT_GE(document.pageCount(), 3);
        const QByteArray pdf = test::wait(renderAdhkarPdf(document));
        test::TempDir dir;
        const QString file = dir.write(QStringLiteral("adhkar.pdf"), pdf);
        int code = -1;
        // qpdf exits with 0 when it finds neither errors nor warnings; its output is shown if the
        // check fails.
        const QString check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file}, &code);
        EXPECT_EQ(code, 0) << check.toStdString();
        // The output ends with a newline, hence the trim. Anything that is not a number converts
        // to 0, which cannot equal a count of at least 3.
        EXPECT_EQ(runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), file}).trimmed().toInt(),
                  document.pageCount());
        // The pages as pictures, for whoever changes the layout to look at.
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        // Without the environment variable no pictures are written. The suffix differs by
        // direction, so the second run does not overwrite the first.
        if (!shots.isEmpty()) {
            runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), file,
                                             shots + (rtl ? QStringLiteral("/adhkar_pdf_ar") : QStringLiteral("/adhkar_pdf_en"))},
                &code);
            EXPECT_EQ(code, 0);
        }
    }
}

TEST(AdhkarShareTest, FileNamesFollowTheRules)
{
    struct Case {
        const char* given;
        const char* name;
    };
    // Forbidden characters, control characters and white space collapse to one space and are
    // trimmed at the ends; a name with nothing left becomes adhkar. The literal with the control
    // character is split because a b right after the escape would be read as another hex digit.
    const Case names[] = {
        {" <>:\"/\\|?* \t", "adhkar.pdf"},
        {"Morning / Evening", "Morning Evening.pdf"},
        {"\t  Title \n", "Title.pdf"},
        {"a\x01" "b", "a b.pdf"},
    };
    for (const Case& c : names)
        EXPECT_EQ(adhkarPdfName(QString::fromUtf8(c.given)), QString::fromUtf8(c.name)) << c.given;
    // An existing extension counts in any letter case and is kept as typed. Another extension is
    // kept and .pdf added after it, and a folder ending in .pdf does not count.
    const Case paths[] = {
        {"/tmp/x.PDF", "/tmp/x.PDF"},
        {"/tmp/x.txt", "/tmp/x.txt.pdf"},
        {"/tmp/x", "/tmp/x.pdf"},
        {"/tmp/folder.pdf/x", "/tmp/folder.pdf/x.pdf"},
    };
    for (const Case& c : paths)
        EXPECT_EQ(withPdfExtension(QString::fromUtf8(c.given)), QString::fromUtf8(c.name)) << c.given;
}

} // namespace
} // namespace zorva
