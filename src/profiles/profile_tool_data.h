#pragma once
// What a per-profile store needs of the profiles: the active profile, the
// account-data revision, and reads and serialised read-modify-writes of one
// tool-data section. The profile manager is the real one; tests put a fake in
// its place to hold a write back or make it fail.

#include "utils/json.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace zorva {

class ProfileToolData : public Observable {
    Q_OBJECT
public:
    // Gets a copy of the current section (an empty object when it is none) and
    // returns its new value.
    using Transform = std::function<Json(Json current)>;

    using Observable::Observable;

    virtual std::optional<QString> activeId() const = 0;
    // Raised each time account data changed a section of the active profile,
    // just before listeners hear changed().
    virtual int dataRevision() const = 0;
    // A copy of the section when it is an object, else an empty object.
    virtual QCoro::Task<Json> readToolData(QString profileId, QString section) = 0;
    // The section as it is stored, whatever its type; nothing when it is missing.
    // For a store that must tell a damaged section from an absent one.
    virtual QCoro::Task<std::optional<Json>> readToolDataAsStored(QString profileId, QString section) = 0;
    virtual QCoro::Task<> updateToolData(QString profileId, QString section, Transform transform) = 0;
};

} // namespace zorva
