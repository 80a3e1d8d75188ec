#pragma once
// The seven machine-wide settings that travel with the account beside the
// profile's sections (account sync's "@settings" pseudo-section): palette, font,
// language, prophet-story text scale, audio tafsir collection, school calendar
// layer and adhkar list mode. A setting never chosen on this machine is not sent,
// so the account's choice is taken here instead of this machine's default. They
// belong to several features, so the root gives them to account sync.

#include "content/live/account_sync.h"

namespace zorva {

class AppSettings;
class SettingsStore;

class AccountMachineSettings : public AccountMachineSection {
public:
    AccountMachineSettings(SettingsStore& settings, AppSettings& app);

    const QStringList& keys() const override;
    const QStringList& settingKeys() const override;
    Json encode() const override;
    // Writes the accepted values one after another in table order; a value of
    // the wrong form is skipped without a word.
    QCoro::Task<> apply(Json values) override;

private:
    SettingsStore& m_settings;
    AppSettings& m_app;
};

} // namespace zorva
