// The grading site's pages read as the site's markup gives them: the search answer
// (JSON around HTML, or HTML), the ids of the search page and the full wording of a
// copy page. The fixtures carry placeholder wordings; the results of broken pages are
// checked against BeautifulSoup (html5lib) reading the same bytes.

#include "features/hadith_check/dorar_parser.h"
#include "utils/json.h"

#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace dorar_parser;

// An info block with the site's labels in the given order.
QString infoOf(const QString& narrator, const QString& scholar, const QString& source, const QString& page,
               const QString& ruling)
{
    // One call fills all five places in a single pass, so a value that itself held "%1" would not
    // be filled again. The scholar's label is also the tail of the ruling's label, so each block
    // tests that the shorter label is not found inside the longer one.
    return QStringLiteral("<span>الراوي:</span> %1 <span>المحدث:</span> %2 "
                          "<b>المصدر:</b> %3 الصفحة أو الرقم: %4 خلاصة حكم المحدث: %5")
        .arg(narrator, scholar, source, page, ruling);
}

// Results as BeautifulSoup finds them: the same cleaning and label rules, in Python.
QList<QStringList> beautifulSoupResults(const QString& html)
{
    // The page is read by html5lib and each wording gives one row: its text, then the values of
    // the six labels in the order of the list. A match of "المحدث" is passed over when the text
    // before it ends with "خلاصة حكم ", the start of the longer label. A value runs to the nearest
    // other label after it, whatever that label's place in the list. A wording with no info block
    // of the same index is read from its parent's text.
    static const char* const script = R"PY(
import sys, json, re
from bs4 import BeautifulSoup
labels = ["الراوي", "المحدث", "المصدر", "الصفحة أو الرقم", "خلاصة حكم المحدث", "التخريج"]
def clean(t):
    t = t.replace("\u00a0", " ")
    t = re.sub(r"\s+", " ", t).strip()
    return re.sub(r"^[|\-–—:\s]+", "", t).strip()
def ordinal(t):
    return re.sub(r"^\s*[0-9٠-٩]*\s*[-–—]\s*", "", t, count=1).strip()
def pat(l):
    return re.compile(re.escape(l) + r"\s*[:：]")
def find(text, label, start):
    for m in pat(label).finditer(text, start):
        inner = any(l != label and l.endswith(label) and text[:m.start()].endswith(l[:len(l) - len(label)])
                    for l in labels)
        if not inner:
            return m
    return None
def between(text, label):
    m = find(text, label, 0)
    if not m:
        return ""
    start, end = m.end(), len(text)
    for other in labels:
        if other == label:
            continue
        n = find(text, other, start)
        if n and n.start() < end:
            end = n.start()
    return clean(text[start:end])
soup = BeautifulSoup(open(sys.argv[1], encoding="utf-8").read(), "html5lib")
words = soup.select(".hadith")
infos = soup.select(".hadith-info")
out = []
for i, w in enumerate(words):
    info = infos[i].get_text() if i < len(infos) else (w.parent.get_text() if w.parent else "")
    info = clean(info)
    out.append([ordinal(clean(w.get_text()))] + [between(info, l) for l in labels])
print(json.dumps(out, ensure_ascii=False))
)PY";
    // The script opens the page by name, so the text must be flushed first; otherwise part of it
    // could still sit in the write buffer.
    QTemporaryFile page;
    EXPECT_TRUE(page.open());
    page.write(html.toUtf8());
    page.flush();
    QProcess python;
    // Needs python3 at this path with bs4 and html5lib installed; without them the expectations
    // below fail the test.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), page.fileName()});
    EXPECT_TRUE(python.waitForFinished(30000));
    // The error stream is read only when the exit code is wrong, so a failed script shows its
    // traceback in the test's report.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const Json parsed = parseJson(python.readAllStandardOutput().trimmed());
    QList<QStringList> rows;
    for (const Json& row : parsed) {
        QStringList fields;
        for (const Json& field : row)
            fields << fromStd(field.get<std::string>());
        rows << fields;
    }
    return rows;
}

// The fields must keep the order of the script's rows: wording, narrator, scholar, source, page,
// ruling, takhrij. An order changed on one side only breaks the comparison even when both readers
// agree.
QList<QStringList> rowsOf(const QList<DorarHadith>& hadiths)
{
    QList<QStringList> rows;
    for (const DorarHadith& h : hadiths)
        rows << QStringList{h.text, h.narrator, h.scholar, h.source, h.pageNumber, h.ruling, h.takhrij};
    return rows;
}

// Equality shows that the two readers agree, not that both are right, so some values are also
// checked by hand after the loop.
TEST(DorarParserTest, BrokenSearchPagesReadAsBeautifulSoupReadsThem)
{
    const QString pages[] = {
        // Two wordings, one info block: the second takes its values from its own parent.
        QStringLiteral("<html><body><div><div class=\"hadith\">1 - placeholder wording one</div>"
                       "<div class=\"hadith-info\">%1</div></div>"
                       "<div class=x><span class=\"hadith\">٢ — placeholder wording two</span> %2</div></body></html>")
            .arg(infoOf(u"narrator a"_qs, u"scholar a"_qs, u"book a"_qs, u"12"_qs, u"صحيح"_qs),
                 infoOf(u"narrator b"_qs, u"scholar b"_qs, u"book b"_qs, u"7"_qs, u"ضعيف"_qs)),
        // Unclosed tags, no-break spaces, labels out of order, a label with nothing after it.
        QStringLiteral("<div class='hadith extra'>placeholder&nbsp;&nbsp;three<p>more<div class=\"hadith-info\">"
                       "خلاصة حكم المحدث : حسن <b>الراوي：</b> narrator c المحدث: المصدر: book c "
                       "الصفحة أو الرقم: 3 التخريج: placeholder note</div>"),
    };
    for (const QString& page : pages) {
        // The start of the page names it in a failure, since both pages run through the same
        // lines.
        SCOPED_TRACE(page.left(60).toStdString());
        const QList<QStringList> ours = rowsOf(results(page));
        // Two empty lists would compare equal, so a parser that finds nothing must fail here
        // first.
        EXPECT_FALSE(ours.isEmpty());
        EXPECT_EQ(ours, beautifulSoupResults(page));
    }
    // The labelled values of the first page, by hand.
    const QList<DorarHadith> first = results(pages[0]);
    // ASSERT ends the test on a wrong size; with EXPECT the indexing below could run past the end
    // of the list.
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].text, u"placeholder wording one"_qs);
    EXPECT_EQ(first[0].scholar, u"scholar a"_qs);
    // This wording is numbered with an Arabic-Indic digit and an em dash, and both must go.
    EXPECT_EQ(first[1].text, u"placeholder wording two"_qs);
    EXPECT_EQ(first[1].ruling, u"ضعيف"_qs);
    const QList<DorarHadith> second = results(pages[1]);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].ruling, u"حسن"_qs);
    EXPECT_EQ(second[0].narrator, u"narrator c"_qs);
    // In this text "المحدث:" is followed at once by "المصدر:", so the scholar is empty. The
    // earlier "المحدث" belongs to the ruling's label; taking it for the scholar's would give "حسن"
    // here.
    EXPECT_EQ(second[0].scholar, QString());
}

TEST(DorarParserTest, TheSearchAnswerIsJsonAroundHtmlOrHtml)
{
    const QString html = QStringLiteral("<div class=\"hadith\">w</div><div class=\"hadith-info\">المحدث: s</div>");
    // Dumping the HTML as a JSON string adds the outer quotes and escapes those of the attributes,
    // so the cases below insert it without quotes of their own.
    const QString quoted = QString::fromStdString(Json(html.toStdString()).dump());
    // The HTML is found under "ahadith" and "result", directly under "ahadith", or directly under
    // "result". An array, JSON cut short, a number in place of the HTML and blank text each give
    // no results.
    const struct {
        QString body;
        int results;
    } cases[] = {
        {html, 1},
        {QStringLiteral("{\"ahadith\":{\"result\":%1}}").arg(quoted), 1},
        {QStringLiteral("{\"ahadith\":%1}").arg(quoted), 1},
        {QStringLiteral("{\"result\":%1}").arg(quoted), 1},
        {QStringLiteral("[%1]").arg(quoted), 0},
        {QStringLiteral("{\"ahadith\":"), 0},
        {QStringLiteral("{\"ahadith\":5}"), 0},
        {QStringLiteral("   "), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.left(40).toStdString());
        EXPECT_EQ(results(c.body).size(), c.results);
    }
}

TEST(DorarParserTest, CleaningOrdinalsAndLabels)
{
    EXPECT_EQ(stripOrdinal(u"12 - placeholder"_qs), u"placeholder"_qs);
    EXPECT_EQ(stripOrdinal(u"٣٤ — placeholder"_qs), u"placeholder"_qs);
    // The dash here follows a word and not a leading number, so it belongs to the wording and
    // stays.
    EXPECT_EQ(stripOrdinal(u"placeholder - rest"_qs), u"placeholder - rest"_qs);
    // The no-break space, line break and tab count as spaces, runs of them shrink to one, and the
    // bar, dash and colon at the start go.
    EXPECT_EQ(clean(u" | — :\u00a0a\n\t b  "_qs), u"a b"_qs);
    const QStringList labels{u"الراوي"_qs, u"المحدث"_qs, u"المصدر"_qs};
    // The labels stand in another order than in the list, one with a space before its colon and
    // one with a full-width colon. Each value must still end at the next label in the text.
    const QString info = u"المصدر: c الراوي : a المحدث：b"_qs;
    EXPECT_EQ(between(info, labels[0], labels), u"a"_qs);
    EXPECT_EQ(between(info, labels[1], labels), u"b"_qs);
    EXPECT_EQ(between(info, labels[2], labels), u"c"_qs);
    EXPECT_EQ(between(u"الراوي: المحدث: b"_qs, labels[0], labels), QString());
    EXPECT_TRUE(looksBlocked(u"<title>Attention Required! | guard</title>"_qs));
    EXPECT_FALSE(looksBlocked(u"<div class=hadith>ok</div>"_qs));
}

TEST(DorarParserTest, SearchPageIdsPairEachCopyTextWithTheNextLink)
{
    const QString copy = QStringLiteral("المحدث: s1 | المصدر: book | الصفحة أو الرقم: 5");
    // Only two links may give an id. "abc-1" follows a full copy text and loses its spaces.
    // "second" has no copy text of its own, "nokey" follows a text with a scholar alone, and
    // "later" repeats a key that already has an id. "notahadith" does not point to a /h/ page, so
    // the copy text before it waits for the next link, "kept".
    const QString page =
        QStringLiteral("<div data-clipboard-text=\"%1\"></div><a tag=\" abc-1 \" href=\"/h/abc-1\">x</a>"
                       "<a tag=\"second\" href=\"/h/second\">y</a>"
                       "<div data-clipboard-text=\"المحدث: s2\"></div><a tag=\"nokey\" href=\"/h/nokey\">z</a>"
                       "<div data-clipboard-text=\"%1\"></div><a tag=\"later\" href=\"/h/later\">w</a>"
                       "<div data-clipboard-text=\"المحدث: s3 | الصفحة أو الرقم: 9\"></div>"
                       "<a tag=\"notahadith\" href=\"/other\">v</a><a tag=\"kept\" href=\"https://x/h/kept\">u</a>")
            .arg(copy);
    const QHash<QString, QString> ids = resultIds(page);
    // The expected keys come from matchKey itself, so the test holds the pairing and not the form
    // of a key.
    DorarHadith first;
    first.scholar = u"s1"_qs;
    first.source = u"book"_qs;
    first.pageNumber = u"5"_qs;
    DorarHadith third;
    third.scholar = u"s3"_qs;
    third.pageNumber = u"9"_qs;
    EXPECT_EQ(ids, (QHash<QString, QString>{{first.matchKey(), u"abc-1"_qs}, {third.matchKey(), u"kept"_qs}}));
}

TEST(DorarParserTest, CopyPagesGiveTheFullWordingOrNothing)
{
    const QString wording = QStringLiteral("placeholder full wording of the hadith that runs long enough here");
    // The leading "1- " is dropped, as it is from a search result.
    EXPECT_EQ(fullMatn(QStringLiteral("<html><body><p>1- %1</p></body></html>").arg(wording)), wording);
    EXPECT_EQ(fullMatn(QStringLiteral("{\"matn\":\"%1\"}").arg(wording)), wording);
    EXPECT_EQ(fullMatn(QStringLiteral("\"%1\"").arg(wording)), wording);
    // A page that only looks like JSON is read as the page's text.
    EXPECT_EQ(fullMatn(QStringLiteral("[1,2]")), u"[1,2]"_qs);
    EXPECT_EQ(fullMatn(QStringLiteral("{\"text\":")), u"{\"text\":"_qs);
    // The object is followed by markup, so the whole is not valid JSON and is read as a page: the
    // tags go and the two texts join without a space.
    EXPECT_EQ(fullMatn(QStringLiteral("{\"status\":1}<p>%1</p>").arg(wording)), u"{\"status\":1}"_qs + wording);
    EXPECT_EQ(fullMatn(QString(15001, QChar(u'a'))), QString());
    // The limit is inclusive: 15000 characters are still a wording, 15001 are not.
    EXPECT_FALSE(fullMatn(QString(15000, QChar(u'a'))).isEmpty());
    // Left-over escapes and the site's chrome are not a wording.
    EXPECT_EQ(cleanCopyMatn(wording + QStringLiteral("\\n")), QString());
    EXPECT_EQ(cleanCopyMatn(wording + QStringLiteral(" اتصل بنا")), QString());
    // A marker cuts only from index 41 on.
    const QString forty(40, QChar(u'x'));
    // Forty letters put the marker at index 40, so it stays. In the next check one more letter
    // moves it to 41, and the text is cut to the 41 letters before it.
    EXPECT_EQ(cleanCopyMatn(forty + QStringLiteral("المصدر: y")), forty + QStringLiteral("المصدر: y"));
    EXPECT_EQ(cleanCopyMatn(forty + QStringLiteral("xالمصدر: y")), forty + QStringLiteral("x"));
}

} // namespace
} // namespace zorva
