#pragma once
// Where a dua saved from a dhikr goes. The personal journal implements it and
// hands it down from the root (HandedDown<DhikrJournal*>); without one the deck
// offers no journal toggle.

#include "utils/observable.h"

#include <QCoroTask>
#include <QString>

class QWidget;

namespace zorva {

class DhikrJournal : public Observable {
    Q_OBJECT
public:
    using Observable::Observable;

    // False until the active profile's journal has been read.
    virtual bool loaded() const = 0;
    // A dua saved from this dhikr key is in the journal (also while it is locked).
    virtual bool isSaved(const QString& sourceKey) const = 0;
    // Fails when storing fails; nothing happens for an empty key or blank text.
    virtual QCoro::Task<> saveDhikr(QString source, QString sourceKey, QString text, QString title,
                                    QString translation) = 0;
    virtual QCoro::Task<> unsaveDhikr(QString sourceKey) = 0;
    // The journal screen on its duas tab.
    virtual QCoro::Task<> openDuas(QWidget* context) = 0;
};

} // namespace zorva
