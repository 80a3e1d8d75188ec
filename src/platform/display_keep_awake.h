#pragma once
// Keeps the display on while a screen that needs it is open (a mushaf read
// during prayer, a recitation call). Each hold has its own number so the host
// can tell the holders apart.

#include <QString>

#include <optional>

namespace zorva {

class AppShell;

class DisplayKeepAwake {
public:
    DisplayKeepAwake(AppShell& shell, QString reason);
    // A hold never outlives its owner.
    ~DisplayKeepAwake();
    DisplayKeepAwake(const DisplayKeepAwake&) = delete;
    DisplayKeepAwake& operator=(const DisplayKeepAwake&) = delete;

    static constexpr const char* kPrayerMushafReason = "Zorva Desktop: prayer mushaf";
    static constexpr const char* kQiyamMushafReason = "Zorva Desktop: qiyam mushaf";
    static constexpr const char* kRecitationCallReason = "Zorva Desktop: a recitation call is in progress";

    const QString& reason() const { return m_reason; }
    std::optional<qint64> token() const { return m_token; }
    bool isHeld() const { return m_token.has_value(); }

    // Both send without waiting; a second hold, or a release without a hold, does nothing.
    void hold();
    void release();

private:
    AppShell& m_shell;
    QString m_reason;
    std::optional<qint64> m_token;
};

} // namespace zorva
