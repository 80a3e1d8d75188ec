#pragma once
// The user's choice to keep the application running in the background when its
// window is closed, stored as the setting "notifications.keepRunning" ("true" or
// "false"; absent while never chosen, which counts as keep running).

#include "utils/observable.h"

#include <QString>

#include <functional>
#include <optional>

namespace zorva {

class KeepRunningChoice : public Observable {
    Q_OBJECT
public:
    static inline const QString kKey = QStringLiteral("notifications.keepRunning");

    using ReadString = std::function<std::optional<QString>(const QString& key)>;
    explicit KeepRunningChoice(ReadString readString, QObject* parent = nullptr);

    // Nothing while never chosen.
    std::optional<bool> value() const { return m_value; }
    // Keep running unless the user said no.
    bool keepsRunning() const { return m_value.value_or(true); }

    // Reads the setting again; listeners hear of a change.
    void refresh();

private:
    ReadString m_readString;
    std::optional<bool> m_value;
};

} // namespace zorva
