#pragma once
// What a reminder shows and sounds: its title, body, sound and the screen it
// opens. The toasts and the planned desktop notifications read the same texts.

#include "features/notification_center/reminder_plan.h"

#include <QString>

#include <optional>
#include <vector>

namespace mushafcore {
struct SurahModel;
}

namespace zorva {

class AppLocalizations;

// The screen a reminder opens; the notice host maps it onto the app's openers.
struct ReminderAction {
    enum class Target { adhkar, rosary, mushaf, quranEntry, memorizationSchedule, contests, teachingContent };
    Target target = Target::mushaf;
    QString id;               // adhkar set or teaching collection
    int index = 0;            // adhkar item
    std::optional<int> page;  // mushaf page; none opens where the mushaf would by itself
    bool operator==(const ReminderAction&) const = default;
};

inline constexpr const char* kReminderChime = "assets/sounds/alarm/chime.mp3";

struct ReminderText {
    QString title;
    QString body;
    QString sound = QString::fromLatin1(kReminderChime);
    std::optional<ReminderAction> open;
    bool operator==(const ReminderText&) const = default;
};

// What the texts read besides the message: the reader's surah list (none while
// the Quran data is not loaded) and the present moment.
struct ReminderTextContext {
    const std::vector<mushafcore::SurahModel>* surahs = nullptr;
    QDateTime now;
};

// `arabic` picks the content fields and the digit shaping; `female` the feminine
// forms of the Arabic dhikr texts; the catalogue picks the wording.
ReminderText reminderText(const AppLocalizations& l10n, const ReminderMessage& message, bool arabic, bool female,
                          const ReminderTextContext& context);
QString reminderDeedLabel(const AppLocalizations& l10n, ReminderDeed deed, bool arabic,
                          const std::vector<mushafcore::SurahModel>* surahs);
QString reminderSurahName(int surah, bool arabic, const std::vector<mushafcore::SurahModel>* surahs);
// The reader's surah list once the reader has loaded it; none before, and the
// texts then name a surah by its number.
const std::vector<mushafcore::SurahModel>* loadedReaderSurahs();
// The dhikr as shown: the language's text, feminine forms for a woman in Arabic, and its source.
QString reminderDhikrBody(const RandomDhikr& dhikr, bool arabic, bool female);

} // namespace zorva
