// The hadith verifier as a user meets it, against a loopback grading site that
// answers with six placeholder results (three graded sahih, three daif): the home
// tile opens the verifier, a pasted wording is verified, the verdict names the
// weaker grade (3 of 6), the daif filter leaves the three daif cards, a card's
// takhrij is copied and its page opened (a recording opener stands for the
// browser); the recent query is offered when the verifier opens again. In Arabic,
// then in English.

#include "flows/flow_support.h"

#include "base/async.h"
#include "features/hadith_check/hadith_check_screen.h"
#include "support/http_test_server.h"
#include "utils/json.h"
#include "widgets/browser_link.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

namespace hadithcheck100_flow {

using namespace zorva;

namespace {

// Builds the site on the first call and returns the same server afterwards. It is static, so it
// stays up for the whole flow while the client sends its requests.
zorva::test::HttpTestServer* gradingSite()
{
    static zorva::test::HttpTestServer server;
    static bool routed = false;
    if (!routed) {
        routed = true;
        QString answer;
        QString page;
        // The rulings alternate, which gives three of each grade. The verdict "3 of 6" and the
        // three cards left by the daif filter both rest on this, so a change here changes those
        // checks.
        const QString rulings[] = {u"صحيح"_qs, u"ضعيف"_qs, u"صحيح"_qs, u"ضعيف"_qs, u"صحيح"_qs, u"ضعيف"_qs};
        for (int i = 0; i < 6; ++i) {
            // arg() replaces every %1 with the number before the ruling goes into %2. The second
            // result thus reads narrator 2, scholar 2, book 2, number 2 and the ruling daif.
            const QString info = QStringLiteral("الراوي: narrator %1 المحدث: scholar %1 المصدر: book %1 "
                                                "الصفحة أو الرقم: %1 خلاصة حكم المحدث: %2")
                                     .arg(i + 1)
                                     .arg(rulings[i]);
            answer += QStringLiteral("<div class=\"hadith\">%1 - placeholder wording %1</div>"
                                     "<div class=\"hadith-info\">%2</div>")
                          .arg(i + 1)
                          .arg(info);
            // The search page repeats the info of the JSON answer word for word and adds what that
            // answer lacks, the ids h1 to h6. The info is filled in first, so it must hold no %2
            // of its own, or the next arg() would replace that too.
            page += QStringLiteral("<button data-clipboard-text=\"%1\"></button><a tag=\"h%2\" href=\"/h/h%2\">x</a>")
                        .arg(info)
                        .arg(i + 1);
        }
        const QByteArray body = QByteArray::fromStdString(Json{{"ahadith", {{"result", answer.toStdString()}}}}.dump());
        // The handlers outlive this call, so they hold their own copies of body and page instead
        // of references to locals.
        server.route("/dorar_api.json", [body](const zorva::test::HttpRequest&) {
            return zorva::test::HttpResponse::json(body);
        });
        server.route("/hadith/search", [page](const zorva::test::HttpRequest&) {
            return zorva::test::HttpResponse::text(200, page.toUtf8(), "text/html; charset=utf-8");
        });
        // Answers every path without a route, which includes the hadith pages: for "/h/h4", mid(3)
        // drops "/h/" and the page says "placeholder full wording of h4". verifyIn() looks for
        // that beginning.
        server.setFallback([](const zorva::test::HttpRequest& request) {
            return zorva::test::HttpResponse::text(
                200, "<html><body>placeholder full wording of " + request.path.mid(3) + " as the copy page gives it</body></html>",
                "text/html; charset=utf-8");
        });
    }
    return &server;
}

// Shared by the recording opener, which appends, and verifyIn(), which reads the last entry. It is
// never cleared, so it grows over both languages.
QStringList& browsed()
{
    static QStringList addresses;
    return addresses;
}

void verifyIn(const QString& lang)
{
    flow::useLanguage(lang);
    auto* screen = flow::openFromHome<HadithCheckScreen>(u"hadith_authenticity"_qs);
    flow::check(screen != nullptr, u"the hadith verifier opens from home"_qs);
    if (!screen)
        return;
    flow::settle();
    flow::picture(u"start-"_qs + lang);
    // The spaces at both ends are deliberate: the field is expected to hold the wording without
    // them, and so is the recent query at the end of the flow.
    QApplication::clipboard()->setText(u"  placeholder wording to verify  "_qs);
    flow::click(screen->pasteButton(), u"Paste"_qs);
    flow::check(screen->queryField()->toPlainText() == u"placeholder wording to verify", u"Paste fills the field"_qs);
    flow::click(screen->verifyButton(), u"Verify"_qs);
    flow::check(flow::waitFor([&] { return screen->phase() == HadithCheckPhase::results; }, 20000),
                u"the site's results are shown"_qs);
    flow::settle();
    const bool arabic = lang == u"ar";
    auto* verdict = screen->findChild<ZorvaText*>(u"hadithCheckVerdict"_qs);
    // Three against three is a tie, and the weaker grade is the one named. The digits follow the
    // interface language.
    flow::check(verdict && verdict->text().contains(arabic ? u"ضعيف (٣ من ٦)"_qs : u"Daif (3 of 6)"_qs),
                u"the verdict is the weaker grade, 3 of 6"_qs);
    // The size is tested first, so front() is not reached on an empty list.
    flow::check(screen->result().hadiths.size() == 6 && screen->result().hadiths.front().text.startsWith(u"placeholder full wording of h"),
                u"the full wordings of the copy pages replace the short ones"_qs);
    flow::picture(u"results-"_qs + lang);
    flow::click(flow::shownButton(screen, u"hadithCheckFilter_daif"_qs), u"the daif filter"_qs);
    flow::check(screen->shownHadiths().size() == 3, u"the daif filter leaves three cards"_qs);
    flow::picture(u"daif-"_qs + lang);
    // Copying comes after the filter because only daif cards are shown then, and the clipboard
    // check looks for the daif ruling. Until the copy arrives, the clipboard still holds the
    // pasted wording, hence the wait.
    flow::click(flow::shownButton(screen, u"hadithCheckCopy"_qs), u"Copy takhrij"_qs);
    flow::check(flow::waitFor([] { return QApplication::clipboard()->text().contains(u"خلاصة حكم المحدث: ضعيف"); }),
                u"the takhrij is on the clipboard"_qs);
    flow::click(flow::shownButton(screen, u"hadithCheckOpenHadith"_qs), u"Open on the site"_qs);
    flow::check(flow::waitFor([] { return !browsed().isEmpty(); }) && browsed().last().contains(u"/h/h"),
                u"the card opens its page on the site"_qs);
    // Closes the verifier, so that the next round opens a new one from the home screen.
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->pop();
    flow::settle();
}

void hadithcheck100()
{
    flow::waitForHome();
    zorva::test::HttpTestServer* site = gradingSite();
    // The client and the opener are both replaced before a verifier is opened, so the lookups go
    // to the loopback server and no browser starts.
    DorarClient::instance().reconfigure(DorarSource(site->url(u"/"_qs)), zorva::test::directClient);
    BrowserLink::opener() = [](const QString& address) -> QCoro::Task<bool> {
        browsed() << address;
        co_return true;
    };
    verifyIn(u"ar"_qs);
    verifyIn(u"en"_qs);
    auto* again = flow::openFromHome<HadithCheckScreen>(u"hadith_authenticity"_qs);
    // The same wording was verified once in each language, yet the list must hold it exactly once:
    // a repeated query is not listed twice.
    flow::check(again && flow::waitFor([&] { return again->recent() == QStringList{u"placeholder wording to verify"_qs}; }),
                u"the recent query is offered again"_qs);
    flow::picture(u"recent-en"_qs);
    flow::useLanguage(u"ar"_qs);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("hadithcheck100", hadithcheck100);

} // namespace hadithcheck100_flow
