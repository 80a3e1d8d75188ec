#pragma once
// The labels of the weekly contest that the family challenge shares: digits by
// text direction, the question kinds, difficulties and choices, the minute clock,
// a spoken remaining time, a player's place line, and the digit keys that answer.

#include "content/live/contest_models.h"
#include "content/live/contest_service.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

class QWidget;

namespace zorva {

class AppLocalizations;

// True where the widget lays out right to left: digits shape by this, not by language.
bool contestArabic(const QWidget& context);
// ASCII digits become Arabic-Indic ones when `arabic`.
QString contestDigits(const QString& text, bool arabic);
// The city label, else the country code, else "".
QString contestPlaceLine(const std::optional<QString>& countryCode, const QString& cityLabel);
// "less than a minute", "one hour and 5 minutes", "ساعتان ودقيقتان" ... in Western digits.
QString contestSpokenDuration(std::chrono::milliseconds duration, const AppLocalizations& l10n);
// Whole minutes, ":", two-digit seconds (75:05); minutes are not split into hours.
QString contestClock(std::chrono::milliseconds duration, bool arabic);

QString contestChoiceLabel(const AppLocalizations& l10n, ContestAsk kind, const QString& choice, bool arabic);
// None for the plain text kind.
std::optional<QString> contestAskLabel(const AppLocalizations& l10n, ContestAsk kind);
QString contestDifficultyLabel(const AppLocalizations& l10n, int difficulty);

// "The contest needs the internet." when offline, else "Couldn't load the contest.".
QString contestFailureText(ContestFailure failure);

// Digit keys of the main row and the numeric pad (Qt reports both as the same
// key, the pad with Qt::KeypadModifier) to the choice index 0..3.
const QHash<int, int>& contestChoiceKeys();

} // namespace zorva
