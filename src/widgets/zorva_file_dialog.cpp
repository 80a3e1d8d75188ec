#include "widgets/zorva_file_dialog.h"

#include "base_ui/shown_in_window.h"
#include "l10n/app_localizations.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace zorva {

namespace {

// The folder each kind was last chosen in, for this run of the program.
QHash<FileKind, QString>& lastFolders()
{
    static QHash<FileKind, QString> folders;
    return folders;
}

QStandardPaths::StandardLocation standardLocationOf(FileKind kind)
{
    switch (kind) {
    case FileKind::pictures:
        return QStandardPaths::PicturesLocation;
    case FileKind::videos:
        return QStandardPaths::MoviesLocation;
    case FileKind::sounds:
        return QStandardPaths::MusicLocation;
    case FileKind::documents:
        break;
    }
    return QStandardPaths::DocumentsLocation;
}

} // namespace

QString fileDialogFolder(FileKind kind)
{
    const QString last = lastFolders().value(kind);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    // A desktop without that folder (no xdg user folders made yet) starts at home,
    // never in the working folder.
    const QString standard = QStandardPaths::writableLocation(standardLocationOf(kind));
    if (!standard.isEmpty() && QFileInfo(standard).isDir())
        return standard;
    return QDir::homePath();
}

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* context, const FileDialogRequest& request)
{
    const QString folder = fileDialogFolder(request.kind);
    auto dialog = std::make_unique<QFileDialog>(shownInWindow(context), QString(), folder, request.filter);
    // Qt's own dialog speaks the interface language; a desktop's native one would
    // follow the system's.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    const QLocale locale(AppLocalizations::of().localeName());
    dialog->setLocale(locale);
    dialog->setLayoutDirection(AppLocalizations::of().isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    switch (request.mode) {
    case FileDialogRequest::Mode::save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        if (!request.suggestedName.isEmpty())
            dialog->selectFile(QDir(folder).filePath(QFileInfo(request.suggestedName).fileName()));
        break;
    case FileDialogRequest::Mode::openOne:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogRequest::Mode::openMany:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        break;
    }
    return dialog;
}

QStringList runFileDialog(QWidget* context, const FileDialogRequest& request)
{
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(context, request);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog->selectedFiles();
    if (!chosen.isEmpty())
        lastFolders().insert(request.kind, QFileInfo(chosen.first()).absolutePath());
    return chosen;
}

QString chooseSaveFile(QWidget* context, FileKind kind, const QString& suggestedName, const QString& filter)
{
    return runFileDialog(context, {FileDialogRequest::Mode::save, kind, filter, suggestedName}).value(0);
}

QString chooseOpenFile(QWidget* context, FileKind kind, const QString& filter)
{
    return runFileDialog(context, {FileDialogRequest::Mode::openOne, kind, filter, QString()}).value(0);
}

QStringList chooseOpenFiles(QWidget* context, FileKind kind, const QString& filter)
{
    return runFileDialog(context, {FileDialogRequest::Mode::openMany, kind, filter, QString()});
}

} // namespace zorva
