// The legal documents: the parse rules table, the shipped assets in both
// languages, and the window's loading, failed and loaded states.

#include "features/settings/legal_document.h"

#include "support/dialogs.h"
#include "support/log_capture.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "theme/app_pictures.h"
#include "theme/app_pictures_folder_test.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The inside of one edition, without its outer braces, which document() adds. The second section
// has an empty body on purpose.
const char* kEdition = R"("title":"T","intro":"I","sections":[{"heading":"H","body":["p1","p2"]},{"heading":"E","body":[]}])";

// A null `en` leaves the English key out altogether, while an empty but non-null string would
// still write "en":{}.
QByteArray document(const QString& ar, const QString& en = QString())
{
    QString text = QStringLiteral("{\"ar\":{") + ar + QStringLiteral("}");
    if (!en.isNull())
        text += QStringLiteral(",\"en\":{") + en + QStringLiteral("}");
    return (text + QStringLiteral("}")).toUtf8();
}

TEST(LegalDocumentParse, EditionsAndFormatErrors)
{
    // English is asked for but only "ar" is present, so this parse goes through the Arabic
    // fallback.
    const LegalDocument arabic = LegalDocument::parse(document(kEdition), QStringLiteral("en"));
    EXPECT_EQ(arabic.title, "T");
    EXPECT_EQ(arabic.intro, "I");
    ASSERT_EQ(arabic.sections.size(), 2);
    EXPECT_EQ(arabic.sections[0], (LegalSection{"H", {"p1", "p2"}}));
    // A section with an empty body keeps its heading alone.
    EXPECT_EQ(arabic.sections[1], (LegalSection{"E", {}}));

    struct Case {
        QByteArray text;
        const char* error;
    };
    const QString good = QString::fromUtf8(kEdition);
    // The rows follow the order of the parser's checks: root, edition, section, paragraph. Where
    // document() is used, the Arabic edition is good and only the English one is broken, so an
    // error also proves that parse did not fall back to Arabic.
    const Case cases[] = {
        {"[1,2]", "not a legal document"},
        {"not json", "not a legal document"},
        {R"({"fr":{}})", "not a legal document edition"},
        {document(good, R"("title":"T","intro":"I","sections":[])"), "not a legal document edition"},
        {document(good, R"("title":5,"intro":"I","sections":[{"heading":"H","body":[]}])"), "not a legal document edition"},
        {document(good, R"("title":"T","intro":"I","sections":"x")"), "not a legal document edition"},
        {document(good, R"("title":"T","intro":"I","sections":[7])"), "not a legal section"},
        {document(good, R"("title":"T","intro":"I","sections":[{"heading":"H"}])"), "not a legal section"},
        {document(good, R"("title":"T","intro":"I","sections":[{"heading":"H","body":["ok",3]}])"),
         "a paragraph is not a string"},
    };
    for (const Case& c : cases) {
        try {
            LegalDocument::parse(c.text, QStringLiteral("en"));
            // Reached only if parse returned. An exception of another type is not caught here and
            // fails the test by itself.
            ADD_FAILURE() << "parsed: " << c.text.toStdString();
        } catch (const LegalDocumentFormatError& error) {
            EXPECT_STREQ(error.what(), c.error) << c.text.toStdString();
        }
    }
}

TEST(LegalDocumentAssets, BothDocumentsHaveAnArabicAndAnEnglishEdition)
{
    for (LegalDocumentKind kind : {LegalDocumentKind::Terms, LegalDocumentKind::Privacy})
        for (const char* language : {"ar", "en"}) {
            // The real packaged files are read, so a malformed edition throws out of the wait and
            // fails the test.
            const LegalDocument shown = test::wait(LegalDocument::load(kind, QString::fromLatin1(language)));
            EXPECT_FALSE(shown.title.isEmpty());
            EXPECT_GE(shown.sections.size(), 3) << toName(kind).toStdString() << " " << language;
            // The editions are in their own language.
            const bool arabic = shown.intro.contains(QChar(0x0627));
            // load falls back to Arabic when a language has no edition, so a missing English one
            // would pass the checks above. The letter alef, U+0627, in the intro gives the
            // fallback away.
            EXPECT_EQ(arabic, QLatin1String(language) == QLatin1String("ar")) << shown.intro.toStdString();
        }
}

class LegalDocumentWindowTest : public test::ScreenTest {
protected:
    void TearDown() override
    {
        // The folder is set through a static call and would outlast the test, whose own TempDir
        // object is already destroyed by now.
        AppPicturesTestAccess::setAssetsDir(QString());
        test::ScreenTest::TearDown();
    }
};

TEST_P(LegalDocumentWindowTest, ShowsTheDocumentInTheLanguageItWasOpenedIn)
{
    // Assets from a folder not read before: the window reads them.
    test::TempDir assets;
    QDir().mkpath(assets.path(u"legal"_qs));
    // The copy has to come before the folder is switched, since assetFile must still find the
    // packaged file as the source.
    ASSERT_TRUE(QFile::copy(AppPictures::assetFile(u"assets/legal/terms.json"_qs), assets.path(u"legal/terms.json"_qs)));
    AppPicturesTestAccess::setAssetsDir(assets.path());
    auto window = showWindow(QSize(1000, 800));
    // The task starts running at the call, so the dialog is already up on the next line. It is
    // kept in a variable and awaited at the end.
    QCoro::Task<void> shown = showLegalDocument(window.get(), LegalDocumentKind::Terms);
    ZorvaDialog* dialog = test::topDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    auto* legal = qobject_cast<LegalDocumentWindow*>(dialog->content());
    ASSERT_NE(legal, nullptr);
    // While the file is read (another thread may already be done), the kind's own title.
    if (legal->state() == LegalDocumentWindow::State::Loading) {
        EXPECT_EQ(legal->titleText()->text(), rtl() ? "شروط الاستخدام" : "Terms of Use");
    }
    // qWaitFor runs the event loop, which the window's load needs in order to resume after the
    // worker's read; the limit is 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return legal->state() != LegalDocumentWindow::State::Loading; }, 20000));
    test::settle();
    ASSERT_EQ(legal->state(), LegalDocumentWindow::State::Loaded);
    EXPECT_EQ(legal->titleText()->text(), legal->document()->title);
    EXPECT_EQ(dialog->surface()->width(), LegalDocumentWindow::kMaxWidth);
    ASSERT_FALSE(legal->bodyTexts().isEmpty());
    // The edition 2026-10-05 written out in both languages; the Arabic line also proves the digit
    // change.
    EXPECT_EQ(legal->bodyTexts().first()->text(), rtl() ? "آخر تحديث: ٥ أكتوبر ٢٠٢٦" : "Last updated: October 5, 2026");
    EXPECT_EQ(legal->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The text scrolls out of sight above the sheet's rounded foot, not through it.
    QWidget* viewport = legal->scrollArea()->viewport();
    // The viewport's lower edge in the sheet's coordinates, so that it can be compared with the
    // sheet's height less the corner radius.
    const int viewportBottom = viewport->mapTo(dialog->surface(), QPoint(0, viewport->height())).y();
    EXPECT_LE(viewportBottom, dialog->surface()->height() - ZorvaDialog::kRadius);
    EXPECT_GT(legal->scrollArea()->verticalScrollBar()->maximum(), 0) << "the document is longer than the window";

    // Another language: the labels follow, the document stays in its own.
    const QString intro = legal->bodyTexts().at(1)->text();
    // Both the localization and the theme's language are switched, since the date line takes its
    // label from one and its date from the other.
    installAppLocalizations(QLocale(rtl() ? QStringLiteral("en") : QStringLiteral("ar")));
    ZorvaEduTheme::setLanguage(rtl() ? QStringLiteral("en") : QStringLiteral("ar"));
    test::settle();
    // rtl() still stands for the language the test began in, so the expected line is in the
    // opposite one.
    EXPECT_EQ(legal->bodyTexts().first()->text(), rtl() ? "Last updated: October 5, 2026" : "آخر تحديث: ٥ أكتوبر ٢٠٢٦");
    EXPECT_EQ(legal->bodyTexts().at(1)->text(), intro);
    // The dialog must be dismissed before the wait, because the task ends only when the dialog
    // closes.
    dialog->dismiss();
    test::wait(std::move(shown));
}

TEST_P(LegalDocumentWindowTest, AMissingAssetShowsTheFailure)
{
    test::TempDir empty;
    // The folder has no privacy.json, so readFile gives nothing, load throws and the window turns
    // to Failed.
    AppPicturesTestAccess::setAssetsDir(empty.path());
    auto window = showWindow(QSize(1000, 800));
    // The capture has to exist before the window, whose constructor already starts the load that
    // logs.
    test::LogCapture log;
    // A stack object with a parent: being declared after `window`, it is destroyed first and so
    // leaves its parent before the parent deletes its children.
    LegalDocumentWindow legal(LegalDocumentKind::Privacy, window.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return legal.state() != LegalDocumentWindow::State::Loading; }, 20000));
    EXPECT_EQ(legal.state(), LegalDocumentWindow::State::Failed);
    EXPECT_EQ(legal.titleText()->text(), rtl() ? "سياسة الخصوصية" : "Privacy Policy");
    // The failure message is the only text in the body; there is no date line.
    ASSERT_EQ(legal.bodyTexts().size(), 1);
    EXPECT_EQ(legal.bodyTexts().first()->text(),
              rtl() ? "تعذّرت قراءة هذه الصفحة من ملفات البرنامج. أعد تثبيت البرنامج لإصلاحها."
                    : "This page could not be read from the program's files. Reinstall the program to repair it.");
    // Exactly one line, so the failure is logged once and not again by a restyle.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("legal document unreadable: ")).size(), 1);
}

ZORVA_IN_BOTH_DIRECTIONS(LegalDocumentWindowTest);

} // namespace
} // namespace zorva
