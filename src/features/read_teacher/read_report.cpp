#include "features/read_teacher/read_report.h"

#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/build_info.h"

namespace zorva {

QString ReadReport::message(const AppLocalizations& l10n, const QString& peerUid)
{
    return fillIn(l10n.readReportMessage(), {{u"uid", peerUid}});
}

std::optional<QUrl> ReadReport::address(const QString& message, const QString& host, const QString& number)
{
    QString digits;
    for (const QChar c : number)
        if (c >= u'0' && c <= u'9')
            digits += c;
    const QString cleanHost = host.trimmed().toLower();
    if (digits.isEmpty() || cleanHost.isEmpty())
        return std::nullopt;
    // QUrlQuery would leave "+", "&" and "=" as they are; a query reader takes a
    // bare "+" for a space, so every byte but the unreserved ones is encoded here.
    const QByteArray text = QUrl::toPercentEncoding(message);
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(cleanHost);
    url.setPath(QLatin1Char('/') + digits);
    url.setQuery(QStringLiteral("text=") + QString::fromLatin1(text), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> ReadReport::address(const QString& message)
{
    return address(message, QString::fromUtf8(buildinfo::reportChatHost()),
                   QString::fromUtf8(buildinfo::reportNumber()));
}

} // namespace zorva
