/*
 * Turns the JSON list of websites into a FatwaDirectory and builds search addresses from it.
 * load() reads the bytes and parses the JSON, then parse() applies the rules for each element. A
 * broken element is dropped by itself, while a broken list gives no directory at all. searchFor()
 * later fills in a template that parse() has accepted.
 */
#include "features/fatwa/fatwa_sources.h"

#include "content/content_root.h"

namespace zorva {

namespace {

// The one test for home pages, search templates and the asking address: strictly valid, https, and
// with a host.
std::optional<QUrl> fatwaHttpsOf(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// A member that is absent or not a string reads as empty, so callers need only one check.
QString fatwaMember(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? fromStd(found->get<std::string>()) : QString();
}

} // namespace

QString fatwaQueryComponent(const QString& query)
{
    // Everything but the unreserved characters is percent-encoded, as form encoding does.
    QByteArray encoded = QUrl::toPercentEncoding(query.trimmed());
    // A typed plus is already "%2B" here, so the two cannot be confused: "a+b c" becomes
    // "a%2Bb+c".
    encoded.replace("%20", "+");
    return QString::fromLatin1(encoded);
}

// Without a template the result is an empty address, so callers pick from searchable().
QUrl FatwaSource::searchFor(const QString& query) const
{
    QString address = search.value_or(QString());
    address.replace(QStringLiteral("{q}"), fatwaQueryComponent(query));
    return QUrl(address.trimmed(), QUrl::StrictMode);
}

QList<FatwaSource> FatwaDirectory::searchable() const
{
    QList<FatwaSource> out;
    for (const FatwaSource& source : sources)
        if (source.search)
            out << source;
    return out;
}

std::optional<QUrl> FatwaDirectory::https(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    return fatwaHttpsOf(fromStd(value.get<std::string>()));
}

// Gives none unless at least one source survives, which lets users of a directory count on a
// non-empty list.
std::optional<FatwaDirectory> FatwaDirectory::parse(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto list = json.find("sources");
    if (list == json.end() || !list->is_array())
        return std::nullopt;
    FatwaDirectory directory;
    QStringList claimed;
    for (const Json& item : *list) {
        if (!item.is_object())
            continue;
        const QString id = fatwaMember(item, "id");
        // The first element with an id claims it, even when it is dropped itself.
        if (id.isEmpty() || claimed.contains(id))
            continue;
        claimed << id;
        const QString name = fatwaMember(item, "name").trimmed();
        const auto url = item.find("url");
        const std::optional<QUrl> home = url != item.end() ? https(*url) : std::nullopt;
        if (name.isEmpty() || !home)
            continue;
        FatwaSource source{id, name, *home, std::nullopt};
        const QString search = fatwaMember(item, "search");
        if (search.contains(QStringLiteral("{q}"))) {
            QString probe = search;
            probe.replace(QStringLiteral("{q}"), QStringLiteral("x"));
            const std::optional<QUrl> parsed = fatwaHttpsOf(probe);
            if (parsed && parsed->host() == home->host())
                source.search = search;
        }
        directory.sources << std::move(source);
    }
    if (directory.sources.isEmpty())
        return std::nullopt;
    // A bad asking address is left unset and does not cost the directory.
    if (const auto ask = json.find("askUrl"); ask != json.end())
        directory.askUrl = https(*ask);
    return directory;
}

// A missing file and bad JSON both end as none; only the latter is logged, with the parser's
// message.
QCoro::Task<std::optional<FatwaDirectory>> FatwaDirectory::load(const ContentRoot& root)
{
    // Temporaries stay out of co_await expressions: GCC 12 can destroy them twice.
    QCoro::Task<std::optional<QByteArray>> reading = root.read(QString::fromLatin1(kContentId));
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    if (!bytes)
        co_return std::nullopt;
    QString error;
    const std::optional<Json> json = tryParseJson(*bytes, &error);
    if (!json) {
        qDebug().noquote() << QStringLiteral("fatwa: the list is unreadable: ") + error;
        co_return std::nullopt;
    }
    co_return parse(*json);
}

} // namespace zorva
