#include "utils/directory_size.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace zorva {

namespace fs = std::filesystem;

namespace {
QString reasonText(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message().c_str());
}
} // namespace

qint64 sumDirectorySize(const QString& path)
{
    const fs::path root(QFile::encodeName(path).toStdString());
    std::error_code error;
    // Links to folders are not followed (the default); a folder that cannot be
    // opened is an error, not something to skip silently.
    fs::recursive_directory_iterator it(root, fs::directory_options::none, error);
    if (error)
        throw FileSystemError(path, reasonText(error));

    qint64 total = 0;
    // An error while moving on (a subfolder that cannot be opened) ends the loop
    // with `error` set.
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        std::error_code entryError;
        // symlink_status: a link is counted as a link, never as what it points to.
        if (!fs::is_regular_file(it->symlink_status(entryError)) || entryError)
            continue;
        const auto size = fs::file_size(it->path(), entryError);
        if (!entryError)
            total += qint64(size);
    }
    if (error)
        throw FileSystemError(path, reasonText(error));
    return total;
}

} // namespace zorva
