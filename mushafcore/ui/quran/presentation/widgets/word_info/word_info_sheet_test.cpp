/*
 * Drives the word information sheet, its audio buttons, repeat dialog and mistake controls as real
 * widgets, with in-memory pack files and a player that makes no sound. The fixture points
 * process-wide hooks at its own members, builds the audio service, then the controller on top of
 * it, then a window, and takes them down in the opposite order. A test installs files by path,
 * opens a sheet through the fixture, lets the event loop settle and reads the page text or button
 * looks. Changes made while a sheet is open reach it through the controller's notified signal, so
 * tests alter the content first and emit afterwards. Stills are saved only when an environment
 * variable names a folder.
 */
#include "quran/presentation/widgets/word_info/word_info_sheet.h"

#include "mushafcore/reader_hosts.h"

#include "mushafcore/packaged_assets.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/reader_overlays.h"
#include "mushafcore/word_audio_service.h"
#include "mushafcore/word_info_ctrl.h"
#include "quran/presentation/widgets/word_info/sheet_button.h"
#include "quran/presentation/widgets/word_info/word_audio_controls.h"
#include "quran/presentation/widgets/word_info/word_mistake_controls.h"
#include "mushafcore/testing/quran_fixture.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "tests/fake_pack_content.h"
#include "tests/reader_widget_fixture.h"

#include <QApplication>
#include <algorithm>
#include <QCoroSignal>
#include <QDir>
#include <QLabel>
#include <QRawFont>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "support/gate.h"

#include "mushafcore/tajweed_aya_ctrl.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using zorva::test::settle;
using zorva::test::wait;

// A player that plays nothing and remembers what it was given.
class RecordingWordPlayer : public WordAudioPlayer {
public:
    // Holds the list from the latest setFiles call; a new start replaces it, so checks see the
    // newest playback and not a running total.
    QList<QString> files;
    bool looping = false;
    // The overrides finish without suspending, so code that awaits the player goes straight on and
    // no test waits for sound.
    QCoro::Task<> setFiles(QList<QString> paths) override
    {
        files = paths;
        co_return;
    }
    void setLooping(bool on) override { looping = on; }
    QCoro::Task<> play() override { co_return; }
    QCoro::Task<> stop() override { co_return; }
};

// Installed packs: every word has a clip file, the word files come from `files`.
class SheetContent : public test::FakePackContent {
public:
    // Set by the fixture before this object becomes the content source, because locate() builds
    // its paths from it.
    QString clipFolder;
    std::optional<QString> locate(const QString& id) const override
    {
        // Other ids get no path here. The prefix is 11 characters long, so mid(11) below leaves
        // the file name: "audio/word/002_005_001.mp3" becomes "<clipFolder>/002_005_001.mp3". The
        // disk is not checked, so the clip need not exist.
        if (!id.startsWith(QLatin1String("audio/word/")))
            return std::nullopt;
        return clipFolder + u'/' + id.mid(11);
    }
};

// Shared set-up for the sheet tests. The sheet refers to the controller and the controller is
// built on the audio service, so these objects have to go in that order. Tests that add a global
// hook or a local tajweed controller must keep it alive for as long as a sheet can use it.
class WordInfoSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Switched back on in TearDown, since the setting is process-wide and would carry over to
        // later tests.
        ReaderMotion::setAnimationsDisabled(true);
        ReaderIcons::setMaterialFolder(::test::buildDir()
                                       + QStringLiteral("/npm/node_modules/@material-design-icons/svg/round"));
        // The box and the content source are handed over as plain pointers to members of this
        // fixture; TearDown sets both back to null before the members are destroyed.
        ReaderBox::setCurrent(&m_box);
        m_content.clipFolder = m_dir.path();
        QuranContent::setSource(&m_content);
        m_audio = std::make_unique<WordAudioService>(
            [this] {
                // The service owns the player and the fixture keeps a borrowed pointer to look
                // into it. That pointer stays null until the service first asks for a player,
                // which is why tests assert it before use.
                auto player = std::make_unique<RecordingWordPlayer>();
                m_player = player.get();
                return player;
            },
            [](int, int ayah) { return ayah == 3 ? 3 : 7; });
        // Built on the service above, so the service must exist first and be destroyed later.
        m_ctrl = std::make_unique<WordInfoCtrl>(m_audio.get());
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 800);
        m_window->show();
    }
    void TearDown() override
    {
        // Open dialogs go first, while the controller their widgets refer to is still alive. The
        // settle() that follows lets the closing finish before anything below is destroyed.
        for (zorva::ZorvaDialog* dialog : test::openDialogs())
            dialog->dismiss();
        settle();
        // Users before what they use: the window, then the controller, then the audio service the
        // controller points at.
        m_window.reset();
        m_ctrl.reset();
        m_audio.reset();
        // Tests point these hooks at their own locals. They are cleared here for every test, so
        // one that stops at a failed ASSERT leaves no hook behind for the next.
        wordMistakeOpsHook() = nullptr;
        WordMeaningPack::instance().downloadControl = nullptr;
        QuranContent::setSource(nullptr);
        ReaderBox::setCurrent(nullptr);
        ReaderMotion::setAnimationsDisabled(false);
    }
    void installWordFiles()
    {
        // One file for ayah 2:5 with two words. The first is marked as disputed through has_khilaf
        // and the second leaves the field out. Any other word, such as number 9, has no entry,
        // which is how tests reach the "no data" message.
        const QByteArray surah2 = R"([{"aya_number": 5, "words": [
            {"word_number": 1, "word": "أُولَٰئِكَ", "content": "قرأ الجمهور بالهمز، وقرأ حمزة بالتسهيل وقفًا {أُولَٰئِكَ}.", "has_khilaf": true},
            {"word_number": 2, "word": "عَلَىٰ", "content": "حرف جر."}]}])";
        // The same file serves four kinds: meaning, qira'at, tasreef and i'rab. Tajweed is not
        // among them; its tab depends on the controller's tajweedAvailable, so a test that wants
        // five tabs sets that as well.
        for (const QString& prefix : {QStringLiteral("word/meaning"), QStringLiteral("word/info/qeraat"),
                                      QStringLiteral("word/info/tasreef"), QStringLiteral("word/info/eerab")}) {
            m_content.prefixes.insert(prefix);
            m_content.files.insert(prefix + QStringLiteral("/2.json"), surah2);
        }
        // Marks the word clips as installed. No files are added for them, because
        // SheetContent::locate() makes up their paths.
        m_content.prefixes.insert(QStringLiteral("audio/word"));
    }
    // Opens the sheet over the fixture's window with the fixture's controller and keeps the dialog
    // in m_dialog, so a test can dismiss it. Set m_tajweed beforehand: it is copied into the
    // arguments here, and a later change would not reach this sheet. The returned widget belongs
    // to the dialog and must not be used after it closes.
    WordInfoWidget* openSheet(const WordRef& word, const QString& lang, bool dark,
                              std::optional<WordInfoKind> kind = std::nullopt)
    {
        WordInfoSheetArgs args;
        args.isDark = dark;
        args.languageCode = lang;
        args.initialKind = kind;
        args.ctrl = m_ctrl.get();
        args.tajweed = m_tajweed;
        m_dialog = showWordInfoBottomSheet(m_window.get(), word, args);
        // Lets the pending events and reads run, so callers find the pages filled in.
        settle();
        return m_dialog ? m_dialog->findChild<WordInfoWidget*>() : nullptr;
    }
    static void shoot(QWidget* widget, const QString& name)
    {
        // Stills for looking at, only when asked for.
        const QString dir = QString::fromLocal8Bit(qgetenv("ZORVA_SHOTS_DIR"));
        // An unset variable reads as an empty string, so an ordinary run writes nothing. A folder
        // that cannot be created is passed over quietly and does not fail the test.
        if (dir.isEmpty() || !QDir().mkpath(dir))
            return;
        widget->grab().save(QDir(dir).filePath(name));
    }

    QTemporaryDir m_dir;
    MemoryReaderBox m_box;
    SheetContent m_content;
    std::unique_ptr<WordAudioService> m_audio;
    // Borrowed from the audio service; it dangles once m_audio is reset.
    RecordingWordPlayer* m_player = nullptr;
    std::unique_ptr<WordInfoCtrl> m_ctrl;
    std::unique_ptr<QWidget> m_window;
    // Turns null by itself when the dialog is deleted, so a test can ask after a click whether the
    // sheet is gone.
    QPointer<zorva::ZorvaDialog> m_dialog;
    // Points at a local of the running test, if it has one. Such a test dismisses its sheet and
    // sets this to null before the local goes out of scope.
    TajweedAyaCtrl* m_tajweed = nullptr;
};

// Opens the sheet twice: with nothing installed, then with all five kinds and word audio. The
// second half also follows the tab selection back into the controller and checks the clip played
// on opening.
TEST_F(WordInfoSheetTest, TabsFollowTheInstalledKinds)
{
    WordInfoWidget* bare = openSheet({2, 5, 1}, QStringLiteral("en"), false);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->tabs().empty()) << "no packs, no tabs";
    EXPECT_EQ(bare->audioButtons(), nullptr) << "word audio is not initialised";
    EXPECT_EQ(bare->mistakeControls(), nullptr);
    m_dialog->dismiss();
    settle();

    installWordFiles();
    // Supplies the fifth tab, next to the four kinds that installWordFiles() provides.
    m_ctrl->tajweedAvailable = [] { return true; };
    // The first sheet had no audio buttons because this call had not been made; it therefore comes
    // before the second sheet is opened.
    m_audio->init();
    WordInfoWidget* sheet = openSheet({2, 5, 1}, QStringLiteral("en"), false, WordInfoKind::recitations);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->tabs().size(), 5u);
    EXPECT_EQ(sheet->tabRows(), 2) << "five tabs sit in rows of three and two";
    EXPECT_EQ(sheet->currentTab(), 1) << "opened on Qira'at";
    EXPECT_NE(sheet->audioButtons(), nullptr);
    settle();
    EXPECT_TRUE(sheet->pageText(1).startsWith(QStringLiteral("أُولَٰئِكَ"))) << sheet->pageText(1).toStdString();
    // The qira'at page draws a disputed word in red; the meaning page does not.
    const auto wordColour = [&](int tab) {
        // Labels of this name can sit on several pages of the stack, and only the current page is
        // visible. The tab is therefore selected first and the visible label is the one read.
        sheet->selectTab(tab);
        settle();
        for (QLabel* label : sheet->findChildren<QLabel*>(QStringLiteral("wordInfoWord")))
            if (label->isVisible())
                return label->styleSheet();
        return QString();
    };
    EXPECT_TRUE(wordColour(1).contains(QStringLiteral("#ffff0000"))) << wordColour(1).toStdString();
    EXPECT_FALSE(wordColour(0).contains(QStringLiteral("#ffff0000"))) << wordColour(0).toStdString();
    // The sheet opened on recitations. The last wordColour(0) above called selectTab(0) with
    // byPress left at true, and that moved the controller's kind to meaning.
    EXPECT_EQ(m_ctrl->selectedKind.get(), WordInfoKind::meaning) << "a pressed tab becomes the selected kind";
    // Offered, but no surah file holds the ayah's notes.
    sheet->selectTab(4);
    // The tab is there because tajweedAvailable answers true, yet no quran/tajweed file was added,
    // so the page ends on its "no data" message once the read is over.
    settle();
    EXPECT_EQ(sheet->pageText(4), QStringLiteral("No tajweed data for this ayah."));
    // The sheet's automatic play of the tapped word.
    ASSERT_NE(m_player, nullptr);
    // Surah, ayah and word are padded to three digits each: {2, 5, 1} gives 002_005_001. One file
    // in the list means the word alone was played.
    EXPECT_EQ(m_player->files, QList<QString>{m_dir.path() + QStringLiteral("/002_005_001.mp3")});
    shoot(m_dialog, QStringLiteral("word_sheet_en_light.png"));
}

TEST_F(WordInfoSheetTest, TheTajweedTabShowsTheNotesOfTheWordsAyah)
{
    TajweedAyaCtrl tajweed;
    // Has to be set before openSheet(), which copies it into the sheet's arguments.
    m_tajweed = &tajweed;
    m_ctrl->tajweedAvailable = [&tajweed] { return tajweed.isAvailable(); };
    m_content.prefixes.insert(QStringLiteral("quran/tajweed"));
    // The ayah number is written once as a number and once as the string "5". The wanted note is
    // under the string, so the match must accept that form and also pass over ayah 4.
    m_content.files.insert(QStringLiteral("quran/tajweed/2.json"),
                           R"([{"aya_number": 4, "content": "another ayah"}, {"aya_number": "5", "content": "placeholder note"}])");
    WordInfoWidget* sheet = openSheet({2, 5, 1}, QStringLiteral("en"), false, WordInfoKind::tajweed);
    ASSERT_NE(sheet, nullptr);
    settle();
    EXPECT_EQ(sheet->pageText(sheet->currentTab()), QStringLiteral("placeholder note"));
    m_dialog->dismiss();
    settle();
    // A surah whose file has no note for the ayah.
    sheet = openSheet({2, 6, 1}, QStringLiteral("en"), false, WordInfoKind::tajweed);
    ASSERT_NE(sheet, nullptr);
    settle();
    EXPECT_EQ(sheet->pageText(sheet->currentTab()), QStringLiteral("No tajweed data for this ayah."));
    // The sheet is closed and settled before the local tajweed controller it was given goes out of
    // scope.
    m_dialog->dismiss();
    settle();
    m_tajweed = nullptr;
}

// Where each wrapped line of a label's text begins and ends: the left and right
// ink edges of every band of rows with ink, top to bottom.
std::vector<std::pair<int, int>> inkedLineEdges(QLabel* label)
{
    // Works on the rendered pixels, because the label does not tell where its wrapped lines fall
    // or how far justification stretched them.
    const QImage image = label->grab().toImage();
    // The corner pixel stands for the background, which holds as long as no glyph reaches the top
    // left corner.
    const QColor ground = image.pixelColor(0, 0);
    // Adds up the differences of the three channels and wants more than 120, so the faint fringe
    // of smoothed glyphs does not count. On white, a grey of 215 differs by 3 x 40 = 120 and is
    // ground; 214 gives 123 and is ink.
    const auto inked = [&](int x, int y) {
        const QColor pixel = image.pixelColor(x, y);
        return std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green())
            + std::abs(pixel.blue() - ground.blue()) > 120;
    };
    std::vector<std::pair<int, int>> lines;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        // Starting values that no pixel can produce: right stays at -1 when the row has no ink,
        // and the check below relies on that.
        int left = image.width(), right = -1;
        for (int x = 0; x < image.width(); ++x)
            if (inked(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        // One row without ink closes the current band, and the next inked row opens a new one.
        if (right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine)
            lines.emplace_back(left, right);
        // Widens the band to its outermost ink: rows of (10, 200) and (8, 190) give (8, 200). For
        // the row that opened the band this changes nothing.
        lines.back().first = std::min(lines.back().first, left);
        lines.back().second = std::max(lines.back().second, right);
        inLine = true;
    }
    return lines;
}

// A word's information and an ayah's tajweed notes are read as prose: every
// wrapped line but a paragraph's last is flush with both edges, and a drag of
// the mouse selects the text for copying.
TEST_F(WordInfoSheetTest, TheContentIsJustifiedAndSelectable)
{
    // In the naskh face the application carries, as its users read it.
    const QString previousRoot = PackagedAssets::root();
    // The asset root is process-wide. The guard below puts the old one back on every way out,
    // including the early return of a failed ASSERT.
    PackagedAssets::setRoot(test::generatedAssets());
    const auto restore = qScopeGuard([&previousRoot] { PackagedAssets::setRoot(previousRoot); });
    const QString prose = QStringLiteral(
        "نص تجريبي للعرض فقط يكرر كلمات قصيرة وطويلة مثل المستخرجات والتجريبيات والكلمات لكي يلتف "
        "على عدة أسطر ويظهر الفرق بين حافتي السطر في هذا المثال وما بعده من كلمات أخرى تملأ المكان");
    // The prose is pasted into the JSON as it is, so it must hold no quotation marks or
    // backslashes. Both kinds use the same text, so the same checks fit both pages.
    const QByteArray words = QStringLiteral(R"([{"aya_number": 5, "words": [{"word_number": 1, "word": "كلمة", "content": "%1"}]}])")
                                 .arg(prose).toUtf8();
    m_content.prefixes.insert(QStringLiteral("word/meaning"));
    m_content.files.insert(QStringLiteral("word/meaning/2.json"), words);
    TajweedAyaCtrl tajweed;
    m_tajweed = &tajweed;
    m_ctrl->tajweedAvailable = [&tajweed] { return tajweed.isAvailable(); };
    m_content.prefixes.insert(QStringLiteral("quran/tajweed"));
    m_content.files.insert(QStringLiteral("quran/tajweed/2.json"),
                           QStringLiteral(R"([{"aya_number": 5, "content": "%1"}])").arg(prose).toUtf8());
    // Four runs: Arabic and English, each with the meaning and the tajweed page. The Arabic prose
    // has to be laid out alike in a left-to-right interface.
    for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")})
    for (const WordInfoKind kind : {WordInfoKind::meaning, WordInfoKind::tajweed}) {
        SCOPED_TRACE(lang.toStdString() + " " + std::to_string(int(kind)));
        WordInfoWidget* sheet = openSheet({2, 5, 1}, lang, false, kind);
        ASSERT_NE(sheet, nullptr);
        settle();
        // As with the word labels, hidden pages may carry a label of this name, so the visible one
        // is taken.
        QLabel* content = nullptr;
        for (QLabel* label : sheet->findChildren<QLabel*>(QStringLiteral("wordInfoContent")))
            if (label->isVisible())
                content = label;
        ASSERT_NE(content, nullptr);
        const std::vector<std::pair<int, int>> lines = inkedLineEdges(content);
        // With fewer than three lines there would be too little to compare: the last line is left
        // out below, and two or more full lines must remain.
        ASSERT_GE(lines.size(), 3u) << "the text should wrap at " << content->width() << " px";
        // Every line starts at the right, the reading edge; a line's first letter
        // there decides its last pixels, so only the far edge tells justified text.
        const int left = std::min_element(lines.begin(), lines.end())->first;
        // Stops before the last line, which justification does not stretch. Three pixels are
        // allowed for the shape of the final letter: if the furthest line ends at 5, one that ends
        // at 8 passes and one at 9 fails.
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_LE(lines[i].first - left, 3) << "line " << i << " stops short of the left edge";
        // Tells justified text from text forced to full width: the closing line must fall more
        // than 20 px short of the far edge.
        EXPECT_GT(lines.back().first - left, 20) << "the last line keeps to the reading edge";

        // Starts 4 px inside the right edge, where a right-to-left line begins, and drags to the
        // middle at a quarter of the height, so the drag runs over text.
        const QPoint from(content->width() - 4, content->height() / 4);
        QTest::mousePress(content, Qt::LeftButton, {}, from);
        QTest::mouseMove(content, QPoint(content->width() / 2, content->height() / 4));
        QTest::mouseRelease(content, Qt::LeftButton, {}, QPoint(content->width() / 2, content->height() / 4));
        EXPECT_TRUE(content->hasSelectedText());
        // The selection must be an unbroken piece of the source text. It is trimmed first because
        // a drag may end on a space.
        EXPECT_TRUE(prose.contains(content->selectedText().trimmed())) << content->selectedText().toStdString();
        shoot(m_dialog, QStringLiteral("word_sheet_justified_%1_%2.png").arg(int(kind)).arg(lang));
        m_dialog->dismiss();
        settle();
    }
    m_tajweed = nullptr;
}

// Holds one read open while a newer answer is shown, then lets the read finish. The page must keep
// the newer answer, so the order of the steps below is the test itself.
TEST_F(WordInfoSheetTest, ATajweedReadThatEndsAfterANewerAnswerIsDropped)
{
    TajweedAyaCtrl tajweed;
    m_tajweed = &tajweed;
    m_ctrl->tajweedAvailable = [&tajweed] { return tajweed.isAvailable(); };
    const QString id = QStringLiteral("quran/tajweed/2.json");
    m_content.prefixes.insert(QStringLiteral("quran/tajweed"));
    m_content.files.insert(id, R"([{"aya_number": 5, "content": "placeholder note"}])");
    // Keeps the read of this file waiting until released is emitted, so the sheet opens with its
    // notes still on the way.
    m_content.gated.insert(id);
    WordInfoWidget* sheet = openSheet({2, 5, 1}, QStringLiteral("en"), false, WordInfoKind::tajweed);
    ASSERT_NE(sheet, nullptr);
    // The notes go while their file is still being read.
    m_content.prefixes.clear();
    // The prefix is gone by now, so the rebuild started by this signal finds tajweed unavailable
    // and shows the "not installed" message while the first read still waits.
    emit m_ctrl->notified({QStringLiteral("word_info_data")});
    settle();
    EXPECT_EQ(sheet->pageText(sheet->currentTab()), QStringLiteral("Tajweed data is not installed on this computer."));
    // The gate is lifted before the signal, so a reader that wakes and looks again finds the file
    // free.
    m_content.gated.clear();
    emit m_content.released();
    settle();
    // The same text as before the release: the late read carried "placeholder note", and that must
    // not appear.
    EXPECT_EQ(sheet->pageText(sheet->currentTab()), QStringLiteral("Tajweed data is not installed on this computer."))
        << "the older read does not replace the newer answer";
    m_dialog->dismiss();
    settle();
    m_tajweed = nullptr;
}

// Records what the reader asks of the application's tajweed lessons.
class WordSheetRecordingLessons : public TajweedLessonsDelegate {
public:
    bool hasLessonFor(int) const override { return true; }
    void openLesson(QWidget*, int) override {}
    // Keeps the widget the lessons were asked to open over, so the test can compare it with the
    // sheet's opener.
    void openLessonList(QWidget* context) override { lists.append(context); }
    QList<QWidget*> lists;
};

TEST_F(WordInfoSheetTest, TheTajweedTabLeadsToTheLessonsOnlyWhileTheyAreOffered)
{
    // The tab is offered while the notes are installed; they go while the sheet is open.
    bool installed = true;
    // Captured by reference, so the test can change the answer while the sheet is open. The change
    // shows after the notified signal, which makes the sheet ask again.
    m_ctrl->tajweedAvailable = [&installed] { return installed; };
    WordInfoWidget* without = openSheet({2, 5, 1}, QStringLiteral("en"), false, WordInfoKind::tajweed);
    ASSERT_NE(without, nullptr);
    installed = false;
    emit m_ctrl->notified({QStringLiteral("word_info_data")});
    settle();
    // The tajweed tab stays in place after its notes are gone; the page changes to a message and
    // the tab does not vanish under the reader.
    EXPECT_EQ(without->pageText(without->currentTab()), QStringLiteral("Tajweed data is not installed on this computer."));
    // No lessons delegate is set in this half, so the message stands alone without a button that
    // would lead nowhere.
    EXPECT_EQ(without->findChild<QAbstractButton*>(QStringLiteral("wordInfoTajweedLessons")), nullptr);
    m_dialog->dismiss();
    settle();

    WordSheetRecordingLessons lessons;
    // Set before the second sheet is opened, and cleared below before the local object goes out of
    // scope.
    TajweedLessons::delegate = &lessons;
    installed = true;
    WordInfoWidget* sheet = openSheet({2, 5, 1}, QStringLiteral("en"), false, WordInfoKind::tajweed);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QAbstractButton*>(QStringLiteral("wordInfoTajweedLessons")), nullptr)
        << "no lessons button while the notes are installed";
    installed = false;
    emit m_ctrl->notified({QStringLiteral("word_info_data")});
    settle();
    auto* button = sheet->findChild<QAbstractButton*>(QStringLiteral("wordInfoTajweedLessons"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Tajweed lessons"));
    // The search goes by the general button class; the cast is needed to reach look(), which
    // carries the icon name.
    ASSERT_NE(qobject_cast<SheetButton*>(button), nullptr);
    EXPECT_EQ(qobject_cast<SheetButton*>(button)->look().icon, QStringLiteral("menu_book")) << "a book before the text";
    // pageText() joins the message and the button's label with a line break, so the button counts
    // as part of the page's text.
    EXPECT_EQ(sheet->pageText(sheet->currentTab()),
              QStringLiteral("Tajweed data is not installed on this computer.\nTajweed lessons"));
    button->click();
    settle();
    TajweedLessons::delegate = nullptr;
    // Either outcome means closed: the dialog may be deleted already, which empties the QPointer,
    // or merely hidden.
    EXPECT_TRUE(m_dialog.isNull() || !m_dialog->isVisible()) << "the sheet closes";
    // openSheet() leaves args.opener unset, so the widget passed as context, the window, is what
    // the lessons receive. The dialog would be the wrong parent, since it is closing.
    EXPECT_EQ(lessons.lists, QList<QWidget*>{m_window.get()}) << "the lessons open over the sheet's opener";
}

// Uses the generated Quran text, so the expected titles come from the same source that the sheet
// reads. It covers a first word, a later word, a word number beyond the ayah, and a word with a
// special mark.
TEST_F(WordInfoSheetTest, TheSheetIsTitledByTheTappedWordAsTheMushafWritesIt)
{
    // The faces the application carries, as it starts with them.
    const QString previousRoot = PackagedAssets::root();
    PackagedAssets::setRoot(test::generatedAssets());
    const auto restore = qScopeGuard([&previousRoot] { PackagedAssets::setRoot(previousRoot); });
    QuranCtrl::Dependencies deps;
    deps.loadQuranText = test::loadGeneratedSurahs;
    QuranCtrl reader(std::move(deps));
    // The text loads asynchronously; surahs() is read below and has to be filled by then.
    ASSERT_TRUE(zorva::test::wait(reader.ensureCoreDataLoaded()));
    // The lists count from zero: index 1 is surah 2 and index 4 is ayah 5.
    const QString ayah = reader.surahs()[1].ayahs[4].text;
    const QStringList words = ayah.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    ASSERT_GE(words.size(), 3);
    struct Case {
        WordRef word;
        QString lang;
        QString title;
    };
    // Word numbers count from one, so word 3 is words[2]. Word 90 lies beyond the ayah and falls
    // back to the general title.
    std::vector<Case> cases{Case{{2, 5, 1}, QStringLiteral("ar"), words[0]}, Case{{2, 5, 3}, QStringLiteral("en"), words[2]},
                            Case{{2, 5, 90}, QStringLiteral("en"), QStringLiteral("About the word")}};
    // And the first word of the text that carries the small high head of khah (U+06E1) for its sukun,
    // the mark that fell to another face.
    for (int ayah = 1; ayah <= int(reader.surahs()[0].ayahs.size()) && cases.size() == 3; ++ayah) {
        // Counts the words of this ayah from one, the way WordRef numbers them.
        int n = 0;
        for (const QString& piece : reader.surahs()[0].ayahs[size_t(ayah) - 1].text.split(u' ', Qt::SkipEmptyParts)) {
            // A piece without a letter is a sign standing by itself between spaces. It is skipped
            // before the count goes up, or the words after it would be numbered one too high.
            if (std::none_of(piece.begin(), piece.end(), [](QChar c) { return c.isLetter(); }))
                continue;
            ++n;
            if (piece.contains(QChar(0x06E1))) {
                // The fourth case also ends the outer loop, whose condition asks for exactly
                // three; the break leaves the inner one.
                cases.push_back(Case{{1, ayah, n}, QStringLiteral("ar"), piece});
                break;
            }
        }
    }
    ASSERT_EQ(cases.size(), 4u) << "the text writes no sukun as U+06E1";
    // Nothing is installed: the page says so, and the title still names the word.
    for (const Case& c : cases) {
        WordInfoSheetArgs args;
        args.languageCode = c.lang;
        args.ctrl = m_ctrl.get();
        args.quranCtrl = &reader;
        m_dialog = showWordInfoBottomSheet(m_window.get(), c.word, args);
        settle();
        ASSERT_NE(m_dialog, nullptr);
        auto* title = m_dialog->findChild<QLabel*>(QStringLiteral("wordInfoTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), c.title) << c.word.word;
        // The fallback title is interface text in the chosen language, so the check of the Quran
        // face does not apply to it.
        if (title->text() != QStringLiteral("About the word")) {
            // One face draws the whole word: it has each of its letters and marks.
            const QRawFont face = QRawFont::fromFont(title->font());
            ASSERT_TRUE(face.isValid());
            for (QChar ch : title->text())
                EXPECT_TRUE(face.supportsCharacter(ch))
                    << face.familyName().toStdString() << " lacks U+" << QString::number(ch.unicode(), 16).toStdString();
        }
        // This test installs no packs, so each of the four sheets must show this label in place of
        // tabs.
        auto* none = m_dialog->findChild<QLabel*>(QStringLiteral("wordInfoNothingInstalled"));
        ASSERT_NE(none, nullptr) << "an empty sheet";
        EXPECT_TRUE(none->isVisible());
        EXPECT_TRUE(none->text().contains(c.lang == QStringLiteral("ar") ? QStringLiteral("ثبِّت الحزمة من ملف")
                                                                       : QStringLiteral("install the pack from a file")));
        shoot(m_dialog, QStringLiteral("word_sheet_titled_%1_%2.png").arg(c.lang).arg(c.word.word));
        m_dialog->dismiss();
        settle();
    }
}

// Puts the tabs of one sheet into different states: a pack that can be downloaded, a word without
// an entry, and a file that cannot be used. It then removes a pack while the sheet is open.
TEST_F(WordInfoSheetTest, MissingWordsAndKindsGetTheirMessages)
{
    installWordFiles();
    m_content.prefixes.remove(QStringLiteral("word/meaning"));
    // With the meaning pack removed, this control is what the meaning page has to offer; the tab
    // is still first and its page speaks of the download.
    WordMeaningPack::instance().downloadControl = [](QWidget* parent) { return new QLabel(QStringLiteral("download"), parent); };
    // Replaces the file from installWordFiles(). The JSON is well formed but "words" is a number
    // and not a list, so the failure lies in the shape of the data.
    m_content.files.insert(QStringLiteral("word/info/eerab/2.json"), R"([{"aya_number": 5, "words": 3}])");
    // The files hold words 1 and 2, so word 9 has no entry. Tajweed is asked for but not on offer,
    // which tests the fall back to the first tab.
    WordInfoWidget* sheet = openSheet({2, 5, 9}, QStringLiteral("en"), true, WordInfoKind::tajweed);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->tabs().size(), 4u);
    EXPECT_EQ(sheet->currentTab(), 0) << "tajweed is not shown: the first tab";
    EXPECT_EQ(sheet->pageText(0), QStringLiteral("Word meanings download once, then work offline."));
    EXPECT_EQ(sheet->pageText(2), QStringLiteral("No data for this word."));
    // An unusable file shows the load error with its reason.
    EXPECT_TRUE(sheet->pageText(3).startsWith(QStringLiteral("Could not load this word's data.\n")))
        << sheet->pageText(3).toStdString();
    // The pack goes while the sheet is open: the page says so on its next rebuild.
    m_content.prefixes.remove(QStringLiteral("word/info/eerab"));
    // A different channel from the "word_info_data" used elsewhere; the sheet must rebuild on this
    // one too.
    emit m_ctrl->notified({QStringLiteral("word_info_download")});
    settle();
    // Still index 3: losing the pack changes the page's text and does not shift the tabs.
    EXPECT_EQ(sheet->pageText(3), QStringLiteral("The I'rab data is not downloaded on the device."));
}

// Sets the service's published values directly and reads the button labels straight after, with no
// sound and no event loop turn between.
TEST_F(WordInfoSheetTest, AudioButtonsFollowTheService)
{
    m_audio->init();
    WordAudioButtons buttons({2, 5, 2}, *m_ctrl, false, WordInfoBottomSheetStyle::defaults(false),
                             QStringLiteral("en"));
    struct Row {
        const char* name;
        bool playing, loading, ayah, range;
        WordRef current;
        const char* word;
        const char* ayahLabel;
        const char* repeat;
        bool wordSpinner;
    };
    // The buttons belong to word 2 of ayah 5. While the ayah plays and word 4 sounds, the ayah
    // button says Stop and the word button keeps its label. While a segment sounds word 2 itself,
    // both the word and the repeat button say Stop.
    const Row rows[] = {
        {"idle", false, false, false, false, {}, "Word", "Ayah words", "Repeat segment", false},
        {"this word plays", true, false, false, false, {2, 5, 2}, "Stop", "Ayah words", "Repeat segment", false},
        {"another word plays", true, false, false, false, {2, 5, 3}, "Word", "Ayah words", "Repeat segment", false},
        {"its ayah plays", true, false, true, false, {2, 5, 4}, "Word", "Stop", "Repeat segment", false},
        {"this word loads", false, true, false, false, {2, 5, 2}, "Word", "Ayah words", "Repeat segment", true},
        {"a segment sounds this word", true, false, false, true, {2, 5, 2}, "Stop", "Ayah words", "Stop", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The values are set one after another, so the buttons pass through mixed states on the
        // way; the checks wait until all five are in place.
        m_audio->isPlaying.set(row.playing);
        m_audio->isLoading.set(row.loading);
        m_audio->isPlayingAyah.set(row.ayah);
        m_audio->isPlayingRange.set(row.range);
        // Surah 0 stands for "no word": the idle row's empty reference becomes nullopt.
        m_audio->currentWord.set(row.current.surah ? std::optional<WordRef>(row.current) : std::nullopt);
        EXPECT_EQ(buttons.wordButton()->look().label, QLatin1String(row.word));
        EXPECT_EQ(buttons.ayahButton()->look().label, QLatin1String(row.ayahLabel));
        EXPECT_EQ(buttons.repeatButton()->look().label, QLatin1String(row.repeat));
        EXPECT_EQ(buttons.wordButton()->look().spinner, row.wordSpinner);
        // The word button is locked while its own clip loads, whereas the ayah button below stays
        // usable in every row.
        EXPECT_EQ(buttons.wordButton()->isEnabled(), !row.wordSpinner);
        EXPECT_TRUE(buttons.ayahButton()->isEnabled());
    }
    EXPECT_EQ(buttons.wordButton()->toolTip(), QStringLiteral("Play word"));
    EXPECT_EQ(buttons.repeatButton()->toolTip(), QStringLiteral("Repeat word segment"));
}

// Walks the range, count and seconds steppers to both ends, then checks how digits are shown in
// each language.
TEST_F(WordInfoSheetTest, RepeatSheetBoundsItsSteppers)
{
    struct Start {
        int count;
        int tapped;
        int from;
        int to;
    };
    // A new range starts at the tapped word and runs to two words further, cut off at the word
    // count: word 2 of 7 gives 2..4, and word 3 of 3 gives 3..3.
    for (const Start& s : {Start{3, 3, 3, 3}, Start{3, 1, 1, 3}, Start{7, 2, 2, 4}, Start{1, 1, 1, 1}}) {
        WordRepeatSheet sheet({2, 5, s.tapped}, s.count, *m_ctrl, false, QStringLiteral("en"));
        EXPECT_EQ(sheet.from(), s.from) << s.count << "/" << s.tapped;
        EXPECT_EQ(sheet.to(), s.to) << s.count << "/" << s.tapped;
    }
    // Starts as 3..5. Two presses raise from to 5, where it meets both the word count and to, so
    // neither can move further that way.
    WordRepeatSheet sheet({2, 5, 3}, 5, *m_ctrl, false, QStringLiteral("en"));
    EXPECT_EQ(sheet.to(), 5);
    sheet.stepButton(QStringLiteral("from"), true)->click();
    sheet.stepButton(QStringLiteral("from"), true)->click();
    EXPECT_EQ(sheet.from(), 5);
    EXPECT_FALSE(sheet.stepButton(QStringLiteral("from"), true)->isEnabled()) << "from is at the word count";
    EXPECT_FALSE(sheet.stepButton(QStringLiteral("to"), false)->isEnabled()) << "to is at from";
    // From goes back to 3 and to drops to 4. Raising from twice then passes 4, and to must follow
    // it to 5 so that the range is never reversed.
    sheet.stepButton(QStringLiteral("from"), false)->click();
    sheet.stepButton(QStringLiteral("from"), false)->click();
    sheet.stepButton(QStringLiteral("to"), false)->click();
    EXPECT_EQ(sheet.to(), 4);
    sheet.stepButton(QStringLiteral("from"), true)->click();
    sheet.stepButton(QStringLiteral("from"), true)->click();
    EXPECT_EQ(sheet.from(), 5);
    EXPECT_EQ(sheet.to(), 5) << "raising from drags to along";

    // Count 2..20 (1 cannot be chosen), seconds 5..120 in fives; each mode keeps its value.
    for (int i = 0; i < 30; ++i)
        sheet.stepButton(QStringLiteral("times"), false)->click();
    EXPECT_EQ(sheet.repeatCount(), 2);
    // Thirty presses are more than the 18 steps between 2 and 20, so the value must stop at the
    // end; a click on a disabled button does nothing.
    for (int i = 0; i < 30; ++i)
        sheet.stepButton(QStringLiteral("times"), true)->click();
    EXPECT_EQ(sheet.repeatCount(), 20);
    sheet.secondsChip()->click();
    EXPECT_FALSE(sheet.countMode());
    QList<int> seconds;
    // Goes to the lowest value first. From 5 to 120 there are 23 steps of five, so thirty presses
    // reach it from any start.
    for (int i = 0; i < 30; ++i) {
        sheet.stepButton(QStringLiteral("seconds"), false)->click();
    }
    seconds.append(sheet.seconds());
    // Ends when the button turns itself off at the top, so the list holds each value passed on the
    // way up.
    while (sheet.stepButton(QStringLiteral("seconds"), true)->isEnabled()) {
        sheet.stepButton(QStringLiteral("seconds"), true)->click();
        seconds.append(sheet.seconds());
    }
    QList<int> expected;
    for (int s = 5; s <= 120; s += 5)
        expected.append(s);
    EXPECT_EQ(seconds, expected);
    sheet.countChip()->click();
    // Changing to seconds and back leaves the count at 20; the two modes do not share one value.
    EXPECT_EQ(sheet.repeatCount(), 20);

    struct Digits {
        const char* lang;
        Qt::LayoutDirection direction;
        const char* shown;
    };
    // A new sheet starts at 15 seconds. Digits and direction are separate matters: Urdu and
    // Persian run from right to left but show 15 in Latin digits, and Arabic alone uses its own.
    for (const Digits& d : {Digits{"ar", Qt::RightToLeft, "١٥"}, Digits{"ur", Qt::RightToLeft, "15"},
                            Digits{"fa", Qt::RightToLeft, "15"}, Digits{"en", Qt::LeftToRight, "15"}}) {
        WordRepeatSheet localised({2, 5, 1}, 7, *m_ctrl, false, QString::fromLatin1(d.lang));
        localised.secondsChip()->click();
        EXPECT_EQ(localised.layoutDirection(), d.direction) << d.lang;
        EXPECT_EQ(localised.shownValue(QStringLiteral("seconds")), QString::fromUtf8(d.shown)) << d.lang;
    }
}

TEST_F(WordInfoSheetTest, PlayRepeatStartsTheSegmentAndCloses)
{
    installWordFiles();
    m_audio->init();
    zorva::ZorvaDialog* dialog = openWordRepeatSheet(m_window.get(), {2, 5, 2}, *m_ctrl, false, QStringLiteral("en"));
    ASSERT_NE(dialog, nullptr);
    auto* sheet = dialog->findChild<WordRepeatSheet*>();
    ASSERT_NE(sheet, nullptr);
    // Watches the dialog, which may be deleted once the play button closes it; the plain pointer
    // could not be asked afterwards.
    QPointer<zorva::ZorvaDialog> open(dialog);
    sheet->playButton()->click();
    settle();
    EXPECT_TRUE(!open || !open->isVisible()) << "the dialog closes at once";
    ASSERT_NE(m_player, nullptr);
    // Word 2 of 7 gives the range 2..4. Three words at the starting count of three make 3 x 3 = 9
    // files, listed in full, so the player need not loop.
    EXPECT_EQ(m_player->files.size(), 9) << "words 2..4, three times";
    EXPECT_FALSE(m_player->looping);
    EXPECT_TRUE(m_audio->isPlayingRange.get());

    dialog = openWordRepeatSheet(m_window.get(), {2, 5, 6}, *m_ctrl, false, QStringLiteral("en"));
    sheet = dialog->findChild<WordRepeatSheet*>();
    sheet->secondsChip()->click();
    sheet->playButton()->click();
    settle();
    // Word 6 of 7 gives 6..7. In seconds mode the two files are listed once and looped, and the
    // stop timer ends the playback.
    EXPECT_EQ(m_player->files.size(), 2) << "words 6..7 once, looped";
    EXPECT_TRUE(m_player->looping);
    EXPECT_TRUE(m_audio->hasStopTimer());
    // The looped playback and its timer are ended here, before the rest of the test runs.
    wait(m_audio->stop());

    // No layout words for the ayah: nothing opens.
    WordAudioService empty([] { return std::make_unique<RecordingWordPlayer>(); }, [](int, int) { return 0; });
    // This service reports 0 words for any ayah, so there is no range to choose from and the call
    // returns null.
    WordInfoCtrl emptyCtrl(&empty);
    EXPECT_EQ(openWordRepeatSheet(m_window.get(), {2, 5, 1}, emptyCtrl, false, QStringLiteral("en")), nullptr);
}

TEST_F(WordInfoSheetTest, MistakeControlsMarkCountAndClear)
{
    // The application's service: it publishes counts before its operations end.
    QuranCtrl reader;
    QHash<WordRef, int> counts;
    bool hold = false;
    // Lets the test hold a mark operation half done, so the busy state can be looked at.
    zorva::test::Gate gate;
    WordMistakeOps ops;
    int marks = 0;
    ops.isEnabled = [] { return true; };
    ops.markMistake = [&](WordRef word) -> QCoro::Task<> {
        // Counted before the wait, so the test can tell how many presses came through while the
        // operation is still held.
        ++marks;
        if (hold)
            co_await qCoro(&gate, &zorva::test::Gate::opened);
        // Runs after the gate, so the count and the overlays stay unchanged while the press is
        // pending. The overlays are how the controls learn of the new number.
        ++counts[word];
        reader.overlays().setWordMistakes(counts);
    };
    ops.clearMistake = [&](WordRef word) -> QCoro::Task<> {
        counts.remove(word);
        reader.overlays().setWordMistakes(counts);
        co_return;
    };
    wordMistakeOpsHook() = [&ops] { return &ops; };

    WordMistakeControls controls({2, 5, 1}, false, QStringLiteral("ar"), &reader);
    controls.show();
    EXPECT_TRUE(controls.isVisible());
    EXPECT_TRUE(controls.countChip()->isHidden());
    EXPECT_TRUE(controls.clearButton()->isHidden());
    // The next press stops at the gate and leaves the controls busy until it is opened.
    hold = true;
    controls.markButton()->click();
    // Checked without settle(): the press must lock the controls at once, or a quick second press
    // would get through.
    EXPECT_TRUE(controls.busy());
    EXPECT_FALSE(controls.markButton()->isEnabled());
    controls.markButton()->click();
    EXPECT_EQ(marks, 1) << "a press while busy is ignored";
    gate.open();
    settle();
    EXPECT_FALSE(controls.busy());
    EXPECT_EQ(counts.value(WordRef{2, 5, 1}), 1);
    EXPECT_FALSE(controls.countChip()->isHidden());
    // One mistake, written in Arabic digits because the controls were made for "ar".
    EXPECT_EQ(controls.countChip()->text(), QStringLiteral("×١"));
    EXPECT_FALSE(controls.clearButton()->isHidden());
    hold = false;
    controls.markButton()->click();
    settle();
    EXPECT_EQ(controls.countChip()->text(), QStringLiteral("×٢"));
    controls.clearButton()->click();
    settle();
    // Clearing removes the word's entry altogether: from two mistakes the chip goes away and does
    // not drop to one.
    EXPECT_TRUE(controls.countChip()->isHidden());
    EXPECT_TRUE(controls.clearButton()->isHidden());

    // Without the hook there is nothing to ask, and the controls hide themselves on construction.
    wordMistakeOpsHook() = nullptr;
    WordMistakeControls none({2, 5, 1}, false, QStringLiteral("en"), nullptr);
    EXPECT_TRUE(none.isHidden()) << "no delegate, no controls";
}

// Opens both dialogs in two languages and two themes. Up to eight stills are saved when a folder
// is set; otherwise the test still proves that each dialog opens.
TEST_F(WordInfoSheetTest, Screenshots)
{
    installWordFiles();
    m_ctrl->tajweedAvailable = [] { return true; };
    m_audio->init();
    WordMistakeOps ops;
    ops.markMistake = [](WordRef) -> QCoro::Task<> { co_return; };
    ops.clearMistake = [](WordRef) -> QCoro::Task<> { co_return; };
    wordMistakeOpsHook() = [&ops] { return &ops; };
    for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")})
        for (const bool dark : {false, true}) {
            // Language and theme go into the file name, so the runs do not overwrite one another.
            const QString suffix = lang + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
            WordInfoWidget* sheet = openSheet({2, 5, 1}, lang, dark, WordInfoKind::recitations);
            ASSERT_NE(sheet, nullptr);
            settle();
            shoot(m_dialog, QStringLiteral("word_sheet_%1.png").arg(suffix));
            m_dialog->dismiss();
            settle();
            zorva::ZorvaDialog* repeat = openWordRepeatSheet(m_window.get(), {2, 5, 2}, *m_ctrl, dark, lang);
            ASSERT_NE(repeat, nullptr);
            settle();
            shoot(repeat, QStringLiteral("repeat_sheet_%1.png").arg(suffix));
            // Each dialog is closed before the next opens, so no still shows one lying over
            // another.
            repeat->dismiss();
            settle();
        }
}

} // namespace
} // namespace mushafcore
