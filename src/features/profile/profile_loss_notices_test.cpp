// The user hears of every loss the profile files report: what was set aside,
// whose, and where, one notice at a time.

#include "features/profile/profile_loss_notices.h"

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "widgets/zorva_notice.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QPushButton>

namespace zorva {
namespace {

// A path as the notice shows it: isolated left to right (LRI ... PDI).
QString isolated(const QString& path)
{
    // Spelled out here rather than shared with messageOf(), so the exact comparisons below also
    // check which characters it uses.
    return QString(QChar(0x2066)) + path + QChar(0x2069);
}

// Each test runs against real files in a temporary directory, with a clock that fixes the time
// stamps in the names of set-aside files.
class ProfileLossNoticesTest : public test::ScreenTest {
protected:
    // Picks the expected wording for the direction under test; both are read as UTF-8, which the
    // Arabic literals need.
    QString text(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    void shoot(QWidget& window, const QString& name) const
    {
        // Pictures are written only when the variable names a directory. The language suffix keeps
        // the two directions from overwriting each other.
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            window.grab().save(QDir(shots).filePath(name + (rtl() ? QStringLiteral("_ar.png") : QStringLiteral("_en.png"))));
    }

    // Order matters: the store is built from the directory and the clock, and the manager from the
    // clock, so those must be constructed first and destroyed last.
    test::TempDir dir;
    test::FakeClock clock;
    ProfileStore store{dir.path(), clock};
    ProfileManager manager{clock};
    test::LogCapture log;
};

TEST_P(ProfileLossNoticesTest, EachLossIsToldWithItsFilesOneAtATime)
{
    // Both copies of the list damaged: found at start-up, before there is a window.
    dir.write("index.json", "{\"profiles\":");
    // The byte 0xff never occurs in UTF-8, and the list itself is cut off after its key, so
    // neither copy can be parsed.
    dir.write("index.json.bak", "\xff");
    test::wait(manager.load(&store));
    ASSERT_EQ(manager.losses().size(), 1);

    std::unique_ptr<QWidget> window = showWindow(QSize(900, 700));
    ProfileLossNotices notices(manager, window.get());
    // The loss was reported during load(), before anything was connected to the signal; start()
    // has to pick it up from losses().
    notices.start();
    ZorvaNotice* notice = test::waitForNotice(window.get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->titleText()->text(),
              text("Some saved data could not be read", "تعذّرت قراءة بعض البيانات المحفوظة"));
    const QString message = notice->messageText()->text();
    EXPECT_TRUE(message.startsWith(text("The list of profiles and its backup copy were both damaged",
                                        "تلفت قائمة الملفات ونسختها الاحتياطية كلتاهما")))
        << message.toStdString();
    const QStringList lines = message.split(QChar::LineSeparator);
    EXPECT_EQ(lines.mid(1), (QStringList{isolated(dir.path("index.json.unreadable-20260301T120000000Z")),
                                         isolated(dir.path("index.json.bak.unreadable-20260301T120000000Z"))}));
    shoot(*window, QStringLiteral("profile_loss_index"));

    // A loss while the first notice shows waits its turn, and names the profile.
    const QString id = manager.activeId().value();
    // Both copies are incomplete JSON, so the read below finds no usable data and reports a loss
    // with two files.
    dir.write(id + ".data.json", "[");
    dir.write(id + ".data.json.bak", "{");
    test::wait(manager.readToolData(id, "tasbih"));
    test::settle();
    // The new loss is only queued: the first notice is still the top dialog because m_showing is
    // set.
    ASSERT_EQ(test::topDialog(window.get())->content(), notice);
    // Closing resumes tell(), which calls showNext() and so brings up the queued loss.
    notice->closeButton()->click();
    test::settle();
    ZorvaNotice* next = test::waitForNotice(window.get());
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, notice);
    const QStringList dataLines = next->messageText()->text().split(QChar::LineSeparator);
    // Four lines: the profile's name, the sentence, and one line for each of the two files.
    ASSERT_EQ(dataLines.size(), 4);
    EXPECT_EQ(dataLines[0], text("Profile: First profile", "الملف: الملف الأول"));
    EXPECT_TRUE(dataLines[1].startsWith(text("This profile's saved data and its backup copy were both damaged",
                                             "تلفت بيانات هذا الملف المحفوظة")));
    EXPECT_EQ(dataLines[2], isolated(dir.path(id + ".data.json.unreadable-20260301T120000000Z")));
    EXPECT_EQ(dataLines[3], isolated(dir.path(id + ".data.json.bak.unreadable-20260301T120000000Z")));
    shoot(*window, QStringLiteral("profile_loss_data"));
    next->closeButton()->click();
    test::settle();
    // With the queue empty, closing the last notice opens no other.
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
}

// A roll-back to the backup loses the last change: the user hears of it, and of
// which sections went back or are gone when the rest of the file was kept.
TEST_P(ProfileLossNoticesTest, ARollBackAndALostSectionAreTold)
{
    test::wait(manager.load(&store));
    std::unique_ptr<QWidget> window = showWindow(QSize(900, 700));
    ProfileLossNotices notices(manager, window.get());
    notices.start();
    const QString id = manager.activeId().value();
    // Two writes are needed: the second leaves the state with n = 1 in the backup, which is what
    // the read returns once the main file is damaged.
    test::wait(manager.writeToolData(id, "personalJournal", Json{{"n", 1}}));
    test::wait(manager.writeToolData(id, "personalJournal", Json{{"n", 2}}));
    // Only the main file is cut off; the backup stays readable, so this is a roll-back and not a
    // full loss.
    dir.write(id + ".data.json", "{\"personalJournal\":");
    EXPECT_EQ(test::wait(manager.readToolData(id, "personalJournal")), (Json{{"n", 1}}));
    ZorvaNotice* notice = test::waitForNotice(window.get());
    ASSERT_NE(notice, nullptr);
    const QStringList lines = notice->messageText()->text().split(QChar::LineSeparator);
    // The profile, the sentence and a single file, since the backup was used and not set aside.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(text("This profile's saved data was damaged, so its backup copy, saved one change earlier",
                                         "تلفت بيانات هذا الملف المحفوظة، فحلّت محلّها نسختها الاحتياطية")))
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], isolated(dir.path(id + ".data.json.unreadable-20260301T120000000Z")));
    shoot(*window, QStringLiteral("profile_loss_rolled_back"));
    notice->closeButton()->click();
    test::settle();

    // The file is well-formed JSON, but 1e400 and -1e400 are beyond the range of a double (about
    // 1.8e308), so just the two sections holding them are lost while the journal stays readable.
    dir.write(id + ".data.json",
              "{\"personalJournal\":{\"n\":3},\"tasbih\":{\"x\":1e400},\"zakat\":{\"z\":-1e400},\"_sections\":{}}");
    // Writing a different section is enough to bring the damage to light, and the write itself
    // must still succeed, as the last read checks.
    test::wait(manager.writeToolData(id, "khatmahs", Json{{"k", 1}}));
    ZorvaNotice* next = test::waitForNotice(window.get());
    ASSERT_NE(next, nullptr);
    const QStringList sectionLines = next->messageText()->text().split(QChar::LineSeparator);
    // The profile, the sentence, the dropped sections, the note about the copy and its path. No
    // section was restored, so that line is left out.
    ASSERT_EQ(sectionLines.size(), 5);
    EXPECT_EQ(sectionLines[1], text("Part of this profile's saved data was damaged. Everything else was kept as it was.",
                                    "تلف جزء من بيانات هذا الملف المحفوظة، وبقي كل ما سواه كما كان."));
    // Both names sit inside one isolate, not one each, as messageOf() joins them before isolating.
    EXPECT_EQ(sectionLines[2], text("Could not be recovered and are no longer shown:", "تعذّر استرجاعها فلم تعد ظاهرة:") +
                                   QLatin1Char(' ') + isolated("tasbih, zakat"));
    EXPECT_TRUE(sectionLines[3].startsWith(text("The damaged copy was set aside unchanged", "نُقلت النسخة التالفة")));
    // The clock has not moved since the roll-back, so the same file gets the same stamp again; the
    // suffix -1 keeps the earlier copy from being overwritten.
    EXPECT_EQ(sectionLines[4], isolated(dir.path(id + ".data.json.unreadable-20260301T120000000Z-1")));
    // Kept: the newest journal section, and the change that followed.
    EXPECT_EQ(test::wait(manager.readToolData(id, "personalJournal")), (Json{{"n", 3}}));
    // The change that brought the loss to light was saved along with the sections that were kept.
    EXPECT_EQ(test::wait(manager.readToolData(id, "khatmahs")), (Json{{"k", 1}}));
    shoot(*window, QStringLiteral("profile_loss_sections"));
    next->closeButton()->click();
    test::settle();
}

// GoogleTest runs a TEST_P body only for an instantiated suite; rtl() tells the tests which
// direction they are in, hence the English and Arabic pairs.
ZORVA_IN_BOTH_DIRECTIONS(ProfileLossNoticesTest);

} // namespace
} // namespace zorva
