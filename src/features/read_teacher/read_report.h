#pragma once
// The report of a user to the makers: a click-to-chat link of a messaging
// service for the support number, with the report as its text. The link's host
// and the number are settings of the build (ZORVA_REPORT_CHAT_HOST,
// ZORVA_REPORT_NUMBER).

#include <QString>
#include <QUrl>

#include <optional>

namespace zorva {

class AppLocalizations;

struct ReadReport {
    // Three lines, the last ("The problem: ") left open for the user to finish.
    static QString message(const AppLocalizations& l10n, const QString& peerUid);
    // https://<host>/<number, digits only>?text=<message, every reserved character
    // percent-encoded>; none when the number has no digit or the host is empty.
    static std::optional<QUrl> address(const QString& message, const QString& host, const QString& number);
    // The same with this build's settings.
    static std::optional<QUrl> address(const QString& message);
};

} // namespace zorva
