#pragma once
// "My Khatmahs", the block at the foot of the Quran screen: the active
// profile's khatmahs as tiles with their progress, the button that creates a
// new one, and the ways from a tile to its progress screen and on to the
// mushaf (readKhatmah).

#include "features/khatmah/khatmah.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zorva {

class Clock;
class KhatmahStore;
class ZorvaButton;

// The store the root hands down to `context`, if any.
KhatmahStore* khatmahStoreFor(const QWidget* context);

// Opens the mushaf on a reading session of the khatmah; notes the opening
// before and after. Completes when the mushaf closes.
QCoro::Task<> readKhatmah(QWidget* context, KhatmahStore& store, Khatmah khatmah);
// Pushes "khatmah"; a deletion there is announced here.
QCoro::Task<> openKhatmahProgress(QWidget* context, KhatmahStore& store, Clock& clock, QString id);

class KhatmahListView : public QWidget {
    Q_OBJECT
public:
    KhatmahListView(KhatmahStore& store, Clock& clock, QWidget* parent = nullptr);

    // The tiles in list order; absent while loading or failed.
    QList<QWidget*> tiles() const;
    ZorvaButton* newButton() const { return m_new; }
    QCoro::Task<> createNew();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    QPointer<KhatmahStore> m_store;
    Clock& m_clock;
    QVBoxLayout* m_body;
    QList<QWidget*> m_tiles;
    ZorvaButton* m_new = nullptr;
};

} // namespace zorva
