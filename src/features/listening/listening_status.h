#pragma once
// What the listening views rebuild from: one change notice over the four parts of
// the recitation controller's state that they show (the listened surah, the surah
// reciter, playing and the stream's health).

#include "utils/observable.h"

#include <QList>
#include <QMetaObject>

namespace mushafcore {
class SurahState;
}

namespace zorva {

class ListeningStatus : public Observable {
    Q_OBJECT
public:
    explicit ListeningStatus(mushafcore::SurahState& state, QObject* parent = nullptr);
    ~ListeningStatus() override;

    // Stops following the state; no listener hears from it again.
    void dispose();

private:
    QList<QMetaObject::Connection> m_workers;
};

} // namespace zorva
