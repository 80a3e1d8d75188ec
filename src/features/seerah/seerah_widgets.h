#pragma once
// What every sirah screen shares: content digits in the interface's form, and the
// fixed vocabulary of the tables (titles and column names by table id).

#include <QString>
#include <QStringList>

class QWidget;

namespace zorva {

// In Arabic, ASCII digits become Arabic-Indic; otherwise the text is unchanged.
QString seerahShaped(const QString& text);
// The title of a table; an unknown id is its own title.
QString seerahTableTitle(const QString& id);
// The column names of a table, in cell order; none for an unknown id.
QStringList seerahTableColumns(const QString& id);
// "p. 12–13" or "ص ١٢–١٣": the first and last of the pages as they appear, or the
// only one; empty without pages.
QString seerahPageLabel(const QStringList& pages);

} // namespace zorva
