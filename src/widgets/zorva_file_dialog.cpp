#include "widgets/zorva_file_dialog.h"

#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base_ui/shown_in_window.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QMimeDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QProxyStyle>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTreeView>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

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

// A MIME type's description in one language, from the type's own file in the
// shared MIME database, where each translation sits beside the English text
// ("" asks for the English one); nothing when the file or the language is missing.
QString mimeCommentIn(const QString& mimeName, const QString& language)
{
    // The database's files are a few kilobytes; anything larger is not one of them.
    constexpr qint64 kMaxTypeFileBytes = 1 << 20;
    const QString path =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime/%1.xml").arg(mimeName));
    if (path.isEmpty())
        return {};
    // A system file, perhaps reached through a link; something else put at its
    // place (a pipe) is not waited on, and one that grew is not read past its cap.
    StoredRead read;
    try {
        read = readStoredFile(path, kMaxTypeFileBytes, Links::Followed);
    } catch (const FileSystemError&) {
        return {};
    }
    if (read.kind != StoredRead::Kind::Bytes)
        return {};
    QXmlStreamReader xml(read.bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"comment")
            continue;
        const QStringView lang = xml.attributes().value(QStringLiteral("xml:lang"));
        if (lang == language)
            return xml.readElementText().trimmed();
    }
    return {};
}

// The Type column's words in the interface language. Qt takes a file type's
// description in the process's default locale, which stays the system's; the
// folder's and drive's words come through the toolkit's translation as they are.
// Called on the file model's own thread too: the cache is guarded.
class InterfaceLanguageTypes : public QFileIconProvider {
public:
    explicit InterfaceLanguageTypes(bool english) : m_language(english ? QString() : QStringLiteral("ar")) {}

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = m_mimes.mimeTypeForFile(info);
        const QString name = mime.name();
        {
            const QMutexLocker lock(&m_mutex);
            const auto known = m_comments.constFind(name);
            if (known != m_comments.constEnd())
                return known.value();
        }
        QString comment = mimeCommentIn(name, m_language);
        if (comment.isEmpty())
            comment = mime.comment();
        const QMutexLocker lock(&m_mutex);
        m_comments.insert(name, comment);
        return comment;
    }

private:
    const QString m_language;
    const QMimeDatabase m_mimes;
    mutable QMutex m_mutex;
    mutable QHash<QString, QString> m_comments;
};

// A size as Qt's listing writes it (units of 1024, two decimals past the bytes),
// with the units and digits of the interface language.
QString sizeText(qint64 bytes, const QLocale& locale, const AppLocalizations& l10n)
{
    const std::array<QString, 4> units{l10n.fileDialogSizeKibibytes(), l10n.fileDialogSizeMebibytes(),
                                       l10n.fileDialogSizeGibibytes(), l10n.fileDialogSizeTebibytes()};
    constexpr double kUnit = 1024.0;
    int power = 0;
    double value = double(bytes);
    while (power < int(units.size()) && value >= kUnit) {
        value /= kUnit;
        ++power;
    }
    if (power == 0)
        return fillIn(l10n.fileDialogSizeBytes(), {{u"number", locale.toString(bytes)}});
    return fillIn(units[std::size_t(power - 1)], {{u"number", locale.toString(value, 'f', 2)}});
}

// Qt's file model writes sizes and dates in the system's locale (often C, with English
// month names): the dialog's own locale writes them here, as the rest of it speaks.
// It also keeps the file model's type words for as long as the dialog lives.
class InterfaceLocaleColumns : public QIdentityProxyModel {
public:
    InterfaceLocaleColumns(const QLocale& locale, bool english, QObject* parent)
        : QIdentityProxyModel(parent), m_locale(locale), m_types(english)
    {
    }

    QFileIconProvider* types() { return &m_types; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files && index.isValid()) {
            const QModelIndex source = mapToSource(index);
            switch (index.column()) {
            case kSizeColumn:
                return files->isDir(source) ? QString() : sizeText(files->size(source), m_locale, AppLocalizations::of());
            case kDateColumn:
                return m_locale.toString(files->lastModified(source), QLocale::ShortFormat);
            default:
                break;
            }
        }
        return QIdentityProxyModel::data(index, role);
    }

    // QFileSystemModel's columns: name, size, type, date modified.
    static constexpr int kNameColumn = 0;
    static constexpr int kSizeColumn = 1;
    static constexpr int kTypeColumn = 2;
    static constexpr int kDateColumn = 3;

private:
    QLocale m_locale;
    InterfaceLanguageTypes m_types;
};

// Arabic letters join, and an underline under one cuts it from its neighbours:
// the Arabic dialog draws no mnemonic underline, while Alt and the letter still work.
class NoMnemonicUnderline : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_UnderlineShortcut)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void hideMnemonicUnderlines(QFileDialog& dialog)
{
    // Made after the dialog's labels and buttons, so it goes after them too.
    auto* style = new NoMnemonicUnderline(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(&dialog);
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setStyle(style);
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        button->setStyle(style);
}

// The places list's widest entry (icon, text and the item's margins), at most this
// much of the dialog's width, so a long folder name cannot squeeze out the files.
constexpr int kSidebarMaxWidth = 280;

// The places list as wide as its widest entry, in either language: Qt gives it a
// fixed share of the dialog, which cuts "Computer" and the home folder's name. Its
// entries are named late (once the file system model knows them), so it is measured
// again whenever they change.
void fitSidebar(QFileDialog& dialog)
{
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!sidebar || !sidebar->model())
        return;
    const auto fit = [sidebar] {
        const int entries = sidebar->sizeHintForColumn(0);
        if (entries <= 0)
            return;
        const QScrollBar* bar = sidebar->verticalScrollBar();
        const int scrollBar = bar->isVisible() ? bar->sizeHint().width() : 0;
        const int width = entries + 2 * sidebar->frameWidth() + scrollBar + sidebar->spacing() * 2;
        sidebar->setMinimumWidth(std::min(width, kSidebarMaxWidth));
    };
    QAbstractItemModel* places = sidebar->model();
    QObject::connect(places, &QAbstractItemModel::dataChanged, sidebar, fit);
    QObject::connect(places, &QAbstractItemModel::rowsInserted, sidebar, fit);
    QObject::connect(places, &QAbstractItemModel::modelReset, sidebar, fit);
    QObject::connect(places, &QAbstractItemModel::layoutChanged, sidebar, fit);
    fit();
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
    const bool english = AppLocalizations::of().isEnglish();
    const QLocale locale(AppLocalizations::of().localeName());
    dialog->setLocale(locale);
    dialog->setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
    auto* columns = new InterfaceLocaleColumns(locale, english, dialog.get());
    dialog->setProxyModel(columns);
    dialog->setIconProvider(columns->types());
    // The first folder's files may already have been described in the system's
    // language before the provider came: described again now, and once more when
    // the listing that was under way arrives.
    if (auto* files = dialog->findChild<QFileSystemModel*>()) {
        const auto retranslate = [files] {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(files, &change);
        };
        retranslate();
        QObject::connect(files, &QFileSystemModel::directoryLoaded, files, retranslate, Qt::SingleShotConnection);
    }
    // Sizes, types and dates as wide as the interface's language writes them, not
    // cut to the width of Qt's English samples; the names take the rest of the
    // list's width, so every column shows at the dialog's size.
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(InterfaceLocaleColumns::kNameColumn, QHeaderView::Stretch);
        for (const int column : {InterfaceLocaleColumns::kSizeColumn, InterfaceLocaleColumns::kTypeColumn,
                                 InterfaceLocaleColumns::kDateColumn})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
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
    // After the accept mode, which makes the dialog's buttons anew.
    if (!english)
        hideMnemonicUnderlines(*dialog);
    fitSidebar(*dialog);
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
