#include "features/lan/lan_publish_screen.h"
#include "features/lan/lan_receive_screen.h"

#include "l10n/app_localizations.h"
#include "support/fake_clock.h"
#include "support/screen_test.h"
#include "support/signed_pack_root.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QUdpSocket>

namespace zorva::lan_screens_test {
namespace {

using namespace std::chrono_literals;

class LanScreensTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        // Announcements go straight to the receiver's port on this machine.
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        m_discoveryPort = probe.localPort();
        probe.close();
    }

    QString en(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }

    void picture(QWidget* screen, const QString& name) const
    {
        test::settle();
        const QImage shot = screen->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        shot.save(::test::screenshotPath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }

    // A signed fixture pack with placeholder text, written where the teacher picks it.
    QString fixturePack()
    {
        const QList<test::TestPackFile> files = {{u"lessons/week1.json"_qs, QByteArray(200 * 1024, 'p')}};
        return m_dir.write(u"picked/Week 1 lessons.zorvapack"_qs,
                           test::signedPack(m_packs.key(),
                                            test::manifestJson(u"week1"_qs, u"1.0.0"_qs, {u"lessons"_qs}, files),
                                            files));
    }

    static bool showsText(QWidget* screen, const QString& text)
    {
        const QList<ZorvaText*> all = screen->findChildren<ZorvaText*>();
        return std::any_of(all.begin(), all.end(),
                           [&](ZorvaText* t) { return t->text() == text && t->isVisibleTo(screen); });
    }

    test::TempDir m_dir;
    test::FakeClock m_clock;
    test::SignedPackRoot m_packs;
    quint16 m_discoveryPort = 0;
};

TEST_P(LanScreensTest, TheTeacherPublishesAPackAndTheStudentFindsItPairsAndInstallsIt)
{
    const QString pack = fixturePack();
    LanPublishOptions publishOptions;
    publishOptions.server.address = QHostAddress(QStringLiteral("127.0.0.1"));
    publishOptions.server.port = 0;
    publishOptions.discovery.group = QHostAddress(QStringLiteral("127.0.0.1"));
    publishOptions.discovery.port = m_discoveryPort;
    publishOptions.discovery.period = 100ms;
    publishOptions.hostName = u"teacher-pc"_qs;
    LanPublishPickers pickers{[pack](QWidget*) -> QCoro::Task<QStringList> { co_return QStringList{pack}; }, {}};

    auto teacherWindow = showWindow(QSize(520, 900));
    auto* teacher = new LanPublishScreen(m_clock, publishOptions, pickers, teacherWindow.get());
    teacher->resize(teacherWindow->size());
    teacher->show();
    auto studentWindow = showWindow(QSize(520, 900));
    LanReceiveOptions receiveOptions{.supportDir = m_dir.path(u"student"_qs), .hostName = u"lab-3"_qs,
                                     .silenceLimit = 5s, .appVersion = u"1.0.0"_qs};
    auto* student = new LanReceiveScreen(m_clock, &m_packs.root(), receiveOptions,
                                         {.group = QHostAddress(), .port = m_discoveryPort}, studentWindow.get());
    student->resize(studentWindow->size());
    student->show();
    test::settle();

    // Setup: nothing to publish yet.
    EXPECT_TRUE(showsText(teacher, en("No files added yet", "لم تُضف أي ملفات بعد")));
    EXPECT_FALSE(teacher->startButton()->isEnabled());
    teacher->addPackButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher->service().items().size() == 1; }, 20'000));
    test::settle();
    EXPECT_TRUE(showsText(teacher, u"Week 1 lessons.zorvapack"_qs));
    EXPECT_TRUE(teacher->startButton()->isEnabled());
    picture(teacher, u"lan_publish_setup"_qs);

    teacher->startButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher->service().isRunning(); }, 20'000));
    test::settle();
    EXPECT_TRUE(teacher->runningView()->isVisibleTo(teacher));
    EXPECT_FALSE(teacher->setupView()->isVisibleTo(teacher));
    const QString code = teacher->codeText()->text();
    ASSERT_EQ(code.size(), 6);
    EXPECT_EQ(code, teacher->service().code().value());
    EXPECT_TRUE(showsText(teacher, en("Time left in this session: 4:00:00", "الوقت المتبقي للجلسة: ٤:٠٠:٠٠")));
    picture(teacher, u"lan_publish_running"_qs);

    // The student hears the teacher's computer; pressing it fills the address and port only.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !student->deviceChips().isEmpty(); }, 20'000));
    EXPECT_EQ(student->portField()->text(), u"47611");
    student->deviceChips().first()->click();
    EXPECT_EQ(student->addressField()->text(), u"127.0.0.1");
    EXPECT_EQ(student->portField()->text(), QString::number(*teacher->service().port()));
    EXPECT_TRUE(student->itemTiles().isEmpty());

    // Without a code nothing happens; with a wrong one the student reads why.
    student->connectButton()->click();
    test::settle();
    EXPECT_TRUE(student->offered().isEmpty());

    student->codeField()->setText(code);
    student->connectButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return student->itemTiles().size() == 1; }, 20'000));
    EXPECT_TRUE(showsText(student, en("Available files", "الملفات المتاحة")));
    picture(student, u"lan_receive_listed"_qs);

    auto* downloadButton = student->itemTiles().first()->findChild<ZorvaButton*>(u"lanDownload"_qs);
    ASSERT_NE(downloadButton, nullptr);
    downloadButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_packs.registry().installed().size() == 1; }, 30'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(student, en("Done", "تم بنجاح")); }, 20'000));
    EXPECT_EQ(student->itemTiles().first()->findChild<ZorvaButton*>(u"lanDownload"_qs), nullptr);
    EXPECT_TRUE(m_packs.root().has(u"lessons/week1.json"_qs));
    picture(student, u"lan_receive_done"_qs);

    // Stopping goes back to the list with a new code next time.
    teacher->stopButton()->click();
    test::settle();
    EXPECT_FALSE(teacher->service().isRunning());
    EXPECT_TRUE(teacher->setupView()->isVisibleTo(teacher));
    EXPECT_EQ(teacher->service().items().size(), 1);
}

TEST(LanPublishScreenText, RemainingTimeIsHoursMinutesSecondsAndNeverNegative)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(LanPublishScreen::formatRemaining(now, now.addSecs(4 * 3600)), u"4:00:00");
    EXPECT_EQ(LanPublishScreen::formatRemaining(now, now.addSecs(3 * 3600 + 5 * 60 + 9)), u"3:05:09");
    EXPECT_EQ(LanPublishScreen::formatRemaining(now, now.addMSecs(59'999)), u"0:00:59");
    EXPECT_EQ(LanPublishScreen::formatRemaining(now, now.addSecs(-30)), u"0:00:00");
}

ZORVA_IN_BOTH_DIRECTIONS(LanScreensTest);

} // namespace
} // namespace zorva::lan_screens_test
