// The file dialog in both languages: the standard folder of each kind, then the
// folder last chosen for that kind, the interface's locale and direction, and the
// word for a folder in the interface language.

#include "widgets/zorva_file_dialog.h"

#include "l10n/app_localizations.h"
#include "support/file_dialog_answer.h"
#include "support/interface_language.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace zorva {
namespace {

QString standardFolder(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

TEST(ZorvaFileDialog, OpensInTheKindsFolderThenTheLastChosenInTheInterfaceLanguage)
{
    const QString pictures = standardFolder(QStandardPaths::PicturesLocation);
    const QString documents = standardFolder(QStandardPaths::DocumentsLocation);
    const QString videos = standardFolder(QStandardPaths::MoviesLocation);
    struct Case {
        const char* language;
        QLocale::Language locale;
        Qt::LayoutDirection direction;
        const char* folderWord;
    };
    for (const Case& c : {Case{"ar", QLocale::Arabic, Qt::RightToLeft, "مجلد"},
                          Case{"en", QLocale::English, Qt::LeftToRight, "Folder"}}) {
        SCOPED_TRACE(c.language);
        test::useInterfaceLanguage(QString::fromLatin1(c.language));
        test::TempDir elsewhere;
        const QString chosen = elsewhere.path(QStringLiteral("card.png"));
        for (const auto& [kind, folder] : {std::pair{FileKind::pictures, pictures}, {FileKind::documents, documents},
                                           {FileKind::videos, videos}}) {
            const std::unique_ptr<QFileDialog> dialog = makeFileDialog(nullptr, {FileDialogRequest::Mode::save, kind,
                                                                                 QStringLiteral("PNG (*.png)"),
                                                                                 QStringLiteral("card.png")});
            EXPECT_EQ(dialog->directory().absolutePath(), folder);
            EXPECT_EQ(dialog->locale().language(), c.locale);
            EXPECT_EQ(dialog->layoutDirection(), c.direction);
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            ASSERT_NE(dialog->iconProvider(), nullptr);
            EXPECT_EQ(dialog->iconProvider()->type(QFileInfo(folder)), QString::fromUtf8(c.folderWord));
            const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
            if (kind == FileKind::documents && !shots.isEmpty()) {
                // A folder and a file to list, as the user would see them.
                QDir(folder).mkpath(QStringLiteral("lessons"));
                dialog->setViewMode(QFileDialog::Detail);
                dialog->resize(900, 560);
                dialog->show();
                // Until the listing arrives from the model's own thread.
                const auto* model = dialog->findChild<QFileSystemModel*>();
                ASSERT_NE(model, nullptr);
                const QModelIndex root = model->index(folder);
                for (int turn = 0; turn < 200 && model->rowCount(root) == 0; ++turn)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                dialog->grab().save(QDir(shots).filePath(QStringLiteral("file_dialog_%1.png").arg(QString::fromLatin1(c.language))));
                dialog->hide();
            }
        }

        // The user saves a picture elsewhere: the next picture dialog opens there,
        // a document's still in the documents.
        QString looked;
        {
            test::FileDialogAnswer answer(chosen, [&looked](QFileDialog& dialog) {
                looked = dialog.directory().absolutePath();
            });
            EXPECT_EQ(chooseSaveFile(nullptr, FileKind::pictures, QStringLiteral("card.png"),
                                     QStringLiteral("PNG (*.png)")),
                      chosen);
            EXPECT_EQ(answer.shown(), 1);
        }
        EXPECT_EQ(looked, pictures);
        EXPECT_EQ(makeFileDialog(nullptr, {FileDialogRequest::Mode::openOne, FileKind::pictures, QString(), QString()})
                      ->directory()
                      .absolutePath(),
                  QDir(elsewhere.path()).absolutePath());
        EXPECT_EQ(fileDialogFolder(FileKind::documents), documents);
        // A cancelled dialog chooses nothing and moves no folder.
        {
            test::FileDialogAnswer cancel{QString()};
            EXPECT_TRUE(chooseOpenFiles(nullptr, FileKind::documents, QString()).isEmpty());
        }
        EXPECT_EQ(fileDialogFolder(FileKind::documents), documents);
    }
    // The folder last chosen is gone: the kind's own folder again.
    EXPECT_EQ(fileDialogFolder(FileKind::pictures), pictures);
}

void writeBytes(const QString& path, qint64 count)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(count, 'x'));
}

// Until the listing arrives from the file model's own thread, which takes its time
// on a busy machine: the rows of the named files, waited for under a generous cap.
QHash<QString, QModelIndex> listedRows(QTreeView& view, const QStringList& names)
{
    QHash<QString, QModelIndex> rows;
    const auto listed = [&] {
        const QAbstractItemModel* shown = view.model();
        for (int r = 0; r < shown->rowCount(view.rootIndex()); ++r) {
            const QModelIndex name = shown->index(r, 0, view.rootIndex());
            if (names.contains(name.data().toString()))
                rows.insert(name.data().toString(), name);
        }
        return rows.size() == names.size();
    };
    EXPECT_TRUE(QTest::qWaitFor(listed, 60000)) << "not every file listed";
    return rows;
}

// A MIME type's description as Qt gives it when the process's locale is that language.
QString mimeCommentUnderLocale(const QString& mimeName, const QLocale& locale)
{
    const QLocale before;
    QLocale::setDefault(locale);
    const QString comment = QMimeDatabase().mimeTypeForName(mimeName).comment();
    QLocale::setDefault(before);
    return comment;
}

// The listing's sizes and dates are written in the interface's locale, not the
// system's: no English month name and no Latin unit in the Arabic dialog.
TEST(ZorvaFileDialog, ListsSizesAndDatesInTheInterfacesLocale)
{
    const QString documents = standardFolder(QStandardPaths::DocumentsLocation);
    const QString file = QDir(documents).filePath(QStringLiteral("notes.txt"));
    const QString small = QDir(documents).filePath(QStringLiteral("tiny.txt"));
    const QString large = QDir(documents).filePath(QStringLiteral("large.txt"));
    writeBytes(file, 3000);
    writeBytes(small, 75);
    writeBytes(large, 3 * 1024 * 1024 + 512 * 1024);
    struct Case {
        const char* language;
        const char* kib;
        const char* bytes;
        const char* mib;
    };
    for (const Case& c : {Case{"ar", "٢٫٩٣ كيلوبايت", "٧٥ بايت", "٣٫٥٠ ميغابايت"},
                          Case{"en", "2.93 KiB", "75 bytes", "3.50 MiB"}}) {
        SCOPED_TRACE(c.language);
        test::useInterfaceLanguage(QString::fromLatin1(c.language));
        const std::unique_ptr<QFileDialog> dialog = makeFileDialog(nullptr, {FileDialogRequest::Mode::openOne,
                                                                             FileKind::documents, QString(), QString()});
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        const QHash<QString, QModelIndex> rows =
            listedRows(*view, {QStringLiteral("notes.txt"), QStringLiteral("tiny.txt"), QStringLiteral("large.txt")});
        ASSERT_EQ(rows.size(), 3);
        const QModelIndex row = rows.value(QStringLiteral("notes.txt"));
        const QLocale locale{QString::fromLatin1(c.language)};
        EXPECT_EQ(row.siblingAtColumn(1).data().toString(), QString::fromUtf8(c.kib));
        EXPECT_EQ(rows.value(QStringLiteral("tiny.txt")).siblingAtColumn(1).data().toString(),
                  QString::fromUtf8(c.bytes));
        EXPECT_EQ(rows.value(QStringLiteral("large.txt")).siblingAtColumn(1).data().toString(),
                  QString::fromUtf8(c.mib));
        const QString date = row.siblingAtColumn(3).data().toString();
        EXPECT_EQ(date, locale.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
        if (QString::fromLatin1(c.language) == QStringLiteral("ar")) {
            for (const QChar ch : date)
                EXPECT_FALSE(ch.isLetter() && ch.unicode() < 0x80) << "a Latin letter in " << date.toStdString();
        }
        dialog->hide();
    }
    QFile::remove(small);
    QFile::remove(large);
}

// The dialog as the program opens it, on a folder with a picture and a text file:
// the Type column names the types in the interface's language, the Size and Type
// columns are wide enough for what they show, and the Arabic labels and buttons are
// drawn without the mnemonic underline that would cut their joined letters, while
// Alt and the mnemonic letter still reach the file name.
TEST(ZorvaFileDialog, ShowsTypesSizesAndLabelsInTheInterfacesLanguageUncut)
{
    const QString documents = standardFolder(QStandardPaths::DocumentsLocation);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(QDir(documents).filePath(QStringLiteral("card.png")), "PNG"));
    writeBytes(QDir(documents).filePath(QStringLiteral("notes.txt")), 3000);
    struct Case {
        const char* language;
        bool underlined;
    };
    for (const Case& c : {Case{"ar", false}, Case{"en", true}}) {
        SCOPED_TRACE(c.language);
        const QString language = QString::fromLatin1(c.language);
        test::useInterfaceLanguage(language);
        // The types as Qt itself names them under the interface's locale (before
        // any file model's thread runs: the default locale is the process's).
        const QLocale locale(language);
        const QString png = mimeCommentUnderLocale(QStringLiteral("image/png"), locale);
        const QString text = mimeCommentUnderLocale(QStringLiteral("text/plain"), locale);
        if (language == u"ar") {
            ASSERT_NE(png, mimeCommentUnderLocale(QStringLiteral("image/png"), QLocale(QLocale::English)))
                << "the MIME database has no Arabic descriptions";
        }
        const std::unique_ptr<QFileDialog> dialog = makeFileDialog(nullptr, {FileDialogRequest::Mode::openOne,
                                                                             FileKind::documents, QString(), QString()});
        dialog->show();
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible()) << "the dialog does not open on its details list";
        const QHash<QString, QModelIndex> rows =
            listedRows(*view, {QStringLiteral("card.png"), QStringLiteral("notes.txt")});
        ASSERT_EQ(rows.size(), 2);

        EXPECT_EQ(rows.value(QStringLiteral("card.png")).siblingAtColumn(2).data().toString(), png);
        EXPECT_EQ(rows.value(QStringLiteral("notes.txt")).siblingAtColumn(2).data().toString(), text);

        // Each shown size and type fits its column as the item view draws it:
        // the text and a focus margin on each side.
        QHeaderView* header = view->header();
        const QFontMetrics items(view->font());
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        const auto fits = [&] {
            for (const QModelIndex& row : rows)
                for (const int column : {1, 2, 3})
                    if (header->sectionSize(column) < items.horizontalAdvance(row.siblingAtColumn(column).data().toString()) + margins)
                        return false;
            return true;
        };
        // The header sizes its sections on its next turn after the rows came.
        EXPECT_TRUE(QTest::qWaitFor(fits, 5000));
        for (const QModelIndex& row : rows) {
            for (const int column : {1, 2, 3}) {
                const QString shown = row.siblingAtColumn(column).data().toString();
                EXPECT_GE(header->sectionSize(column), items.horizontalAdvance(shown) + margins)
                    << shown.toStdString() << " cut in column " << column;
            }
        }
        // And every column within the list's width: none pushed out of sight.
        EXPECT_LE(header->length(), view->viewport()->width());
        const QFontMetrics headings(header->font());
        for (const int column : {1, 2, 3}) {
            const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
            EXPECT_GE(header->sectionSize(column), headings.horizontalAdvance(title)) << title.toStdString();
        }

        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            dialog->grab().save(QDir(shots).filePath(QStringLiteral("file_dialog_open_%1.png").arg(language)));

        // The labels and buttons that carry a mnemonic, in the interface's language,
        // in a dialog that opens and one that saves.
        for (const auto& [mode, accept] : {std::pair{FileDialogRequest::Mode::openOne, QDialogButtonBox::Open},
                                           {FileDialogRequest::Mode::save, QDialogButtonBox::Save}}) {
            const std::unique_ptr<QFileDialog> asking = mode == FileDialogRequest::Mode::openOne
                                                            ? nullptr
                                                            : makeFileDialog(nullptr, {mode, FileKind::documents,
                                                                                       QStringLiteral("PNG (*.png)"),
                                                                                       QStringLiteral("card.png")});
            QFileDialog* shown = asking ? asking.get() : dialog.get();
            shown->show();
            auto* nameField = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* nameLabel = shown->findChild<QLabel*>(QStringLiteral("fileNameLabel"));
            auto* buttons = shown->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(nameField, nullptr);
            ASSERT_NE(nameLabel, nullptr);
            ASSERT_NE(buttons, nullptr);
            QList<QWidget*> marked;
            for (QLabel* label : shown->findChildren<QLabel*>())
                if (label->isVisible() && label->text().contains(u'&'))
                    marked.append(label);
            for (QAbstractButton* button : buttons->buttons())
                if (button->isVisible() && button->text().contains(u'&'))
                    marked.append(button);
            QAbstractButton* acceptButton = buttons->button(accept);
            ASSERT_NE(acceptButton, nullptr);
            EXPECT_TRUE(marked.contains(nameLabel) && marked.contains(acceptButton)) << "no mnemonic left to check";
            for (QWidget* widget : marked) {
                const QString text = widget->property("text").toString();
                SCOPED_TRACE(text.toStdString());
                if (language == u"ar") {
                    for (const QChar ch : text)
                        EXPECT_FALSE(ch.isLetter() && ch.unicode() < 0x80) << "not in Arabic";
                }
                EXPECT_EQ(widget->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, widget) != 0,
                          c.underlined);
            }
            // The keyboard still reaches the file name by the label's mnemonic.
            shown->findChild<QTreeView*>(QStringLiteral("treeView"))->setFocus();
            QCoreApplication::processEvents();
            ASSERT_FALSE(nameField->hasFocus());
            const QKeySequence mnemonic = QKeySequence::mnemonic(nameLabel->text());
            // As the keyboard sends it: the letter's own key and text (Arabic letters
            // have no ASCII name for QTest to look up).
            ASSERT_EQ(mnemonic.count(), 1);
            const QKeyCombination pressed = mnemonic[0];
            const QString letter = QString(QChar(char16_t(pressed.key()))).toLower();
            QTest::sendKeyEvent(QTest::Press, shown, pressed.key(), letter, pressed.keyboardModifiers());
            QTest::sendKeyEvent(QTest::Release, shown, pressed.key(), letter, pressed.keyboardModifiers());
            EXPECT_TRUE(nameField->hasFocus()) << "the mnemonic " << mnemonic.toString().toStdString();
            if (asking && !shots.isEmpty())
                asking->grab().save(QDir(shots).filePath(QStringLiteral("file_dialog_save_%1.png").arg(language)));
            shown->hide();
        }
    }
}

// The dialog as the program opens it: each place in the list beside the files
// (the computer, the home folder) shows its icon and its whole name, in both
// languages, while the files keep most of the width.
TEST(ZorvaFileDialog, ThePlacesListShowsEachNameWhole)
{
    for (const char* code : {"ar", "en"}) {
        SCOPED_TRACE(code);
        const QString language = QString::fromLatin1(code);
        test::useInterfaceLanguage(language);
        const std::unique_ptr<QFileDialog> dialog = makeFileDialog(nullptr, {FileDialogRequest::Mode::openOne,
                                                                             FileKind::documents, QString(), QString()});
        dialog->show();
        auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
        ASSERT_NE(places, nullptr);
        ASSERT_TRUE(places->isVisible());
        QAbstractItemModel* model = places->model();
        // The places are named once the file system model knows them.
        const auto names = [&] {
            QStringList shown;
            for (int row = 0; row < model->rowCount(); ++row)
                shown.append(model->index(row, 0).data(Qt::DisplayRole).toString());
            return shown;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return !names().isEmpty() && !names().contains(QString()); }, 5000));
        QTest::qWait(50);
        const QFontMetrics metrics(places->font());
        const int icon = places->iconSize().isValid() ? places->iconSize().width()
                                                      : places->style()->pixelMetric(QStyle::PM_SmallIconSize);
        // The icon and the name, each with the item view's focus margin on both sides.
        const int margins = 4 * (places->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, places) + 1);
        for (const QString& name : names()) {
            EXPECT_LE(icon + metrics.horizontalAdvance(name) + margins, places->viewport()->width())
                << name.toStdString() << " is cut";
        }
        auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(files, nullptr);
        EXPECT_GT(files->width(), places->width()) << "the places crowd out the files";

        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            dialog->grab().save(QDir(shots).filePath(QStringLiteral("file_dialog_places_%1.png").arg(language)));
    }
    test::useInterfaceLanguage(QStringLiteral("ar"));
}

} // namespace
} // namespace zorva
