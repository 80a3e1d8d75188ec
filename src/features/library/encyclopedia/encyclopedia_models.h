#pragma once
// One encyclopedia's entries: the Arabic entries file, and outside Arabic that
// language's overlay, which replaces texts entry by entry under the entries'
// numbers. A file that cannot be used as its format says is not loadable; an
// overlay that cannot is left out.

#include "utils/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zorva {

class ContentRoot;

class EncyclopediaFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct EncyclopediaEntry {
    qint64 n = 0;
    QString name;
    QString sub;
    QString body;
    QStringList tags;
    // The entry went through a language overlay.
    bool overlaid = false;

    // Throws EncyclopediaFormatError for a key of the wrong JSON type.
    static EncyclopediaEntry fromJson(const Json& json);
    EncyclopediaEntry withOverlay(const Json& overlay) const;
    bool operator==(const EncyclopediaEntry&) const = default;
};

// "library/x.json" → "library/x.<lang>.json".
QString encyclopediaOverlayId(const QString& contentId, const QString& lang);

// The entries in file order for the language; nothing when the base file is
// missing or undecodable. Throws EncyclopediaFormatError when it decodes to
// another shape (not a list of entries).
QCoro::Task<std::optional<QList<EncyclopediaEntry>>> readEncyclopedia(const ContentRoot& root, QString contentId,
                                                                      QString lang);

// readEncyclopedia, with a file of another shape logged and given as nothing.
QCoro::Task<std::optional<QList<EncyclopediaEntry>>> loadEncyclopedia(const ContentRoot& root, QString contentId,
                                                                      QString lang);

} // namespace zorva
