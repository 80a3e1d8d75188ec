/*
 * Drives the content status screen in a test window against a registry and content root whose
 * folders all lie in a temporary directory. A test first puts content there or sets a file picker,
 * then calls open(), which builds the screen and waits for its load to end. From there it acts as
 * a user would, by clicking buttons, and reads the result back through object names, dialog titles
 * and the window's notices. Installs and removals are awaited by polling, since they finish after
 * the click has returned. Packs are built and signed on the spot with the fixture's own key.
 */
#include "features/content_status/content_status_screen.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "support/dialogs.h"
#include "support/pack_builder.h"
#include "support/window_screen_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>

namespace zorva {
namespace {

// Holds one set of content folders, one key pair and one screen pointer per test, so nothing
// installed in one test is seen by the next.
class ContentStatusScreenTest : public test::WindowScreenTest {
protected:
    void TearDown() override
    {
        // The picker set by setPackFilePicker is not part of the fixture and would outlive the
        // test, so an empty one is put back before the base class tears down.
        setPackFilePicker({});
        test::WindowScreenTest::TearDown();
    }

    // A signed pack file; `tamper` changes one byte of its manifest afterwards.
    QString writePack(const QString& id, const QString& version, bool tamper = false)
    {
        // The single file lies under "quran/<id>/", the same folder the manifest declares as its
        // prefix in the next statement.
        const QList<test::TestPackFile> files = {{QStringLiteral("quran/") + id + QStringLiteral("/data.bin"), QByteArray(200000, 'p')}};
        Json manifest = test::manifestJson(id, version, {QStringLiteral("quran/") + id}, files);
        // The two names differ on purpose: the install and removal texts expected below carry the
        // Arabic name even in English, as in "Installed "حزمة alpha" (1.2)".
        manifest["name"] = Json{{"ar", "حزمة " + id.toStdString()}, {"en", "Pack " + id.toStdString()}};
        QByteArray bytes = test::signedPack(key, manifest, files);
        if (tamper) {
            // Changes the first character of the first match of the version, so "1.0" becomes
            // "9.0". The length stays the same and the signature was already made, so what fails
            // is the signature check and not the layout of the file.
            const qsizetype at = bytes.indexOf(version.toUtf8());
            bytes[at] = bytes[at] == '9' ? '8' : '9';
        }
        const QString file = dir.path(id + (tamper ? QStringLiteral("-tampered") : QString()) + QStringLiteral(".zorvapack"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }

    // Whatever the screen should find must be in place before this call, because the wait covers
    // the load that the new screen starts. It can be called again in one test after
    // window.reset(), and `screen` then points to the new screen.
    void open()
    {
        screen = new ContentStatusScreen(root);
        showInWindow(screen, {}, QSize(900, 800));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !screen->isLoading(); }, 20000));
    }

    // Searches the whole tree under the screen and gives null when no widget has that name, which
    // the tests use to check that a row or heading is absent. It needs open() to have run.
    template <typename T = QWidget>
    T* child(const QString& name) const
    {
        return screen->findChild<T*>(name);
    }

    // Compares the full label, so the text must be given in the language under test. Passing the
    // dialog rather than the screen as `in` keeps equal labels elsewhere out of the search.
    static QPushButton* buttonLabelled(QWidget* in, const QString& label)
    {
        for (QPushButton* button : in->findChildren<QPushButton*>())
            if (button->text() == label)
                return button;
        return nullptr;
    }

    // Empty when no dialog is open and also when the top dialog has no "messageTitle" child.
    // Waiting for a title that is not empty therefore waits for a message dialog.
    QString dialogTitle() const
    {
        ZorvaDialog* dialog = test::topDialog(window.get());
        auto* title = dialog ? dialog->content()->findChild<ZorvaText*>(QStringLiteral("messageTitle")) : nullptr;
        return title ? title->text() : QString();
    }

    // The state line of a base content row.
    QString stateOf(const QString& prefix) const
    {
        auto* row = child<QWidget>(QStringLiteral("base:") + prefix);
        auto* state = row ? row->findChild<ZorvaText*>(QStringLiteral("state")) : nullptr;
        return state ? state->text() : QString();
    }

    // The order of these members matters: the paths are made from `dir`, the registry from the
    // paths, and the root from the paths, the registry and the public half of `key`. Destruction
    // runs the other way, so the folder goes after the objects that use it.
    test::TempDir dir;
    test::TestKeyPair key = test::TestKeyPair::generate();
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    // Giving the root this key is what lets packs signed by writePack() be accepted.
    ContentRoot root{paths, registry, key.publicHex, dir.path(QStringLiteral("assets"))};
    ContentStatusScreen* screen = nullptr;
};

TEST_P(ContentStatusScreenTest, BaseContentAndAnEmptyPackList)
{
    // Base content in the machine-wide folder for all but the word study.
    for (const char* prefix : {"quran", "tafsir", "hadith", "library"})
        QDir().mkpath(QDir(paths.machineContent).filePath(QString::fromLatin1(prefix)));
    // The folders made above are empty, yet "quran" is expected to be present: for the
    // machine-wide content the folder itself is enough.
    open();
    EXPECT_EQ(child<ZorvaText>(QStringLiteral("noPacks"))->text(),
              en("No addon packs installed", "لا توجد حزم إضافية مثبَّتة"));
    EXPECT_TRUE(child<QWidget>(QStringLiteral("base:quran"))->property("present").toBool());
    EXPECT_FALSE(child<QWidget>(QStringLiteral("base:word/info"))->property("present").toBool());
    EXPECT_EQ(stateOf(QStringLiteral("word/info")),
              en("Not installed — it comes in a content pack", "غير مثبَّت — يأتي في حزمة محتوى"));
    EXPECT_EQ(child<QWidget>(QStringLiteral("rejectedHeading")), nullptr);
    EXPECT_TRUE(child<ZorvaText>(QStringLiteral("appVersion"))->text().startsWith(en("App version ", "إصدار التطبيق ")));
}

// What a clean build carries: the mushaf's data, the English translation (filed
// under "tafsir/", but no tafsir) and two files of the library folder, which are
// no library; no tafsir, word study, hadith or library, which come in packs.
// Without the mushaf's data the install is damaged.
TEST_P(ContentStatusScreenTest, ReportsWhatTheBuildReallyCarries)
{
    // Creates the parent folders and a small file under the assets folder. The text inside is not
    // valid gzip or JSON, so the states checked below rest on the file being there and not on its
    // content.
    const auto place = [this](const QString& assetPath) {
        const QString file = dir.path(QStringLiteral("assets/") + assetPath);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("placeholder");
    };
    place(QStringLiteral("packages/mushafcore/assets/en.json.gz"));
    place(QStringLiteral("assets/content/data/hijri_calendar.json"));
    place(QStringLiteral("assets/content/data/mutashabihat.json"));
    const QString present = en("Present", "موجود");
    const QString notInstalled = en("Not installed — it comes in a content pack", "غير مثبَّت — يأتي في حزمة محتوى");
    const QString damaged = en("Missing — the base install is damaged", "غير موجود — التثبيت الأساسي تالف");

    open();
    // With the same kind of absence, "quran" is reported as damage while "library" is only not
    // installed, although two files of its folder are in place.
    EXPECT_EQ(stateOf(QStringLiteral("quran")), damaged);
    EXPECT_EQ(stateOf(QStringLiteral("library")), notInstalled);
    shoot(QStringLiteral("content_status_without_quran"));
    // Closes the window before the assets change, so that the next open() starts with a new screen
    // and a new load.
    window.reset();

    place(QStringLiteral("packages/mushafcore/assets/jsons/quranV4.json.gz"));
    open();
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("quran"), present},
        {QStringLiteral("tafsir"), notInstalled},
        {QStringLiteral("word/info"), notInstalled},
        {QStringLiteral("hadith"), notInstalled},
        {QStringLiteral("library"), notInstalled},
    };
    // The prefix is added to the failure message, as four of the five rows expect the same text.
    for (const auto& [prefix, state] : expected)
        EXPECT_EQ(stateOf(prefix), state) << prefix.toStdString();
    shoot(QStringLiteral("content_status_clean_build"));
    window.reset();

    // The Arabic tafsir, once there, is the tafsir.
    place(QStringLiteral("packages/mushafcore/assets/muyassar.json.gz"));
    open();
    EXPECT_EQ(stateOf(QStringLiteral("tafsir")), present);
}

TEST_P(ContentStatusScreenTest, InstallFromAFileWithProgressThenReinstallThenRemove)
{
    const QString file = writePack(QStringLiteral("alpha"), QStringLiteral("1.2"));
    // The lambda is a coroutine, so `file` lives in the stored lambda and not in the coroutine's
    // own frame. The picker stays set until TearDown(), which keeps the captured path alive for
    // both installs.
    setPackFilePicker([file](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return file; });
    open();

    screen->installButton()->click();
    // The progress dialog shows at once and cannot be dismissed by a click outside.
    ZorvaDialog* progress = test::topDialog(window.get());
    // There is no wait before this check: the dialog must already be open when click() returns.
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->content()->objectName(), QStringLiteral("installProgress"));
    EXPECT_FALSE(progress->options().barrierDismissible);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->notices.isEmpty(); }, 20000));
    EXPECT_EQ(window->notices.last(), en("Installed \"حزمة alpha\" (1.2)", "تم تثبيت «حزمة alpha» (1.2)"));
    // By the time the notice is shown, the progress dialog must be closed.
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    ASSERT_TRUE(registry.packById(QStringLiteral("alpha")));
    // The row is awaited separately from the notice, because the list may be rebuilt after it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return child<QWidget>(QStringLiteral("pack:alpha")) != nullptr; }, 20000));
    EXPECT_EQ(child<QWidget>(QStringLiteral("noPacks")), nullptr);

    // The same file again: already installed; "Reinstall anyway" installs it with force.
    screen->installButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogTitle().isEmpty(); }, 20000));
    EXPECT_EQ(dialogTitle(), en("\"حزمة alpha\" is already installed", "«حزمة alpha» مثبَّتة بالفعل"));
    // Both installs give the same notice text. Without the count, last() would still match the
    // first notice and the check would pass before the second install had ended.
    const int before = int(window->notices.size());
    buttonLabelled(test::topDialog(window.get()), en("Reinstall anyway", "إعادة التثبيت على أي حال"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->notices.size() > before; }, 20000));
    EXPECT_EQ(window->notices.last(), en("Installed \"حزمة alpha\" (1.2)", "تم تثبيت «حزمة alpha» (1.2)"));

    // Remove, confirmed: the pack goes from disk and from the list.
    child<QWidget>(QStringLiteral("pack:alpha"))->findChild<QPushButton*>(QStringLiteral("removePack"))->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogTitle().isEmpty(); }, 20000));
    EXPECT_EQ(dialogTitle(), en("Remove حزمة alpha?", "إزالة حزمة alpha؟"));
    buttonLabelled(test::topDialog(window.get()), en("Remove", "إزالة"))->click();
    // The list is awaited first; once "noPacks" is back, the registry and the disk are checked
    // without further waiting.
    ASSERT_TRUE(QTest::qWaitFor([this] { return child<QWidget>(QStringLiteral("noPacks")) != nullptr; }, 20000));
    EXPECT_FALSE(registry.packById(QStringLiteral("alpha")));
    EXPECT_FALSE(QFileInfo::exists(QDir(paths.packs).filePath(QStringLiteral("alpha"))));
}

TEST_P(ContentStatusScreenTest, ARefusedFileIsToldInTheInterfacesLanguage)
{
    // The manifest now says "9.0" under a signature made for "1.0", while the second file does not
    // even have the opening bytes of a pack. The two cases must give different messages.
    const QString tampered = writePack(QStringLiteral("beta"), QStringLiteral("1.0"), true);
    const QString notAPack = dir.write(QStringLiteral("notes.zorvapack"), QByteArray("plain text, long enough to be read as a header"));
    const struct {
        QString file;
        QString english;
        QString arabic;
    } cases[] = {
        {tampered, QStringLiteral("This pack is not signed by Zorva, or it has been modified"),
         QStringLiteral("هذه الحزمة ليست موقّعة من زورفا، أو عُدّلت بعد توقيعها")},
        {notAPack, QStringLiteral("Not a Zorva content pack (bad signature bytes)"),
         QStringLiteral("الملف ليس حزمة محتوى من زورفا (بايتات التعريف غير صحيحة)")},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString file = c.file;
        // The path is captured by value, and the picker is replaced in each round only after the
        // last round's dialog has closed.
        setPackFilePicker([file](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return file; });
        screen->installButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogTitle().isEmpty(); }, 20000));
        EXPECT_EQ(dialogTitle(), en("Could not install", "تعذّر التثبيت"));
        ZorvaDialog* dialog = test::topDialog(window.get());
        EXPECT_EQ(dialog->content()->findChild<ZorvaText*>(QStringLiteral("messageText"))->text(), rtl() ? c.arabic : c.english);
        buttonLabelled(dialog, en("OK", "حسنًا"))->click();
        // Lets the closed dialog go away. If it stayed on top, the next round's wait for a title
        // would end at once on the old dialog.
        test::settle();
        EXPECT_EQ(test::topDialog(window.get()), nullptr);
    }
    EXPECT_FALSE(registry.packById(QStringLiteral("beta")));
    // A refusal is told by the dialog alone, so not one notice may have been shown over both
    // rounds.
    EXPECT_TRUE(window->notices.isEmpty());
}

TEST_P(ContentStatusScreenTest, ScreenshotWithPacks)
{
    for (const char* prefix : {"quran", "tafsir", "hadith", "library"})
        QDir().mkpath(QDir(paths.machineContent).filePath(QString::fromLatin1(prefix)));
    const QString file = writePack(QStringLiteral("gamma"), QStringLiteral("2.0"));
    // The install is run to its end before the screen exists, so the first load already finds the
    // pack.
    test::wait(root.installPack(file, QStringLiteral("1.0.0+1")));
    // A folder marked installed without its manifest is refused by the scan.
    QDir().mkpath(QDir(paths.packs).filePath(QStringLiteral("broken")));
    QFile marker(QDir(paths.packs).filePath(QStringLiteral("broken/.installed")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    // The broken folder was made by hand, behind the registry's back, so a scan is needed before
    // the screen can list it as refused.
    test::wait(registry.scan());
    open();
    shoot(QStringLiteral("content_status"));
    EXPECT_NE(child<QWidget>(QStringLiteral("pack:gamma")), nullptr);
    // Arabic-Indic digits in Arabic, ASCII digits in English.
    EXPECT_EQ(child<ZorvaText>(QStringLiteral("appVersion"))->text().contains(QChar(0x0661)), rtl());
    EXPECT_NE(child<QWidget>(QStringLiteral("rejectedHeading")), nullptr);
}

// Runs each TEST_P above in both directions, which is why the expected texts come in pairs.
ZORVA_IN_BOTH_DIRECTIONS(ContentStatusScreenTest);

} // namespace
} // namespace zorva
