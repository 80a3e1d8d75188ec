#pragma once
// The seven machine-wide settings that travel with the account beside the
// profile's sections (account sync's "@settings" pseudo-section): palette, font,
// language, prophet-story text scale, audio tafsir collection, school calendar
// layer and adhkar list mode. A setting never chosen on this machine is not sent,
// so the account's choice is taken here instead of this machine's default.

#include "utils/json.h"

#include <QCoroTask>
#include <QStringList>

namespace zorva {

class AppSettings;
class SettingsStore;

class AccountMachineSettings {
public:
    static inline const QString kSection = QStringLiteral("@settings");

    AccountMachineSettings(SettingsStore& settings, AppSettings& app);

    static const QStringList& keys();
    // The setting keys whose writes mark "@settings" dirty.
    static const QStringList& settingKeys();
    Json encode() const;
    // Writes the accepted values one after another in table order; a value of
    // the wrong form is skipped without a word.
    QCoro::Task<> apply(Json values);

private:
    SettingsStore& m_settings;
    AppSettings& m_app;
};

} // namespace zorva
