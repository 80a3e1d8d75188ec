#pragma once
// What every online challenge view shares: the user's words for each refusal,
// the one-line summary of a room's settings, and the place sent with creating,
// joining, matchmaking and the boards.

#include "content/live/challenge_service.h"

#include <QString>

#include <optional>

#include <QCoroTask>

#include <functional>

class QWidget;

namespace zorva {

class ZorvaAccountSession;

class AppLocalizations;
struct PrayerPlace;

QString challengeRefusalText(const AppLocalizations& l10n, ChallengeRefusal refusal);
// The refusal's text as a passing notice over the window of `context`.
void showChallengeRefusal(QWidget* context, ChallengeRefusal refusal);
// "Questions: 10 · All · Easy", digits shaped when `arabicDigits`.
// "@" and the handle, kept left to right as one piece inside a line of either direction:
// a handle is Latin, but in an Arabic line its "@" and trailing digits would move.
QString challengeAtHandle(const QString& handle);

QString challengeSettingsLine(const AppLocalizations& l10n, const ChallengeSettings& settings, bool arabicDigits);
// The place of a prayer place: a country code only of two letters, a city key
// only with both a country and a city slug, the label in `languageCode`.
ChallengePlace challengePlaceOf(const std::optional<PrayerPlace>& place, const QString& languageCode);
// The same for the user's prayer place.
ChallengePlace challengePlace(const QString& languageCode);

// Calls `onSession` on every change of the session while `screen` lives, and
// once after the session has read its saved sign-in.
void watchChallengeSession(QWidget* screen, ZorvaAccountSession* session, std::function<void()> onSession);
// Pushes the page that `make` builds over the active profile's account session
// (none without accounts) as route `name`; completes when it has closed.
QCoro::Task<> pushChallengePage(QWidget* context, std::function<QWidget*(ZorvaAccountSession*)> make, QString name);

} // namespace zorva
