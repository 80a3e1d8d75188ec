/*
 * Sends one of two operations, config or surah, through a shared op() that takes a JSON object and
 * returns the JSON result. op() turns the failures of the signed-in call into a TadabburException,
 * and surah() adds one of its own when the answer has no text items. The configuration is read
 * leniently instead: odd or missing members are skipped or fall back to defaults.
 */
#include "content/live/tadabbur_service.h"

#include "content/live/account_call.h"

#include <exception>

namespace zorva {

QString tadabburFailureName(TadabburFailure failure)
{
    switch (failure) {
    case TadabburFailure::withdrawn: return QStringLiteral("withdrawn");
    case TadabburFailure::offline: return QStringLiteral("offline");
    case TadabburFailure::signedOut: return QStringLiteral("signedOut");
    case TadabburFailure::unavailable: return QStringLiteral("unavailable");
    }
    return QStringLiteral("unavailable");
}

TadabburException::TadabburException(TadabburFailure failure)
    : std::runtime_error(("TadabburException(TadabburFailure." + tadabburFailureName(failure) + ")").toStdString()),
      m_failure(failure)
{
}

QString TadabburException::toString() const
{
    // toStdString() stored the message as UTF-8, so it is read back the same way.
    return QString::fromUtf8(what());
}

TadabburConfigValue TadabburConfigValue::fromAnswer(const Json& result)
{
    TadabburConfigValue value;
    const auto counts = result.find("counts");
    if (counts != result.end() && counts->is_object()) {
        for (auto member = counts->begin(); member != counts->end(); ++member) {
            bool ok = false;
            const int surah = QString::fromStdString(member.key()).toInt(&ok, 10);
            // A bad member is passed over without dropping the others: "05" parses to surah 5,
            // while "2.0" does not parse and "115" is out of range.
            if (!ok || surah < 1 || surah > 114 || !member->is_array())
                continue;
            QList<int> numbers;
            // An odd element keeps its place, so the list keeps its length: [3, "x", 1.5] becomes
            // 3, 0, 0.
            for (const Json& element : *member)
                numbers.append(jsonIntegral<int>(element).value_or(0));
            value.counts.insert(surah, numbers);
        }
    }
    const auto enabled = result.find("enabled");
    // The type is checked first because get<bool>() throws on other types; the text "false"
    // therefore leaves the feature enabled.
    value.enabled = !(enabled != result.end() && enabled->is_boolean() && !enabled->get<bool>());
    value.version = jsonString(result, "version").value_or(QString());
    return value;
}

TadabburService::TadabburService(ZorvaAccountSession& session) : m_session(&session) {}

QCoro::Task<TadabburConfigValue> TadabburService::config()
{
    Json data = Json::object();
    data["op"] = "config";
    const Json result = co_await op(std::move(data));
    co_return TadabburConfigValue::fromAnswer(result);
}

QCoro::Task<TadabburSurahAnswer> TadabburService::surah(int number)
{
    Json data = Json::object();
    data["op"] = "surah";
    data["surah"] = number;
    const Json result = co_await op(std::move(data));
    const std::optional<QString> items = jsonString(result, "items");
    // Without items there is nothing to pass on, so the call fails; a missing version only becomes
    // an empty string.
    if (!items)
        throw TadabburException(TadabburFailure::unavailable);
    co_return TadabburSurahAnswer{*items, jsonString(result, "version").value_or(QString())};
}

QCoro::Task<Json> TadabburService::op(Json data)
{
    LiveFailureMap failures;
    failures.signedOut = [] { throw TadabburException(TadabburFailure::signedOut); };
    failures.offline = [] { throw TadabburException(TadabburFailure::offline); };
    failures.unavailable = [] { throw TadabburException(TadabburFailure::unavailable); };
    // The status text decides here: FAILED_PRECONDITION becomes withdrawn, and any other refusal
    // becomes unavailable.
    failures.refused = [](const LiveRefused& refused) {
        throw TadabburException(refused.status() == QLatin1String("FAILED_PRECONDITION")
                                    ? TadabburFailure::withdrawn
                                    : TadabburFailure::unavailable);
    };
    QCoro::Task<Json> call = callSignedInMapped(m_session, QString::fromLatin1(kFunction), std::move(data),
                                                std::move(failures), std::chrono::milliseconds(0), kAnswerCap);
    Json answer = co_await std::move(call);
    co_return answer;
}

} // namespace zorva
