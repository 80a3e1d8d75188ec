#pragma once
// The reward adhkar: dhikrs of twelve set files gathered by the reward categories
// they name, one entry per dhikr however many files repeat it, and the screen that
// lists the categories and opens a counting deck on one of them.

#include "features/adhkar/adhkar_deck.h"
#include "features/adhkar/adhkar_set.h"
#include "features/content_status/loading_page.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

namespace zorva {

class ContentRoot;

struct RewardCategory {
    QString id;
    QString title;
    QString subtitle;
    bool operator==(const RewardCategory&) const = default;
};

struct RewardIndex {
    QList<RewardCategory> categories;
    QHash<QString, QList<Dhikr>> byCategory;

    QList<Dhikr> itemsFor(const QString& id) const { return byCategory.value(id); }
};

namespace AdhkarSets {

inline const QString kRewardCategoriesId = QStringLiteral("library/reward_categories.json");
// The files the reward pool draws on, in the order their dhikrs are met.
const QStringList& rewardPoolFiles();
// Read anew on every call; no usable "categories" list gives none.
QCoro::Task<QList<RewardCategory>> rewardCategories(const ContentRoot& root, QString language);
QCoro::Task<RewardIndex> rewards(const ContentRoot& root, QString language);

} // namespace AdhkarSets

class RewardAdhkarScreen : public LoadingPage {
    Q_OBJECT
public:
    explicit RewardAdhkarScreen(const ContentRoot& root, OpenAdhkarDeck openDeck = {}, QWidget* parent = nullptr);

    // The shown category tiles, in order (for tests and the scripted user).
    QList<QWidget*> tiles() const { return m_tiles; }

signals:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void load();
    QCoro::Task<> run(QString language, int generation);
    void showIndex(const RewardIndex& index);

    const ContentRoot& m_root;
    OpenAdhkarDeck m_openDeck;
    QString m_language;
    int m_generation = 0;
    QList<QWidget*> m_tiles;
};

// Pushes the reward adhkar ("reward_adhkar"); completes when it closes.
QCoro::Task<> openRewardAdhkar(QWidget* context);

} // namespace zorva
