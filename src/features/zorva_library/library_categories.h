#pragma once
// The fourteen categories that books are filed under, and the mapping from a
// catalogue's own category text to one of them.

#include <QList>
#include <QString>

namespace zorva {

struct LibraryCategory {
    const char* id;
    QString (*label)(); // in the interface language
};

class LibraryCategories {
public:
    // In table order; every id that resolve() gives is among them.
    static const QList<LibraryCategory>& all();
    static QString resolve(const QString& raw);
    // The label of an id of the table; the "Other" label for anything else.
    static QString label(const QString& id);
};

} // namespace zorva
