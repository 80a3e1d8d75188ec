/*
 * Plain value types carry contest data from the JSON readers to the service and its callers. An
 * optional member keeps "not sent" apart from a real zero, false or text, while a plain member
 * takes a default. The defaults of a question and of a progress match the fallbacks in their
 * readers, so a default-built record equals one read from missing values. ContestStage has no
 * default state and is built through at(), which needs the week records first. The readers in
 * contest_read are declared here because the service uses some of them directly.
 */
#pragma once
// The records of the weekly contest as the server's "eduContest" answers describe
// them, and the stage that merges the calendar with the server's week records.
// Every reader is total: a wrong or missing value takes its default, and only the
// rules that say so drop a record. The stage lives here, beside the records it
// reads, because the contest service builds it for every overview.

#include "content/live/contest_week.h"
#include "utils/json.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorva {

// The question kinds; anything unknown on the wire is a plain text question.
enum class ContestAsk { whichSurah, completeAyah, whichJuz, text };
ContestAsk contestAskFromWire(const Json& value);

// Travels from the client to the server, so it has a writer and no reader.
struct ContestIdentity {
    std::optional<QString> name;
    std::optional<QString> countryCode;
    std::optional<QString> cityKey;
    QString cityLabel;
    bool hidden = false;
    bool operator==(const ContestIdentity&) const = default;
    // The five identity keys of "start" and "profile".
    void writeTo(Json& request) const;
};

struct ContestQuestion {
    // ContestQuestion::read keeps this rule by returning nothing for an empty list. A question
    // built by hand starts empty and must be filled.
    QStringList choices; // never empty
    int position = 0;
    int total = 0;
    ContestAsk ask = ContestAsk::text;
    int difficulty = 1; // 1..3
    int points = 1;
    int timeLimitSec = 30;
    QString prompt;
    bool operator==(const ContestQuestion&) const = default;
    static std::optional<ContestQuestion> read(const Json& value);
};

// The answer to both starting a contest and answering a question.
struct ContestProgress {
    QString weekId;
    bool finished = true;
    int total = 0;
    int score = 0;
    int maxScore = 0;
    int correctCount = 0;
    qint64 durationMs = 0;
    // None when no question was sent and also when the one sent has no usable choices.
    std::optional<ContestQuestion> question;
    // Zero milliseconds left is a real value, so a missing one stays none.
    std::optional<qint64> remainingMs;
    std::optional<qint64> nextInMs;
    // Three states: right, wrong, or no verdict sent.
    std::optional<bool> correct;
    std::optional<bool> timedOut;
    std::optional<QString> correctChoice;
    bool operator==(const ContestProgress&) const = default;
    static ContestProgress read(const Json& value);
};

struct ContestPrizeWinner {
    int place = 1;
    std::optional<QString> name;
    std::optional<QString> countryCode;
    QString cityLabel;
    bool operator==(const ContestPrizeWinner&) const = default;
};

struct ContestMeta {
    // In the stage's map this is the week's key; in the overview's list of weeks it is the id sent
    // beside the body.
    QString id;
    int number = 1;
    int maxScore = 0;
    bool closed = false;
    std::optional<QDateTime> opensAt;
    // When missing, the stage uses the calendar's closing time to rank results.
    std::optional<QDateTime> closesAt;
    bool prizeDrawn = false;
    int prizeEligible = 0;
    QList<ContestPrizeWinner> prizeWinners;
    bool operator==(const ContestMeta&) const = default;
    static std::optional<ContestMeta> read(const QString& id, const Json& value);
};

struct ContestAnswer {
    int k = -1;
    std::optional<int> c;
    bool ok = false;
    bool operator==(const ContestAnswer&) const = default;
};

struct ContestMyPrize {
    int place = 1;
    std::optional<QString> phone;
    bool delivered = false;
    bool expired = false;
    bool operator==(const ContestMyPrize&) const = default;
    static std::optional<ContestMyPrize> read(const Json& value);
};

struct ContestEntry {
    // Defaults to false, while ContestProgress::finished defaults to true.
    bool finished = false;
    bool closed = false;
    int score = 0;
    // No rank is none here, whereas ContestBoardRow::rank uses 0 for it.
    std::optional<int> worldRank;
    std::optional<int> worldTotal;
    std::optional<int> cityRank;
    std::optional<int> cityTotal;
    std::optional<QString> cityKey;
    std::optional<ContestMyPrize> prize;
    QList<ContestAnswer> answers;
    bool operator==(const ContestEntry&) const = default;
    static std::optional<ContestEntry> read(const Json& value);
};

struct ContestReviewQuestion {
    ContestAsk ask = ContestAsk::text;
    int difficulty = 1;
    QString prompt;
    QStringList choices;
    // Taken as sent and not compared with the size of choices, so test the range before using it
    // as an index.
    int correctIndex = 0;
    std::optional<QString> source;
    bool operator==(const ContestReviewQuestion&) const = default;
    static ContestReviewQuestion read(const Json& value);
};

struct ContestBoardRow {
    QString uid;
    std::optional<QString> name;
    std::optional<QString> countryCode;
    QString cityLabel;
    int score = 0;
    qint64 durationMs = 0;
    int rank = 0;
    // A place from 1 to 3, or none.
    std::optional<int> prize;
    bool operator==(const ContestBoardRow&) const = default;
};

struct ContestBoard {
    // Sent by the server and not counted from entries, so the two can differ.
    int participants = 0;
    QList<ContestBoardRow> entries;
    bool operator==(const ContestBoard&) const = default;
    static std::optional<ContestBoard> read(const Json& value);
};

// The three parts are read independently: a missing city board leaves the entry and the world
// board intact.
struct ContestBoards {
    std::optional<ContestEntry> entry;
    std::optional<ContestBoard> world;
    std::optional<ContestBoard> city;
    bool operator==(const ContestBoards&) const = default;
};

// Filled by position in ContestProfile::read, so a change in member order must be made there too.
struct ContestRecent {
    int number = 1;
    int score = 0;
    int maxScore = 0;
    std::optional<int> worldRank;
    std::optional<int> cityRank;
    QString cityLabel;
    QStringList badges;
    bool operator==(const ContestRecent&) const = default;
};

struct ContestPrizeRecord {
    int place = 1;
    int number = 1;
    bool operator==(const ContestPrizeRecord&) const = default;
};

struct ContestProfile {
    std::optional<QString> name;
    QString cityLabel;
    std::optional<QString> countryCode;
    int contests = 0;
    int bestStreak = 0;
    int bestScore = 0;
    std::optional<int> bestWorldRank;
    // Holds counts above zero, so a key's presence means at least one such badge.
    QMap<QString, int> badges;
    QList<ContestRecent> recent;
    QList<ContestPrizeRecord> prizes;
    bool operator==(const ContestProfile&) const = default;
    static std::optional<ContestProfile> read(const Json& value);
};

// Both parts can be empty, which is what an answer that is not an object gives.
struct ContestReview {
    std::optional<ContestEntry> entry;
    QList<ContestReviewQuestion> questions;
};

// The three weeks the contest screens talk about at one instant.
class ContestStage {
public:
    using Metas = QMap<QString, std::optional<ContestMeta>>;

    // The week of the instant and the two after it.
    static QList<ContestWeek> slotsAt(const QDateTime& instant);
    // Looks up the previous week and the three slots by week key. A key missing from metas is
    // treated the same as a key holding none.
    static ContestStage at(const QDateTime& instant, const Metas& metas);
    static bool isOpenAt(const ContestWeek& week, const std::optional<ContestMeta>& meta, const QDateTime& instant);

    // Tests the stored open week against a new instant, so a stage built earlier reports closed
    // once the hours have passed.
    bool isOpen(const QDateTime& instant) const;

    // May be set while openMeta is none: that is a week opened by the calendar without a server
    // record.
    std::optional<ContestWeek> openWeek;
    std::optional<ContestMeta> openMeta;
    // Set from construction on, but its record may be none or not closed.
    ContestWeek resultsWeek;
    std::optional<ContestMeta> resultsMeta;
    // Comes from the calendar alone and does not move when a later slot is the open one.
    ContestWeek nextWeek;

private:
    // Private, so that a stage cannot exist without its results week and next week.
    ContestStage(ContestWeek results, ContestWeek next)
        : resultsWeek(std::move(results)), nextWeek(std::move(next)) {}
};

// Has to be built with a finished stage. The entry belongs to the stage's open week and is none
// when no week is open.
struct ContestOverview {
    ContestStage stage;
    QList<ContestMeta> weeks;
    std::optional<ContestEntry> entry;
    std::optional<QString> cityKey;
};

// Readers shared by the records, on one member of an object.
namespace contest_read {
// The integer readers truncate fractions, and the two returning int also clamp to its range.
int integer(const Json& object, const char* key, int fallback);
std::optional<int> optionalInteger(const Json& object, const char* key);
std::optional<qint64> wideInteger(const Json& object, const char* key);
std::optional<bool> boolean(const Json& object, const char* key);
std::optional<QString> textOrNone(const Json& object, const char* key);
QString textOrEmpty(const Json& object, const char* key);
bool flag(const Json& object, const char* key);
std::optional<QDateTime> instant(const Json& object, const char* key);
QStringList texts(const Json& object, const char* key);
QList<Json> objects(const Json& object, const char* key);
} // namespace contest_read

} // namespace zorva
