#pragma once
// The client of "eduTadabbur": the tadabbur feature's configuration and the cards
// of one surah, for the signed-in account of a profile. It passes a surah's cards
// on as the text the server sent; the feature reads them. Every failure of the
// call leaves as a TadabburException.

#include "content/live/zorva_account.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <stdexcept>

namespace zorva {

enum class TadabburFailure { withdrawn, offline, signedOut, unavailable };
// "withdrawn", "offline", ...
QString tadabburFailureName(TadabburFailure failure);

class TadabburException : public std::runtime_error {
public:
    explicit TadabburException(TadabburFailure failure);
    TadabburFailure failure() const { return m_failure; }
    // "TadabburException(TadabburFailure.offline)".
    QString toString() const;

private:
    TadabburFailure m_failure;
};

// Which surahs have cards, whether the feature is offered, the content version.
struct TadabburConfigValue {
    QMap<int, QList<int>> counts;
    bool enabled = true;
    QString version;
    bool operator==(const TadabburConfigValue&) const = default;

    // The service's answer: "counts" members named 1 to 114 whose value is an
    // array (a non-integer element counts as 0), "enabled" unless exactly false,
    // "version" when it is text.
    static TadabburConfigValue fromAnswer(const Json& result);
};

// A surah's cards as the server encoded them, and their content version.
struct TadabburSurahAnswer {
    QString items;
    QString version;
    bool operator==(const TadabburSurahAnswer&) const = default;
};

class TadabburService {
public:
    static constexpr qint64 kAnswerCap = 2097152;
    static constexpr const char* kFunction = "eduTadabbur";

    explicit TadabburService(ZorvaAccountSession& session);

    QCoro::Task<TadabburConfigValue> config();
    QCoro::Task<TadabburSurahAnswer> surah(int number);

private:
    QCoro::Task<Json> op(Json data);

    QPointer<ZorvaAccountSession> m_session;
};

} // namespace zorva
