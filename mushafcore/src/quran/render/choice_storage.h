#pragma once
// The banner and page frame choices are kept by name in the reader's box.

#include "mushafcore/reader_box.h"
#include "quran/reader_log.h"

#include <QString>

#include <optional>

namespace mushafcore {

inline std::optional<QString> storedChoiceName(const char* key)
{
    const auto stored = ReaderBox::current().get(QLatin1String(key));
    if (stored && stored->is_string())
        return QString::fromStdString(stored->get<std::string>());
    return std::nullopt;
}

// A failed write is logged ("<what> not saved: <error>"); the choice in memory stays.
inline void storeChoiceName(const char* key, const QString& name, const QString& logName, const QString& what)
{
    try {
        ReaderBox::current().put(QLatin1String(key), name.toStdString());
    } catch (const std::exception& error) {
        readerLog(logName, what + QStringLiteral(" not saved: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace mushafcore
