/*
 * Drives the ayah menu through real widgets and checks what each choice leaves behind: clipboard
 * text, saved pictures, bookmarks, selection, and rows or dialogs on screen. A shared fixture
 * builds the reader, the bookmarks controller and a window. The tests open a menu over that
 * window, pick an entry by its label in the menu's language, let pending work settle, then look at
 * the state. Expected values are computed apart from the widgets where possible: share text from
 * the generated surahs, PNG validity from the bytes, line positions from a separate text layout.
 * Host slots, the audio controller and reader settings are process-wide, so tests that fill them
 * empty them again.
 */
#include "mushafcore/ui/ayah_menu_dialog.h"

#include "mushafcore/reader_hosts.h"
#include "tests/reader_host_slots.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/quran_auto_scroll_reader.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"
#include "mushafcore/testing/manual_reader_clock.h"
#include "mushafcore/testing/generated_reader.h"
#include "mushafcore/ui/page_view_build.h"
#include "mushafcore/ui/quran_library_screen.h"
#include "mushafcore/ui/style_holder.h"
#include "quran/presentation/widgets/verse_image_dialog.h"
#include "core/l10n/reader_l10n.h"
#include "core/widgets/desktop_tappable.h"
#include "mushafcore/mushaf_paragraph.h"
#include "mushafcore/ui/tool_widgets.h"
#include "tests/reader_widget_fixture.h"

#include "support/wait.h"

#include <QApplication>
#include <QCoroSignal>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextDocument>
#include <QTextLayout>
#include <QtEndian>

#include "support/gate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

namespace mushafcore {
namespace {

using zorva::test::settle;


// The ayah as the generated text has it, read without the reader controller.
const AyahModel& sourceAyah(int surah, int numberInSurah)
{
    // Both numbers count from 1 while the lists count from 0, so surah 2, ayah 255 is element 254
    // of element 1. at() throws on a number out of range, zero included, so a wrong pair cannot
    // pass as another ayah.
    return test::generatedSurahs().at(surah - 1).ayahs.at(numberInSurah - 1);
}

// The share text written out from its definition: "﴿ text ﴾", a line break,
// "[surah: n]", an empty line between ayahs.
QString expectedShare(const std::vector<std::pair<int, int>>& ayahs)
{
    // Blocks follow the order of the pairs passed in, without sorting, so a caller states the
    // order it expects to see. join() puts the empty line between blocks and leaves none after the
    // last.
    QStringList blocks;
    for (const auto& [surah, number] : ayahs) {
        const AyahModel& ayah = sourceAyah(surah, number);
        blocks << QStringLiteral("﴿ ") + ayah.text + QStringLiteral(" ﴾\n[") + test::generatedSurahs().at(surah - 1).name
                      + QStringLiteral(": ") + QString::number(number) + QStringLiteral("]");
    }
    return blocks.join(QStringLiteral("\n\n"));
}


// Holds what the menu needs to live: the loaded reader from the base fixture, a bookmarks
// controller attached to its selection, and a shown 1000 x 800 window to open over. The pieces are
// built in that order and taken down in reverse, because the later ones refer to the earlier ones.
class AyahMenuTest : public test::GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        test::GeneratedReaderFixture::SetUp();
        // This switch is static and outlives the test, so TearDown sets it back to false.
        ReaderMotion::setAnimationsDisabled(true);
        ReaderIcons::setMaterialFolder(::test::buildDir()
                                       + QStringLiteral("/npm/node_modules/@material-design-icons/svg/round"));
        loadReader({}, false);
        // A fatal assertion inside loadReader() returns from that function alone. Without this
        // check SetUp would go on and use m_ctrl after a failed load.
        if (HasFatalFailure())
            return;
        m_bookmarks = std::make_unique<BookmarksCtrl>();
        m_bookmarks->initBookmarks(false);
        // The controller is given the selection of the reader loaded above, so this has to come
        // after loadReader().
        m_bookmarks->attach(m_ctrl->selection());
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_window->show();
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave dialogs open. They are dismissed while
        // their window still exists.
        for (zorva::ZorvaDialog* dialog : test::openDialogs())
            dialog->dismiss();
        m_window.reset();
        // Lets work still pending from the dialogs and the window run before the bookmarks
        // controller they were given is destroyed on the next line.
        settle();
        m_bookmarks.reset();
        ReaderMotion::setAnimationsDisabled(false);
        test::GeneratedReaderFixture::TearDown();
    }

    // Opens the menu for an ayah as if it had been tapped in the window. Returns null when a menu
    // is already open, so a test that opens a second one has to close the first and settle.
    AyahMenuDialog* open(int surah, int number, const QString& lang = QStringLiteral("ar"), bool dark = false)
    {
        AyahMenuArgs args;
        args.isDark = dark;
        // resolveAyahUq() takes the ayah number first and the surah second, the reverse of this
        // helper's own order.
        args.ayah = m_ctrl->getAyahByUq(m_ctrl->resolveAyahUq(number, surah));
        // The menu is given a global position. Window point (500, 300) is what the header test's
        // card position derives from: x = 500 - 340 - 6 = 154 and y = 306.
        args.tapPosition = m_window->mapToGlobal(QPoint(500, 300));
        args.opener = m_window.get();
        args.languageCode = lang;
        return AyahMenuDialog::showAyahMenuDialog(*m_ctrl, *m_bookmarks, args);
    }
    // The ayah id that selection, bookmarks and the notes slot work with. It is called as surah,
    // number and swaps the two for the controller.
    int uq(int surah, int number) { return m_ctrl->resolveAyahUq(number, surah); }

    std::unique_ptr<BookmarksCtrl> m_bookmarks;
    std::unique_ptr<QWidget> m_window;
};

TEST_F(AyahMenuTest, HeaderNamesTheAyahInTheMenuLanguageAndOnlyOneMenuOpens)
{
    AyahMenuDialog* menu = open(1, 5);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parentWidget(), m_window.get()) << "over the opener's top-level window";
    EXPECT_TRUE(m_ctrl->state().ayahMenuOpen.get());
    // The refused call must leave the first menu working, which is why the checks below go on
    // using `menu`.
    EXPECT_EQ(open(2, 1), nullptr) << "a second menu never opens over the first";
    auto* title = menu->card()->findChild<QLabel*>(QStringLiteral("menuTitle"));
    auto* subtitle = menu->card()->findChild<QLabel*>(QStringLiteral("menuSubtitle"));
    ASSERT_TRUE(title && subtitle);
    EXPECT_EQ(title->text(), test::generatedSurahs().at(0).name);
    EXPECT_EQ(subtitle->text(), QStringLiteral("الآية ٥، الجزء ١، الصفحة ١"));
    // The card stands left of and below the tap, inside the window.
    EXPECT_EQ(menu->card()->geometry().topLeft(), QPoint(500 - 340 - 6, 306));
    menu->close();
    // The open flag is read after pending events have run. The next open() also depends on it
    // having dropped, since a menu still counted as open makes it return null.
    settle();
    EXPECT_FALSE(m_ctrl->state().ayahMenuOpen.get());

    menu = open(1, 5, QStringLiteral("en"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->card()->findChild<QLabel*>(QStringLiteral("menuTitle"))->text(),
              test::generatedSurahs().at(0).englishName);
    EXPECT_EQ(menu->card()->findChild<QLabel*>(QStringLiteral("menuSubtitle"))->text(),
              QStringLiteral("Ayah 5 · Juz 1 · Page 1"));
    EXPECT_EQ(menu->card()->layoutDirection(), Qt::LeftToRight);
}

TEST_F(AyahMenuTest, InALowWindowTheMenuScrollsAndItsListeningBlockKeepsItsRows)
{
    testing::ManualPlaybackClock playerClock;
    testing::ManualReaderClock ctrlClock;
    testing::FakeMediaBackend player{playerClock};
    QuranCtrlRecitationReader reader(*m_ctrl);
    AudioCtrl::install(std::make_unique<AudioCtrl>(player, reader, ctrlClock));
    // Declared after the clocks, the player and the reader, so it runs before they are destroyed.
    // AudioCtrl holds references to them and must be gone first, also when an ASSERT leaves the
    // test early.
    const auto released = qScopeGuard([] { AudioCtrl::resetInstance(); });
    // 1100 leaves plenty of height and 300 far too little. A layout that squeezes its content
    // instead of scrolling would shrink the listening block in the second round.
    for (const int height : {1100, 300}) {
        SCOPED_TRACE(height);
        m_window->resize(1000, height);
        settle();
        AyahMenuDialog* menu = open(2, 255);
        ASSERT_TRUE(menu);
        settle();
        QWidget* block = menu->findChild<QWidget*>(QStringLiteral("listenBlock"));
        ASSERT_TRUE(block);
        // The chips under "Play ayah" keep their room.
        EXPECT_GE(block->height(), block->sizeHint().height());
        // The scroll area is looked up in both rounds, but a scroll range is demanded just for the
        // height of 300. In the tall window nothing is claimed about it.
        auto* scroll = menu->card()->findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        if (height < 800) {
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the rest of the menu is a scroll away; card "
                << menu->card()->height() << " content " << scroll->widget()->height() << " hint "
                << scroll->widget()->sizeHint().height() << " block " << block->height() << "/" << block->sizeHint().height();
        }
        menu->close();
        settle();
    }
    m_window->resize(1000, 800);
}

// The two chips under "Play ayah" get the room they ask for: each lies wholly
// inside the listening block, and so do its face and its text, in both directions.
TEST_F(AyahMenuTest, TheChipsUnderPlayAyahAreShownWhole)
{
    testing::ManualPlaybackClock playerClock;
    testing::ManualReaderClock ctrlClock;
    testing::FakeMediaBackend player{playerClock};
    QuranCtrlRecitationReader reader(*m_ctrl);
    AudioCtrl::install(std::make_unique<AudioCtrl>(player, reader, ctrlClock));
    // Runs first on the way out, before the player, reader and clocks that the installed
    // controller refers to.
    const auto released = qScopeGuard([] { AudioCtrl::resetInstance(); });
    const QString dir = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    // A widget's geometry is in its parent's coordinates, so it is compared with the parent's own
    // rect, which starts at (0, 0). contains() accepts shared edges: a child that fills its parent
    // exactly counts as whole, one that sticks out by a pixel does not.
    const auto wholeInside = [](QWidget* widget) {
        return widget->parentWidget()->rect().contains(widget->geometry());
    };
    for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")}) {
        SCOPED_TRACE(lang.toStdString());
        AyahMenuDialog* menu = open(2, 255, lang);
        ASSERT_TRUE(menu);
        settle();
        QWidget* block = menu->findChild<QWidget*>(QStringLiteral("listenBlock"));
        ASSERT_TRUE(block);
        // The names come from the same localisation functions for either language, so the loop
        // follows a change of wording without edits here.
        for (const QString& name : {ql::ayahMenuPlaySurah(lang), ql::ayahMenuRepeatAfter(lang)}) {
            SCOPED_TRACE(name.toStdString());
            QWidget* chip = nullptr;
            // Chips are found by accessible name. If none matches, the pointer stays null and the
            // ASSERT below ends the test.
            for (auto* target : block->findChildren<DesktopTappable*>())
                if (target->accessibleName() == name)
                    chip = target;
            ASSERT_TRUE(chip);
            // wholeInside() measures against the direct parent, so this line is what makes the
            // next one a statement about the listening block and not about some wrapper.
            EXPECT_EQ(chip->parentWidget(), block);
            EXPECT_TRUE(wholeInside(chip)) << "chip " << chip->geometry().height() << " in block " << block->height();
            // Lying inside the block is not enough, since a layout short of room can shrink a chip
            // until it fits. The height is therefore compared with what the chip asks for.
            EXPECT_GE(chip->height(), chip->sizeHint().height());
            // The face the chip holds is not cut by the chip, nor its text by the face.
            auto* face = chip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).value(0);
            ASSERT_TRUE(face);
            EXPECT_TRUE(wholeInside(face));
            EXPECT_GE(face->height(), std::max(face->minimumHeight(), face->sizeHint().height()))
                << "face " << face->height() << " min " << face->minimumHeight();
            // The chain goes block, chip, face, text. A cut at one level would not show at the
            // others, so position and height are checked again here.
            auto* text = face->findChild<QLabel*>();
            ASSERT_TRUE(text);
            EXPECT_TRUE(wholeInside(text));
            EXPECT_GE(text->height(), text->sizeHint().height());
        }
        if (!dir.isEmpty())
            menu->card()->grab().save(QDir(dir).filePath(QStringLiteral("ayah_menu_listen_%1.png").arg(lang)));
        menu->close();
        settle();
    }
}
TEST_F(AyahMenuTest, CopyPutsTheShareTextOnTheClipboardAndEndsMultiSelect)
{
    // Text left from earlier would otherwise be able to satisfy the comparison below.
    QApplication::clipboard()->clear();
    AyahMenuDialog* menu = open(2, 255);
    // trigger() takes the entry's label in the menu's language, here Arabic for "Copy", and its
    // result tells whether such an entry was there to press.
    ASSERT_TRUE(menu->trigger(QStringLiteral("نسخ")));
    settle();
    EXPECT_EQ(QApplication::clipboard()->text(), expectedShare({{2, 255}}));
    EXPECT_FALSE(m_ctrl->state().ayahMenuOpen.get());

    // Three ayahs picked out of order: copied in the order of their numbers.
    m_ctrl->selection().setMultiSelectMode(true);
    for (int n : {7, 3, 5})
        m_ctrl->selection().toggleAyahSelectionMulti(uq(2, n));
    // The menu is opened on ayah 7, one of the three picked, so a copy of the tapped ayah alone
    // would differ from the expected three blocks.
    menu = open(2, 7, QStringLiteral("en"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->multiSelect());
    ASSERT_TRUE(menu->trigger(QStringLiteral("Copy")));
    settle();
    EXPECT_EQ(QApplication::clipboard()->text(), expectedShare({{2, 3}, {2, 5}, {2, 7}}));
    EXPECT_FALSE(m_ctrl->selection().isMultiSelectMode());
    EXPECT_TRUE(m_ctrl->selection().selectedAyahs().empty());
}

// PNG read with zlib from the file format itself: signature, chunk CRCs, IHDR
// and the inflated size of the image data.
struct PngCheck {
    // Stays false until the last check has passed. The failure returns give zero sizes and name
    // the check that failed in `error`, so width and height mean something just for a valid
    // picture.
    bool valid = false;
    quint32 width = 0, height = 0;
    QString error;
};

// Walks the chunks in file order, checks each CRC, gathers the compressed image data and inflates
// it at the end. It stops at the first thing wrong. Pixel values and row filters are not looked
// at; the proof is that the data inflates to precisely the size the header calls for.
PngCheck checkPng(const QByteArray& bytes)
{
    PngCheck out;
    // The length is passed explicitly so that the comparison covers these 8 bytes and does not
    // rest on finding a terminator.
    static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(kSignature))
        return {false, 0, 0, QStringLiteral("signature")};
    qsizetype at = 8;
    QByteArray idat;
    int colourType = -1, depth = 0;
    bool ended = false;
    // A chunk takes 12 bytes besides its data: 4 of length, 4 of type, 4 of CRC. With fewer bytes
    // left there is no further chunk to read, and a file that runs out before IEND fails the check
    // after the loop.
    while (at + 12 <= bytes.size() && !ended) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        // The length comes from the file, so it is tested against the bytes present before the
        // data and the CRC behind it are read.
        if (at + 12 + qsizetype(length) > bytes.size())
            return {false, 0, 0, QStringLiteral("truncated chunk")};
        const QByteArray data = bytes.mid(at + 8, length);
        const quint32 crc = qFromBigEndian<quint32>(bytes.constData() + at + 8 + length);
        // The CRC covers the type and the data but not the length field. The second call continues
        // from the first one's result, which equals one pass over both pieces.
        uLong expected = crc32(0, reinterpret_cast<const Bytef*>(type.constData()), 4);
        expected = crc32(expected, reinterpret_cast<const Bytef*>(data.constData()), uInt(length));
        if (crc != expected)
            return {false, 0, 0, QStringLiteral("crc of ") + QString::fromLatin1(type)};
        if (type == "IHDR") {
            // IHDR holds the width in bytes 0 to 3, the height in 4 to 7, the bit depth in byte 8
            // and the colour type in byte 9, with the numbers in big-endian order.
            out.width = qFromBigEndian<quint32>(data.constData());
            out.height = qFromBigEndian<quint32>(data.constData() + 4);
            depth = quint8(data[8]);
            colourType = quint8(data[9]);
        } else if (type == "IDAT") {
            // Image data may be split over several IDAT chunks that together form one zlib stream,
            // so the pieces are joined and inflated once.
            idat += data;
        } else if (type == "IEND") {
            ended = true;
        }
        // Moves past the whole chunk. IHDR has 13 data bytes, so the chunk after it starts at 8 +
        // 12 + 13 = 33.
        at += 12 + length;
    }
    // Only a depth of 8 is accepted, because the row size below counts one byte per channel.
    if (!ended || out.width == 0 || depth != 8)
        return {false, 0, 0, QStringLiteral("header or end")};
    // Colour type 6 is RGB with alpha, 2 is RGB, 4 is grey with alpha; what remains has one byte
    // per pixel.
    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : colourType == 4 ? 2 : 1;
    // Each row starts with one filter byte. A row 1140 pixels wide with 4 channels takes 1 + 4560
    // = 4561 bytes.
    const uLong rowBytes = 1 + out.width * channels;
    QByteArray raw(qsizetype(rowBytes * out.height), Qt::Uninitialized);
    // uncompress() reads this as the room available and overwrites it with the bytes written. Too
    // much data fails the call itself; too little returns Z_OK and is caught by comparing the two
    // sizes.
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize, reinterpret_cast<const Bytef*>(idat.constData()),
                   uLong(idat.size()))
            != Z_OK
        || rawSize != uLongf(raw.size()))
        return {false, 0, 0, QStringLiteral("image data")};
    out.valid = true;
    return out;
}

TEST_F(AyahMenuTest, ImageSavesAValidPngOfTheCardInTheDownloadsFolder)
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Has to stand before the next line, which deletes the folder with everything in it. If the
    // location is not below the home folder, the test stops here.
    ASSERT_TRUE(downloads.startsWith(QDir::homePath())) << "the test's own home";
    // With the folder gone, the one file counted later must come from this save, and the save has
    // to create the folder itself.
    QDir(downloads).removeRecursively();

    AyahMenuDialog* menu = open(112, 1);
    ASSERT_TRUE(menu->trigger(QStringLiteral("صورة")));
    settle();
    auto* dialog = test::shownDialog(QStringLiteral("verseImageDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), m_window.get());
    auto* card = dialog->findChild<VerseCard*>(QStringLiteral("verseCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->width(), 380);
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("saveVerseImage"));
    ASSERT_NE(save, nullptr);
    // The file name carries a time in milliseconds. Reading the clock on both sides of the click
    // gives the bounds that the stamp must lie between.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const int cardHeight = card->height();
    save->click();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    settle();

    const QStringList files = QDir(downloads).entryList({QStringLiteral("zorva_verse_*.png")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    // "zorva_verse_" is 12 characters and ".png" is 4, so the stamp is what remains after taking
    // off 16: a 29-character name gives mid(12, 13). Anything that is not a number converts to 0
    // and fails the lower bound.
    const qint64 stamp = files[0].mid(12, files[0].size() - 16).toLongLong();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    // Hidden files are listed too, so a temporary file with a leading dot would raise the count
    // above 1.
    EXPECT_TRUE(QDir(downloads).entryList({QStringLiteral("*")}, QDir::Files | QDir::Hidden).size() == 1)
        << "no temporary file left behind";
    QFile file(QDir(downloads).filePath(files[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PngCheck png = checkPng(file.readAll());
    EXPECT_TRUE(png.valid) << png.error.toStdString();
    // The picture is three times the card's size: 380 x 3 = 1140 pixels wide, with the height
    // scaled from the value read before the click.
    EXPECT_EQ(png.width, 380u * 3);
    EXPECT_EQ(png.height, quint32(cardHeight * 3));

    // The message is looked up under the opener's window, not in the dialog.
    auto* toast = m_window->findChild<QLabel*>(QStringLiteral("zorvaToast"));
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), QStringLiteral("حُفظت الصورة في مجلد التنزيلات"));
}

// Quran text outside the page asks for the packaged Quran font by a family name;
// when that name is not one Qt knows, Qt quietly sets the ayah in a sans font.
// What Qt resolves each request to is checked against the request, and against
// the family the packaged font file registers.
TEST_F(AyahMenuTest, QuranTextOutsideThePageGetsTheFamilyItAsksFor)
{
    // The family name is read from the packaged font, so the expected value does not repeat a name
    // written in the interface code.
    const std::optional<QString> packaged = ShapingFonts::familyOf(kQuranTextFontAsset);
    ASSERT_TRUE(packaged);
    // Two separate questions: whether Qt resolves the requested family to itself, and whether that
    // request names the packaged family. The first alone would accept another installed font; the
    // second alone would accept a name that Qt replaces.
    auto expectResolved = [&](const QFont& font, const char* where) {
        EXPECT_EQ(QFontInfo(font).family().toStdString(), font.family().toStdString()) << where;
        EXPECT_EQ(font.family().toStdString(), packaged->toStdString()) << where;
    };
    expectResolved(tools::quranFont(26), "search results");

    AyahMenuDialog* menu = open(2, 255);
    ASSERT_NE(menu, nullptr);
    auto* title = menu->findChild<QLabel*>(QStringLiteral("menuTitle"));
    ASSERT_NE(title, nullptr);
    expectResolved(title->font(), "ayah menu title");
    menu->close();
    settle();

    const std::vector<VerseShareEntry> entries
        = m_ctrl->selection().buildSelectionShareEntries(m_ctrl->getAyahByUq(uq(112, 1)));
    VerseCard card(entries, QString());
    int ayahFragments = 0;
    for (QLabel* label : card.findChildren<QLabel*>()) {
        if (label->textFormat() != Qt::RichText)
            continue;
        // The font of the ayah is set inside the label's HTML, so label->font() would not show it.
        // The HTML is parsed and the font read from the text run that holds the ayah.
        QTextDocument document;
        document.setHtml(label->text());
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Parsed fragments hold plain text, so the ayah is searched for as it is, without
                // HTML escaping.
                if (!fragment.text().contains(entries[0].text))
                    continue;
                ++ayahFragments;
                // Takes the first family in the run's list. If the run names none, value(0) gives
                // an empty string instead of failing on the index.
                QFont font(fragment.charFormat().fontFamilies().toStringList().value(0));
                expectResolved(font, "verse image");
            }
        }
    }
    // Guards the loop itself: if no fragment held the ayah, expectResolved() would never have run
    // for the card and the test would pass without checking it. It also means the ayah stands in
    // one unbroken run.
    EXPECT_EQ(ayahFragments, 1);
}

// Every line of an ayah reaches the card and the saved picture. The reference is
// the text's own layout: the label's HTML laid out by a text document of its own
// at the label's width, whose last line must be inside the label and inked in
// the PNG. The longest ayah, two that were cut, and a short one.
TEST_F(AyahMenuTest, TheVerseImageHoldsEveryLineOfLongAndShortAyahs)
{
    const QString folder = m_home.path(QStringLiteral("verses"));
    int shot = 0;
    for (const auto& [surah, number] : {std::pair{2, 282}, {2, 41}, {78, 40}, {112, 1}}) {
        const std::string where = std::to_string(surah) + ":" + std::to_string(number);
        const std::vector<VerseShareEntry> entries
            = m_ctrl->selection().buildSelectionShareEntries(m_ctrl->getAyahByUq(uq(surah, number)));
        ASSERT_EQ(entries.size(), 1u) << where;
        zorva::ZorvaDialog* dialog = showVerseImageDialog(m_window.get(), entries);
        ASSERT_NE(dialog, nullptr) << where;
        settle();
        auto* card = dialog->findChild<VerseCard*>(QStringLiteral("verseCard"));
        ASSERT_NE(card, nullptr) << where;
        QLabel* verse = nullptr;
        // label->text() is the HTML source, so the ayah has to be escaped before the search,
        // unlike text read from a parsed document.
        for (QLabel* label : card->findChildren<QLabel*>())
            if (label->textFormat() == Qt::RichText && label->text().contains(entries[0].text.toHtmlEscaped()))
                verse = label;
        ASSERT_NE(verse, nullptr) << where;

        QTextDocument document;
        // A text document has a margin of its own by default. Left in place, it would narrow the
        // lines and add height, and the reference would no longer wrap like the label.
        document.setDocumentMargin(0);
        document.setDefaultFont(verse->font());
        document.setHtml(verse->text());
        // Lines break at this width, so it must be the label's inner width and not that of its
        // outer frame.
        document.setTextWidth(verse->contentsRect().width());
        const QSizeF laidOut = document.size(); // lays the whole text out
        QTextBlock last = document.lastBlock();
        // Closing blocks may hold no line at all. Stepping back finds the last block that does,
        // and the ASSERT below catches a document without one.
        while (last.isValid() && last.layout()->lineCount() == 0)
            last = last.previous();
        ASSERT_TRUE(last.isValid()) << where;
        // A line's rect is relative to its own block. Adding the block's top left corner turns it
        // into document coordinates, which the ink search needs. naturalTextRect() spans the text
        // itself, not the full line width.
        const QRectF lastLine = last.layout()->lineAt(last.layout()->lineCount() - 1).naturalTextRect().translated(
            document.documentLayout()->blockBoundingRect(last).topLeft());
        // One pixel of slack, with the reference height cut to a whole number, keeps rounding
        // between label and document from failing the test. A missing line is far taller than
        // that.
        EXPECT_GE(verse->contentsRect().height() + 1, int(laidOut.height()))
            << where << ": " << laidOut.height() << " of text in " << verse->contentsRect().height();
        // The label may be tall enough and still hang out below the card, where the picture would
        // cut it off.
        EXPECT_LE(verse->geometry().bottom(), card->height()) << where;

        // The counter rises before the call, so the four saves get the numbers 1 to 4.
        const std::optional<QString> path = captureAndSaveVerse(card, folder, ++shot);
        ASSERT_TRUE(path) << where;
        const QImage png(*path);
        ASSERT_EQ(png.height(), card->height() * 3) << where;
        // The last line's ink, in the saved picture at three pixels per pixel.
        const QRect band = QRectF(lastLine.translated(verse->mapTo(card, verse->contentsRect().topLeft())))
                               .toAlignedRect();
        // Counts dark, nearly opaque pixels in the rows of the last line. Card coordinates are
        // multiplied by 3 for the picture: a band from 40 to 60 is searched from row 120 through
        // row 179. The extra test against the height keeps pixel() inside the image when the band
        // ends below it.
        int ink = 0;
        for (int y = band.top() * 3; y < band.bottom() * 3 && y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                if (qGray(png.pixel(x, y)) < 110 && qAlpha(png.pixel(x, y)) > 200)
                    ++ink;
        // The threshold is above zero so that a few stray dark pixels do not count as a line of
        // text.
        EXPECT_GT(ink, 200) << where << ": the last line of the ayah is missing from the picture";
        // Closes this dialog before the next ayah is shown, so that dialogs do not pile up over
        // the window.
        dialog->dismiss();
        settle();
    }
}

TEST_F(AyahMenuTest, ASaveIntoAFolderThatCannotBeMadeReportsNothingSaved)
{
    VerseCard card({VerseShareEntry{QStringLiteral("نص"), QStringLiteral("[الفاتحة: 1]")}}, QString());
    card.adjustSize();
    // A plain file stands where a folder would be needed, so "/inside" cannot be created below it.
    // This fails regardless of the user's rights, which a write-protected folder would not.
    QFile blocker(QDir(m_home.path()).filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(captureAndSaveVerse(&card, blocker.fileName() + QStringLiteral("/inside"), 1), std::nullopt);
    // A missing card is reported in the same way as a failed save, with no value.
    EXPECT_EQ(captureAndSaveVerse(nullptr, m_home.path(), 1), std::nullopt);
}

TEST_F(AyahMenuTest, AMenuBelowAPlacedRecordMarksInThatRecordsColours)
{
    AyahMenuStyle placed = AyahMenuStyle::defaults(false);
    // Colour values unlike the ones the other tests expect, so the result shows which record was
    // used. Yellow takes the first entry, as the stored 0xAA112233 below shows.
    placed.bookmarkColors = {0xAA112233u, 0xAA445566u, 0xAA778899u};
    // Placed on the window that the menu opens over, and before open(), so the record is in place
    // when the menu is built.
    AyahLongClickTheme::place(m_window.get(), std::make_shared<const AyahMenuStyle>(placed));
    open(2, 10)->trigger(QStringLiteral("أصفر"));
    settle();
    auto* label = test::shownDialog(QStringLiteral("bookmarkLabelDialog"));
    ASSERT_NE(label, nullptr);
    // The label field is left untouched; saving is still what places the bookmark checked below.
    label->findChild<QPushButton*>(QStringLiteral("bookmarkLabelSave"))->click();
    settle();
    ASSERT_TRUE(m_bookmarks->bookmarkOnAyah(uq(2, 10)));
    EXPECT_EQ(m_bookmarks->bookmarkOnAyah(uq(2, 10))->color, 0xAA112233u);
    if (auto* hint = test::shownDialog(QStringLiteral("bookmarkHint")))
        hint->dismiss();
    AyahLongClickTheme::place(m_window.get(), nullptr);
}

TEST_F(AyahMenuTest, BookmarkColoursPlaceAskBeforeReplacingAndRemoveTheAyahsOwnColour)
{
    // A first yellow bookmark: no question, a label, then the one-time hint.
    open(2, 10)->trigger(QStringLiteral("أصفر"));
    settle();
    // No yellow bookmark exists yet, so there is nothing to replace and the label dialog must come
    // straight away.
    ASSERT_EQ(test::shownDialog(QStringLiteral("askReplaceBookmark")), nullptr);
    auto* label = test::shownDialog(QStringLiteral("bookmarkLabelDialog"));
    ASSERT_NE(label, nullptr);
    // Blanks at both ends and in a row are typed on purpose. The stored label below has the ends
    // trimmed and the inner run reduced to one blank.
    label->findChild<QLineEdit*>(QStringLiteral("bookmarkLabelField"))->setText(QStringLiteral("  حفظ   اليوم "));
    label->findChild<QPushButton*>(QStringLiteral("bookmarkLabelSave"))->click();
    settle();
    ASSERT_TRUE(m_bookmarks->bookmarkOnAyah(uq(2, 10)));
    EXPECT_EQ(m_bookmarks->bookmarkOnAyah(uq(2, 10))->color, 0xAAFFD354u);
    EXPECT_EQ(m_bookmarks->bookmarkOnAyah(uq(2, 10))->label, QStringLiteral("حفظ اليوم"));
    EXPECT_NE(test::shownDialog(QStringLiteral("bookmarkHint")), nullptr);
    // The hint's "seen" mark is already stored while the hint is still showing. That stored value
    // is what the later check for no second hint relies on.
    EXPECT_EQ(readerBoxBool("zorva_seen_bookmark_removal_hint"), true);
    test::shownDialog(QStringLiteral("bookmarkHint"))->dismiss();

    // Yellow on another ayah: the newest yellow is named; "yes" replaces it.
    open(2, 20)->trigger(QStringLiteral("أصفر"));
    settle();
    auto* ask = test::shownDialog(QStringLiteral("askReplaceBookmark"));
    ASSERT_NE(ask, nullptr);
    // The question carries the label given to ayah 10, which tells the user which bookmark would
    // be lost.
    EXPECT_TRUE(ask->findChild<QLabel*>(QStringLiteral("bookmarkNaming"))->text().contains(QStringLiteral("حفظ اليوم")));
    ask->findChild<QPushButton*>(QStringLiteral("bookmarkReplaceYes"))->click();
    settle();
    // Dismissed if it is there, without requiring it. The checks after it concern the bookmarks
    // alone: the old yellow is gone and the new one is in place.
    if (auto* second = test::shownDialog(QStringLiteral("bookmarkLabelDialog")))
        second->dismiss();
    settle();
    EXPECT_FALSE(m_bookmarks->bookmarkOnAyah(uq(2, 10)));
    ASSERT_TRUE(m_bookmarks->bookmarkOnAyah(uq(2, 20)));
    EXPECT_EQ(test::shownDialog(QStringLiteral("bookmarkHint")), nullptr) << "the hint shows once ever";

    // The ayah's own colour is marked; tapping it removes the bookmark at once.
    AyahMenuDialog* menu = open(2, 20);
    // On an ayah that already has yellow, the entry's label changes from the colour name to one
    // that also says the mark will be removed, so the plain name is not used here.
    ASSERT_TRUE(menu->trigger(QStringLiteral("أصفر، إزالة العلامة")));
    settle();
    EXPECT_FALSE(m_bookmarks->bookmarkOnAyah(uq(2, 20)));
    EXPECT_EQ(test::shownDialog(QStringLiteral("askReplaceBookmark")), nullptr);
    EXPECT_EQ(test::shownDialog(QStringLiteral("bookmarkLabelDialog")), nullptr);

    // Multi-select, green: every selected ayah gets green and multi-select ends.
    m_ctrl->selection().setMultiSelectMode(true);
    for (int n : {1, 2, 3})
        m_ctrl->selection().toggleAyahSelectionMulti(uq(3, n));
    menu = open(3, 3, QStringLiteral("en"));
    // A label that is not on the menu makes trigger() return false and leaves the menu open, so
    // the same menu can still take "Green" on the next line.
    EXPECT_FALSE(menu->trigger(QStringLiteral("Multi-select"))) << "no multi-select button in multi-select";
    ASSERT_TRUE(menu->trigger(QStringLiteral("Green")));
    settle();
    for (int n : {1, 2, 3}) {
        ASSERT_TRUE(m_bookmarks->bookmarkOnAyah(uq(3, n))) << n;
        EXPECT_EQ(m_bookmarks->bookmarkOnAyah(uq(3, n))->color, 0xAA00CD00u);
    }
    // With several ayahs selected, the colour is applied without asking for a label.
    EXPECT_EQ(test::shownDialog(QStringLiteral("bookmarkLabelDialog")), nullptr);
    EXPECT_FALSE(m_ctrl->selection().isMultiSelectMode());
    EXPECT_TRUE(m_ctrl->selection().selectedAyahs().empty());
}

TEST_F(AyahMenuTest, MultiSelectFromTheMenuShowsTheHintUntilTheUserTurnsItOff)
{
    // Round 0 leaves the box unticked, so the hint must return in round 1. Round 1 ticks it, so
    // round 2 must show none.
    for (int round = 0; round < 3; ++round) {
        AyahMenuDialog* menu = open(2, 5, QStringLiteral("en"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->trigger(QStringLiteral("Multi-select"))) << round;
        settle();
        EXPECT_TRUE(m_ctrl->selection().isMultiSelectMode());
        // Choosing the entry also selects the ayah the menu was opened on.
        EXPECT_EQ(m_ctrl->selection().selectedAyahs(), (std::vector<int>{uq(2, 5)}));
        auto* hint = test::shownDialog(QStringLiteral("multiSelectHint"));
        if (round == 2) {
            EXPECT_EQ(hint, nullptr) << "turned off in the round before";
            break;
        }
        ASSERT_NE(hint, nullptr) << round;
        // In the menu's language, whatever the opener's locale.
        const QList<QLabel*> labels = hint->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
            return label->text().startsWith(u"You are now in multi-select mode.");
        })) << "the hint is not in the menu's language";
        EXPECT_EQ(hint->findChild<QPushButton*>(QStringLiteral("dialogButton_1"))->text(), u"Got it");
        // First "Got it" unticked, then ticked.
        hint->findChild<QCheckBox*>(QStringLiteral("hideHint"))->setChecked(round == 1);
        hint->findChild<QPushButton*>(QStringLiteral("dialogButton_1"))->click();
        settle();
        // Nothing may be stored while the box is unticked, so a missing value is read as false.
        EXPECT_EQ(readerBoxBool("zorva_hide_multiselect_hint").value_or(false), round == 1);
        // The menu has no "Multi-select" entry while that mode is on, so the next round can start
        // only after the mode and its selection are cleared.
        m_ctrl->selection().setMultiSelectMode(false);
        m_ctrl->selection().clearSelection();
    }
}

TEST_F(AyahMenuTest, VideoIsOfferedOnlyWithItsSlotsAndForOneSurah)
{
    AyahMenuDialog* menu = open(2, 3, QStringLiteral("en"));
    // The slots are still empty here, so the entry is missing from the menu.
    EXPECT_FALSE(menu->trigger(QStringLiteral("Video")));
    menu->close();
    settle();

    std::vector<int> opened;
    AyahVideoHost::label = [](QWidget*) { return QStringLiteral("Video"); };
    // The slot keeps a reference to the local `opened`, and it is static. That is why the slots
    // are emptied at the end of the test.
    AyahVideoHost::open = [&opened](QWidget*, int s, int a, int b) -> QCoro::Task<> {
        opened = {s, a, b};
        co_return;
    };
    m_ctrl->selection().setMultiSelectMode(true);
    for (int n : {3, 7, 5})
        m_ctrl->selection().toggleAyahSelectionMulti(uq(2, n));
    menu = open(2, 5, QStringLiteral("en"));
    EXPECT_TRUE(menu->trigger(QStringLiteral("Video")));
    settle();
    // The slot gets the surah and the lowest and highest selected ayah: picks 3, 7, 5 with the
    // menu on ayah 5 give 2, 3, 7. Neither the order of picking nor the tapped ayah decides the
    // range.
    EXPECT_EQ(opened, (std::vector<int>{2, 3, 7}));

    m_ctrl->selection().setMultiSelectMode(true);
    // The last ayah of surah 2 and the first of surah 3 follow each other, yet they lie in two
    // surahs and one range of ayah numbers cannot describe them.
    m_ctrl->selection().toggleAyahSelectionMulti(uq(2, 286));
    m_ctrl->selection().toggleAyahSelectionMulti(uq(3, 1));
    menu = open(3, 1, QStringLiteral("en"));
    EXPECT_FALSE(menu->trigger(QStringLiteral("Video")));
    test::emptyReaderHostSlots();
}

TEST_F(AyahMenuTest, TheBookmarkDialogsOfADarkMenuAreDark)
{
    // The light round uses yellow on ayah 10 and the dark round red on ayah 11. Bookmarks last
    // through the loop, so the same colour twice would bring up the question about replacing
    // first.
    for (const bool dark : {false, true}) {
        // A colour not placed yet: no question comes first.
        open(2, 10 + (dark ? 1 : 0), QStringLiteral("ar"), dark)->trigger(dark ? QStringLiteral("أحمر") : QStringLiteral("أصفر"));
        settle();
        auto* label = test::shownDialog(QStringLiteral("bookmarkLabelDialog"));
        ASSERT_NE(label, nullptr);
        auto* counter = label->findChild<QLabel*>(QStringLiteral("bookmarkLabelCounter"));
        ASSERT_NE(counter, nullptr);
        // The counter is drawn in the palette's text colour, light on a dark window.
        const QColor ink = counter->palette().color(QPalette::WindowText);
        // Both sides are booleans: the text must be light in the dark round and dark in the light
        // one. A dialog that ignored the menu's setting would fail in one of the two.
        EXPECT_EQ(ink.lightness() > 128, dark) << ink.name().toStdString();
        label->dismiss();
        settle();
        // The hint may follow the label dialog. It is closed here if present so that the next
        // round starts without it.
        if (auto* hint = test::shownDialog(QStringLiteral("bookmarkHint")))
            hint->dismiss();
        settle();
    }
}

TEST_F(AyahMenuTest, FeatureRowsFollowTheirSlotsAndTheirCounts)
{
    // Nothing plugged in: only the occasions row, which says the ayah has none.
    AyahMenuDialog* menu = open(2, 5, QStringLiteral("en"));
    settle();
    const QList<QWidget*> bare = menu->findChildren<QWidget*>(QStringLiteral("furtherRow"));
    ASSERT_EQ(bare.size(), 1);
    EXPECT_EQ(bare.front()->accessibleName(), QStringLiteral("No reason of revelation"));
    EXPECT_FALSE(bare.front()->isEnabled());
    menu->close();
    settle();

    // value() gives 0 for an ayah not in the table, so ayah 5 has two notes and ayah 6 none.
    QHash<int, int> notes{{uq(2, 5), 2}};
    std::vector<int> openedNotes;
    AyahNotesHost::openWindow = [&](QWidget*, int ayahUq) -> QCoro::Task<> {
        openedNotes.push_back(ayahUq);
        co_return;
    };
    AyahNotesHost::openScreen = [](QWidget*, QString) -> QCoro::Task<> { co_return; };
    AyahNotesHost::countNotes = [&](int ayahUq) { return notes.value(ayahUq); };
    AyahNotesHost::labels = [](QWidget*) {
        return AyahNotesLabels{QStringLiteral("Add a note"), QStringLiteral("Search notes"),
                               [](int n) { return QStringLiteral("My notes (%1)").arg(n); },
                               [](int n) { return QString::number(n); }};
    };
    // Builds the four texts a row can carry from one name. For "Similar" these are "Similar (3)"
    // with a count, "No Similar" at zero, "Similar…" while counting, and the plain "Similar" when
    // no count could be had.
    const auto labels = [](const QString& name) {
        return [name](QWidget*) {
            return AyahCountLabels{[name](int n) { return QStringLiteral("%1 (%2)").arg(name).arg(n); },
                                   QStringLiteral("No ") + name, name + QStringLiteral("…"), name};
        };
    };
    // Holds the similar count back until the test opens it, so the loading state can be examined
    // without a race against the clock.
    zorva::test::Gate gate;
    std::vector<std::pair<int, int>> openedSimilar;
    MutashabihatHost::countFor = [&gate](int, int) -> QCoro::Task<int> {
        co_await qCoro(&gate, &zorva::test::Gate::opened);
        co_return 0;
    };
    MutashabihatHost::open = [&](QWidget*, int s, int a) -> QCoro::Task<> {
        openedSimilar.push_back({s, a});
        co_return;
    };
    MutashabihatHost::labels = labels(QStringLiteral("Similar"));
    int waqfStops = 0;
    // Captures waqfStops by reference, so changing the variable later alters what the next menu is
    // told.
    WaqfImamsHost::countFor = [&](int, int) -> QCoro::Task<std::optional<int>> { co_return waqfStops; };
    WaqfImamsHost::open = [](QWidget*, int, int) -> QCoro::Task<> { co_return; };
    WaqfImamsHost::labels = labels(QStringLiteral("Stops"));
    TadabburHost::enabled = [] { return std::optional<bool>(true); };
    TadabburHost::cachedCount = [](int, int) -> QCoro::Task<std::optional<int>> {
        throw std::runtime_error("offline");
        // Never reached, but a co_return in the body is what makes this lambda a coroutine. The
        // exception is then kept in the task and thrown to whoever awaits it; without it, the call
        // itself would throw.
        co_return 1;
    };
    TadabburHost::open = [](QWidget*, int, int) -> QCoro::Task<> { co_return; };
    TadabburHost::labels = labels(QStringLiteral("Reflections"));

    // Lists the visible rows in the order findChildren() returns them and adds "[off]" to disabled
    // ones, so a single comparison covers order, wording and whether a row can be pressed.
    const auto titles = [](AyahMenuDialog* shown) {
        QStringList out;
        for (QWidget* row : shown->findChildren<QWidget*>(QStringLiteral("furtherRow")))
            if (row->isVisibleTo(shown))
                out << row->accessibleName() + (row->isEnabled() ? QString() : QStringLiteral(" [off]"));
        return out;
    };
    // Two notes stand high; a failed reflection count leaves the plain title open; the
    // similar count is still on its way; an ayah without stops has no stops row.
    menu = open(2, 5, QStringLiteral("en"));
    // Read straight after open(), with no settle() in between. These are the rows as the menu
    // first shows them, with the similar count held at the gate.
    EXPECT_EQ(titles(menu), (QStringList{QStringLiteral("My notes (2)"), QStringLiteral("No reason of revelation [off]"),
                                         QStringLiteral("Reflections"), QStringLiteral("Similar… [off]")}));
    // The count on its way turns a spinner in the row's badge; the finished rows show their icons.
    const auto rowTitled = [](AyahMenuDialog* shown, const QString& name) -> QWidget* {
        for (QWidget* row : shown->findChildren<QWidget*>(QStringLiteral("furtherRow")))
            if (row->accessibleName() == name)
                return row;
        return nullptr;
    };
    QWidget* loading = rowTitled(menu, QStringLiteral("Similar…"));
    ASSERT_NE(loading, nullptr);
    QWidget* spinner = loading->findChild<QWidget*>(QStringLiteral("badgeSpinner"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisibleTo(menu));
    EXPECT_EQ(rowTitled(menu, QStringLiteral("Reflections"))->findChild<QWidget*>(QStringLiteral("badgeSpinner")), nullptr);
    // Two grabs 200 ms apart have to differ. A spinner that is drawn but stands still would pass
    // the checks above.
    const QImage before = spinner->grab().toImage();
    QTest::qWait(200);
    EXPECT_NE(spinner->grab().toImage(), before) << "the spinner turns";
    if (const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR"); !shots.isEmpty())
        menu->card()->grab().save(QDir(shots).filePath(QStringLiteral("ayah_menu_rows_loading_en_light.png")));
    gate.open();
    settle();
    // Widgets released with deleteLater() may still be children after settle(). Sending the
    // deferred deletes now makes sure a discarded spinner is not found below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(titles(menu), (QStringList{QStringLiteral("My notes (2)"), QStringLiteral("No reason of revelation [off]"),
                                         QStringLiteral("Reflections"), QStringLiteral("No Similar [off]")}));
    EXPECT_EQ(rowTitled(menu, QStringLiteral("No Similar"))->findChild<QWidget*>(QStringLiteral("badgeSpinner")), nullptr);
    EXPECT_TRUE(menu->trigger(QStringLiteral("My notes (2)")));
    settle();
    EXPECT_EQ(openedNotes, std::vector<int>{uq(2, 5)});

    // No notes: the add-note row opens the feature rows; three stops give a row that opens.
    waqfStops = 3;
    menu = open(2, 6, QStringLiteral("en"));
    // The new menu started its own count, which waits for the next signal from the gate. The
    // opening done for the previous menu does not carry over.
    gate.open();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(titles(menu), (QStringList{QStringLiteral("Add a note"), QStringLiteral("No reason of revelation [off]"),
                                         QStringLiteral("Reflections"), QStringLiteral("No Similar [off]"),
                                         QStringLiteral("Stops (3)")}));
    const QString dir = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    if (!dir.isEmpty())
        menu->card()->grab().save(QDir(dir).filePath(QStringLiteral("ayah_menu_rows_en_light.png")));
    menu->close();
    settle();
    // This further menu serves the still alone and checks nothing, so it is opened just when a
    // folder is set.
    if (!dir.isEmpty()) {
        menu = open(2, 5, QStringLiteral("ar"), true);
        gate.open();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        menu->card()->grab().save(QDir(dir).filePath(QStringLiteral("ayah_menu_rows_ar_dark.png")));
        menu->close();
        settle();
    }

    // Multi-select: no notes and no feature rows.
    m_ctrl->selection().setMultiSelectMode(true);
    m_ctrl->selection().toggleAyahSelectionMulti(uq(2, 5));
    menu = open(2, 5, QStringLiteral("en"));
    // Stricter than the bare menu at the start, which still had the occasions row: here no row is
    // visible, although the slots are filled and the ayah has notes.
    EXPECT_TRUE(titles(menu).isEmpty());
    menu->close();
    m_ctrl->selection().setMultiSelectMode(false);
    settle();

    // The slots are static and their lambdas refer to locals of this test, so they must not stay
    // filled after it.
    test::emptyReaderHostSlots();
}

TEST_F(AyahMenuTest, ARightClickOnAPageOfTheReaderScreenOpensTheMenu)
{
    // The screen refers to the scroll controller, and that to the reader. Declared in this order,
    // they are destroyed from the screen backwards.
    QuranAutoScrollReader reader(*m_ctrl);
    AutoScrollCtrl autoScroll(reader);
    QuranLibraryScreen screen(*m_ctrl, autoScroll, {});
    screen.resize(1200, 800);
    screen.show();
    settle();
    PageViewBuild* page = screen.findChild<PageViewBuild*>();
    ASSERT_NE(page, nullptr);
    WordHit hit;
    hit.ayahUq = uq(1, 3);
    // The page's signal is emitted directly, so the test covers the way from the request to the
    // menu and not the mapping of a mouse position to a word. Only the ayah id of the hit is
    // filled in.
    emit page->ayahMenuRequested(page->pageIndex(), hit, screen.mapToGlobal(QPoint(600, 400)));
    settle();
    auto* menu = screen.findChild<AyahMenuDialog*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->parentWidget(), &screen) << "over the window, not inside the page";
    // Asking for the menu also selects the ayah it is about.
    EXPECT_EQ(m_ctrl->selection().selectedAyahs(), (std::vector<int>{uq(1, 3)}));
    menu->close();
    settle();
}

// The card in both languages, light and dark: its surface is the palette's
// background lifted toward white, and with ZORVA_SHOTS_DIR set each still is
// also written there.
TEST_F(AyahMenuTest, StillsInBothLanguagesLightAndDark)
{
    // Gives the ayah a bookmark beforehand, so the stills show a menu on a marked ayah.
    m_bookmarks->placeBookmark(uq(2, 255), 255, 0xAAF36077u, 42, std::nullopt, QStringLiteral("البقرة"));
    const QByteArray dir = qgetenv("ZORVA_SHOTS_DIR");
    for (const bool dark : {false, true}) {
        for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")}) {
            AyahMenuArgs args;
            args.ayah = m_ctrl->getAyahByUq(uq(2, 255));
            // The arguments are filled in here instead of through open(), because the card is
            // wanted at another place, near the top of the window.
            args.tapPosition = m_window->mapToGlobal(QPoint(700, 120));
            args.opener = m_window.get();
            args.languageCode = lang;
            args.isDark = dark;
            AyahMenuDialog* menu = AyahMenuDialog::showAyahMenuDialog(*m_ctrl, *m_bookmarks, args);
            ASSERT_NE(menu, nullptr);
            settle();
            // The whole window is grabbed and not just the card, so the card's geometry, which is
            // in window coordinates, can be used on the picture as it is. The cut-out saved below
            // also keeps a strip of what surrounds the card.
            const QImage still = m_window->grab().toImage();
            const QRect card = menu->card()->geometry();
            // Sampled in the middle of the card's width and 4 pixels below its top edge, to hit
            // the surface itself and not a rounded corner.
            const QColor surface = still.pixelColor(card.center().x(), card.top() + 4);
            EXPECT_EQ(surface.lightness() > 128, !dark) << lang.toStdString();
            if (!dir.isEmpty())
                still.copy(card.adjusted(-20, -20, 20, 40))
                    .save(QDir(QString::fromLocal8Bit(dir))
                              .filePath(QStringLiteral("ayah_menu_%1_%2.png").arg(lang, dark ? "dark" : "light")));
            menu->close();
            settle();
        }
    }
    if (!dir.isEmpty()) {
        // The longest ayah: the dialog scrolls, the saved card holds all of it.
        showVerseImageDialog(m_window.get(), m_ctrl->selection().buildSelectionShareEntries(m_ctrl->getAyahByUq(uq(2, 282))));
        settle();
        if (auto* dialog = test::shownDialog(QStringLiteral("verseImageDialog"))) {
            dialog->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("verse_image_dialog.png")));
            if (auto* card = dialog->findChild<VerseCard*>(QStringLiteral("verseCard")))
                captureAndSaveVerse(card, QString::fromLocal8Bit(dir), 2282);
        }
    }
}

} // namespace
} // namespace mushafcore
