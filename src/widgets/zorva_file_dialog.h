#pragma once
// The one way the program asks the user for a file to open or a place to save:
// Qt's own dialog, in the interface language (its locale, Qt's translations and
// ours for the words Qt's lack), opening in the standard folder of the kind of
// file, or in the folder last chosen for that kind in this session.

#include <QString>
#include <QStringList>

#include <memory>

class QFileDialog;
class QWidget;

namespace zorva {

// Which standard folder a dialog starts in: Pictures, Videos, Music or Documents.
enum class FileKind { documents, pictures, videos, sounds };

struct FileDialogRequest {
    enum class Mode { save, openOne, openMany };
    Mode mode = Mode::openOne;
    FileKind kind = FileKind::documents;
    // "Label (*.ext)", as QFileDialog takes it.
    QString filter;
    // A save's suggested file name.
    QString suggestedName;
};

// The folder a dialog of that kind opens in now.
QString fileDialogFolder(FileKind kind);

// The dialog as it will be shown, not yet shown: parented to the window that shows
// `context` (never to a widget inside a scaled scene).
std::unique_ptr<QFileDialog> makeFileDialog(QWidget* context, const FileDialogRequest& request);

// Shows the dialog and waits for the user; the chosen files, or nothing when cancelled.
// The folder of a choice is where the next dialog of that kind opens.
QStringList runFileDialog(QWidget* context, const FileDialogRequest& request);

QString chooseSaveFile(QWidget* context, FileKind kind, const QString& suggestedName, const QString& filter);
QString chooseOpenFile(QWidget* context, FileKind kind, const QString& filter);
QStringList chooseOpenFiles(QWidget* context, FileKind kind, const QString& filter);

} // namespace zorva
