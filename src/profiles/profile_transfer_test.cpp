/*
 * Runs exportProfile and importProfile against a real ProfileManager and ProfileStore in a
 * temporary folder, with lambdas standing in for the dialogs and the message bar. The fixture
 * loads the store and puts one tool-data value in the first profile, so a test can follow it into
 * the exported file and back out of an import. The tests then compare the recorded messages, the
 * suggested names and the profile list. Wording is checked in English and in Arabic, because the
 * catalogue passed in decides it.
 */
#include "profiles/profile_transfer.h"

#include "l10n/app_localizations.h"

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/hostile_json.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zorva {
namespace {

using test::wait;

// Members are built in the order they are declared and destroyed in reverse. The folder and the
// clock must stand before the store that takes them, and the manager, which is handed the store's
// address in SetUp, is destroyed before the store.
class ProfileTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading comes first because first() reads the head of the profile list, and the next
        // line needs its id.
        wait(manager.load(&store));
        wait(manager.writeToolData(first().id, "tasbih", Json{{"n", 7}}));
    }
    ProfileModel first() const { return manager.profiles().first(); }

    // A screen stand-in: records suggested names and messages, answers dialogs.
    ProfileFileUi ui(bool english, std::optional<QString> path)
    {
        // The lambdas capture the fixture, so the result must not outlive the test. One path
        // answers both dialogs, and nullopt plays the user cancelling.
        ProfileFileUi result;
        result.localizations = english ? static_cast<const AppLocalizations*>(&englishTexts) : &arabicTexts;
        result.chooseSavePath = [this, path](const QString& suggested) {
            suggestions << suggested;
            return path;
        };
        result.chooseOpenPath = [path] { return path; };
        result.showMessage = [this](const QString& text) { messages << text; };
        result.stillShown = [this] { return shown; };
        return result;
    }

    const AppLocalizationsEn englishTexts;
    const AppLocalizationsAr arabicTexts;
    test::TempDir dir;
    test::TempDir chosen;
    test::FakeClock clock;
    ProfileStore store{dir.path(), clock};
    ProfileManager manager{clock};
    QStringList suggestions;
    QStringList messages;
    bool shown = true;
};

TEST_F(ProfileTransferTest, ExportSuggestsTheDisplayNameAndSaysSaved)
{
    wait(exportProfile(manager, first(), ui(true, chosen.path("out.zorvaprofile"))));
    // The suggestion is the display name in the catalogue's language; the stored name is Arabic
    // even here, as the import test shows.
    EXPECT_EQ(suggestions, QStringList{"First profile.zorvaprofile"});
    EXPECT_EQ(messages, QStringList{"File saved."});
    const Json document = parseJson(chosen.read("out.zorvaprofile"));
    EXPECT_EQ(document["kind"], "zorvaDoderudazProfile");
    EXPECT_EQ(document["data"]["tasbih"], (Json{{"n", 7}}));
    EXPECT_FALSE(chosen.read("out.zorvaprofile").contains('\n'));

    // The same path is used again, so this export also has to replace an existing file.
    wait(exportProfile(manager, first(), ui(false, chosen.path("out.zorvaprofile"))));
    EXPECT_EQ(suggestions.last(), "الملف الأول.zorvaprofile");
    EXPECT_EQ(messages.last(), "تم حفظ الملف.");
}

TEST_F(ProfileTransferTest, CancelledExportDoesNothing)
{
    wait(exportProfile(manager, first(), ui(true, std::nullopt)));
    // A cancelled dialog ends the export before anything is written, so neither the saved nor the
    // failed message may appear.
    EXPECT_TRUE(messages.isEmpty());
}

// The user is told when the chosen file could not be written.
TEST_F(ProfileTransferTest, FailedExportIsReported)
{
    // A plain file standing where the path needs a folder makes the write throw, whatever
    // permissions the test runs with.
    chosen.write("taken", "a file where a folder is needed");
    wait(exportProfile(manager, first(), ui(true, chosen.path("taken/out.zorvaprofile"))));
    EXPECT_EQ(messages, QStringList{"The file could not be saved."});
    wait(exportProfile(manager, first(), ui(false, chosen.path("taken/out.zorvaprofile"))));
    EXPECT_EQ(messages.last(), "تعذّر حفظ الملف.");
    // With the screen gone the export still fails, but tell() drops the message, so the count
    // stays at the two from the calls above.
    shown = false;
    wait(exportProfile(manager, first(), ui(true, chosen.path("taken/out.zorvaprofile"))));
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(ProfileTransferTest, ImportAddsTheProfileAndNamesIt)
{
    wait(exportProfile(manager, first(), ui(true, chosen.path("out.zorvaprofile"))));
    messages.clear();
    const std::optional<ProfileModel> imported = wait(importProfile(manager, ui(true, chosen.path("out.zorvaprofile"))));
    ASSERT_TRUE(imported);
    // The message quotes the stored name, not the localised display name, so an Arabic name
    // appears inside the English sentence.
    EXPECT_EQ(messages, QStringList{"Imported \"الملف الأول\"."});
    EXPECT_EQ(manager.profiles().size(), 2);
    // The value written in SetUp is read back under the new profile's id, which shows that tool
    // data travels with the file.
    EXPECT_EQ(wait(manager.readToolData(imported->id, "tasbih")), (Json{{"n", 7}}));

    wait(importProfile(manager, ui(false, chosen.path("out.zorvaprofile"))));
    EXPECT_EQ(messages.last(), "تم استيراد الملف \"الملف الأول\".");
}

TEST_F(ProfileTransferTest, AHugeNameIsCappedOnImportAndOnRename)
{
    // 1 << 20 is 1048576 characters, so the file is about 1 MiB, far below the 64 MiB file cap. It
    // gets past the size check, and what is tested is the limit on the name: the import shortens
    // it instead of refusing the file.
    Json profile = first().toJson();
    profile["name"] = std::string(1 << 20, 'n');
    const Json document{{"kind", "zorvaDoderudazProfile"}, {"formatVersion", 1}, {"profile", profile},
                        {"data", Json::object()}};
    const QString path = chosen.write("huge.zorvaprofile", jsonBytes(document));
    const std::optional<ProfileModel> imported = wait(importProfile(manager, ui(true, path)));
    ASSERT_TRUE(imported);
    const QString capped(kMaxProfileNameLength, u'n');
    EXPECT_EQ(imported->name, capped);
    EXPECT_EQ(manager.profiles().last().name, capped);
    EXPECT_EQ(messages, QStringList{u"Imported \"%1\"."_qs.arg(capped)});

    // Renaming and creating take a name without going through an import, so the cap has to hold on
    // those paths too.
    wait(manager.renameProfile(first().id, QString(1 << 20, u'r')));
    EXPECT_EQ(first().name, QString(kMaxProfileNameLength, u'r'));
    const ProfileModel created = wait(manager.createProfile(QString(1 << 20, u'c'), ProfileRole::Student,
                                                            ProfileGender::Female));
    EXPECT_EQ(created.name, QString(kMaxProfileNameLength, u'c'));
}

TEST_F(ProfileTransferTest, EveryImportFailureGetsTheOneMessage)
{
    chosen.write("array.zorvaprofile", "[1]");
    chosen.write("text.zorvaprofile", "hello");
    // The first two files are read and then refused by importDocument, while the missing one
    // already fails in readProfileFile. Both ways end in the same catch block and so in the same
    // message.
    for (const char* name : {"array.zorvaprofile", "text.zorvaprofile", "missing.zorvaprofile"}) {
        messages.clear();
        EXPECT_EQ(wait(importProfile(manager, ui(true, chosen.path(name)))), std::nullopt);
        EXPECT_EQ(messages, QStringList{"That file isn't a valid Zorva profile."}) << name;
    }
    wait(importProfile(manager, ui(false, chosen.path("text.zorvaprofile"))));
    EXPECT_EQ(messages.last(), "هذا الملف ليس ملفَّ ملفٍّ صالحًا لزورفا.");
    // Counted after four failed imports: none of them may leave a partly added profile behind.
    EXPECT_EQ(manager.profiles().size(), 1);
    messages.clear();
    wait(importProfile(manager, ui(true, std::nullopt)));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ProfileTransferTest, HostileFilesAreRefusedAndAddNothing)
{
    wait(exportProfile(manager, first(), ui(true, chosen.path("good.zorvaprofile"))));
    // The hostile variants are derived from a real export, so they start from a document the
    // import would accept.
    const QByteArray good = chosen.read("good.zorvaprofile");
    int row = 0;
    for (const test::HostileDocument& document : test::hostileDocuments(good)) {
        SCOPED_TRACE(document.name);
        const QString name = QStringLiteral("hostile%1.zorvaprofile").arg(row++);
        chosen.write(name, document.bytes);
        messages.clear();
        EXPECT_EQ(wait(importProfile(manager, ui(true, chosen.path(name)))), std::nullopt);
        EXPECT_EQ(messages, QStringList{"That file isn't a valid Zorva profile."});
    }
    EXPECT_EQ(manager.profiles().size(), 1);
}

// What is not a plain file of a sane size is refused before a byte is read: a
// pipe would block the import for ever, a huge file would fill the memory.
TEST_F(ProfileTransferTest, ImportRefusesPipesAndHugeFilesBeforeReading)
{
    test::LogCapture log;
    QFile huge(chosen.path("huge.zorvaprofile"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the cap, 67108865, is the smallest size refused: the check is "larger than",
    // so a file of exactly 67108864 bytes passes it.
    ASSERT_TRUE(huge.resize(kMaxProfileFileBytes + 1));  // sparse: no disk space taken
    huge.close();
    ASSERT_EQ(::mkfifo(QFile::encodeName(chosen.path("pipe.zorvaprofile")).constData(), 0600), 0);

    for (const char* name : {"huge.zorvaprofile", "pipe.zorvaprofile"}) {
        SCOPED_TRACE(name);
        messages.clear();
        log.clear();
        EXPECT_EQ(wait(importProfile(manager, ui(true, chosen.path(name)))), std::nullopt);
        EXPECT_EQ(messages, QStringList{"That file isn't a valid Zorva profile."});
        // The user sees one message for both files, so only the log can tell which check refused
        // them. The prefix holds the path, and the line must end with the reason.
        const QStringList lines = log.linesStartingWith("profiles: import failed: " + chosen.path(name) + ": ");
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].endsWith(QString(name) == "pipe.zorvaprofile"
                                          ? QStringLiteral("not a plain file")
                                          : QStringLiteral("the file is larger than 67108864 bytes")))
            << lines[0].toStdString();
    }
    EXPECT_EQ(manager.profiles().size(), 1);
}

} // namespace
} // namespace zorva
