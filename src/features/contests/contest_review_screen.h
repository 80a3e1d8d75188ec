#pragma once
// A finished week's questions again: each with its choices, the right one marked,
// the player's own choice marked right or wrong, a question left to run out
// flagged, and the question's source where the server gives one.

#include "content/live/contest_service.h"

#include <QCoroTask>
#include <QMap>
#include <QWidget>

#include <memory>
#include <optional>

namespace zorva {

class ZorvaBodySlot;

class ContestReviewScreen : public QWidget {
    Q_OBJECT
public:
    ContestReviewScreen(std::shared_ptr<ContestService> service, QString weekId, QWidget* parent = nullptr);

    bool loading() const { return m_loading; }
    std::optional<ContestFailure> failure() const { return m_failure; }
    const QList<ContestReviewQuestion>& questions() const { return m_questions; }
    QCoro::Task<> load();

signals:
    void loaded();

private:
    void rebuild();

    std::shared_ptr<ContestService> m_service;
    QString m_weekId;
    QList<ContestReviewQuestion> m_questions;
    QMap<int, ContestAnswer> m_answers;
    bool m_loading = true;
    std::optional<ContestFailure> m_failure;
    ZorvaBodySlot* m_body;
};

// One reviewed question; `outcome()` names its border: "none", "right" or "wrong".
class ContestReviewCard : public QWidget {
    Q_OBJECT
public:
    ContestReviewCard(int index, const ContestReviewQuestion& question, const std::optional<ContestAnswer>& answer,
                      QWidget* parent = nullptr);
    QString outcome() const { return m_outcome; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_outcome;
};

} // namespace zorva
