// The file dialog in both languages: the standard folder of each kind, then the
// folder last chosen for that kind, the interface's locale and direction, and the
// word for a folder in the interface language.

#include "widgets/zorva_file_dialog.h"

#include "l10n/app_localizations.h"
#include "support/file_dialog_answer.h"
#include "support/interface_language.h"
#include "support/temp_dir.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QCoreApplication>
#include <QFileSystemModel>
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

// The listing's sizes and dates are written in the interface's locale, not the
// system's: no English month name in the Arabic dialog (Qt writes the units of size
// in Latin letters in every language).
TEST(ZorvaFileDialog, ListsSizesAndDatesInTheInterfacesLocale)
{
    const QString documents = standardFolder(QStandardPaths::DocumentsLocation);
    const QString file = QDir(documents).filePath(QStringLiteral("notes.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(3000, 'x'));
    }
    for (const auto& [language, localeName] : {std::pair{"ar", "ar"}, {"en", "en"}}) {
        SCOPED_TRACE(language);
        test::useInterfaceLanguage(QString::fromLatin1(language));
        const std::unique_ptr<QFileDialog> dialog = makeFileDialog(nullptr, {FileDialogRequest::Mode::openOne,
                                                                             FileKind::documents, QString(), QString()});
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        const QAbstractItemModel* shown = view->model();
        // Until the listing arrives from the file model's own thread, which takes its
        // time on a busy machine: a wait on the row itself, under a generous cap.
        QModelIndex row;
        const auto listed = [&] {
            for (int r = 0; r < shown->rowCount(view->rootIndex()); ++r) {
                const QModelIndex name = shown->index(r, 0, view->rootIndex());
                if (name.data().toString() == QStringLiteral("notes.txt"))
                    row = name;
            }
            return row.isValid();
        };
        ASSERT_TRUE(QTest::qWaitFor(listed, 60000)) << "notes.txt never listed";
        const QLocale locale{QString::fromLatin1(localeName)};
        const QString size = row.siblingAtColumn(1).data().toString();
        const QString date = row.siblingAtColumn(3).data().toString();
        EXPECT_EQ(size, locale.formattedDataSize(3000));
        EXPECT_EQ(date, locale.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
        if (QString::fromLatin1(language) == QStringLiteral("ar")) {
            for (const QChar c : date)
                EXPECT_FALSE(c.isLetter() && c.unicode() < 0x80) << "a Latin letter in " << date.toStdString();
        }
        dialog->hide();
    }
}

} // namespace
} // namespace zorva
