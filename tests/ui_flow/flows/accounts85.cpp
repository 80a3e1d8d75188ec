// Signing a profile in to its online account as a user does, against a loopback
// gateway that also plays the sign-in web page: the home screen's "Sign in", the
// profile's sign-in dialog, the browser page opened with only the handle, the
// account shown on the home screen and in the settings window, and sign-out with
// its confirmation, which removes the sealed session file. In Arabic, then English.

#include "flows/flow_support.h"

#include "app/home/home_corner_buttons.h"
#include "base/async.h"
#include "content/live/zorva_accounts.h"
#include "features/profile/profile_picker.h"
#include "features/account/profile_sign_in.h"
#include "features/account/zorva_account_bar.h"
#include "features/account/zorva_sign_in.h"
#include "features/settings/settings_window.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "services/app_settings.h"
#include "support/live_gateway_server.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QUrlQuery>

#include <QCoroNetworkReply>

namespace accounts85_flow {

using namespace zorva;

namespace {

const QString kUid = u"flow-account-1"_qs;

// The browser: fetches the page as a browser would, and the page (the loopback
// server) signs the account in for the handle it was given.
QCoro::Task<bool> openInLoopbackBrowser(QString address)
{
    // Static, so the manager outlives the call and is shared by the visits of both language
    // rounds; it is created on the first visit, when the application object already exists.
    static QNetworkAccessManager browser;
    QNetworkReply* reply = browser.get(QNetworkRequest(QUrl(address)));
    co_await reply;
    const bool opened = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    co_return opened;
}

// Null when no profile is active. Otherwise the pointer comes from the reference that `of`
// returns, and accounts85 uses it through both rounds.
ZorvaAccountSession* activeSession(ZorvaAccounts& accounts)
{
    const auto profile = ProfileManager::instance().activeProfile();
    return profile ? &accounts.of(profile->id) : nullptr;
}

// The visible text of every ZorvaText under `root`, joined.
QString textsUnder(QWidget* root)
{
    // Hidden texts are left out, so a check on the result cannot pass on a label the user does not
    // see.
    QStringList texts;
    for (ZorvaText* text : root->findChildren<ZorvaText*>())
        if (text->isVisible())
            texts.append(text->text());
    return texts.join(u" | "_qs);
}

// Goes from a signed-out home screen to a signed-in session, and relies on the language having
// been set already. It returns early when a widget it must click is missing, so the steps after it
// have no null pointer to follow.
void signInFromHome(test::LiveGatewayServer& server, ZorvaAccountSession& session, const QString& lang)
{
    HomeCornerButton* account = nullptr;
    // The button is looked up anew on each poll. When the wait runs out, `account` holds the last
    // lookup, null or not, which is why the check below tests it again.
    flow::waitFor([&] { return (account = flow::home()->cornerButton(u"account"_qs)) && account->isVisible(); });
    flow::check(account && account->isPill() && account->labelText()->text() == AppLocalizations::of().settingsSignIn(),
                u"home shows \"Sign in\" for a profile without an account (%1)"_qs.arg(lang));
    if (!account)
        return;
    flow::click(account, u"the home screen's Sign in"_qs);
    auto* dialog = flow::waitShown<ProfileSignInDialog>(u"the profile's sign-in dialog"_qs);
    if (!dialog)
        return;
    flow::picture(u"sign-in-dialog-"_qs + lang);
    QAbstractButton* google = flow::shownButton(dialog, u"google"_qs);
    flow::check(google != nullptr, u"the dialog offers Google, enabled"_qs);
    if (!google)
        return;
    // Counted before the click, as the server is shared by both rounds: in the second one the list
    // already holds the first round's visit, and only growth shows a new one.
    const int visits = int(server.pageVisits().size());
    flow::click(google, u"Continue with Google"_qs);
    flow::check(flow::waitFor([&] { return server.pageVisits().size() > visits; }),
                u"the browser opened the sign-in page"_qs);
    if (server.pageVisits().size() > visits) {
        const auto visit = server.pageVisits().last();
        flow::check(visit.method == u"google.com"_qs && visit.handle.size() == 64 && visit.lang == lang,
                    u"the page was asked for Google, a handle and the language %1"_qs.arg(lang));
    }
    flow::check(flow::waitFor([&] { return session.signedIn(); }), u"the profile is signed in"_qs);
    flow::check(flow::waitFor([] { return flow::shown<ProfileSignInDialog>() == nullptr; }),
                u"the sign-in dialog closes once signed in"_qs);
    // The secret went only to the function, never into the page's address.
    const auto collects = server.calls(u"eduAuthCollect"_qs);
    if (!collects.isEmpty()) {
        // A call without a secret gives an empty string. That would match no real handle and let
        // the comparison pass, so the length is checked along with it.
        const QString secret = QString::fromStdString(collects.last().data.value("secret", std::string()));
        bool inPage = false;
        for (const auto& visit : server.pageVisits())
            inPage = inPage || visit.handle == secret;
        flow::check(secret.size() == 43 && !inPage, u"the page saw the handle, never the secret"_qs);
    }
    // A file that cannot be opened gives an empty array, which fails the check below instead of
    // passing for lack of readable names.
    const QByteArray sealed = [&] {
        QFile file(session.filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    flow::check(!sealed.isEmpty() && !sealed.contains(kUid.toUtf8()) && !sealed.contains("Sara"),
                u"the session file is written, sealed"_qs);
}

// Expects a signed-in session and leaves the settings window open, because signOutFromSettings
// looks for it without opening it.
void checkAccountShown(const QString& lang)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    HomeCornerButton* account = nullptr;
    // The label is part of the condition: the button was already visible with its sign-in text, so
    // visibility alone would not show that the home screen has caught up.
    flow::waitFor([&] {
        return (account = flow::home()->cornerButton(u"account"_qs)) && account->isVisible()
               && account->labelText()->text() == l10n.zorvaAccountSignOut();
    });
    flow::check(account && account->labelText()->text() == l10n.zorvaAccountSignOut()
                    && account->toolTip() == l10n.zorvaAccountSignedInAs().replace(u"{label}"_qs, u"Sara"_qs),
                u"home shows \"Sign out\" with the account's name (%1)"_qs.arg(lang));
    flow::picture(u"home-signed-in-"_qs + lang);

    flow::pressSettingsShortcut();
    auto* settings = flow::waitShown<SettingsWindow>(u"the settings window"_qs);
    if (!settings)
        return;
    ZorvaAccountBar* bar = nullptr;
    flow::waitFor([&] { return (bar = settings->findChild<ZorvaAccountBar*>()) && bar->isVisible(); });
    flow::check(bar && textsUnder(bar).contains(l10n.zorvaAccountSignedInAs().replace(u"{label}"_qs, u"Sara"_qs)),
                u"the settings window's account card names the account (%1)"_qs.arg(lang));
    flow::picture(u"settings-signed-in-"_qs + lang);
}

void signOutFromSettings(ZorvaAccountSession& session, const QString& lang)
{
    auto* settings = flow::shown<SettingsWindow>();
    // Each lookup passes null on, so a missing window, bar or button ends in the one check below.
    ZorvaAccountBar* bar = settings ? settings->findChild<ZorvaAccountBar*>() : nullptr;
    QAbstractButton* signOut = bar ? flow::shownButton(bar, u"signOut"_qs) : nullptr;
    flow::check(signOut != nullptr, u"the account bar offers Sign out"_qs);
    if (!signOut)
        return;
    flow::click(signOut, u"the account bar's Sign out"_qs);
    // Runs the event loop so the confirmation can appear before the picture is taken and the top
    // dialog is read.
    flow::settle();
    flow::picture(u"sign-out-confirm-"_qs + lang);
    ZorvaDialog* confirm = flow::topDialog();
    QAbstractButton* yes = confirm ? flow::shownButton(confirm, u"confirmSignOut"_qs) : nullptr;
    flow::check(yes != nullptr, u"the confirmation asks before signing out"_qs);
    if (!yes)
        return;
    flow::click(yes, u"Sign out in the confirmation"_qs);
    flow::check(flow::waitFor([&] { return !session.signedIn(); }), u"the profile is signed out"_qs);
    // Looked at once, without a wait: the file must be gone by the time the session reports itself
    // signed out.
    flow::check(!QFile::exists(session.filePath()), u"signing out removed the session file"_qs);
    // Looked up again rather than reusing the earlier pointer; if the window is no longer shown,
    // the null fails the check before the button is touched.
    settings = flow::shown<SettingsWindow>();
    flow::check(settings && flow::waitFor([&] { return settings->signInButton() && settings->signInButton()->isVisible(); }),
                u"the account card offers \"Sign in\" again, without reopening (%1)"_qs.arg(lang));
    flow::picture(u"settings-signed-out-"_qs + lang);
    // Leaves the home screen free for the next round, where signInFromHome begins.
    flow::closeTopDialog();
}

void accounts85()
{
    flow::waitForHome();
    ZorvaAccounts* accounts = handedDown<ZorvaAccounts*>(flow::mainWindow()).value_or(nullptr);
    flow::check(accounts != nullptr, u"the root hands down the account sessions"_qs);
    if (!accounts)
        return flow::quitFromTheMenu();

    // Static, so the server still exists after this function returns, while the application quits.
    static test::LiveGatewayServer server;
    server.addAccount({kUid, u"Sara"_qs, u"sara@example.com"_qs, u"google.com"_qs});
    server.setPageSignsInAs(kUid);
    flow::useLoopbackGateway(*accounts, server, openInLoopbackBrowser);

    ZorvaAccountSession* session = activeSession(*accounts);
    flow::check(session != nullptr, u"the active profile has a session"_qs);
    if (!session)
        return flow::quitFromTheMenu();
    // The session learns from its file whether an account is signed in, so the home screen is
    // judged only after the read has ended.
    flow::check(flow::waitFor([&] { return session->loaded(); }), u"the session has read its file"_qs);

    // The second round repeats the whole path in English with the same account and session, which
    // works only because the first one ends signed out.
    for (const QString& lang : {u"ar"_qs, u"en"_qs}) {
        flow::useLanguage(lang);
        signInFromHome(server, *session, lang);
        checkAccountShown(lang);
        signOutFromSettings(*session, lang);
    }
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("accounts85", accounts85);

} // namespace accounts85_flow
