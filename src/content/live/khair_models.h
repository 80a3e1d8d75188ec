#pragma once
// The records of the race in good deeds (small groups whose members share chosen
// daily numbers of their worship) as the "khair" steps of "eduContest" answer
// them. Every reader takes what it can and never throws: a value of the wrong
// kind reads as its default, and a malformed list element is left out.

#include "utils/json.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace zorva {

// The numbers a member can share, in the order in which chosen items are sent.
enum class KhairItem { khatmahs, khatmah, pages, time, streak, wird, adhkar, said, tasbih, quiz };
enum class KhairPeriod { week, month, all };
enum class KhairPreviewStatus { member, invited, none };

// Every item, in order.
const QList<KhairItem>& khairItems();
const QList<KhairPeriod>& khairPeriods();
QString toName(KhairItem item);
QString toName(KhairPeriod period);
QString toName(KhairPreviewStatus status);
std::optional<KhairItem> khairItemFromName(const QString& name);
std::optional<KhairPeriod> khairPeriodFromName(const QString& name);

using KhairItemSet = std::set<KhairItem>;
// The items a list names (unknown elements skipped); anything but a list: none.
KhairItemSet khairItemSetOf(const Json& value);

// A person of the online profile directory.
struct KhairPerson {
    QString key;
    QString name;
    QString handle;
    bool operator==(const KhairPerson&) const = default;

    static KhairPerson fromJson(const Json& value);
    // The answer's "items", keeping those with a key.
    static QList<KhairPerson> listOf(const Json& answer);
};

struct KhairGroupSummary {
    QString id;
    QString name;
    int count = 0;
    bool isOwner = false;
    bool operator==(const KhairGroupSummary&) const = default;
};

struct KhairInvite {
    QString groupId;
    QString groupName;
    KhairPerson from;
    bool operator==(const KhairInvite&) const = default;
};

// The answer of "list".
struct KhairList {
    bool ready = false;
    QList<KhairGroupSummary> groups;
    QList<KhairInvite> invites;
    int pending = 0;
    bool operator==(const KhairList&) const = default;

    static KhairList fromJson(const Json& answer);
};

// One shared number of a member; the fields an item does not set stay empty.
struct KhairValue {
    std::optional<qint64> value = std::nullopt;
    bool today = false;
    std::optional<qint64> days = std::nullopt;
    std::optional<qint64> sets = std::nullopt;
    QStringList todaySets = {};
    std::optional<qint64> streak = std::nullopt;
    bool operator==(const KhairValue&) const = default;

    // Nothing when the item does not accept the value's kind.
    static std::optional<KhairValue> fromJson(KhairItem item, const Json& value);
};

using KhairStats = QMap<KhairItem, KhairValue>;

struct KhairMember {
    QString uid;
    KhairPerson person;
    bool isOwner = false;
    bool paused = false;
    KhairItemSet share;
    KhairStats stats;
    bool operator==(const KhairMember&) const = default;

    // Nothing without a uid.
    static std::optional<KhairMember> fromJson(const Json& value);
};

struct KhairGroup {
    static constexpr int kDefaultMax = 15;

    QString id;
    QString name;
    bool isOwner = false;
    int max = kDefaultMax;
    // My own sharing settings in this group.
    KhairItemSet share;
    bool paused = false;
    QList<KhairMember> members;
    QList<KhairPerson> invited;
    bool operator==(const KhairGroup&) const = default;

    // The answer's "group"; nothing when it is not an object with an id.
    static std::optional<KhairGroup> fromAnswer(const Json& answer);
};

// What a join code leads to.
struct KhairPreview {
    QString groupId;
    QString name;
    QString ownerName;
    int count = 0;
    KhairPreviewStatus status = KhairPreviewStatus::none;
    bool operator==(const KhairPreview&) const = default;

    // The answer's "preview"; nothing when it is not an object with a group id.
    static std::optional<KhairPreview> fromAnswer(const Json& answer);
};

} // namespace zorva
