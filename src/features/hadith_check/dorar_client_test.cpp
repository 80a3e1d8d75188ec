// The grading client against a loopback site: the search answer decides success
// (offline, refused, blocked, too large), the search page and the copy pages only
// enrich the results, six copy pages at a time, each id once.

#include "features/hadith_check/dorar_client.h"
#include "utils/json.h"

#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/wait.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The search answer for results with these rulings, the search page that gives
// result i the id "id<i>" (or none when `ids` is false for it).
struct DorarSite {
    // Declared before the client, because members are initialised in declaration order and the
    // client takes its base address from the running server.
    test::HttpTestServer server;
    DorarClient client{DorarSource(server.url(QStringLiteral("/"))), test::directClient};
    // Copy pages served for these ids instead of the usual HTML one.
    QHash<QByteArray, QByteArray> copyPages;

    // Both places marked %1 take the same number, so result 0 reads scholar0 on page 0 and its
    // match key is "scholar0§book§0". No two results share a key.
    static QString infoFor(int i, const QString& ruling)
    {
        return QStringLiteral("المحدث: scholar%1 المصدر: book الصفحة أو الرقم: %1 خلاصة حكم المحدث: %2")
            .arg(i)
            .arg(ruling);
    }
    // The search page's copy text of the same result, with its separators.
    static QString copyFor(int i, const QString& ruling)
    {
        // The brackets and pipes stand where the info text has only spaces. Once the parser has
        // blanked them, both texts must give the same match key, or no id would reach its result.
        return QStringLiteral("[المحدث: scholar%1] | المصدر: book | الصفحة أو الرقم: %1 | خلاصة حكم المحدث: %2")
            .arg(i)
            .arg(ruling);
    }

    // Routes the search answer and the search page, and answers the copy pages through the
    // fallback. An empty `withIds` gives each result an id, since value(i, true) falls back to
    // true past the end of the list. Set `copyPages` before the call: the fallback keeps a copy
    // made here.
    void serve(const QStringList& rulings, const QList<bool>& withIds, int searchPageStatus = 200)
    {
        QString answer;
        QString page;
        for (int i = 0; i < rulings.size(); ++i) {
            answer += QStringLiteral("<div class=\"hadith\">short %1</div><div class=\"hadith-info\">%2</div>")
                          .arg(i)
                          .arg(infoFor(i, rulings[i]));
            // The copy text must come before its link, because the parser holds the last copy text
            // it met until a suitable link follows.
            page += QStringLiteral("<button data-clipboard-text=\"%1\"></button>").arg(copyFor(i, rulings[i]));
            // A link without a tag attribute carries no id for the parser, even though its address
            // contains /h/.
            if (withIds.value(i, true))
                page += QStringLiteral("<a tag=\"id%1\" href=\"/h/id%1\">page</a>").arg(i);
            else
                page += QStringLiteral("<a href=\"/h/none\">page</a>");
        }
        // The HTML travels as a JSON string under ahadith.result, so dump() has to escape its
        // quotes; the parser unpacks it before reading the markup.
        const QByteArray body = QString::fromStdString(Json{{"ahadith", {{"result", answer.toStdString()}}}}.dump()).toUtf8();
        server.route("/dorar_api.json", [body](const test::HttpRequest&) { return test::HttpResponse::json(body); });
        server.route("/hadith/search", [page, searchPageStatus](const test::HttpRequest&) {
            return test::HttpResponse::text(searchPageStatus, page.toUtf8(), "text/html; charset=utf-8");
        });
        server.setFallback([pages = copyPages](const test::HttpRequest& request) {
            // Drops the three characters of "/h/". The value is used only after the next check has
            // confirmed that prefix.
            const QByteArray id = request.path.mid(3);
            if (!request.path.startsWith("/h/") || request.query != "copy=1")
                return test::HttpResponse::text(404, "no");
            // Looked up before the id2 failure below, so a test that supplies a page for id2 gets
            // that page and not the 500.
            if (pages.contains(id))
                return test::HttpResponse::text(200, pages.value(id), "text/html");
            if (id == "id2")
                return test::HttpResponse::text(500, "broken");
            return test::HttpResponse::text(
                200, "<html><body>placeholder full wording number " + id + " which is longer than the short one</body></html>",
                "text/html");
        });
    }
    // Counts by path prefix whatever the answer was, so failed copy requests are included.
    int copyRequests() const
    {
        int n = 0;
        for (const test::HttpRequest& r : server.requests())
            n += r.path.startsWith("/h/");
        return n;
    }
};

TEST(DorarClientTest, SevenIdsMakeSixAndOneCopyRequestsAndAFailedCopyKeepsTheShortWording)
{
    DorarSite site;
    const QString sahih = QStringLiteral("صحيح");
    // Seven results are one more than kCopyBatch, so the last id needs a second batch. The empty
    // list gives them all ids.
    site.serve({sahih, sahih, sahih, sahih, sahih, sahih, sahih}, {});
    const DorarSearchResult result = test::wait(site.client.search(QStringLiteral("placeholder query")));
    ASSERT_EQ(result.hadiths.size(), 7);
    EXPECT_EQ(site.server.requestCount("/dorar_api.json"), 1);
    EXPECT_EQ(site.server.requestCount("/hadith/search"), 1);
    // One request per id, the failing id2 included: it is not asked for a second time.
    EXPECT_EQ(site.copyRequests(), 7);
    // The query went as the site's query key, percent-encoded.
    const test::HttpRequest first = site.server.requests().front();
    // The search answer is asked with the key skey and the search page with q, so finding skey in
    // the first request also shows which of the two goes first.
    EXPECT_EQ(QUrlQuery(QString::fromLatin1(first.query)).queryItemValue(u"skey"_qs, QUrl::FullyDecoded),
              u"placeholder query"_qs);
    int full = 0;
    // Wordings are checked by id and not by position, so the test does not depend on how equal
    // grades are ordered.
    for (const DorarHadith& hadith : result.hadiths) {
        ASSERT_TRUE(hadith.id.has_value());
        if (*hadith.id == u"id2")
            EXPECT_EQ(hadith.text, u"short 2"_qs);
        else
            full += hadith.text.startsWith(u"placeholder full wording number "_qs + *hadith.id);
    }
    // Seven results less id2, whose page answers 500.
    EXPECT_EQ(full, 6);
}

TEST(DorarClientTest, ACopyPageThatOnlyLooksLikeJsonGivesItsPageText)
{
    // The pages below must be in place before serve() copies them. For id3 a complete JSON object
    // is followed by HTML, so the whole is not JSON; the expected wording keeps the object's
    // characters and loses only the tags.
    DorarSite site;
    // Each starts as JSON would but is not the JSON the site sends.
    site.copyPages = {
        {"id0", "\"placeholder\" full wording of the first one, longer than the short one"},
        {"id1", "{placeholder} full wording of the second one, longer than the short one"},
        {"id2", "[placeholder] full wording of the third one, longer than the short one"},
        {"id3", "{\"status\":1}<html><body><p> full wording of the fourth one</p></body></html>"},
    };
    const QString sahih = QStringLiteral("صحيح");
    site.serve({sahih, sahih, sahih, sahih}, {});
    const DorarSearchResult result = test::wait(site.client.search(QStringLiteral("placeholder query")));
    ASSERT_EQ(result.hadiths.size(), 4);
    // Keyed by id because results of one class are listed by wording length, which would tie a
    // plain list comparison to the lengths chosen above.
    QHash<QString, QString> texts;
    for (const DorarHadith& hadith : result.hadiths) {
        ASSERT_TRUE(hadith.id.has_value());
        texts.insert(*hadith.id, hadith.text);
    }
    EXPECT_EQ(texts, (QHash<QString, QString>{
                         {u"id0"_qs, u"\"placeholder\" full wording of the first one, longer than the short one"_qs},
                         {u"id1"_qs, u"{placeholder} full wording of the second one, longer than the short one"_qs},
                         {u"id2"_qs, u"[placeholder] full wording of the third one, longer than the short one"_qs},
                         {u"id3"_qs, u"{\"status\":1} full wording of the fourth one"_qs},
                     }));
}

TEST(DorarClientTest, WithoutIdsOrWithASearchPageFailureTheResultsStayGradedAndOrdered)
{
    // With 200 the search page is read but its links carry no ids; with 503 the page itself fails.
    // The graded results must be the same either way.
    for (const int status : {200, 503}) {
        SCOPED_TRACE(status);
        DorarSite site;
        test::LogCapture log;
        // One sahih against two daif, with the sahih first on the site, so a daif result at the
        // front shows that the list was reordered.
        site.serve({QStringLiteral("صحيح"), QStringLiteral("ضعيف"), QStringLiteral("ضعيف")},
                   {false, false, false}, status);
        const DorarSearchResult result = test::wait(site.client.search(QStringLiteral("q")));
        ASSERT_EQ(result.hadiths.size(), 3);
        EXPECT_EQ(result.majorityGrade(), DorarGrade::daif);
        EXPECT_EQ(result.hadiths.front().grade(), DorarGrade::daif);
        // Without an id there is no copy page to ask for.
        EXPECT_EQ(site.copyRequests(), 0);
        for (const DorarHadith& hadith : result.hadiths)
            EXPECT_FALSE(hadith.id.has_value());
        // Only the failed page is logged, and once; a page that was read but held no ids leaves no
        // such line.
        EXPECT_EQ(log.linesStartingWith(u"dorar: result ids not read: HTTP 503"_qs).size(), status == 503 ? 1 : 0);
    }
}

TEST(DorarClientTest, TheSearchAnswerDecidesHowASearchFails)
{
    // No `failure` means the search must return an empty result; an empty `message` means the text
    // is not compared. The challenge page comes with status 200 and in capitals, so only its
    // wording can give it away, whatever the case. The too large body is one byte over the limit,
    // 4194305.
    const struct {
        const char* name;
        std::function<void(test::HttpTestServer&)> setUp;
        std::optional<DorarFailure> failure;
        QString message;
    } cases[] = {
        {"503", [](test::HttpTestServer& s) { s.route("/dorar_api.json", [](const test::HttpRequest&) { return test::HttpResponse::text(503, "busy"); }); },
         DorarFailure::refused, u"HTTP 503"_qs},
        {"challenge page", [](test::HttpTestServer& s) { s.route("/dorar_api.json", [](const test::HttpRequest&) { return test::HttpResponse::text(200, "<title>ATTENTION REQUIRED</title>", "text/html"); }); },
         DorarFailure::refused, u"blocked"_qs},
        {"too large", [](test::HttpTestServer& s) { s.route("/dorar_api.json", [](const test::HttpRequest&) { return test::HttpResponse::text(200, QByteArray(DorarClient::kMaxAnswerBytes + 1, 'a')); }); },
         DorarFailure::tooLarge, u"more than an answer weighs"_qs},
        {"cut", [](test::HttpTestServer& s) { s.route("/dorar_api.json", [](const test::HttpRequest&) { auto r = test::HttpResponse::text(200, QByteArray(5000, 'a')); r.cutAfter = 10; return r; }); },
         DorarFailure::offline, {}},
        {"gone", [](test::HttpTestServer& s) { s.stop(); }, DorarFailure::offline, {}},
        {"no results", [](test::HttpTestServer& s) { s.route("/dorar_api.json", [](const test::HttpRequest&) { return test::HttpResponse::json("{\"ahadith\":{\"result\":\"\"}}"); }); },
         std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new site for each case, since one of them stops its server.
        DorarSite site;
        c.setUp(site.server);
        try {
            const DorarSearchResult result = test::wait(site.client.search(QStringLiteral("q")));
            // Reached only when nothing was thrown, so this is what fails a case whose expected
            // exception did not come.
            EXPECT_FALSE(c.failure.has_value());
            EXPECT_TRUE(result.isEmpty());
            // An empty answer ends the search before the search page is asked for.
            EXPECT_EQ(site.server.requestCount("/hadith/search"), 0);
        } catch (const DorarUnavailable& failure) {
            // Stops the case here when no failure was expected, before the optional is
            // dereferenced below.
            ASSERT_TRUE(c.failure.has_value()) << failure.text().toStdString();
            EXPECT_EQ(failure.reason, *c.failure);
            if (!c.message.isEmpty()) {
                EXPECT_EQ(failure.message, c.message);
            }
        }
    }
}

TEST(DorarClientTest, AddressesEncodeTheQueryAndRefuseOddIds)
{
    const DorarSource source(QUrl(u"https://grading.example/"_qs));
    // Left bare, & and = would split the query into further keys and + could be read as a space.
    // The Arabic letter checks the UTF-8 bytes, D9 8A.
    const QUrl search = source.searchPage(u"a b&c=d+ي"_qs);
    EXPECT_EQ(search.path(), u"/hadith/search"_qs);
    // Python's quote_plus gives a+b%26c%3Dd%2B%D9%8A; spaces as %20 mean the same in a query.
    EXPECT_EQ(search.query(QUrl::FullyEncoded), u"q=a%20b%26c%3Dd%2B%D9%8A"_qs);
    EXPECT_EQ(source.hadithPage(u"abc_9-Z"_qs)->toString(), u"https://grading.example/h/abc_9-Z"_qs);
    EXPECT_EQ(source.copyText(u"abc"_qs)->toString(), u"https://grading.example/h/abc?copy=1"_qs);
    // Empty, a path that climbs, a space, and 41 characters where 40 is the longest allowed.
    for (const QString& bad : {u""_qs, u"../x"_qs, u"a b"_qs, QString(41, u'a')})
        EXPECT_FALSE(source.hadithPage(bad).has_value()) << bad.toStdString();
    EXPECT_EQ(source.domain(), u"grading.example"_qs);
}

} // namespace
} // namespace zorva
