#pragma once
// The online challenge room as the server's room document describes it: the
// room, its players, the question on show and the room's settings, with the
// views the room screen draws from them (standings with shared ranks, who is
// online, which reaction is still on show, who answers the current question).
// Everything is immutable; readers never fail: a bad value takes its default.
// Times are the server's clock in milliseconds.

#include "content/live/contest_models.h"
#include "utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorva {

enum class ChallengeStatus { lobby, playing, finished };
enum class ChallengePlayerState { active, kicked, left, out };
enum class ChallengeReaction { like, fire, wow, clap, heart };
enum class ChallengeCategory { all, quran, fiqh, tawhid, hadith };
// The three levels of the challenge game's questions.
enum class ChallengeLevel { easy, medium, advanced };

QString toName(ChallengeStatus status);
QString toName(ChallengePlayerState state);
QString toName(ChallengeReaction reaction);
QString toName(ChallengeCategory category);
QString toName(ChallengeLevel level);
const QList<ChallengeReaction>& challengeReactions();
const QList<ChallengeCategory>& challengeCategories();
const QList<ChallengeLevel>& challengeLevels();
// The member of that name, or none.
std::optional<ChallengeReaction> challengeReactionOf(const Json& value);
// The member of that name; `all` / `easy` for anything else.
ChallengeCategory challengeCategoryOfCode(const Json& value);
ChallengeLevel challengeLevelOfCode(const Json& value);
// The key of the category in the question-bank files; none for `all` and `quran`.
std::optional<QString> challengeBankKey(ChallengeCategory category);
std::optional<ChallengeCategory> challengeCategoryFromBankKey(const QString& key);

struct ChallengeSettings {
    int count = 10;
    ChallengeCategory category = ChallengeCategory::all;
    ChallengeLevel level = ChallengeLevel::easy;

    bool operator==(const ChallengeSettings&) const = default;
    Json toJson() const;
    static ChallengeSettings fromJson(const Json& value);
};

struct ChallengePlayer {
    static constexpr qint64 kOnlineMs = 25000;
    static constexpr qint64 kReactionMs = 4000;

    QString uid;
    QString key;
    QString name;
    QString handle;
    ChallengePlayerState state = ChallengePlayerState::left;
    bool ready = false;
    qint64 score = 0;
    qint64 missed = 0;
    bool answered = false;
    qint64 joinedAtMs = 0;
    qint64 seenAtMs = 0;
    std::optional<ChallengeReaction> reaction;
    qint64 reactionAtMs = 0;

    bool operator==(const ChallengePlayer&) const = default;
    static std::optional<ChallengePlayer> fromJson(const QString& uid, const Json& value);
    bool onlineAt(qint64 serverNowMs) const;
    std::optional<ChallengeReaction> reactionAt(qint64 serverNowMs) const;
};

struct ChallengeRoomQuestion {
    QString prompt;
    QStringList choices;
    ContestAsk ask = ContestAsk::text;
    std::optional<qint64> surah;
    std::optional<qint64> ayah;

    bool operator==(const ChallengeRoomQuestion&) const = default;
    static std::optional<ChallengeRoomQuestion> fromJson(const Json& value);
};

struct ChallengeStanding {
    ChallengePlayer player;
    int rank = 0;
    bool operator==(const ChallengeStanding&) const = default;
};

class ChallengeRoom {
public:
    static std::optional<ChallengeRoom> fromJson(const Json& value);

    const QString& code() const { return m_code; }
    const QString& hostUid() const { return m_hostUid; }
    bool open() const { return m_open; }
    ChallengeStatus status() const { return m_status; }
    const ChallengeSettings& settings() const { return m_settings; }
    // Earliest joined first.
    const QList<ChallengePlayer>& players() const { return m_players; }
    qint64 round() const { return m_round; }
    qint64 total() const { return m_total; }
    bool reveal() const { return m_reveal; }
    const std::optional<ChallengeRoomQuestion>& question() const { return m_question; }
    std::optional<qint64> phaseEndsMs() const { return m_phaseEndsMs; }
    std::optional<qint64> correctIndex() const { return m_correctIndex; }
    const std::optional<QString>& source() const { return m_source; }
    const std::optional<QStringList>& contenders() const { return m_contenders; }
    const std::optional<QString>& winnerUid() const { return m_winnerUid; }

    const ChallengePlayer* player(const QString& uid) const;
    bool isHost(const QString& uid) const { return uid == m_hostUid; }
    QList<ChallengePlayer> active() const;
    // Whether that player takes part in the current question.
    bool answers(const QString& uid) const;
    int onlineAt(qint64 serverNowMs) const;
    QList<ChallengeStanding> standings() const;

    bool operator==(const ChallengeRoom&) const = default;

private:
    QString m_code;
    QString m_hostUid;
    bool m_open = false;
    ChallengeStatus m_status = ChallengeStatus::finished;
    ChallengeSettings m_settings;
    QList<ChallengePlayer> m_players;
    qint64 m_round = -1;
    qint64 m_total = 0;
    bool m_reveal = false;
    std::optional<ChallengeRoomQuestion> m_question;
    std::optional<qint64> m_phaseEndsMs;
    std::optional<qint64> m_correctIndex;
    std::optional<QString> m_source;
    std::optional<QStringList> m_contenders;
    std::optional<QString> m_winnerUid;
};

} // namespace zorva
