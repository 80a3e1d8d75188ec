/*
 * Drives the publishing and the receiving LAN screen through their own buttons and fields, over
 * real loopback sockets and with files in a temporary folder. The fixture builds signed packs and
 * updates, opens either screen in a window, and shares one fake clock, one signing key and one
 * discovery port between them. A typical case starts a session on the teacher's screen, reads its
 * port and code from the service, and feeds them to the student's screen. Where the other side has
 * to misbehave, a bare server, a raw socket or a scripted peer takes its place. Network work
 * finishes at its own pace, so the cases poll for a state with a time limit before they check it.
 */
#include "features/lan/lan_publish_screen.h"
#include "features/lan/lan_receive_screen.h"

#include "content/pack_signature.h"
#include "features/lan/lan_publish_server.h"
#include "l10n/app_localizations.h"
#include "support/fake_clock.h"
#include "support/hostile_teacher.h"
#include "support/lan_http_probe.h"
#include "support/lan_publisher.h"
#include "support/notice_window.h"
#include "support/screen_test.h"
#include "support/signed_pack_root.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/peer_text.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>

namespace zorva::lan_screens_test {
namespace {

using namespace std::chrono_literals;

// Windows are locals of the test bodies and screens live inside them, so a screen is gone before
// the clock and pack root it was given. A screen pointer is good only as long as its window.
class LanScreensTest : public test::ScreenTest {
protected:
    // The base SetUp has to run first, as it prepares the screen testing this fixture builds on.
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        // Announcements go straight to the receiver's port on this machine.
        QUdpSocket probe;
        // Port 0 lets the system pick a free port. Only the number is kept: the socket is closed
        // again so that the student's listener can bind the same port.
        ASSERT_TRUE(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        m_discoveryPort = probe.localPort();
        probe.close();
    }

    // Picks the expected text for the direction the test runs in, so despite its name it returns
    // the Arabic string in a right-to-left run. Both literals are read as UTF-8.
    QString en(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }

    // Settles the screen first, so that the image shows the finished layout. The direction goes
    // into the file name, which keeps the two runs of one test from overwriting each other's
    // picture.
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
        // The manifest and the pack are both built from this one list. The 200 KiB of filler is
        // enough for a real transfer while the test stays quick.
        const QList<test::TestPackFile> files = {{u"lessons/week1.json"_qs, QByteArray(200 * 1024, 'p')}};
        return m_dir.write(u"picked/Week 1 lessons.zorvapack"_qs,
                           test::signedPack(m_packs.key(),
                                            test::manifestJson(u"week1"_qs, u"1.0.0"_qs, {u"lessons"_qs}, files),
                                            files));
    }

    // A Linux build of `version` as the installer `name` in `folder`, with the signed
    // release note beside it unless `withNote` is false; the installer's path.
    QString linuxUpdate(const QString& folder, const QString& version, bool withNote = true)
    {
        // The version stands in the file name as well as in the note, and the tests look for this
        // exact name in notices and in the student's folder.
        const QString name = u"ZorvaDoderudaz-"_qs + version + u"-Linux.tar.gz"_qs;
        const QByteArray bytes(64 * 1024, 'u');
        const QString path = m_dir.write(folder + u'/' + name, bytes);
        // Two calls with the same version but different folders give files of the same name, one
        // with a note beside it and one without.
        if (!withNote)
            return path;
        // Describes one file of the note by name, size and the hex SHA-256 of its content. For the
        // archive these come from the bytes just written, so a receiver that compares them finds a
        // match.
        const auto entry = [](const QString& file, qint64 size, const QByteArray& content) {
            return Json{{"file", toStd(file)}, {"bytes", size},
                        {"sha256", QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex().toStdString()}};
        };
        // The top-level version stays 1.0.0 while the linux part carries the one asked for. The
        // package and setup entries describe one-byte contents that are not written to disk; they
        // only fill the note's shape.
        const Json note = {{"formatVersion", 1},
                           {"version", "1.0.0"},
                           {"notes", Json{{"ar", ""}}},
                           {"package", entry(u"ZorvaDoderudaz-1.0.0.msi"_qs, 1, "w")},
                           {"setup", entry(u"Setup-1.0.0.exe"_qs, 1, "s")},
                           {"linux", Json{{"version", toStd(version)},
                                          {"notes", Json{{"ar", ""}}},
                                          {"archive", entry(name, bytes.size(), bytes)}}}};
        // The signature covers these exact bytes, so the same array is both written and signed.
        // Serialising the note a second time could give other bytes and break the signature.
        const QByteArray text = jsonBytes(note);
        m_dir.write(folder + u"/latest.json"_qs, text);
        m_dir.write(folder + u"/latest.json.sig"_qs, PackSignature::sign(text, m_packs.key().privateHex));
        return path;
    }

    LanPublishOptions publishOptions() const
    {
        LanPublishOptions options;
        options.server.address = QHostAddress(QStringLiteral("127.0.0.1"));
        // Port 0 takes whatever port is free, so several servers can run at once. Tests therefore
        // read the real port from the service after the start.
        options.server.port = 0;
        // Announcements are addressed to loopback instead of a real group, which keeps them on
        // this machine. The 100 ms period lets a student hear the teacher soon after the start.
        options.discovery.group = QHostAddress(QStringLiteral("127.0.0.1"));
        options.discovery.port = m_discoveryPort;
        options.discovery.period = 100ms;
        options.hostName = u"teacher-pc"_qs;
        // The public half of the key that signs the fixture files; signatures made with another
        // key do not verify against it.
        options.verificationKey = m_packs.key().publicHex;
        return options;
    }

    LanReceiveOptions receiveOptions() const
    {
        // The student's disk has 8 GB free.
        return {.supportDir = m_dir.path(u"student"_qs), .hostName = u"lab-3"_qs, .silenceLimit = 5s,
                .appVersion = u"1.0.0"_qs, .verificationKey = m_packs.key().publicHex,
                .freeBytes = [](QString) -> QCoro::Task<std::optional<qint64>> { co_return qint64(8) << 30; }};
    }

    // The screens, filling their windows; the student hears announcements on this machine only.
    LanReceiveScreen* studentScreen(QWidget* window)
    {
        auto* screen = new LanReceiveScreen(m_clock, &m_packs.root(), receiveOptions(),
                                            {.group = QHostAddress(), .port = m_discoveryPort}, window);
        screen->resize(window->size());
        screen->show();
        return screen;
    }

    // The pickers stand in for the file dialogs, so pressing an add button yields a prepared path
    // at once.
    LanPublishScreen* teacherScreen(QWidget* window, const LanPublishPickers& pickers)
    {
        auto* screen = new LanPublishScreen(m_clock, publishOptions(), pickers, window);
        screen->resize(window->size());
        screen->show();
        return screen;
    }

    LanPublishPickers onePackPickers()
    {
        // The pack is written when the pickers are made, not when the button is pressed, and the
        // closure keeps its path. The second picker, the one for updates, is left empty.
        return {[pack = fixturePack()](QWidget*) -> QCoro::Task<QStringList> { co_return QStringList{pack}; }, {}};
    }

    // The teacher adds the picked pack and starts the session, by the screen's buttons.
    static void publishAddedPack(LanPublishScreen* teacher)
    {
        teacher->addPackButton()->click();
        // Adding is asynchronous, so Start is pressed only after the item is in the service. An
        // ASSERT here leaves this helper but not the test, which is why callers that go on to read
        // the port check isRunning() themselves.
        ASSERT_TRUE(QTest::qWaitFor([&] { return teacher->service().items().size() == 1; }, 20'000));
        teacher->startButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return teacher->service().isRunning(); }, 20'000));
    }

    // Types the teacher's address, port and a code, and presses Connect.
    static void connectTo(LanReceiveScreen* student, quint16 port)
    {
        student->addressField()->setText(u"127.0.0.1"_qs);
        student->portField()->setText(QString::number(port));
        // The code is fixed, so a server meant to accept this student has to be started with
        // 480213. Against a peer that never answers, it only has to be a complete code.
        student->codeField()->setText(u"480213"_qs);
        QTest::mouseClick(student->connectButton(), Qt::LeftButton);
    }

    // A pack of 4 MiB that a teacher offers.
    static LanItem lessonPack()
    {
        // Only the announced size matters here: the digest is 64 letters instead of a hash of real
        // content, and the path is empty. No transfer of this item can end as a verified file.
        return LanItem{u"lesson.zorvapack"_qs, u"lesson.zorvapack"_qs, LanItemKind::pack, 4 * 1024 * 1024,
                       QString(64, u'e'), std::nullopt, QString()};
    }

    // A new student screen in `window` that lists what `teacher` offers and presses
    // Download on its first file.
    LanReceiveScreen* downloadFirst(const test::HostileTeacher& teacher, std::unique_ptr<QWidget>& window)
    {
        window = showWindow(QSize(520, 900));
        LanReceiveScreen* student = studentScreen(window.get());
        connectTo(student, teacher.port());
        // A function that returns a value cannot use ASSERT, so a failed wait goes on. The check
        // for an empty list below avoids indexing into it, and callers assert the number of tiles
        // before they use one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !student->itemTiles().isEmpty(); }, 20'000));
        test::settle();
        if (!student->itemTiles().isEmpty())
            QTest::mouseClick(student->itemTiles()[0]->findChild<ZorvaButton*>(u"lanDownload"_qs), Qt::LeftButton);
        return student;
    }

    // Names from the network are drawn with invisible direction marks around them. They are
    // stripped here so that a label can be compared with the plain name.
    static QString chipLabel(QAbstractButton* chip) { return withoutDirectionControls(chip->text()); }

    // A computer that takes connections on `address`, on a free port.
    static std::unique_ptr<QTcpServer> serving(const char* address)
    {
        auto server = std::make_unique<QTcpServer>();
        EXPECT_TRUE(server->listen(QHostAddress(QString::fromLatin1(address)), 0)) << address;
        return server;
    }

    // Looks for a label whose whole text matches, anywhere below the screen. Hidden labels do not
    // count, so text left in a view that is not on show cannot satisfy a check.
    static bool showsText(QWidget* screen, const QString& text)
    {
        const QList<ZorvaText*> all = screen->findChildren<ZorvaText*>();
        return std::any_of(all.begin(), all.end(),
                           [&](ZorvaText* t) { return t->text() == text && t->isVisibleTo(screen); });
    }

    // Holds the picked files, the update folders and the student's own folder, all under paths the
    // tests can inspect.
    test::TempDir m_dir;
    // The screens and the test servers that take this clock move on only when a test advances it,
    // so hours of session time cost nothing. The waits in the tests still run on real time.
    test::FakeClock m_clock;
    // Supplies the signing key, the public key given to both screens, and the root and registry
    // that downloaded packs are installed into.
    test::SignedPackRoot m_packs;
    quint16 m_discoveryPort = 0;
};

// Walks the whole path in one session: add, start, discover, pair, list, download, install, stop.
// Each stage uses what the one before it left on screen, so the order matters.
TEST_P(LanScreensTest, TheTeacherPublishesAPackAndTheStudentFindsItPairsAndInstallsIt)
{
    const QString pack = fixturePack();
    LanPublishPickers pickers{[pack](QWidget*) -> QCoro::Task<QStringList> { co_return QStringList{pack}; }, {}};

    auto teacherWindow = showWindow(QSize(520, 900));
    LanPublishScreen* teacher = teacherScreen(teacherWindow.get(), pickers);
    auto studentWindow = showWindow(QSize(520, 900));
    LanReceiveScreen* student = studentScreen(studentWindow.get());
    test::settle();

    // Setup: nothing to publish yet.
    EXPECT_TRUE(showsText(teacher, en("No files added yet", "لم تُضف أي ملفات بعد")));
    // With no files there is nothing to serve, so Start stays disabled until the first item
    // arrives.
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
    // The code as the interface writes digits: Arabic-Indic in Arabic.
    const QString code = teacher->service().code().value();
    ASSERT_EQ(code.size(), 6);
    QString shownCode;
    for (const QChar digit : code)
        shownCode += rtl() ? QChar(char16_t(0x0660 + digit.digitValue())) : digit;
    EXPECT_EQ(teacher->codeText()->text(), shownCode);
    EXPECT_TRUE(showsText(teacher, en("Time left in this session: 4:00:00", "الوقت المتبقي للجلسة: ٤:٠٠:٠٠")));
    picture(teacher, u"lan_publish_running"_qs);

    // The student hears the teacher's computer; pressing it fills the address and port only.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !student->deviceChips().isEmpty(); }, 20'000));
    // Before a chip is pressed the field holds the default port. The teacher listens on a free
    // port picked by the system, so the later check of the port shows that the press filled it in.
    EXPECT_EQ(student->portField()->text(), u"47611");
    EXPECT_EQ(chipLabel(student->deviceChips().first()), u"teacher-pc");
    student->deviceChips().first()->click();
    EXPECT_EQ(student->addressField()->text(), u"127.0.0.1");
    EXPECT_EQ(student->portField()->text(), QString::number(*teacher->service().port()));
    // Pressing a chip must not connect by itself: the list stays empty until a code is given and
    // Connect is pressed.
    EXPECT_TRUE(student->itemTiles().isEmpty());

    // Without a code nothing happens; with a wrong one the student reads why.
    student->connectButton()->click();
    test::settle();
    EXPECT_TRUE(student->offered().isEmpty());

    // The student types the code as the teacher's screen shows it, key by key.
    student->codeField()->setFocus();
    for (const QChar digit : teacher->codeText()->text()) {
        // Real key events pass through the field's own input handling, which setText() would skip.
        // In the Arabic run the keys carry Arabic-Indic digits.
        const auto key = Qt::Key(digit.unicode());
        QTest::sendKeyEvent(QTest::Press, student->codeField(), key, QString(digit), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, student->codeField(), key, QString(digit), Qt::NoModifier);
    }
    EXPECT_EQ(student->codeField()->text(), shownCode);
    QTest::mouseClick(student->connectButton(), Qt::LeftButton);
    // In the Arabic run the list can arrive only if the typed Arabic-Indic digits are matched with
    // the code the server holds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return student->itemTiles().size() == 1; }, 20'000));
    EXPECT_TRUE(showsText(student, en("Available files", "الملفات المتاحة")));
    picture(student, u"lan_receive_listed"_qs);

    auto* downloadButton = student->itemTiles().first()->findChild<ZorvaButton*>(u"lanDownload"_qs);
    ASSERT_NE(downloadButton, nullptr);
    downloadButton->click();
    // The registry is awaited first and the text after it, as the pack may be installed a moment
    // before the tile is redrawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_packs.registry().installed().size() == 1; }, 30'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(student, en("Done", "تم بنجاح")); }, 20'000));
    EXPECT_FALSE(downloadButton->isVisibleTo(student));
    EXPECT_TRUE(m_packs.root().has(u"lessons/week1.json"_qs));
    picture(student, u"lan_receive_done"_qs);

    // Stopping goes back to the list with a new code next time.
    teacher->stopButton()->click();
    test::settle();
    EXPECT_FALSE(teacher->service().isRunning());
    EXPECT_TRUE(teacher->setupView()->isVisibleTo(teacher));
    // Stopping ends the session but keeps the chosen files, so the teacher can start again without
    // picking them anew.
    EXPECT_EQ(teacher->service().items().size(), 1);
}

TEST_P(LanScreensTest, AnUpdateIsPublishedWithItsSignedNoteAndTheStudentIsNeverToldToRunIt)
{
    const QString signedUpdate = linuxUpdate(u"release"_qs, u"1.3.0"_qs);
    const QString bareUpdate = linuxUpdate(u"bare"_qs, u"1.3.0"_qs, false);
    // The picker reads this variable by reference on each press, so the test can change the picked
    // file between two presses of one button. It is declared before the window so that it outlives
    // the screen.
    QString picked = bareUpdate;
    LanPublishPickers pickers{{}, [&picked](QWidget*, LanSystem system) -> QCoro::Task<QStringList> {
                                  // Confirms that the Linux button asks for Linux files and not
                                  // for those of another system.
                                  EXPECT_EQ(system, LanSystem::linuxOs);
                                  co_return QStringList{picked};
                              }};
    // This window records the notices shown in it, which the test reads back. It is not made by
    // showWindow(), so direction, size and showing are set here by hand.
    auto teacherWindow = std::make_unique<test::NoticeWindow>();
    teacherWindow->setLayoutDirection(GetParam());
    teacherWindow->resize(520, 900);
    teacherWindow->show();
    LanPublishScreen* teacher = teacherScreen(teacherWindow.get(), pickers);
    test::settle();

    // An installer without the release note it came with is not published.
    ZorvaButton* addLinux = teacher->addUpdateButton(LanSystem::linuxOs);
    ASSERT_NE(addLinux, nullptr);
    EXPECT_EQ(addLinux->text(), en("Add an update for Linux machines", "إضافة تحديث لأجهزة لينكس"));
    addLinux->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !teacherWindow->notices.isEmpty(); }, 20'000));
    EXPECT_EQ(teacherWindow->notices.last(),
              fillIn(AppLocalizations::of().lanUpdateNeedsNote(),
                     {{u"name", isolatedPeerText(u"ZorvaDoderudaz-1.3.0-Linux.tar.gz")}}));
    EXPECT_TRUE(teacher->service().items().isEmpty());

    picked = signedUpdate;
    addLinux->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher->service().items().size() == 1; }, 20'000));
    test::settle();
    EXPECT_TRUE(showsText(teacher, en("App update — for Linux machines", "تحديث التطبيق — لأجهزة لينكس")));
    EXPECT_FALSE(teacher->service().items().first().releaseNote.isEmpty());
    picture(teacher, u"lan_publish_update"_qs);
    teacher->startButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher->service().isRunning(); }, 20'000));

    // A second computer offers an update with no note at all.
    LanPublishServer rogue(m_clock, {.address = QHostAddress(QStringLiteral("127.0.0.1")), .port = 0});
    // A copy of the teacher's item with both note fields emptied. The archive is the same one, so
    // the missing note is the only difference between the two offers.
    LanItem unsignedUpdate = teacher->service().items().first();
    unsignedUpdate.releaseNote.clear();
    unsignedUpdate.releaseSignature.clear();
    // The server has to be up before its port is read below; until then there is no port to
    // dereference.
    test::wait(rogue.start({unsignedUpdate}, u"222222"_qs));

    auto studentWindow = showWindow(QSize(520, 900));
    LanReceiveScreen* student = studentScreen(studentWindow.get());
    student->addressField()->setText(u"127.0.0.1"_qs);
    student->portField()->setText(QString::number(*rogue.port()));
    student->codeField()->setText(u"222222"_qs);
    student->connectButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return student->itemTiles().size() == 1; }, 20'000));
    test::settle();
    QWidget* refused = student->itemTiles().first();
    // The tile is still listed but gives no way to fetch the file, and the reason stands in its
    // place.
    EXPECT_FALSE(refused->findChild<ZorvaButton*>(u"lanDownload"_qs)->isVisibleTo(refused));
    EXPECT_TRUE(showsText(student, AppLocalizations::of().lanUpdateUnsigned()));
    picture(student, u"lan_receive_update_refused"_qs);

    student->portField()->setText(QString::number(*teacher->service().port()));
    student->codeField()->setText(teacher->service().code().value());
    student->connectButton()->click();
    // The list from the first server also has exactly one tile, so the count alone would be true
    // at once. The release note tells the new list from the old one.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return student->itemTiles().size() == 1 && student->offered().first().releaseNote.size() > 0; }, 20'000));
    test::settle();
    auto* downloadButton = student->itemTiles().first()->findChild<ZorvaButton*>(u"lanDownload"_qs);
    ASSERT_TRUE(downloadButton->isVisibleTo(student));
    downloadButton->click();
    // The version is shaped for the interface: 1.3.0 is written ١.٣.٠ in the Arabic run. The
    // sentence is then compared with its full wording, so a changed translation shows up as well.
    const QString kept = fillIn(AppLocalizations::of().lanUpdateKept(),
                                {{u"version", rtl() ? shapeArabicDigits(u"1.3.0") : u"1.3.0"_qs}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(student, kept); }, 30'000));
    EXPECT_EQ(kept, en("Update 1.3.0 arrived and its signature was verified. This build of Zorva can't install updates "
                       "on this computer, so it was only kept.",
                       "وصل التحديث ١.٣.٠ وتُحقِّق من توقيعه. لا يستطيع هذا الإصدار من زورفا تثبيت التحديثات على هذا "
                       "الجهاز، فاحتُفظ به فقط."));
    // The update ends up as a plain file in the student's own folder, under the name the teacher
    // offered.
    EXPECT_TRUE(QFileInfo::exists(m_dir.path(u"student/lan-updates/ZorvaDoderudaz-1.3.0-Linux.tar.gz"_qs)));
    picture(student, u"lan_receive_update_kept"_qs);
}

// Checks both screens under load: the student's against floods of announcements, the teacher's
// against floods of progress reports. In each case the list must stay bounded, keep its widgets
// and limit how often it redraws.
TEST_P(LanScreensTest, FloodedListsAreDrawnInPlaceAFewTimesASecondWithEachNameAsItIs)
{
    auto studentWindow = showWindow(QSize(520, 900));
    LanReceiveScreen* student = studentScreen(studentWindow.get());
    test::settle();
    const auto sender = [](const char* address) {
        auto socket = std::make_unique<QUdpSocket>();
        EXPECT_TRUE(socket->bind(QHostAddress(QString::fromLatin1(address)), 0));
        return socket;
    };
    // Sends one announcement as a single datagram. Datagrams can be lost when the receiver's
    // buffer is full, so the waits below repeat them instead of relying on one.
    const auto announce = [this](QUdpSocket& socket, const QString& name, int port) {
        socket.writeDatagram(jsonBytes(Json{{"name", toStd(name)}, {"port", port}}),
                             QHostAddress(QHostAddress::LocalHost), m_discoveryPort);
    };
    const auto chipsNamed = [&](const QString& prefix) {
        QList<QAbstractButton*> found;
        for (QAbstractButton* chip : student->deviceChips())
            if (chipLabel(chip).startsWith(prefix))
                found << chip;
        return found;
    };
    const std::unique_ptr<QUdpSocket> flood = sender("127.0.0.2");
    const std::unique_ptr<QUdpSocket> reversed = sender("127.0.0.5");
    const std::unique_ptr<QUdpSocket> plain = sender("127.0.0.6");
    // Only computers that answer as publishing servers are listed: six of the flood's do, and both twins.
    test::FakeClock serversClock;
    // The flood's address runs more real servers than the listener will show, or just as many. The
    // limit is then what decides how many chips appear.
    std::vector<std::unique_ptr<LanPublishServer>> floodServers;
    for (int i = 0; i < 6; ++i)
        floodServers.push_back(test::publishingOn(serversClock, "127.0.0.2"));
    const std::unique_ptr<LanPublishServer> reversedServer = test::publishingOn(serversClock, "127.0.0.5");
    const std::unique_ptr<LanPublishServer> plainServer = test::publishingOn(serversClock, "127.0.0.6");

    QElapsedTimer span;
    span.start();
    QList<QAbstractButton*> firstRound;
    for (int round = 0; round < 2; ++round) {
        for (int port = 10000; port < 12000; ++port) {
            announce(*flood, u"fake-%1"_qs.arg(port), port);
            // Lets the screen work on what has arrived ten times a round, once for every 200 of
            // the 2000 announcements, as it would during a real flood.
            if (port % 200 == 0)
                QCoreApplication::processEvents();
        }
        // A name with a right-to-left override, and the same letters without it.
        QElapsedTimer answered;
        answered.start();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                announce(*reversed, u"abc\u202Edef"_qs, *reversedServer->port());
                announce(*plain, u"abcdef"_qs, *plainServer->port());
                return chipsNamed(u"abcdef"_qs).size() == 2;
            },
            10'000));
        // The two honest computers must appear within a second even though 2000 false
        // announcements came just before them.
        EXPECT_LT(answered.elapsed(), 1000) << "round " << round;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const std::unique_ptr<LanPublishServer>& server : floodServers)
                    announce(*flood, u"fake-%1"_qs.arg(*server->port()), *server->port());
                return chipsNamed(u"fake-"_qs).size() == LanListener::kMaxPerAddress;
            },
            10'000));
        // Remembers the widgets themselves, not their names, so that the later comparison fails if
        // a chip was deleted and made again.
        if (round == 0)
            firstRound = chipsNamed(u"fake-"_qs);
    }
    test::settle();
    EXPECT_LE(student->deviceChips().size(), LanListener::kMaxDevices);
    EXPECT_EQ(chipsNamed(u"fake-"_qs).size(), LanListener::kMaxPerAddress);
    // The same chips as after the first round: drawn in place, not made again.
    EXPECT_EQ(chipsNamed(u"fake-"_qs), firstRound);
    // One draw is allowed per interval of real time and two more for the edges. If the rounds took
    // twelve intervals, up to 14 draws would pass, however many announcements came in.
    EXPECT_LE(student->deviceDraws(), 2 + span.elapsed() / LanReceiveScreen::kDrawInterval.count());
    // The override changes nothing of how the name is drawn.
    const QList<QAbstractButton*> twins = chipsNamed(u"abcdef"_qs);
    ASSERT_EQ(twins.size(), 2);
    EXPECT_FALSE(twins[0]->text().contains(QChar(0x202E)));
    // The two names must give the same image pixel for pixel, so the removed control character
    // leaves no gap or changed order behind.
    EXPECT_EQ(twins[0]->grab().toImage(), twins[1]->grab().toImage());
    picture(student, u"lan_receive_flood"_qs);

    // The teacher's side: 250 receivers report, twice over.
    auto teacherWindow = showWindow(QSize(520, 900));
    LanPublishScreen* teacher = teacherScreen(teacherWindow.get(), onePackPickers());
    publishAddedPack(teacher);
    ASSERT_TRUE(teacher->service().isRunning());
    const quint16 port = *teacher->service().port();
    const QString code = teacher->service().code().value();
    const QString itemId = teacher->service().items().first().id;
    // The counter also includes the draws made while the session was set up, so only the
    // difference counts against the limit.
    const int drawsBefore = teacher->receiverDraws();
    span.restart();
    QList<QWidget*> firstTiles;
    for (int round = 0; round < 2; ++round) {
        QList<test::LanProbeRequest> reports;
        for (int i = 0; i < 250; ++i) {
            // The first receiver carries a right-to-left override inside its name, and the check
            // at the end of this part expects it to read lab-0.
            const QString name = i == 0 ? u"lab\u202E-0"_qs : u"lab-%1"_qs.arg(i);
            reports.append({u"POST"_qs, u"/progress?code="_qs + code, {},
                            QString::fromUtf8(jsonBytes({{"clientId", toStd(u"pc-%1"_qs.arg(i))},
                                                         {"clientName", toStd(name)},
                                                         {"itemId", toStd(itemId)},
                                                         {"bytesDone", 1000 * (round + 1)},
                                                         {"bytesTotal", 10000},
                                                         {"status", "downloading"}}))});
        }
        // This request comes after the 250 reports at positions 0 to 249, so its answer is number
        // 250. It shows that a student asking for the list is still served, and in under a second.
        reports.append({u"GET"_qs, u"/manifest?code="_qs + code});
        const Json answers = test::lanProbe(port, reports);
        EXPECT_EQ(answers[250]["status"], 200);
        EXPECT_LT(answers[250]["seconds"].get<double>(), 1.0);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return teacher->receiverTiles().size() == LanPublishServer::kMaxReceivers; }, 20'000));
        if (round == 0)
            firstTiles = teacher->receiverTiles();
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto* bar = teacher->receiverTiles().last()->findChild<QProgressBar*>();
            // The bar counts in thousandths: the second round reports 2000 of 10000 bytes, which
            // is 200. Waiting for it makes sure the second round was drawn before the tiles are
            // compared.
            return bar && bar->value() == 200;
        },
        20'000));
    // The same widgets in the same order, so a new report updated the tiles instead of building
    // new ones.
    EXPECT_EQ(teacher->receiverTiles(), firstTiles);
    EXPECT_LE(teacher->receiverDraws() - drawsBefore, 2 + span.elapsed() / LanPublishScreen::kDrawInterval.count());
    auto* firstName = teacher->receiverTiles().first()->findChild<ZorvaText*>(u"lanReceiverName"_qs);
    ASSERT_NE(firstName, nullptr);
    EXPECT_EQ(withoutDirectionControls(firstName->text()), u"lab-0");

    // Wrong codes from many computers: the teacher is told.
    EXPECT_FALSE(teacher->guessWarning()->isVisibleTo(teacher));
    QList<test::LanProbeRequest> guesses;
    for (int i = 0; i <= PairingGuard::kServerFreeAttempts; ++i)
        guesses.append({u"GET"_qs, u"/manifest?code=000000"_qs, {}, std::nullopt, u"127.0.5.%1"_qs.arg(i + 1)});
    test::lanProbe(port, guesses);
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher->guessWarning()->isVisibleTo(teacher); }, 20'000));
    EXPECT_TRUE(showsText(teacher, AppLocalizations::of().lanManyWrongCodes()));
    picture(teacher, u"lan_publish_guessed"_qs);
}

// The teacher's screen follows the session as it goes, with no report needed: the
// time left counts down, a computer that read the list is listed, a download shows
// as the bytes go out, and a computer locked out for wrong codes is named. The
// student who was locked out reads how long to wait and gets in after it.
// While the list is read the Connect button turns a small ring in place of its
// label and takes no second press. The teacher's running view shows the firewall
// hint in a box tinted with the theme's primary colour, and the addresses as
// outlined chips.
TEST_P(LanScreensTest, ConnectTurnsARingWhileItConnects)
{
    // It accepts the connection and stays silent, which holds the screen in its connecting state
    // for as long as the test needs.
    std::unique_ptr<QTcpServer> silent = serving("127.0.0.1");
    auto studentWindow = showWindow(QSize(520, 900));
    LanReceiveScreen* student = studentScreen(studentWindow.get());
    test::settle();
    EXPECT_FALSE(student->connectButton()->findChild<ZorvaProgressRing*>());
    // Taken before the press, since the ring replaces the label and must not make the button
    // shrink or grow.
    const QSize idle = student->connectButton()->size();
    connectTo(student, silent->serverPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent->hasPendingConnections(); }, 20'000));
    test::settle();
    auto* ring = student->connectButton()->findChild<ZorvaProgressRing*>();
    ASSERT_NE(ring, nullptr) << "no spinner while connecting";
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(ring->isTurning());
    EXPECT_FALSE(student->connectButton()->isEnabled());
    EXPECT_EQ(student->connectButton()->size(), idle) << "the button keeps its size";
    // The ring's centre may lie one pixel off the button's middle, because halving an odd width
    // rounds down.
    EXPECT_LE(std::abs(ring->geometry().center().x() - student->connectButton()->width() / 2), 1);
    picture(student, u"lan_receive_connecting"_qs);
    silent->close();
    // Ten seconds on the fake clock is past the 5 s silence limit given to the screen, so the
    // attempt is given up and the button comes back.
    m_clock.advanceAndSettle(10s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return student->connectButton()->isEnabled(); }, 30'000));
    EXPECT_FALSE(student->connectButton()->findChild<ZorvaProgressRing*>());
}

TEST_P(LanScreensTest, TheFirewallHintStandsInATintedBoxAndTheAddressesAsChips)
{
    // Taller than the usual window, to give the firewall box and the address chips room in the
    // running view.
    auto teacherWindow = showWindow(QSize(520, 1100));
    LanPublishScreen* teacher = teacherScreen(teacherWindow.get(), onePackPickers());
    publishAddedPack(teacher);
    test::settle();
    auto* box = teacher->findChild<QWidget*>(u"lanFirewallBox"_qs);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisibleTo(teacher));
    // The box's ground is the page's with the scheme's primary over it at 8%, in
    // the light theme and in the dark one switched to while the screen is open.
    const auto expectTinted = [&](const char* theme) {
        const QImage page = teacher->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint boxAt = box->mapTo(teacher, QPoint(0, 0));
        // Two points in the same column: 4 pixels above the box for the page's ground, and 3
        // pixels below its top edge for the fill, past the border and before any text.
        const QColor ground = page.pixelColor(boxAt.x() + box->width() / 2, boxAt.y() - 4);
        const QColor inside = page.pixelColor(boxAt.x() + box->width() / 2, boxAt.y() + 3);
        const QColor primary = ZorvaScheme::of(*box).primary;
        const int from[3] = {ground.red(), ground.green(), ground.blue()};
        const int to[3] = {primary.red(), primary.green(), primary.blue()};
        const int got[3] = {inside.red(), inside.green(), inside.blue()};
        // With a ground of 255 and a primary of 0 the mix is 255 × 0.92 + 0 × 0.08 = 234.6, so
        // values from 231 to 238 pass. The margin covers rounding in the painting.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], from[c] * 0.92 + to[c] * 0.08, 4) << theme << ": the box's ground, channel " << c;
        // Needed beside the check above: when the primary lies close to the ground, an untinted
        // box would still fall within the margin of 4.
        EXPECT_NE(inside, ground) << theme << ": the box is tinted";
    };
    expectTinted("light");

    const QList<QAbstractButton*> chips = teacher->findChildren<QAbstractButton*>(u"lanAddressChip"_qs);
    ASSERT_FALSE(chips.isEmpty()) << "the addresses stand as chips";
    for (QAbstractButton* chip : chips) {
        const QImage drawn = chip->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The top row of pixels is the outline and the fourth row is the inside, so the two differ
        // only if a border is drawn.
        EXPECT_NE(drawn.pixelColor(drawn.width() / 2, 0), drawn.pixelColor(drawn.width() / 2, 3)) << "an outlined chip";
        // An address is read from left to right in Arabic too; mirrored, its parts could appear in
        // the wrong order.
        EXPECT_EQ(chip->layoutDirection(), Qt::LeftToRight);
    }
    picture(teacher, u"lan_publish_firewall_box"_qs);

    // The theme is applied to the application while the screen is open, so the box has to pick up
    // the new colours without being made again.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
    test::settle();
    expectTinted("dark");
    picture(teacher, u"lan_publish_firewall_box_dark"_qs);
}

// One long session in which each part relies on the state before it: the countdown, the lockout,
// the connected student, a silent downloader and last the student's own download.
TEST_P(LanScreensTest, TheTeachersScreenFollowsTheSessionAsItGoes)
{
    auto teacherWindow = showWindow(QSize(520, 1100));
    LanPublishScreen* teacher = teacherScreen(teacherWindow.get(), onePackPickers());
    publishAddedPack(teacher);
    ASSERT_TRUE(teacher->service().isRunning());
    const quint16 port = *teacher->service().port();
    const QString code = teacher->service().code().value();
    test::settle();
    EXPECT_TRUE(showsText(teacher, en("Time left in this session: 4:00:00", "الوقت المتبقي للجلسة: ٤:٠٠:٠٠")));
    EXPECT_TRUE(showsText(teacher, en("No device has connected yet", "لم يتصل أي جهاز بعد")));
    // 4:00:00 less 1 minute and 5 seconds is 3:58:55. No request reaches the server here, so the
    // new text can only come from the passing of time.
    m_clock.advanceAndSettle(65s);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return showsText(teacher, en("Time left in this session: 3:58:55", "الوقت المتبقي للجلسة: ٣:٥٨:٥٥")); },
        10'000));

    auto studentWindow = std::make_unique<test::NoticeWindow>();
    studentWindow->setLayoutDirection(GetParam());
    studentWindow->resize(520, 900);
    studentWindow->show();
    LanReceiveScreen* student = studentScreen(studentWindow.get());
    student->addressField()->setText(u"127.0.0.1"_qs);
    student->portField()->setText(QString::number(port));
    // Makes one attempt and returns the notice it caused, or an empty string when the list came
    // instead. The count taken first tells a new notice from an old one with the same text. It
    // works only while no list is shown, as tiles already there would end the wait at once.
    const auto connectWith = [&](const QString& typed) {
        const qsizetype before = studentWindow->notices.size();
        student->codeField()->setText(typed);
        QTest::mouseClick(student->connectButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return studentWindow->notices.size() > before || !student->itemTiles().isEmpty(); }, 20'000));
        return studentWindow->notices.size() > before ? studentWindow->notices.last() : QString();
    };
    // The code is random, so the wrong one is chosen to differ from it whatever it is.
    const QString wrong = code == u"000000" ? u"111111"_qs : u"000000"_qs;
    // Each of the free attempts is answered with the plain refusal; the one after them meets the
    // lock.
    for (int i = 0; i < PairingGuard::kFreeAttempts; ++i)
        EXPECT_EQ(connectWith(wrong), en("The pairing code is incorrect.", "رمز الاقتران غير صحيح."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher->guessWarning()->isVisibleTo(teacher); }, 10'000));
    EXPECT_TRUE(showsText(teacher, fillIn(AppLocalizations::of().lanDeviceLockedOut(),
                                          {{u"address", isolatedPeerText(u"127.0.0.1")}})));
    // Locked for 30 s: told to wait a minute, and let in once the wait is over.
    EXPECT_EQ(connectWith(code), en("Too many wrong pairing codes were tried. Try again in a minute, and check the code "
                                    "with the teacher.",
                                    "جُرِّبت رموز اقتران خاطئة كثيرة. حاول مجددًا بعد دقيقة، وتحقّق من الرمز مع المعلّم."));
    EXPECT_TRUE(student->itemTiles().isEmpty());
    m_clock.advanceAndSettle(30s);
    // An empty result means that no notice appeared and the list arrived.
    EXPECT_EQ(connectWith(code), QString());
    ASSERT_EQ(student->itemTiles().size(), 1);

    // Reading the list is enough to be listed as connected.
    const auto statusOf = [](QWidget* tile) {
        auto* status = tile->findChild<ZorvaText*>(u"lanReceiverStatus"_qs);
        return status ? status->text() : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher->receiverTiles().size() == 1; }, 10'000));
    EXPECT_EQ(statusOf(teacher->receiverTiles().first()), en("Connected", "متصل"));
    // The device is in: the warning about its wrong codes has had its answer.
    test::settle();
    EXPECT_FALSE(teacher->guessWarning()->isVisibleTo(teacher));
    EXPECT_FALSE(showsText(teacher, en("No device has connected yet", "لم يتصل أي جهاز بعد")));

    // A computer that downloads and never reports is seen downloading all the same.
    const QString itemId = teacher->service().items().first().id;
    const Json fetched = test::lanProbe(
        port, {{u"GET"_qs, u"/manifest?code="_qs + code, {}, std::nullopt, u"127.0.0.2"_qs},
               {u"GET"_qs, u"/files/"_qs + itemId + u"?code="_qs + code, {}, std::nullopt, u"127.0.0.2"_qs}});
    ASSERT_EQ(fetched[1]["status"], 200);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The size is checked before last() is used, since the second tile may not be there in
            // the first polls.
            if (teacher->receiverTiles().size() != 2)
                return false;
            auto* bar = teacher->receiverTiles().last()->findChild<QProgressBar*>();
            // 1000 thousandths, so the whole file has gone out.
            return bar && bar->isVisibleTo(teacher) && bar->value() == 1000;
        },
        10'000));
    // All of it went and nothing was heard since: sent, not still downloading.
    EXPECT_EQ(statusOf(teacher->receiverTiles().last()), en("Sent", "أُرسل"));
    auto* otherName = teacher->receiverTiles().last()->findChild<ZorvaText*>(u"lanReceiverName"_qs);
    ASSERT_NE(otherName, nullptr);
    // This computer gave no name, so its address stands in the name's place.
    EXPECT_EQ(withoutDirectionControls(otherName->text()), u"127.0.0.2");

    // The student's own download takes the place of the connected line, under its name.
    auto* downloadButton = student->itemTiles().first()->findChild<ZorvaButton*>(u"lanDownload"_qs);
    ASSERT_NE(downloadButton, nullptr);
    QTest::mouseClick(downloadButton, Qt::LeftButton);
    // The student's tile stays in first place while its status changes, so it can be found by
    // position.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return statusOf(teacher->receiverTiles().first()) == en("Done", "اكتمل"); }, 30'000));
    // Still two tiles: the download took over the student's connected line and did not add a
    // third.
    EXPECT_EQ(teacher->receiverTiles().size(), 2);
    auto* studentName = teacher->receiverTiles().first()->findChild<ZorvaText*>(u"lanReceiverName"_qs);
    // The host name from receiveOptions(), which reaches the teacher with the student's own
    // requests.
    EXPECT_EQ(withoutDirectionControls(studentName->text()), u"lab-3");
    picture(teacher, u"lan_publish_following"_qs);
}

// Fifty computers announce from addresses where nobody serves, before and while
// the teacher publishes: the student sees the teacher's computer alone, and the
// first chip pressed is the teacher's.
TEST_P(LanScreensTest, ForgedComputersAreNeverListedSoTheFirstChipIsTheTeachers)
{
    auto studentWindow = showWindow(QSize(520, 900));
    LanReceiveScreen* student = studentScreen(studentWindow.get());
    std::vector<std::unique_ptr<QUdpSocket>> forged;
    for (int i = 1; i <= 50; ++i) {
        forged.push_back(std::make_unique<QUdpSocket>());
        EXPECT_TRUE(forged.back()->bind(QHostAddress(u"127.0.1.%1"_qs.arg(i)), 0));
    }
    // The forged announcements use the teacher's own name, so nothing in the label could tell them
    // apart. No server of this test listens on their addresses.
    const auto forge = [&] {
        for (const std::unique_ptr<QUdpSocket>& socket : forged)
            socket->writeDatagram(jsonBytes(Json{{"name", "teacher-pc"}, {"port", 47611}}),
                                  QHostAddress(QHostAddress::LocalHost), m_discoveryPort);
    };
    // Sent before the teacher starts, so the forgeries have the first chance at the top of the
    // list.
    forge();
    test::settle();

    auto teacherWindow = showWindow(QSize(520, 900));
    LanPublishScreen* teacher = teacherScreen(teacherWindow.get(), onePackPickers());
    publishAddedPack(teacher);
    ASSERT_TRUE(teacher->service().isRunning());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Repeated on every poll, so that the forged announcements keep competing with the
            // teacher's own until the first chip appears.
            forge();
            return !student->deviceChips().isEmpty();
        },
        20'000));
    // Half a second more of forgeries after the teacher is listed, to show that none of them joins
    // the list later.
    for (int round = 0; round < 5; ++round) {
        forge();
        QTest::qWait(100);
    }
    test::settle();
    ASSERT_EQ(student->deviceChips().size(), 1);
    QTest::mouseClick(student->deviceChips().first(), Qt::LeftButton);
    EXPECT_EQ(student->addressField()->text(), u"127.0.0.1");
    EXPECT_EQ(student->portField()->text(), QString::number(*teacher->service().port()));
    picture(student, u"lan_receive_forged"_qs);
}

// A pack that is not the makers' is refused once it is in: the refusal reads as a
// sentence, and no Retry is offered, since the same file can only be refused again.
TEST_P(LanScreensTest, APackSignedByAnotherKeyIsRefusedAsASentenceWithNoRetry)
{
    // The pack is well formed and fully signed, only with a key the student does not hold the
    // public half of.
    const test::TestKeyPair other = test::TestKeyPair::generate();
    const QList<test::TestPackFile> files = {{u"lessons/week2.json"_qs, QByteArray(4096, 'p')}};
    const QByteArray bytes =
        test::signedPack(other, test::manifestJson(u"week2"_qs, u"1.0.0"_qs, {u"lessons"_qs}, files), files);
    const QString path = m_dir.write(u"rogue/week2.zorvapack"_qs, bytes);
    // Size and digest are those of the real bytes, so the transfer itself succeeds and the
    // signature is left as the only reason to refuse.
    const LanItem pack{u"week2.zorvapack"_qs, u"week2.zorvapack"_qs, LanItemKind::pack, bytes.size(),
                       QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
                       std::nullopt, path};
    LanPublishServer rogue(m_clock, {.address = QHostAddress(QStringLiteral("127.0.0.1")), .port = 0});
    // The same code that connectTo() types, so pairing succeeds.
    test::wait(rogue.start({pack}, u"480213"_qs));

    auto studentWindow = showWindow(QSize(520, 900));
    LanReceiveScreen* student = studentScreen(studentWindow.get());
    connectTo(student, *rogue.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return student->itemTiles().size() == 1; }, 20'000));
    test::settle();
    QWidget* tile = student->itemTiles().first();
    QTest::mouseClick(tile->findChild<ZorvaButton*>(u"lanDownload"_qs), Qt::LeftButton);
    const QString refused = en("This pack is not signed by Zorva, or it has been modified",
                               "هذه الحزمة ليست موقّعة من زورفا، أو عُدّلت بعد توقيعها");
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(student, refused); }, 20'000));
    test::settle();
    // Looked up again because the tile may have been rebuilt when its state changed.
    tile = student->itemTiles().first();
    EXPECT_FALSE(tile->findChild<ZorvaButton*>(u"lanDownload"_qs)->isVisibleTo(tile))
        << "a Retry is offered for a file that can only be refused again";
    picture(student, u"lan_receive_pack_refused"_qs);
}

TEST_P(LanScreensTest, EachFileShowsItsSizeAndOneTheDiskCannotHoldIsRefusedUnfetched)
{
    const LanItem huge{u"huge.zorvapack"_qs, u"huge.zorvapack"_qs, LanItemKind::pack, qint64(1) << 40,
                       QString(64, u'e'), std::nullopt, QString()};
    const LanItem small{u"small.zorvapack"_qs, u"small.zorvapack"_qs, LanItemKind::pack, 5 * 1024 * 1024,
                        QString(64, u'e'), std::nullopt, QString()};
    const LanItem tiny{u"tiny.zorvapack"_qs, u"tiny.zorvapack"_qs, LanItemKind::pack, 3 * 1024,
                       QString(64, u'e'), std::nullopt, QString()};
    // It would announce the huge size and send 8 MiB if it were asked. The request count below
    // shows that it was not.
    test::HostileTeacher teacher({huge, small, tiny}, huge.bytes, 8 * 1024 * 1024);
    auto studentWindow = showWindow(QSize(520, 900));
    LanReceiveScreen* student = studentScreen(studentWindow.get());
    connectTo(student, teacher.port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return student->itemTiles().size() == 3; }, 20'000));
    test::settle();
    // An absent or hidden size gives an empty string, so it fails the comparison instead of
    // passing unnoticed.
    const auto sizeOf = [](QWidget* tile) {
        auto* size = tile->findChild<ZorvaText*>(u"lanReceivedSize"_qs);
        return size && size->isVisibleTo(tile) ? size->text() : QString();
    };
    // 2^40 bytes over 2^30 is 1024.0 GB, 5 × 1024 × 1024 bytes is 5 MB and 3 × 1024 bytes is 3 KB.
    // Only the gigabytes are written with a decimal.
    EXPECT_EQ(sizeOf(student->itemTiles()[0]), en("1024.0 GB", "١٠٢٤.٠ غيغابايت"));
    EXPECT_EQ(sizeOf(student->itemTiles()[1]), en("5 MB", "٥ ميغابايت"));
    EXPECT_EQ(sizeOf(student->itemTiles()[2]), en("3 KB", "٣ كيلوبايت")) << "a small pack is not nothing";

    auto* download = student->itemTiles()[0]->findChild<ZorvaButton*>(u"lanDownload"_qs);
    ASSERT_NE(download, nullptr);
    QTest::mouseClick(download, Qt::LeftButton);
    // The need is more than the file itself: twice 1024 GB and about 0.3 GB on top gives 2048.3.
    // The free space is the 8 GB reported by receiveOptions().
    const QString refused =
        en("There is not enough free space on this computer for this file: it needs 2048.3 GB and 8.0 GB are free. "
           "Free some space and try again.",
           "لا توجد مساحة كافية على هذا الحاسوب لهذا الملف: يحتاج إلى ٢٠٤٨.٣ غيغابايت والمتاح ٨.٠ غيغابايت. أفرغ بعض "
           "المساحة ثم أعد المحاولة.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(student, refused); }, 20'000));
    // The refusal came before any request for the file, and so no part file was started either.
    EXPECT_EQ(teacher.fileRequests(), 0);
    EXPECT_FALSE(QFileInfo::exists(m_dir.path(u"student/lan-downloads/huge.zorvapack.part"_qs)));
    picture(student, u"lan_receive_no_space"_qs);
}

TEST_P(LanScreensTest, APartTheSenderLeftUnfinishedCanBeResumedUntilTheScreenClosesAndIsThenDeleted)
{
    // It announces the whole file, sends a quarter of it and stops.
    test::HostileTeacher teacher({lessonPack()}, lessonPack().bytes, 1024 * 1024);
    std::unique_ptr<QWidget> studentWindow;
    LanReceiveScreen* student = downloadFirst(teacher, studentWindow);
    ASSERT_EQ(student->itemTiles().size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(student, AppLocalizations::of().lanDropped()); }, 20'000));
    auto* retry = student->itemTiles()[0]->findChild<ZorvaButton*>(u"lanDownload"_qs);
    EXPECT_EQ(retry->text(), en("Retry", "إعادة المحاولة"));
    const QString part = m_dir.path(u"student/lan-downloads/lesson.zorvapack.part"_qs);
    // Something was kept for a Retry to go on from, but no more than the 1 MiB that was sent of
    // the 4 MiB announced.
    EXPECT_GT(QFileInfo(part).size(), 0);
    EXPECT_LE(QFileInfo(part).size(), 1024 * 1024);
    // A part an earlier run left behind.
    const QString older = m_dir.write(u"student/lan-downloads/older.zorvapack.part"_qs, QByteArray(4096, 'o'));

    // Destroys the window and the screen in it; the student and retry pointers must not be used
    // from here on.
    studentWindow.reset();
    test::settle();
    EXPECT_FALSE(QFileInfo::exists(part));
    EXPECT_FALSE(QFileInfo::exists(older));
}

TEST_P(LanScreensTest, ATransferUnderWayRunsOnAfterTheScreenClosesAndWhatItLeavesUnfinishedIsDeleted)
{
    test::HostileTeacher teacher({lessonPack()}, lessonPack().bytes, 1024 * 1024);
    // Set before the student connects, so that the sender keeps the connection open after its 1
    // MiB instead of dropping it.
    teacher.hold();
    std::unique_ptr<QWidget> studentWindow;
    ASSERT_EQ(downloadFirst(teacher, studentWindow)->itemTiles().size(), 1);
    const QString part = m_dir.path(u"student/lan-downloads/lesson.zorvapack.part"_qs);
    // Waits until all that was sent is on disk, so the screen is closed in the middle of a
    // transfer and not before it began.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(part).size() == 1024 * 1024; }, 20'000));

    // Closed while the file still arrives: what is being written stays.
    studentWindow.reset();
    test::settle();
    // The transfer outlives the screen that started it, so its part file must not be deleted while
    // it is still being written.
    EXPECT_TRUE(QFileInfo::exists(part));
    // The sender stops; nobody is left to resume it.
    teacher.hangUp();
    // The deletion follows once the transfer notices the lost connection, some time after hangUp()
    // returns, so it is awaited.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(part); }, 20'000));
}

// The formatter takes both times as arguments, so no screen, window or clock is needed and a plain
// test will do.
TEST(LanPublishScreenText, RemainingTimeIsHoursMinutesSecondsAndNeverNegative)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(LanPublishScreen::formatRemaining(now, now.addSecs(4 * 3600)), u"4:00:00");
    // Minutes and seconds are padded to two digits and hours are not: 3 h 5 min 9 s gives 3:05:09.
    EXPECT_EQ(LanPublishScreen::formatRemaining(now, now.addSecs(3 * 3600 + 5 * 60 + 9)), u"3:05:09");
    // Part of a second is dropped, not rounded up, so 59.999 s reads 0:00:59 and not 0:01:00.
    EXPECT_EQ(LanPublishScreen::formatRemaining(now, now.addMSecs(59'999)), u"0:00:59");
    // An end that passed 30 s ago reads as zero.
    EXPECT_EQ(LanPublishScreen::formatRemaining(now, now.addSecs(-30)), u"0:00:00");
}

// The TEST_P cases run only through this line, which supplies the layout directions that
// GetParam() returns. The plain test above takes no part in it.
ZORVA_IN_BOTH_DIRECTIONS(LanScreensTest);

} // namespace
} // namespace zorva::lan_screens_test
