#pragma once
// How a reciter's Arabic catalogue name is shown in each of the reader's
// languages: Arabic-script languages see the Arabic form; the others see the
// name from the tables of their script, else English, with a qualifier ("-
// مجود") turned into its label; names the feed renames win over the tables.

#include <QHash>
#include <QString>

namespace mushafcore {

struct ReciterNameOverride {
    QString ar;
    QString en;
    bool operator==(const ReciterNameOverride&) const = default;
};

class ReciterNames {
public:
    // `langCode` is the reader's language code ("ar" when none is given).
    static QString display(const QString& name, const QString& langCode = QStringLiteral("ar"));
    // The name without its qualifier suffix, trimmed; unchanged when it has none.
    static QString baseName(const QString& name);

    // Arabic name -> names to show; replaced whole when the reciters feed is applied.
    static QHash<QString, ReciterNameOverride>& overrides();
};

} // namespace mushafcore
