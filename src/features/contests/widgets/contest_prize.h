#pragma once
// The prizes of a finished week: the podium of the three winners drawn by lot,
// and, for a winner, the card that takes the WhatsApp number the organisers
// deliver the prize through. The number goes only into the claim request.

#include "content/live/contest_models.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace zorva {

class ContestService;
class ZorvaBodySlot;
class ZorvaButton;
class ZorvaText;

class ContestPrizePodium : public QWidget {
    Q_OBJECT
public:
    ContestPrizePodium(const QList<ContestPrizeWinner>& winners, int eligible, QWidget* parent = nullptr);
    // The steps' places in reading order: 2, 1, 3; empty with no winner.
    QList<int> stepPlaces() const { return m_places; }
    QString drawNote() const { return m_note; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<int> m_places;
    QString m_note;
};

class ContestPrizeClaimCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxPhoneChars = 24;
    enum class Mode { delivered, entry, received };

    ContestPrizeClaimCard(std::shared_ptr<ContestService> service, QString weekId, ContestMyPrize prize,
                          QString deadline, std::function<void()> onReload, QWidget* parent = nullptr);

    Mode mode() const;
    bool sending() const { return m_sending; }
    bool invalid() const { return m_invalid; }
    std::optional<QString> phone() const { return m_phone; }
    QLineEdit* field() const { return m_field; }
    QCoro::Task<> send();

    // Only the digits (ASCII and both Arabic-Indic sets), plus, spaces, hyphens
    // and brackets, at most 24 of them.
    static QString acceptedPhoneText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void onEdited(const QString& text);
    void announce(const QString& text);

    std::shared_ptr<ContestService> m_service;
    QString m_weekId;
    ContestMyPrize m_prize;
    QString m_deadline;
    std::function<void()> m_onReload;
    std::optional<QString> m_phone;
    bool m_editing = false;
    bool m_sending = false;
    bool m_invalid = false;
    QLineEdit* m_field;
    ZorvaBodySlot* m_body;
};

} // namespace zorva
