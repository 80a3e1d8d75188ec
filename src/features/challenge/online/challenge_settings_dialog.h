#pragma once
// The settings of a room: how many questions, of which type, at which level,
// and, when a room is being made, whether anyone looking for a game may join.

#include "content/live/challenge_room.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>
#include <utility>

namespace zorva {

class ChallengeSettingsDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCounts[] = {5, 10, 15, 20};

    // With `open` it makes a room (and shows the open switch), else it edits one.
    ChallengeSettingsDialog(const ChallengeSettings& settings, std::optional<bool> open, QWidget* parent = nullptr);
    ChallengeSettings settings() const { return m_settings; }
    bool open() const { return m_open; }

private:
    ChallengeSettings m_settings;
    bool m_open = false;
};

// The chosen settings and open flag, or none when cancelled or dismissed.
QCoro::Task<std::optional<std::pair<ChallengeSettings, bool>>> showChallengeSettings(
    QWidget* context, ChallengeSettings settings, std::optional<bool> open = std::nullopt);

} // namespace zorva
