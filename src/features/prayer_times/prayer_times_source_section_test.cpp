/*
 * Drives the times-source section through its real buttons and windows, with a fake clock, fake
 * storage and a temporary folder behind it. The fixture hands the section a chooser that answers
 * from a prepared list of paths, so a test fills that list, clicks a button, lets the event loop
 * settle and then reads the texts of the topmost dialog. Answers go back through the dialog's own
 * buttons, and results are checked both in the section and in the settings object it writes to.
 * The cases run once per layout direction, with expected texts picked to match.
 */
#include "features/prayer_times/prayer_times_source_section.h"

#include "base_ui/zorva_dialog.h"
#include "features/prayer_times/prayer_settings.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/pipe_answerer.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zorva {
namespace {

using test::wait;

// Shared state for the cases. The settings, storage, clock and chooser answers are members
// declared before the window, so they outlive the section, which keeps references to the settings
// and the clock.
class TimesSourceTest : public test::ScreenTest {
protected:
    void TearDown() override
    {
        // An import or removal may still be waiting for an answer. Dismissing its dialog and
        // settling lets that work finish while the section, window and settings still exist; only
        // then is the window destroyed.
        for (ZorvaDialog* dialog : ZorvaDialog::openOver(window.get()))
            dialog->dismiss();
        test::settle();
        // The window is the section's parent and deletes it, so this plain pointer is cleared
        // first.
        section = nullptr;
        window.reset();
        test::ScreenTest::TearDown();
    }

    // Despite its name, gives the Arabic text when the case runs right to left and the English one
    // otherwise.
    QString en(const char* english, const char* arabic) const { return QString::fromUtf8(rtl() ? arabic : english); }

    // Call once per test, after any change to the clock's start time. `files` and `saveTo` can be
    // filled later, because the chooser reads them only when the section calls it.
    PrayerTimesSourceSection& build()
    {
        window = showWindow(QSize(1000, 800));
        section = new PrayerTimesSourceSection(
            settings,
            [this](QWidget*, bool save) -> QCoro::Task<std::optional<QString>> {
                ++chooserCalls;
                // Each open request takes the next entry. `QList::value` returns an empty optional
                // past the end, so asking for more files than were prepared acts like a cancelled
                // dialog. A test that replaces `files` after an earlier request must set
                // `openIndex` back to 0.
                co_return save ? saveTo : files.value(openIndex++);
            },
            clock, window.get());
        section->resize(900, 400);
        section->show();
        test::settle();
        return *section;
    }

    QString file(const QString& name, const QByteArray& bytes) { return dir.write(name, bytes); }

    // The last dialog in the list is taken as the one on top; null when none is open.
    ZorvaDialog* topDialog() const
    {
        const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
        return open.isEmpty() ? nullptr : open.last();
    }
    // Collects texts at any depth of the dialog. The list is empty when no dialog is open, so a
    // missing window shows up as a failed `contains` check and not as a null access. `contains` on
    // the list matches whole texts, not parts of them.
    QStringList dialogTexts() const
    {
        QStringList out;
        if (ZorvaDialog* dialog = topDialog())
            for (const ZorvaText* text : dialog->findChildren<ZorvaText*>())
                out.append(text->text());
        return out;
    }
    // Clicks the first button whose `windowValue` matches: true confirms, false cancels or closes.
    // A button without that property reads as false. The fatal check leaves only this helper, so
    // the calling test goes on after it.
    void press(bool value)
    {
        ZorvaDialog* dialog = topDialog();
        ASSERT_NE(dialog, nullptr);
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->property("windowValue").toBool() == value) {
                button->click();
                test::settle();
                // Stop here: the click may have closed the dialog, so the remaining button
                // pointers must not be used.
                return;
            }
        }
        FAIL() << "no button";
    }

    test::FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC)};
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    test::TempDir dir;
    QList<std::optional<QString>> files;
    int openIndex = 0;
    std::optional<QString> saveTo;
    int chooserCalls = 0;
    std::unique_ptr<QWidget> window;
    PrayerTimesSourceSection* section = nullptr;
};

const QByteArray kSourceCsvHeader = "DATE,FAJR,SUNRISE,DHUHR,ASR,MAGHRIB,ISHA\n";

// One long story whose steps build on each other: the timetable stored halfway is what the later
// refused imports, source switches and removal are checked against.
TEST_P(TimesSourceTest, ImportFlowRefusesPreviewsAndKeepsWhatIsStoredOnCancel)
{
    PrayerTimesSourceSection& view = build();
    EXPECT_TRUE(view.computedOption()->isChecked());

    // Choosing the timetable with none stored opens the file dialog; cancelling keeps computed.
    files = {std::nullopt};
    view.timetableOption()->click();
    test::settle();
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_TRUE(view.computedOption()->isChecked());
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::computed);

    // A file of refused lines only: the error window lists them and offers another file.
    QByteArray bad = kSourceCsvHeader;
    // 25 refused rows against a list that shows 20 leaves the 5 counted under "More refused
    // lines". 30 February has the right shape but is no real day, and it gets the same reason as a
    // malformed date.
    for (int i = 0; i < 25; ++i)
        bad += "2025-02-30,05:00,06:30,12:00,15:30,18:00,19:30\n";
    // Two usable days followed by 25 refused rows: refused lines alone do not block an import, so
    // this file reaches the preview, which reports its leftover 5 as well.
    QByteArray good = kSourceCsvHeader + "2026-01-01,05:00,06:30,12:00,15:30,18:00,19:30\n"
                                "2026-01-02,05:00,06:30,12:00,15:30,18:00,19:30\n";
    for (int i = 0; i < 25; ++i)
        good += "x,05:00,06:30,12:00,15:30,18:00,19:30\n";
    files = {file(QStringLiteral("bad.csv"), bad), file(QStringLiteral("mosque.csv"), good)};
    // The cancelled request above already used entry 0, so the count starts again for the new
    // list.
    openIndex = 0;
    view.importButton()->click();
    test::settle();
    QStringList texts = dialogTexts();
    EXPECT_TRUE(texts.contains(en("The file could not be imported", "تعذّر استيراد الملف")));
    EXPECT_TRUE(texts.contains(en("The file holds no usable day.", "لم يوجد في الملف يوم صالح.")));
    EXPECT_TRUE(texts.contains(en("Refused lines: 25", "الأسطر المرفوضة: ٢٥")));
    EXPECT_TRUE(texts.contains(en("More refused lines: 5", "وأسطر مرفوضة أخرى: ٥")));
    EXPECT_TRUE(texts.contains(en("Line 2: The date is not YYYY-MM-DD", "السطر ٢: التاريخ ليس بصيغة سنة-شهر-يوم (2026-01-31)")));
    // Confirming the error window calls the chooser again, which now hands out the second entry.
    press(true); // import another file: the good one, previewed
    texts = dialogTexts();
    EXPECT_TRUE(texts.contains(en("Timetable preview", "معاينة الجدول")));
    EXPECT_TRUE(texts.contains(QStringLiteral("mosque.csv")));
    EXPECT_TRUE(texts.contains(en("More refused lines: 5", "وأسطر مرفوضة أخرى: ٥")));
    // Cancel: nothing stored changes.
    press(false);
    EXPECT_FALSE(settings.timetable().has_value());
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::computed);

    files = {file(QStringLiteral("mosque.csv"), good)};
    openIndex = 0;
    view.importButton()->click();
    test::settle();
    press(true);
    ASSERT_TRUE(settings.timetable().has_value());
    // Only the two valid days are kept; the 25 refused rows are dropped.
    EXPECT_EQ(settings.timetable()->dayCount(), 2);
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::timetable);
    EXPECT_TRUE(view.timetableOption()->isChecked());
    EXPECT_TRUE(view.removeButton()->isVisible());
    // The timetable has ended before the section's today.
    EXPECT_TRUE(view.noticeText().startsWith(en("Your timetable ended on ", "انتهى جدولك في ")));

    // The file format is told in the screen's own language: no Latin column names
    // or format letters inside an Arabic sentence.
    auto* hint = view.findChild<ZorvaText*>(QStringLiteral("timetableFormatHint"));
    ASSERT_NE(hint, nullptr);
    // Latin letters must be present in the English hint and absent from the Arabic one, so both
    // directions are covered by one comparison.
    EXPECT_EQ(hint->text().contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), !rtl()) << hint->text().toStdString();

    // A later import that is refused, or cancelled, keeps the stored timetable.
    const QString hostile = file(QStringLiteral("cp1256.csv"), QByteArray("\xC7\xE1\xCA\xC7\xD1\xED\xCE\n"));
    files = {hostile};
    openIndex = 0;
    view.importButton()->click();
    test::settle();
    EXPECT_TRUE(dialogTexts().contains(en("The file is not UTF-8 text. Save it again as “CSV UTF-8”.",
                                          "الملف ليس نصًّا بترميز UTF-8. احفظه مجددًا بصيغة «CSV UTF-8».")));
    press(false);
    // One byte past the limit, the smallest size that must be refused.
    const QString huge = file(QStringLiteral("huge.csv"), QByteArray(PrayerTimetableCsv::kMaxBytes + 1, 'a'));
    files = {huge};
    openIndex = 0;
    view.importButton()->click();
    test::settle();
    EXPECT_TRUE(dialogTexts().contains(en("The file is too large to be a prayer timetable.", "الملف أكبر من أن يكون جدول مواقيت.")));
    press(false);
    ASSERT_TRUE(settings.timetable().has_value());
    EXPECT_EQ(settings.timetable()->dayCount(), 2);

    // Switching sources keeps the timetable; the range shows under the option.
    view.computedOption()->click();
    test::settle();
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::computed);
    EXPECT_TRUE(view.noticeText().isEmpty());
    EXPECT_TRUE(view.timetableLine().startsWith(en("Days: 2 · from ", "عدد الأيام: ٢، من ")));
    // With a timetable stored, choosing that option must switch the source without asking for a
    // file, so the number of chooser calls may not change.
    const int calls = chooserCalls;
    view.timetableOption()->click();
    test::settle();
    EXPECT_EQ(chooserCalls, calls);
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::timetable);

    // Removal asks first.
    view.removeButton()->click();
    test::settle();
    press(false);
    EXPECT_TRUE(settings.timetable().has_value());
    view.removeButton()->click();
    test::settle();
    press(true);
    EXPECT_FALSE(settings.timetable().has_value());
    // Removing the timetable in use also puts the source back to computed times.
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::computed);
}

// The timetable is read only from a plain file (a link the person made to one is
// followed): a pipe picked there is refused unopened, as it would hold the
// screen for ever, and a file past the limit is refused behind a link too.
TEST_P(TimesSourceTest, ATimetableIsReadOnlyFromAPlainFileWithinTheLimit)
{
    PrayerTimesSourceSection& view = build();
    const QString good = file(QStringLiteral("mosque.csv"), kSourceCsvHeader + "2026-01-01,05:00,06:30,12:00,15:30,18:00,19:30\n");
    const QString huge = file(QStringLiteral("huge.csv"), kSourceCsvHeader);
    // Growing the file by `resize` passes the limit without building the content in memory.
    ASSERT_TRUE(QFile::resize(huge, PrayerTimetableCsv::kMaxBytes + 1));
    ASSERT_TRUE(QFile::link(good, dir.path(QStringLiteral("link.csv"))));
    // A link's own size is tiny, so refusing this one needs the size of the file it points to.
    ASSERT_TRUE(QFile::link(huge, dir.path(QStringLiteral("hugeLink.csv"))));
    // Opening a pipe for reading normally blocks until something opens it for writing, so it has
    // to be recognised by its kind before any open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path(QStringLiteral("pipe.csv"))).constData(), 0600), 0);
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("pipe.csv"), en("The file could not be opened.", "تعذّر فتح الملف.")},
        {QStringLiteral("link.csv"), en("Timetable preview", "معاينة الجدول")},
        {QStringLiteral("hugeLink.csv"), en("The file is too large to be a prayer timetable.", "الملف أكبر من أن يكون جدول مواقيت.")},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.path(name);
        const QString shown = text;
        test::PipeAnswerer answerer(path, kSourceCsvHeader + "2026-01-01,05:00,06:30,12:00,15:30,18:00,19:30\n");
        files = {path};
        openIndex = 0;
        QTest::mouseClick(view.importButton(), Qt::LeftButton);
        // Polls for up to ten seconds, so a window that comes some time after the click still
        // counts. On failure the texts actually shown are printed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogTexts().contains(shown); }, 10000)) << dialogTexts().join(u" | ").toStdString();
        EXPECT_FALSE(answerer.stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
        // Closes the error window or cancels the preview. That is why nothing is stored at the
        // end, although the linked file was good.
        press(false);
        EXPECT_EQ(topDialog(), nullptr);
    }
    EXPECT_FALSE(settings.timetable().has_value());
}

// A settings window left open overnight: the end notice speaks of the new day from midnight on.
// The removal is drawn on the theme's error colour, in the section and in its question.
TEST_P(TimesSourceTest, TheEndNoticeFollowsMidnightAndRemovalIsOnTheErrorColour)
{
    // Set before the section is built, so it starts on the 16th, the last day of the timetable
    // imported below.
    clock.setNow(QDateTime(QDate(2026, 12, 16), QTime(23, 58), Qt::UTC));
    PrayerTimesSourceSection& view = build();
    files = {file(QStringLiteral("mosque.csv"), kSourceCsvHeader + "2026-12-15,05:00,06:30,12:00,15:30,18:00,19:30\n"
                                                                   "2026-12-16,05:00,06:30,12:00,15:30,18:00,19:30\n")};
    view.importButton()->click();
    test::settle();
    press(true);
    ASSERT_TRUE(settings.timetable().has_value());
    const QString soon = en("Your timetable ends on ", "ينتهي جدولك في ");
    const QString ended = en("Your timetable ended on ", "انتهى جدولك في ");
    EXPECT_TRUE(view.noticeText().startsWith(soon)) << view.noticeText().toStdString();
    // 23:58:00 plus 119 seconds is 23:59:59, still the last day. The 2 seconds after that reach
    // 00:00:01 on the 17th, and the wording must change without any click.
    clock.advanceAndSettle(std::chrono::seconds(119));
    EXPECT_TRUE(view.noticeText().startsWith(soon)) << "still the 16th";
    clock.advanceAndSettle(std::chrono::seconds(2));
    test::settle();
    EXPECT_TRUE(view.noticeText().startsWith(ended)) << view.noticeText().toStdString();

    const struct {
        ZorvaPalette palette;
        QRgb error;
        const char* name;
    } themes[] = {{ZorvaPalette::Zorva, 0xFFC0392B, "light"}, {ZorvaPalette::Dark, 0xFFF07167, "dark"}};
    // The accessor returns the general button type; the content colour needs the concrete one.
    auto* remove = qobject_cast<ZorvaButton*>(view.removeButton());
    ASSERT_NE(remove, nullptr);
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme.name);
        ZorvaEduTheme::themeDataFor(theme.palette).applyTo(*qApp);
        test::settle();
        EXPECT_EQ(remove->contentColor().rgba(), theme.error);
        EXPECT_EQ(remove->text(), en("Remove the timetable", "حذف الجدول"));
        view.grab().save(::test::screenshotPath(QStringLiteral("timetable_section_%1_%2.png")
                                                    .arg(QString::fromUtf8(theme.name), rtl() ? u"ar"_qs : u"en"_qs)));
        QTest::mouseClick(remove, Qt::LeftButton);
        test::settle();
        ZorvaDialog* dialog = topDialog();
        ASSERT_NE(dialog, nullptr);
        QPushButton* confirm = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->property("windowValue").toBool())
                confirm = button;
        ASSERT_NE(confirm, nullptr);
        const QImage drawn = confirm->grab().toImage();
        // Samples a tenth of the way in at half height, for example x = 12 on an image 120 wide,
        // to hit the fill near the edge and not the label. The image's own size is used because a
        // grab may have more pixels than the widget has units.
        EXPECT_EQ(drawn.pixelColor(drawn.width() / 10, drawn.height() / 2).rgba(), theme.error)
            << "the confirmation stands on the error colour";
        dialog->grab().save(::test::screenshotPath(QStringLiteral("timetable_remove_%1_%2.png")
                                                      .arg(QString::fromUtf8(theme.name), rtl() ? u"ar"_qs : u"en"_qs)));
        // Declining keeps the timetable, so the remove button is still there for the next theme.
        press(false);
    }
    // The theme was applied to the application object, which outlives this test, so the first
    // palette is put back for the cases that follow.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    EXPECT_TRUE(settings.timetable().has_value());
}

// A narrow window wraps the section's buttons onto more lines, and the preview's
// prayer times between whole entries; a wide one keeps each on one line.
TEST_P(TimesSourceTest, ButtonsAndPreviewTimesWrapWhenNarrow)
{
    PrayerTimesSourceSection& view = build();
    const auto place = [](QWidget* widget, QWidget* in) { return QRect(widget->mapTo(in, QPoint(0, 0)), widget->size()); };
    // Counts rows as the number of different vertical centres among the visible items: centres 20
    // and 20 make one row, 20 and 60 make two. Comparing centres lets items of unequal height
    // share a row.
    const auto rowsOf = [&](const QList<QWidget*>& items, QWidget* in) {
        QList<int> tops;
        for (QWidget* item : items)
            if (item->isVisibleTo(in) && !tops.contains(place(item, in).center().y()))
                tops.append(place(item, in).center().y());
        return tops.size();
    };
    const QList<QWidget*> buttons{view.importButton(), view.templateButton()};
    EXPECT_EQ(rowsOf(buttons, &view), 1);
    section->resize(260, 600);
    test::settle();
    EXPECT_EQ(rowsOf(buttons, &view), 2) << "the template button wraps under the import button";
    for (QWidget* button : buttons) {
        EXPECT_GE(place(button, &view).left(), 0);
        // `QRect::right()` is left plus width minus one, so the last column inside the view is its
        // width minus one.
        EXPECT_LE(place(button, &view).right(), view.width() - 1);
    }
    ASSERT_TRUE(view.grab().save(::test::screenshotPath(u"timetable_buttons_narrow_%1.png"_qs.arg(rtl() ? u"ar"_qs : u"en"_qs))));
    section->resize(900, 400);

    const QByteArray good = "DATE,FAJR,SUNRISE,DHUHR,ASR,MAGHRIB,ISHA\n2026-01-01,05:00,06:30,12:00,15:30,18:00,19:30\n";
    for (const int width : {1000, 380}) {
        window->resize(width, 800);
        // Gives a section 900 wide in the wide window and 380 in the narrow one, so it never
        // sticks out of its window.
        section->resize(std::min(900, width), 400);
        test::settle();
        files = {file(QStringLiteral("mosque.csv"), good)};
        openIndex = 0;
        view.importButton()->click();
        test::settle();
        ZorvaDialog* dialog = topDialog();
        ASSERT_NE(dialog, nullptr);
        auto* day = dialog->findChild<QWidget*>(QStringLiteral("timetablePreviewTimes"));
        ASSERT_NE(day, nullptr);
        const QList<ZorvaText*> entries = day->findChildren<ZorvaText*>(QStringLiteral("timetablePreviewEntry"));
        // One entry for each of the six time columns after the date.
        ASSERT_EQ(entries.size(), 6);
        QList<QWidget*> shown(entries.begin(), entries.end());
        // The height of an entry given its full preferred width, so the height of one unbroken
        // line. An entry that wrapped inside would be taller.
        const int oneLine = entries[0]->heightForWidth(entries[0]->sizeHint().width());
        for (ZorvaText* entry : entries)
            EXPECT_EQ(entry->height(), oneLine) << "an entry is never broken inside";
        if (width == 1000)
            EXPECT_EQ(rowsOf(shown, day), 1);
        else
            EXPECT_GE(rowsOf(shown, day), 2);
        ASSERT_TRUE(dialog->surface()->grab().save(::test::screenshotPath(
            u"timetable_preview_%1_%2.png"_qs.arg(width).arg(rtl() ? u"ar"_qs : u"en"_qs))));
        press(false);
    }
}

// Compares the saved file byte for byte, so the mark, the column order, the sample row and the
// line endings are all fixed by this test.
TEST_P(TimesSourceTest, TheTemplateIsSavedWithAByteOrderMark)
{
    PrayerTimesSourceSection& view = build();
    saveTo = dir.path(QStringLiteral("template.csv"));
    view.templateButton()->click();
    test::settle();
    QFile saved(*saveTo);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows: joined together, the D and A of DATE would become part of the last escape.
    EXPECT_EQ(saved.readAll(), QByteArray("\xEF\xBB\xBF" "DATE,FAJR,SUNRISE,DHUHR,ASR,MAGHRIB,ISHA\n"
                                          "2026-01-01,05:00,06:30,12:00,15:30,18:00,19:30\n"));
}

// `TEST_P` cases need an instantiation to run. `rtl()` tells each run which direction it has.
ZORVA_IN_BOTH_DIRECTIONS(TimesSourceTest);

} // namespace
} // namespace zorva
