/*
 * Runs the contest operations as coroutines: a task builds a JSON request, op() sends it under the
 * operation's name, and the answer goes through the record readers. Failures from the call are
 * turned into ContestException inside op(), so the tasks above it handle answers alone. Several
 * tasks check that the answer is an object before using find() or value() on it. Phone
 * normalisation stands apart: claimPrize sends the text it is given, so a caller wanting the
 * normal form must call normalizePrizePhone first.
 */
#include "content/live/contest_service.h"

#include "content/live/account_call.h"

#include <QRegularExpression>

#include <exception>

namespace zorva {

namespace {

bool contestWholeMatch(const QString& pattern, const QString& text)
{
    // The group keeps an alternation inside the anchors, and \z, unlike $, does not accept a
    // trailing newline.
    const QRegularExpression expression(QStringLiteral("\\A(?:%1)\\z").arg(pattern));
    return expression.match(text).hasMatch();
}

} // namespace

// The switch has no default, which lets a compiler warn when a new failure is added. The last
// return covers values outside the enum.
QString contestFailureName(ContestFailure failure)
{
    switch (failure) {
    case ContestFailure::closed: return QStringLiteral("closed");
    case ContestFailure::offline: return QStringLiteral("offline");
    case ContestFailure::unavailable: return QStringLiteral("unavailable");
    case ContestFailure::invalid: return QStringLiteral("invalid");
    }
    return QStringLiteral("unavailable");
}

ContestException::ContestException(ContestFailure failure)
    : std::runtime_error(("ContestException(ContestFailure." + contestFailureName(failure) + ")").toStdString()),
      m_failure(failure)
{
}

QString ContestException::toString() const
{
    return QString::fromUtf8(what());
}

// Cleans the text, rewrites local forms to the international one, then checks the result. "055 000
// 0000" becomes "0550000000" and then "+966550000000".
std::optional<QString> normalizePrizePhone(const QString& text)
{
    // Counts the raw text, separators included, before the loop does any work.
    if (text.size() > 40)
        return std::nullopt;
    QString phone;
    phone.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        // Converts Arabic-Indic and Persian digits, whose low four bits are the digit's value:
        // 0x0665 and 0x06F5 both give 5. This must happen before the patterns, which accept ASCII
        // digits only.
        if ((unit >= 0x0660 && unit <= 0x0669) || (unit >= 0x06F0 && unit <= 0x06F9)) {
            phone.append(QChar(u'0' + (unit & 0x0F)));
            continue;
        }
        // Invisible direction marks can come along with copied right-to-left text. Left in place,
        // they would make a correct number fail the patterns.
        const bool direction = unit == 0x200E || unit == 0x200F || (unit >= 0x202A && unit <= 0x202E)
                               || (unit >= 0x2066 && unit <= 0x2069);
        if (ch.isSpace() || direction || unit == u'-' || unit == u'(' || unit == u')' || unit == u'.')
            continue;
        // Other characters, letters included, are kept so that the final pattern rejects the text
        // instead of quietly reading a different number.
        phone.append(ch);
    }
    // Runs before the local forms, so that a number typed with 00966 can still match the last of
    // them.
    if (phone.startsWith(QLatin1String("00")))
        phone = QLatin1Char('+') + phone.mid(2);
    // At most one rewrite applies. "550000000" and "966550000000" both become "+966550000000";
    // "+9660550000000" loses its first five characters, "+9660", and gets the prefix back without
    // the extra zero.
    if (contestWholeMatch(QStringLiteral("05[0-9]{8}"), phone))
        phone = QStringLiteral("+966") + phone.mid(1);
    else if (contestWholeMatch(QStringLiteral("5[0-9]{8}"), phone))
        phone = QStringLiteral("+966") + phone;
    else if (contestWholeMatch(QStringLiteral("9665[0-9]{8}"), phone))
        phone = QLatin1Char('+') + phone;
    else if (contestWholeMatch(QStringLiteral("\\+96605[0-9]{8}"), phone))
        phone = QStringLiteral("+966") + phone.mid(5);
    // Requires a plus and 8 to 15 digits, the first not zero. Empty text fails here too.
    if (!contestWholeMatch(QStringLiteral("\\+[1-9][0-9]{7,14}"), phone))
        return std::nullopt;
    // The general pattern would accept "+966110000000", but with this prefix the number must go on
    // with a 5 and eight more digits.
    if (phone.startsWith(QLatin1String("+966")) && !contestWholeMatch(QStringLiteral("\\+9665[0-9]{8}"), phone))
        return std::nullopt;
    return phone;
}

ContestService::ContestService(ZorvaAccountSession& session) : m_session(&session) {}

// None when the session object is gone or has no account.
std::optional<QString> ContestService::uid() const
{
    if (!m_session)
        return std::nullopt;
    const std::optional<ZorvaAccount> account = m_session->account();
    return account ? std::optional<QString>(account->uid) : std::nullopt;
}

// A name made up of spaces is treated as no name.
std::optional<QString> ContestService::displayName() const
{
    if (!m_session)
        return std::nullopt;
    const std::optional<ZorvaAccount> account = m_session->account();
    if (!account)
        return std::nullopt;
    const QString name = account->name.trimmed();
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

// The one path to the server for the operations below. It takes data by value so that the
// coroutine owns the request, and sets "op" last, replacing a member of that name.
QCoro::Task<Json> ContestService::op(const char* name, Json data)
{
    data["op"] = name;
    LiveFailureMap failures;
    failures.offline = [] { throw ContestException(ContestFailure::offline); };
    failures.unavailable = [] { throw ContestException(ContestFailure::unavailable); };
    // A refusal for a failed precondition means the contest is closed and one for a bad argument
    // means invalid input; other statuses count as unavailable.
    failures.refused = [](const LiveRefused& refused) {
        if (refused.status() == QLatin1String("FAILED_PRECONDITION"))
            throw ContestException(ContestFailure::closed);
        if (refused.status() == QLatin1String("INVALID_ARGUMENT"))
            throw ContestException(ContestFailure::invalid);
        throw ContestException(ContestFailure::unavailable);
    };
    const QString function = QString::fromLatin1(kFunction);
    QCoro::Task<Json> call = callSignedInMapped(m_session, function, std::move(data), std::move(failures), kTimeout);
    Json answer = co_await std::move(call);
    co_return answer;
}

// Asks for four weeks in one call, builds the stage from their records, then fills in the past
// weeks and the user's entry. The parameters are values because they are still used after the
// wait.
QCoro::Task<ContestOverview> ContestService::overview(QDateTime now, std::optional<Json> place)
{
    // The previous week and the three slots are the weeks ContestStage::at looks up, so the two
    // lists must stay in step. A week left out here would look there as if it had no record.
    QList<ContestWeek> keys{ContestWeek::of(now).previous()};
    keys.append(ContestStage::slotsAt(now));
    Json ids = Json::array();
    for (const ContestWeek& week : keys)
        ids.push_back(toStd(week.key()));
    Json data = Json::object();
    data["weekIds"] = ids;
    data["limit"] = kPastWeeks;
    if (place)
        data["place"] = *place;
    const Json result = co_await op("overview", std::move(data));

    ContestStage::Metas metas;
    const Json metaObject = result.is_object() ? result.value("metas", Json()) : Json();
    for (const ContestWeek& week : keys) {
        std::optional<ContestMeta> meta;
        if (metaObject.is_object()) {
            const auto found = metaObject.find(toStd(week.key()));
            if (found != metaObject.end())
                meta = ContestMeta::read(week.key(), *found);
        }
        // Also stores none for a week without a record, which the stage may open from the
        // calendar.
        metas.insert(week.key(), meta);
    }
    ContestOverview overview{ContestStage::at(now, metas), {}, std::nullopt,
                             contest_read::textOrNone(result, "cityKey")};
    if (result.is_object()) {
        const auto weeks = result.find("weeks");
        if (weeks != result.end() && weeks->is_array())
            for (const Json& element : *weeks) {
                if (!element.is_object())
                    continue;
                const auto id = element.find("id");
                const auto body = element.find("data");
                if (id == element.end() || !id->is_string() || body == element.end())
                    continue;
                const std::optional<ContestMeta> meta = ContestMeta::read(fromStd(id->get<std::string>()), *body);
                // A week that has not opened yet is left out of the list, while one without an
                // opening time is kept.
                if (meta && (!meta->opensAt || *meta->opensAt <= now.toUTC()))
                    overview.weeks.append(*meta);
            }
        const auto entries = result.find("entries");
        // Needs the finished stage, since the open week's key selects the entry. With no open week
        // there is no entry.
        if (overview.stage.openWeek && entries != result.end() && entries->is_object()) {
            const auto mine = entries->find(toStd(overview.stage.openWeek->key()));
            if (mine != entries->end())
                overview.entry = ContestEntry::read(*mine);
        }
    }
    co_return overview;
}

QCoro::Task<ContestProgress> ContestService::start(ContestIdentity identity)
{
    Json data = Json::object();
    identity.writeTo(data);
    co_return ContestProgress::read(co_await op("start", std::move(data)));
}

QCoro::Task<ContestProgress> ContestService::answer(std::optional<int> choice, int position, QString weekId)
{
    Json data = Json::object();
    data["weekId"] = toStd(weekId);
    data["position"] = position;
    // Null is sent when there is no choice, which keeps it apart from choice 0.
    data["choice"] = choice ? Json(*choice) : Json(nullptr);
    data["hold"] = true;
    co_return ContestProgress::read(co_await op("answer", std::move(data)));
}

QCoro::Task<ContestReview> ContestService::review(QString weekId)
{
    Json data = Json::object();
    data["weekId"] = toStd(weekId);
    const Json result = co_await op("review", std::move(data));
    ContestReview review;
    if (!result.is_object())
        co_return review;
    // Passes null when the member is missing, which the reader turns into none.
    review.entry = ContestEntry::read(result.value("entry", Json()));
    const auto body = result.find("review");
    if (body != result.end() && body->is_object())
        for (const Json& question : contest_read::objects(*body, "questions"))
            review.questions.append(ContestReviewQuestion::read(question));
    co_return review;
}

// A missing city key is sent as null, and the city board is still read if the answer has one.
QCoro::Task<ContestBoards> ContestService::boards(QString weekId, std::optional<QString> cityKey)
{
    Json data = Json::object();
    data["weekId"] = toStd(weekId);
    data["cityKey"] = cityKey ? Json(toStd(*cityKey)) : Json(nullptr);
    const Json result = co_await op("board", std::move(data));
    if (!result.is_object())
        co_return ContestBoards{};
    co_return ContestBoards{ContestEntry::read(result.value("entry", Json())),
                            ContestBoard::read(result.value("world", Json())),
                            ContestBoard::read(result.value("city", Json()))};
}

// Shares the "profile" operation with updateProfile: this request carries a uid, the other one the
// identity keys.
QCoro::Task<std::optional<ContestProfile>> ContestService::profile(QString uid)
{
    Json data = Json::object();
    data["uid"] = toStd(uid);
    const Json result = co_await op("profile", std::move(data));
    co_return result.is_object() ? ContestProfile::read(result.value("profile", Json())) : std::nullopt;
}

// The answer's content is not used, but a failure still reaches the caller as an exception from
// op().
QCoro::Task<> ContestService::updateProfile(ContestIdentity identity)
{
    Json data = Json::object();
    identity.writeTo(data);
    co_await op("profile", std::move(data));
}

QCoro::Task<QString> ContestService::claimPrize(QString weekId, QString phone)
{
    Json data = Json::object();
    data["weekId"] = toStd(weekId);
    data["phone"] = toStd(phone);
    const Json result = co_await op("claim", std::move(data));
    const auto kept = result.is_object() ? result.find("phone") : result.end();
    // The object test comes first, so the iterator is not examined for other answers. An answer
    // without a phone string is reported as a failure, because the caller expects the number the
    // server kept, which may differ from the one sent.
    if (!result.is_object() || kept == result.end() || !kept->is_string())
        throw ContestException(ContestFailure::unavailable);
    co_return fromStd(kept->get<std::string>());
}

// Completes without a value; a refused report surfaces as the exception thrown in op().
QCoro::Task<> ContestService::reportName(QString uid)
{
    Json data = Json::object();
    data["uid"] = toStd(uid);
    co_await op("report", std::move(data));
}

} // namespace zorva
