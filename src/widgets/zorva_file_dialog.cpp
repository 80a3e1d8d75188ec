#include "widgets/zorva_file_dialog.h"

#include "base_ui/shown_in_window.h"
#include "l10n/app_localizations.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QHash>
#include <QIdentityProxyModel>
#include <QStandardPaths>
#include <QTreeView>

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

// Qt's file model writes sizes and dates in the system's locale (often C, with English
// month names): the dialog's own locale writes them here, as the rest of it speaks.
class InterfaceLocaleColumns : public QIdentityProxyModel {
public:
    InterfaceLocaleColumns(const QLocale& locale, QObject* parent) : QIdentityProxyModel(parent), m_locale(locale) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files && index.isValid()) {
            const QModelIndex source = mapToSource(index);
            switch (index.column()) {
            case kSizeColumn:
                return files->isDir(source) ? QString() : m_locale.formattedDataSize(files->size(source));
            case kDateColumn:
                return m_locale.toString(files->lastModified(source), QLocale::ShortFormat);
            default:
                break;
            }
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // QFileSystemModel's columns: name, size, type, date modified.
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
    QLocale m_locale;
};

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
    dialog->setProxyModel(new InterfaceLocaleColumns(locale, dialog.get()));
    // The dates are as wide as the locale writes them, not cut to the width of Qt's own.
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
        details->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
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
