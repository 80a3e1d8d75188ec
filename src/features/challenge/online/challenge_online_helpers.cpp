/*
 * Gathers what the online challenge screens have in common: wording for refusals and settings, the
 * place derived from the prayer settings, and the link between a page and an account session. A
 * page is opened through pushChallengePage(), which finds the active profile's session and may
 * hand the page a null one. The page then calls watchChallengeSession() to hear of changes and to
 * have a saved sign-in loaded.
 */
#include "features/challenge/online/challenge_online_helpers.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "content/live/zorva_accounts.h"
#include "features/challenge/local/challenge_bank.h"
#include "features/contests/contest_store.h"
#include "features/prayer_times/prayer_place.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"
#include "profiles/profile_manager.h"
#include "utils/observable.h"
#include "widgets/handed_down.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_navigator.h"

#include <QPointer>

#include <QRegularExpression>

namespace zorva {

// Several refusals share one text where the user can do nothing different about them, and the last
// group falls back to the general failure message. There is no default case, so a compiler that
// warns about switches can point out a new enumerator; the return after the switch covers any
// value without a case.
QString challengeRefusalText(const AppLocalizations& t, ChallengeRefusal refusal)
{
    switch (refusal) {
    case ChallengeRefusal::code: return t.roomRefusedCode();
    case ChallengeRefusal::gone:
    case ChallengeRefusal::finished: return t.roomRefusedGone();
    case ChallengeRefusal::full: return t.roomRefusedFull();
    case ChallengeRefusal::started: return t.roomRefusedStarted();
    case ChallengeRefusal::kicked:
    case ChallengeRefusal::blocked: return t.roomRefusedKicked();
    case ChallengeRefusal::banned: return t.roomRefusedBanned();
    case ChallengeRefusal::limit: return t.roomRefusedLimit();
    case ChallengeRefusal::bank: return t.roomRefusedBank();
    case ChallengeRefusal::closed: return t.roomRefusedClosed();
    case ChallengeRefusal::handle: return t.roomRefusedHandle();
    case ChallengeRefusal::photo: return t.roomRefusedPhoto();
    case ChallengeRefusal::offline: return t.roomRefusedOffline();
    case ChallengeRefusal::setup:
    case ChallengeRefusal::notHost:
    case ChallengeRefusal::players:
    case ChallengeRefusal::busy:
    case ChallengeRefusal::failed: return t.roomRefusedFailed();
    }
    return t.roomRefusedFailed();
}

// Without a notice host around `context` the refusal is silently dropped.
void showChallengeRefusal(QWidget* context, ChallengeRefusal refusal)
{
    if (NoticeHost* host = NoticeHost::of(context))
        host->showNotice(challengeRefusalText(AppLocalizations::of(), refusal));
}

QString challengeAtHandle(const QString& handle)
{
    // Left-to-right isolate ... pop directional isolate.
    return QChar(0x2066) + QStringLiteral("@") + handle + QChar(0x2069);
}

// `shaped` affects only the digits; the joiner and the labels follow the language of `t`.
QString challengeSettingsLine(const AppLocalizations& t, const ChallengeSettings& settings, bool shaped)
{
    return fillIn(t.roomSettingsLine(), {{u"count", arabicDigits(settings.count, shaped)}})
           + detailJoiner(!t.isEnglish()) + challengeCategoryLabel(t, settings.category) + detailJoiner(!t.isEnglish())
           + challengeLevelLabel(t, settings.level);
}

ChallengePlace challengePlaceOf(const std::optional<PrayerPlace>& place, const QString& languageCode)
{
    // With no place set, the result goes out with none of its fields filled in.
    ChallengePlace result;
    if (!place)
        return result;
    // Built once and reused. The anchors tie the match to the whole string, where `$` would let a
    // trailing newline through.
    static const QRegularExpression twoLetters(QStringLiteral("\\A[A-Z]{2}\\z"));
    // Upper-cased before the test, so "sa" is accepted as "SA", while "SAU" or an empty text
    // leaves the code unset.
    const QString country = place->country.toUpper();
    if (twoLetters.match(country).hasMatch())
        result.countryCode = country;
    // With country "SA" and a slug of "riyadh" the key becomes "sa/riyadh". If either is lacking
    // there is no key, yet the label below is still set.
    const std::optional<QString> slug = contestCitySlug(place->name);
    if (result.countryCode && slug)
        result.cityKey = result.countryCode->toLower() + QLatin1Char('/') + *slug;
    result.cityLabel = place->displayName(languageCode);
    return result;
}

ChallengePlace challengePlace(const QString& languageCode)
{
    return challengePlaceOf(PrayerSettings::instance().place(), languageCode);
}

void watchChallengeSession(QWidget* screen, ZorvaAccountSession* session, std::function<void()> onSession)
{
    if (!session)
        return;
    // With `screen` as the context object, Qt drops the connection when the screen is destroyed.
    // The connection takes its own copy of `onSession`, which has to happen before the move
    // further down.
    QObject::connect(session, &Observable::changed, screen, onSession);
    QPointer<QWidget> self(screen);
    QPointer<ZorvaAccountSession> held(session);
    // The lambda captures nothing and gets its state as parameters on purpose: parameters are kept
    // in the coroutine's frame, whereas captures would die with the temporary lambda at the first
    // suspension.
    fireAndForget(
        [](QPointer<QWidget> self, QPointer<ZorvaAccountSession> held, std::function<void()> onSession) -> QCoro::Task<> {
            // A session that is already loaded skips the wait, so `onSession` runs before the
            // caller gets control back.
            if (held && !held->loaded()) {
                QCoro::Task<> loading = held->load();
                co_await std::move(loading);
            }
            if (self)
                onSession();
        }(self, held, std::move(onSession)),
        QStringLiteral("[challenge] session"));
}

// Returns without opening anything when the profiles are not loaded, no profile is active or no
// navigator is found. `make` is called only after these checks, so no page is built that could not
// be pushed.
QCoro::Task<> pushChallengePage(QWidget* context, std::function<QWidget*(ZorvaAccountSession*)> make, QString name)
{
    ProfileManager& profiles = ProfileManager::instance();
    if (!profiles.isLoaded())
        co_return;
    const std::optional<ProfileModel> active = profiles.activeProfile();
    ZorvaAccounts* accounts = handedDown<ZorvaAccounts*>(context).value_or(nullptr);
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!active || !navigator)
        co_return;
    // Without accounts the session is null, and `make` must cope with that.
    ZorvaAccountSession* session = accounts ? &accounts->of(active->id) : nullptr;
    QCoro::Task<> shown = navigator->pushAndWait(make(session), name);
    co_await std::move(shown);
}

} // namespace zorva
