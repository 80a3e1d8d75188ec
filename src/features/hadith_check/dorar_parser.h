#pragma once
// Reads the three answers of the hadith-grading site: the search answer (graded
// results with shortened wordings, JSON around HTML or HTML itself), the search
// page (which links each result to the site's hadith id) and one hadith's copy page
// (its full wording); and tells a block or challenge page put in front of the site.
// Pure operations on text: malformed JSON or markup gives empty text, no results or
// an empty map, never an error.

#include "features/hadith_check/dorar_grading.h"

#include <QHash>
#include <QString>

namespace zorva::dorar_parser {

bool looksBlocked(const QString& body);
// In page order, without ids.
QList<DorarHadith> results(const QString& body);
// Match key -> hadith id; the first id seen for a key wins.
QHash<QString, QString> resultIds(const QString& searchPage);
// The full wording of a copy page, or empty text.
QString fullMatn(const QString& body);
// The cleaned wording, or empty text when it is not a usable wording.
QString cleanCopyMatn(const QString& text);

// The steps above, named for their tests.
QString clean(const QString& text);
QString stripOrdinal(const QString& text);
QString between(const QString& text, const QString& label, const QStringList& labels);
QString extractHtml(const QString& body);

} // namespace zorva::dorar_parser
