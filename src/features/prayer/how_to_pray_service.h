#pragma once
// The prayer guides read from content: the steps of the obligatory prayer and
// the Eid, funeral and istikharah guides, in one interface language per load.
// Files carry both languages side by side; a loaded guide is kept for the life
// of the process and shared by every screen that shows it.

#include "utils/json.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace zorva {

class ContentRoot;

enum class PrayerTextGuideKind { eid, janazah, istikhara };
inline constexpr PrayerTextGuideKind kPrayerTextGuideKinds[] = {PrayerTextGuideKind::eid, PrayerTextGuideKind::janazah,
                                                                PrayerTextGuideKind::istikhara};
QString toName(PrayerTextGuideKind kind);
// "how_to_pray_eid" and the like.
QString contentIdOf(PrayerTextGuideKind kind);

struct PrayerRecitation {
    QString label;
    QString arabic;
    QString transliteration;
    QString meaning;
    QString source;
    bool operator==(const PrayerRecitation&) const = default;
};

struct PrayerStep {
    int number = 0;
    QString title;
    QString posture;
    QString intro;
    QString note;
    QString image;
    QList<PrayerRecitation> recitations;
    QString imageAsset() const { return QStringLiteral("assets/images/how_to_pray/") + image + QStringLiteral(".webp"); }
    bool operator==(const PrayerStep&) const = default;
};

struct PrayerRecap {
    QString title;
    QStringList lines;
    QString done;
    QString after;
    bool operator==(const PrayerRecap&) const = default;
};

struct PrayerFlow {
    QString title;
    QStringList lines;
    bool operator==(const PrayerFlow&) const = default;
};

struct PrayerStepsGuide {
    QList<PrayerStep> steps;
    PrayerRecap recap;
    QList<PrayerFlow> flows;
    bool operator==(const PrayerStepsGuide&) const = default;
};

struct PrayerGuideEvidence {
    QString title;
    QString lead;
    QString arabic;
    QString transliteration;
    QString meaning;
    QString source;
    bool operator==(const PrayerGuideEvidence&) const = default;
};

struct PrayerGuideItem {
    QString text;
    QString note;
    std::optional<PrayerRecitation> recitation;
    bool operator==(const PrayerGuideItem&) const = default;
};

struct PrayerGuideSection {
    QString title;
    bool numbered = false;
    QList<PrayerGuideItem> items;
    QString done;
    QString casesTitle;
    QStringList cases;
    std::optional<PrayerGuideEvidence> evidence;
    bool operator==(const PrayerGuideSection&) const = default;
};

struct PrayerTextGuide {
    QString intro;
    QList<PrayerGuideSection> sections;
    bool operator==(const PrayerTextGuide&) const = default;
};

class HowToPrayLoadException : public std::runtime_error {
public:
    explicit HowToPrayLoadException(const QString& message)
        : std::runtime_error(("HowToPrayLoadException: " + message).toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

class HowToPrayService {
public:
    static constexpr const char* kStepsId = "library/how_to_pray.json";

    HowToPrayService() = default;
    static HowToPrayService& instance();

    QCoro::Task<std::shared_ptr<const PrayerStepsGuide>> steps(const ContentRoot& root, QString languageCode);
    QCoro::Task<std::shared_ptr<const PrayerTextGuide>> textGuide(const ContentRoot& root, PrayerTextGuideKind kind,
                                                                  QString languageCode);

    // The building steps alone, over a parsed file; they fail as the loads do.
    static PrayerStepsGuide stepsOf(const Json& file, bool arabic);
    static PrayerTextGuide textGuideOf(const Json& file, const QString& contentId, bool arabic);

private:
    QHash<QString, std::shared_ptr<const PrayerStepsGuide>> m_steps;
    QHash<QString, std::shared_ptr<const PrayerTextGuide>> m_guides;
};

} // namespace zorva
