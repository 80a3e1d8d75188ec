#pragma once
// The sirah's tables (wives, children, grandchildren, concubines, expeditions), one
// card per row with its values as pills; an expedition's card opens its account.

#include "features/seerah/seerah_models.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

namespace zorva {

class SeerahTablesScreen : public QWidget {
    Q_OBJECT
public:
    explicit SeerahTablesScreen(std::shared_ptr<const SeerahTimeline> timeline, QWidget* parent = nullptr);

    const SeerahTimeline& timeline() const { return *m_timeline; }

private:
    QWidget* rowCard(const SeerahTable& table, int position);

    std::shared_ptr<const SeerahTimeline> m_timeline;
};

// The route "seerah_tables".
QCoro::Task<> openSeerahTables(QWidget* context, std::shared_ptr<const SeerahTimeline> timeline);

} // namespace zorva
