#pragma once
// Keeping the display awake for the application: one freedesktop ScreenSaver
// inhibition (org.freedesktop.ScreenSaver on the session bus) per token the
// application holds, released with its cookie when the token is let go or the
// program ends. Without the service a hold is answered false.

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace zorva::host {

class DisplayHolds : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(bool held)>;

    explicit DisplayHolds(QDBusConnection bus, QObject* parent = nullptr);
    // Lets go of every hold still kept.
    ~DisplayHolds() override;

    // A token already held answers true without a second inhibition.
    void hold(qint64 token, const QString& reason, Answer answer);
    // An unknown token does nothing.
    void release(qint64 token);

    static constexpr const char* kDefaultReason = "Zorva Desktop";

private:
    struct Hold {
        std::optional<uint> cookie; // none while the service has not answered
        bool releaseOnceHeld = false;
        std::vector<Answer> waiting;
    };
    void uninhibit(uint cookie);

    QDBusConnection m_bus;
    QHash<qint64, Hold> m_holds;
};

} // namespace zorva::host
