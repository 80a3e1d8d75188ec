#pragma once
// The reader package's data folder, "<application support>/mushafcore", and its
// named subfolders. A folder of the same name that an older installation left in
// the documents folder is moved over the first time the folder is asked for.
// Also the thin standard-folder wrappers the package uses.

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace mushafcore {

class FolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ReaderDirectories {
public:
    // Where the standard folders are; each throws FolderError when there is none.
    struct StandardFolders {
        std::function<QString()> applicationSupport;
        std::function<QString()> documents;
    };
    // The platform's folders by default; tests point them at temporary folders.
    static void setStandardFolders(StandardFolders folders);
    // Forgets the folders found so far (tests).
    static void reset();

    // Created when missing; throws FolderError. A failure is not remembered, so
    // the next call tries again; a success is kept for the run.
    static QString root();
    static QString folder(const QString& name);

private:
    static void adoptLegacy(const QString& name, const QString& target);
};

// The user's scratch folder (base/scratch_folder.h), not the shared system one.
QString getTemporaryDirectory();
QString getApplicationDocumentsDirectory();
std::optional<QString> getDownloadsDirectory();

} // namespace mushafcore
