// The night reading plan's page over a made-up Quran of 114 surahs of ten
// verses (the last of one): picks, ticks, ranges, milestones announced, the
// plan stored, and "Read in the mushaf" handing over the first chosen verse.

#include "features/qiyam/muqantirin_screen.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/testing/quran_fixture.h"
#include "support/dialogs.h"
#include "support/test_paths.h"
#include "base/gzip.h"
#include "utils/json.h"
#include "support/fake_tool_data.h"
#include "support/signed_pack_root.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_range_slider.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_text.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Surah s starts at verse (s - 1) * 10 + 1 of the whole Quran here, so surah 2 starts at 11. A
// count of 114 makes 113 * 10 + 1 = 1131 verses. A count of 113 leaves out the one-verse surah.
std::vector<MuqantirinSurah> madeUpSurahs(int count)
{
    std::vector<MuqantirinSurah> out;
    // Out of order on purpose: the page sorts them.
    for (int s = count; s >= 1; --s)
        out.push_back({s, QStringLiteral("سورة %1").arg(s), QStringLiteral("Surah %1").arg(s), s == 114 ? 1 : 10});
    return out;
}

// The count is taken by value, so the coroutine frame has its own copy and needs nothing from the
// lambda that called it. It finishes without waiting for anything.
QCoro::Task<std::vector<MuqantirinSurah>> loadMadeUp(int count)
{
    co_return madeUpSurahs(count);
}

// Each test runs once per interface direction. The expected texts are given in pairs, English for
// left to right and Arabic for right to left.
class MuqantirinScreenTest : public test::WindowScreenTest {
protected:
    void TearDown() override
    {
        // The window goes first, while `data` and `opened` still exist. As members of this derived
        // class they would otherwise be destroyed before the base's window, and the page was built
        // on both.
        window.reset();
        WindowScreenTest::TearDown();
    }

    // Shows a page over the shared `data` and returns once its loading has had time to finish, so
    // a test can look at `isLoading()` and `failed()` straight away. Anything that should already
    // be stored must be put in `data` before this call.
    MuqantirinScreen* open(int surahs = 114, const ContentRoot* root = nullptr)
    {
        MuqantirinScreen::SurahLoader loader = [surahs] { return loadMadeUp(surahs); };
        // Stands in for the mushaf: it only notes the verse it was asked to start at. The captured
        // `this` lives in the function object the page keeps, not in the coroutine frame, which is
        // fine as the body never suspends.
        MuqantirinScreen::QiyamOpener opener = [this](QWidget*, int start) -> QCoro::Task<> {
            opened.push_back(start);
            co_return;
        };
        auto* screen = new MuqantirinScreen(data, std::move(loader), std::move(opener), root);
        showInWindow(screen, {}, QSize(1200, 860));
        test::settle();
        return screen;
    }

    // The label is looked up on each call instead of being kept, so the text is that of the page
    // as it stands now. It must exist: the result is used without a null check.
    QString remaining(const MuqantirinScreen* screen) const
    {
        return screen->findChild<ZorvaText*>(QStringLiteral("muqantirinRemaining"))->text();
    }

    test::FakeToolData data;
    // The start verses handed to the opener, in the order of the calls, counted from 1 over the
    // whole Quran.
    std::vector<int> opened;
};

TEST_P(MuqantirinScreenTest, PicksTicksAndReadingFromTheFirstChosenVerse)
{
    MuqantirinScreen* screen = open();
    ASSERT_FALSE(screen->isLoading());
    ASSERT_FALSE(screen->failed());
    EXPECT_EQ(remaining(screen), en("1000 verses to go", "بقيت ١٠٠٠ آية"));
    // With nothing chosen there is no verse to open and nothing to clear, so both buttons are
    // absent rather than disabled.
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("muqantirinRead")), nullptr);
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("muqantirinClear")), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(screen->findChild<QAbstractButton*>(QStringLiteral("muqantirinShortcut%1").arg(i))->isChecked());
    // The hadith of the milestones in Arabic in both interfaces; its meaning only in English.
    const auto hadith = [screen](const char* name) {
        return screen->findChild<ZorvaSelectableText*>(QLatin1String(name));
    };
    ASSERT_NE(hadith("muqantirinHadithText"), nullptr);
    const QString said = hadith("muqantirinHadithText")->toPlainText();
    EXPECT_TRUE(said.startsWith(u'\u00AB') && said.endsWith(u'\u00BB')) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral(u"مَنْ قَامَ بِعَشْرِ آيَاتٍ")));
    EXPECT_EQ(hadith("muqantirinHadithTranslation") != nullptr, !rtl());
    EXPECT_EQ(hadith("muqantirinHadithCaption") != nullptr, !rtl());
    // The caption is used through its pointer next, so its presence is asserted first; in the
    // Arabic interface it is rightly null and must not be touched.
    if (!rtl()) {
        ASSERT_NE(hadith("muqantirinHadithCaption"), nullptr);
        EXPECT_EQ(hadith("muqantirinHadithCaption")->toPlainText(), QStringLiteral("Translation of the meaning"));
    }
    ASSERT_NE(hadith("muqantirinHadithGloss"), nullptr);
    EXPECT_EQ(hadith("muqantirinHadithGloss")->toPlainText(),
              en("Muqantirin: those given a qintar of reward.", "«المقنطرين»: أي أُعطي قنطارًا من الأجر."));
    shoot(QStringLiteral("muqantirin_empty"));

    // Juz Amma: surahs 78 to 114, 36 of ten verses and one of one.
    auto* amma = screen->findChild<QAbstractButton*>(QStringLiteral("muqantirinShortcut0"));
    EXPECT_EQ(amma->text(), en("Juz Amma · 361", "جزء عمّ، ٣٦١"));
    amma->click();
    test::settle();
    EXPECT_EQ(screen->plan().total(), 361);
    // The button is looked up again instead of going through `amma`, since an update of the page
    // may replace its widgets.
    EXPECT_TRUE(screen->findChild<QAbstractButton*>(QStringLiteral("muqantirinShortcut0"))->isChecked());
    // Going from 0 to 361 passes ten and a hundred verses in one step; the announcement left
    // standing is the higher one.
    EXPECT_EQ(screen->lastAnnouncement(), en("Recorded among the devout", "كُتب من القانتين"));
    EXPECT_TRUE(screen->row(78)->checkBox()->isChecked());
    EXPECT_FALSE(screen->row(77)->checkBox()->isChecked());
    // One stored entry per chosen surah: 114 - 78 + 1 = 37.
    EXPECT_EQ(data.stored("p1", "muqantirin")["plan"].size(), 37u);
    shoot(QStringLiteral("muqantirin_amma"));
    // The theme is set on the whole application, so the usual one must be put back after the
    // picture or the rest of the run would be dark.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
    test::settle();
    shoot(QStringLiteral("muqantirin_amma_dark"));
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    test::settle();

    // Ticking another surah unselects the pick; the first chosen verse moves with it.
    screen->row(2)->checkBox()->click();
    test::settle();
    EXPECT_FALSE(screen->findChild<QAbstractButton*>(QStringLiteral("muqantirinShortcut0"))->isChecked());
    EXPECT_TRUE(screen->row(2)->checkBox()->isChecked());
    screen->findChild<QAbstractButton*>(QStringLiteral("muqantirinRead"))->click();
    test::settle();
    // Surah 1 has ten verses, so surah 2 opens at verse 11. With the pick alone it would have been
    // surah 78, at 77 * 10 + 1 = 771.
    EXPECT_EQ(opened, std::vector<int>{11});

    screen->findChild<QAbstractButton*>(QStringLiteral("muqantirinClear"))->click();
    test::settle();
    EXPECT_TRUE(screen->plan().isEmpty());
    EXPECT_EQ(screen->lastAnnouncement(), en("Recorded among the devout", "كُتب من القانتين")) << "a fall announces nothing";
    // Clearing stores an empty plan under the same key; the key is not removed.
    EXPECT_EQ(data.stored("p1", "muqantirin")["plan"], Json::object());
}

TEST_P(MuqantirinScreenTest, TheHadithsNarratorSourcesAndGradingComeFromTheLibraryPack)
{
    test::SignedPackRoot packs;
    MuqantirinScreen* screen = open(114, &packs.root());
    // The flag also turns true when the pack is not there: it tells that the look-up has ended,
    // not that it found something.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->referencesRead(); }, 5000));
    test::settle();
    const auto line = [screen](const char* name) {
        const auto* text = screen->findChild<ZorvaSelectableText*>(QLatin1String(name));
        return text ? text->toPlainText() : QStringLiteral("<none>");
    };
    // Not installed: the card says so, and keeps the hadith and its gloss.
    EXPECT_EQ(line("muqantirinHadithNarrator"), QStringLiteral("<none>"));
    EXPECT_EQ(line("muqantirinHadithSource"), QStringLiteral("<none>"));
    EXPECT_EQ(line("muqantirinHadithReferencesMissing"),
              en("Its narrator, sources and grading are not installed on this computer: they come with the library's content pack.",
                 "راويه ومصادره ودرجته غير مثبَّتة على هذا الجهاز: تأتي مع حزمة محتوى المكتبة."));
    EXPECT_EQ(line("muqantirinHadithGloss"),
              en("Muqantirin: those given a qintar of reward.", "«المقنطرين»: أي أُعطي قنطارًا من الأجر."));
    shoot(QStringLiteral("muqantirin_references_missing"));

    // Placeholder lines of a fixture pack, installed while the page is open; the
    // English grading is missing, so the Arabic one stands in.
    ASSERT_TRUE(packs.install(QStringLiteral("library.qiyam"), {QStringLiteral("library")},
                              {{QStringLiteral("library/muqantirin_hadith.json"), QByteArray(R"json({
                                  "narratorAr": "راوٍ مؤقت", "narratorEn": "Placeholder narrator",
                                  "sourceAr": "مصدر مؤقت 1398 و1144", "sourceEn": "Placeholder source 1398, 1144",
                                  "gradingAr": "درجة مؤقتة 642",
                                  "glossReferenceAr": "مرجع مؤقت (4/113)", "glossReferenceEn": "Placeholder reference (4/113)"})json")}}));
    // The wait is on the text itself, because `referencesRead()` has been true since the first
    // look-up and can't tell of the second. The test calls nothing on the page: it has to notice
    // the new pack by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return line("muqantirinHadithNarrator") != QStringLiteral("<none>"); }, 5000));
    test::settle();
    EXPECT_EQ(line("muqantirinHadithNarrator"), en("Placeholder narrator", "راوٍ مؤقت"));
    // The pack has its numbers in Western digits in both languages; the Arabic interface turns
    // them into its own, so 1398 shows as ١٣٩٨.
    EXPECT_EQ(line("muqantirinHadithSource"), en("Placeholder source 1398, 1144", "مصدر مؤقت ١٣٩٨ و١١٤٤"));
    EXPECT_EQ(line("muqantirinHadithGrading"), en("درجة مؤقتة 642", "درجة مؤقتة ٦٤٢"));
    // The reference is joined to the end of the gloss after a space, not shown on a line of its
    // own.
    EXPECT_EQ(line("muqantirinHadithGloss"), en("Muqantirin: those given a qintar of reward. Placeholder reference (4/113)",
                                                "«المقنطرين»: أي أُعطي قنطارًا من الأجر. مرجع مؤقت (٤/١١٣)"));
    EXPECT_EQ(line("muqantirinHadithReferencesMissing"), QStringLiteral("<none>"));
    // The narrator line heads the card, above the hadith.
    const auto* narrator = screen->findChild<ZorvaSelectableText*>(QStringLiteral("muqantirinHadithNarrator"));
    const auto* hadith = screen->findChild<ZorvaSelectableText*>(QStringLiteral("muqantirinHadithText"));
    // Both positions are mapped to the page, since the two labels need not share a parent; the
    // smaller y is the higher one.
    EXPECT_LT(narrator->mapTo(screen, QPoint()).y(), hadith->mapTo(screen, QPoint()).y());
    shoot(QStringLiteral("muqantirin_references"));
}

TEST_P(MuqantirinScreenTest, ThePartOfASurahIsChosenInTheRangeWindow)
{
    // Surah 200 does not exist and is dropped on loading: the total is the 4 - 2 + 1 = 3 verses of
    // surah 5, not 4.
    data.sections[{"p1", "muqantirin"}] = Json::parse(R"({"plan": {"5": [2, 4], "200": [1, 1]}})");
    MuqantirinScreen* screen = open();
    EXPECT_EQ(screen->plan().total(), 3);
    EXPECT_EQ(screen->row(5)->subtitle()->text(), en("Verses 2–4 · 3 verses", "من الآية ٢ إلى الآية ٤، ٣ آيات"));
    EXPECT_EQ(screen->row(6)->subtitle()->text(), en("10 verses", "١٠ آيات"));

    // `editRange` ends only when its window is closed, so it is started without being waited for;
    // the test itself has to work the window and close it.
    fireAndForget(screen->editRange(5), QStringLiteral("range"));
    test::settle();
    ZorvaDialog* dialog = test::topDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    auto* range = qobject_cast<MuqantirinRangeWindow*>(dialog->content());
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->from(), 2);
    EXPECT_EQ(range->to(), 4);
    ZorvaRangeSlider* slider = range->slider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 10);
    EXPECT_EQ(slider->low(), 2);
    EXPECT_EQ(slider->high(), 4);
    EXPECT_EQ(slider->labelText(4), en("4", "٤"));
    shoot(QStringLiteral("muqantirin_range"));
    // The slider and the steppers move the same range.
    slider->setValues(3, 9);
    EXPECT_EQ(range->from(), 3);
    EXPECT_EQ(range->to(), 9);
    EXPECT_EQ(range->findChild<ZorvaText*>(QStringLiteral("muqantirinFromLabel"))->text(), en("From verse 3", "من الآية ٣"));
    // The way back is checked too: a stepper moves `from` from 3 to 2 and the slider's low handle
    // follows.
    range->findChild<QAbstractButton*>(QStringLiteral("muqantirinFromDown"))->click();
    EXPECT_EQ(slider->low(), 2);
    range->findChild<QAbstractButton*>(QStringLiteral("muqantirinFromDown"))->click();
    // `to` stands at 9, so the first click reaches 10 and the other eight change nothing.
    for (int i = 0; i < 9; ++i)
        range->findChild<QAbstractButton*>(QStringLiteral("muqantirinToUp"))->click();
    EXPECT_EQ(range->to(), 10) << "never beyond the last verse";
    EXPECT_FALSE(range->findChild<QAbstractButton*>(QStringLiteral("muqantirinToUp"))->isEnabled());
    EXPECT_FALSE(range->findChild<QAbstractButton*>(QStringLiteral("muqantirinFromDown"))->isEnabled());
    // Saving closes the window, which lets the waiting `editRange` go on and put the range into
    // the plan.
    range->findChild<QAbstractButton*>(QStringLiteral("muqantirinRangeSave"))->click();
    test::settle();
    // A range grown to the full surah stays a portion from 1 to 10, while the row's subtitle goes
    // back to the plain verse count.
    EXPECT_EQ(screen->plan().portionOf(5), (QiyamPortion{5, 1, 10}));
    // The total rises from 3 to 10, just reaching the first milestone.
    EXPECT_EQ(screen->lastAnnouncement(), en("Not recorded among the heedless", "لم يُكتب من الغافلين"));
    EXPECT_EQ(screen->row(5)->subtitle()->text(), en("10 verses", "١٠ آيات"));

    // A surah of one verse: every stepper button is off.
    fireAndForget(screen->editRange(114), QStringLiteral("range"));
    test::settle();
    dialog = test::topDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    range = qobject_cast<MuqantirinRangeWindow*>(dialog->content());
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->slider(), nullptr) << "one verse has no range to slide over";
    for (const char* name : {"muqantirinFromDown", "muqantirinFromUp", "muqantirinToDown", "muqantirinToUp"})
        EXPECT_FALSE(range->findChild<QAbstractButton*>(QLatin1String(name))->isEnabled()) << name;
    // Closing without saving gives no range, so the surah stays out of the plan.
    dialog->dismiss();
    test::settle();
    EXPECT_FALSE(screen->plan().portionOf(114).has_value());
}

TEST_P(MuqantirinScreenTest, WithoutAllTheSurahsThePageOffersToTryAgainAndASaveFailureIsTold)
{
    // One surah short of 114 counts as a failed load, even though the loader itself returned
    // normally.
    MuqantirinScreen* screen = open(113);
    EXPECT_TRUE(screen->failed());
    EXPECT_NE(screen->findChild<QWidget*>(QStringLiteral("muqantirinFailed")), nullptr);
    shoot(QStringLiteral("muqantirin_failed"));

    MuqantirinScreen* whole = open();
    // Makes the next write fail. It is set after the page has opened, just before the tick whose
    // save it is meant for.
    data.failUpdates = 1;
    whole->row(1)->checkBox()->click();
    test::settle();
    EXPECT_TRUE(whole->row(1)->checkBox()->isChecked()) << "the shown plan stays";
    ASSERT_EQ(window->notices.size(), 1);
    EXPECT_EQ(window->notices[0],
              en("Your selection couldn't be saved on this computer.", "تعذّر حفظ اختيارك على هذا الجهاز."));
}

// The surah names of the packaged metadata, the Quran's own 114.
std::vector<MuqantirinSurah> packagedSurahs()
{
    QFile file(mushafcore::test::generatedAssets() + QStringLiteral("/packages/mushafcore/assets/jsons/surahs_name.json.gz"));
    // A missing file gives an empty list, which the test below takes as a reason to skip rather
    // than fail.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Json document = Json::parse(gunzip(file.readAll()).value_or(QByteArray()).toStdString(), nullptr, false);
    std::vector<MuqantirinSurah> out;
    for (const Json& surah : document["data"]["surahs"])
        out.push_back({surah["number"].get<int>(), fromStd(surah["name"].get<std::string>()),
                       fromStd(surah["englishName"].get<std::string>()), surah["ayahsNumber"].get<int>()});
    return out;
}

QCoro::Task<std::vector<MuqantirinSurah>> loadPackaged()
{
    co_return packagedSurahs();
}

// Pixels of `image` far from its top-left pixel (its background) in any channel.
int inkOf(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // The corner pixel stands for the background, so a picture must have no ink there.
    const QRgb background = image.pixel(0, 0);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The three channel differences are added up before the comparison with 96: 40 + 40 +
            // 40 = 120 counts as ink, while a pale edge of 30 + 30 + 30 = 90 does not. The
            // comparison's result adds 1 or 0.
            ink += std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
                       + std::abs(qBlue(p) - qBlue(background))
                   > 96;
        }
    return ink;
}

// `text` drawn in `font` with room all round: what a name looks like whole.
int wholeInk(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    // The font must be sized in pixels, as `pixelSize()` is -1 for one sized in points. At 20
    // pixels and an advance of 100 the image is 180 by 120, with the text starting at x 40 on a
    // baseline at y 60, so strokes reaching past the advance still fit.
    QImage image(metrics.horizontalAdvance(text) + 4 * font.pixelSize(), 6 * font.pixelSize(),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(2 * font.pixelSize(), 3 * font.pixelSize()), text);
    // The painter has to be done with the image before its pixels are read.
    painter.end();
    return inkOf(image);
}

// The names are the surahs' own, from the packaged metadata: each is drawn whole,
// every letter in a face that has it and nothing cut off at the row's edges.
TEST_P(MuqantirinScreenTest, SurahNamesAreDrawnWithEveryLetter)
{
    if (packagedSurahs().size() != 114)
        GTEST_SKIP() << "set-up has not built the Quran metadata";
    // The reader's packaged faces, as the application reads them.
    const QString savedAssets = mushafcore::PackagedAssets::root();
    // The root is shared by the whole process and has to point at the built assets before the page
    // is made. The guard on the next line puts the old one back even when an assertion leaves the
    // test early.
    mushafcore::PackagedAssets::setRoot(mushafcore::test::generatedAssets());
    const auto restore = qScopeGuard([&] { mushafcore::PackagedAssets::setRoot(savedAssets); });
    MuqantirinScreen::SurahLoader loader = [] { return loadPackaged(); };
    // The opener is left empty, so this test must not press the read button.
    auto* screen = new MuqantirinScreen(data, std::move(loader), {}, nullptr);
    showInWindow(screen, {}, QSize(1200, 860));
    test::settle();
    ASSERT_FALSE(screen->failed());
    for (const int number : {2, 3, 7, 9, 10, 11, 12, 13, 14}) {
        ZorvaText* name = screen->row(number)->name();
        SCOPED_TRACE(name->text().toStdString());
        const QFont font = name->textStyle().font();
        // Ink alone can't tell a letter from the box drawn for a missing one, so the characters
        // are looked up as well.
        for (const QChar c : name->text())
            EXPECT_TRUE(QFontMetrics(font).inFont(c)) << "U+" << QString::number(c.unicode(), 16).toStdString();
        const QImage drawn = name->grab().toImage();
        const int whole = wholeInk(name->text(), font);
        // Without ink in the reference the next check would compare with 0 and pass on almost
        // anything.
        ASSERT_GT(whole, 0);
        // A name may lose a little to differences in colour and smoothing: with 1000 pixels in the
        // reference, 851 pass and 850 do not.
        EXPECT_GT(inkOf(drawn), whole * 85 / 100) << "drawn " << inkOf(drawn) << " of " << whole;
    }
    shoot(QStringLiteral("muqantirin_surah_names"));
}

// Runs the five tests in both directions, ten runs in all, with the direction in each name.
INSTANTIATE_TEST_SUITE_P(Directions, MuqantirinScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
