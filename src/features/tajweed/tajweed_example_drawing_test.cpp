// A lesson's examples over the generated Quran text and print, with the screen's
// services as the program fills them: the ayah is drawn as the mushaf draws it,
// with its vowel marks and in its tajweed colours.
#include "features/tajweed/tajweed_screens.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/tajweed_rules_list.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/generated_reader_screen.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Holds English alone. TajweedText tries the requested language, then English, so the text shows
// whichever language the screen runs in.
TajweedText placeholder(const QString& english)
{
    return TajweedText{{{QStringLiteral("en"), english}}};
}

// Pixels of `picture` within a few levels of one of `colours`.
int pixelsIn(const QImage& picture, const std::vector<QColor>& colours)
{
    // One known pixel format, whatever the grab delivered, before the pixels are read one by one.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The three channel differences are added up and must stay below 24. A pixel 7 levels
            // off in each channel sums to 21 and counts; one 8 levels off in each sums to 24 and
            // does not.
            const QColor p = QColor::fromRgb(image.pixel(x, y));
            for (const QColor& c : colours)
                if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) < 24) {
                    ++count;
                    // A pixel near two colours is counted once.
                    break;
                }
        }
    return count;
}

class TajweedExampleDrawingTest : public test::GeneratedReaderScreenFixture {
protected:
    void SetUp() override
    {
        GeneratedReaderScreenFixture::SetUp();
        // A fatal assertion in the base SetUp leaves that function but not this one, so the
        // failure has to be asked for before the reader is used.
        if (HasFatalFailure())
            return;
        // The page layout, as the lessons' opener reads it before a lesson.
        ASSERT_TRUE(test::wait(mushafcore::QuranCtrl::instance().ensureQpcV4AssetsLoaded()));
        test::wait(profiles.load(&store));
    }

    // Declaration order matters: the store is built from the directory and the clock, and the
    // progress store from the manager, so each must exist before its user and go after it.
    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC)};
    ProfileStore store{dir.path(), clock};
    ProfileManager profiles{clock};
    TajweedProgressStore progress{profiles, clock};
};

TEST_F(TajweedExampleDrawingTest, AnExampleIsTheAyahInItsTajweedColours)
{
    TajweedLesson lesson;
    lesson.id = QStringLiteral("a");
    lesson.ruleIndex = 1;
    lesson.title = placeholder(QStringLiteral("Lesson"));
    lesson.summary = placeholder(QStringLiteral("Summary"));
    lesson.examples = {{1, 1, placeholder(QStringLiteral("note"))}, {2, 2, placeholder(QStringLiteral("note"))}};
    TajweedServices services = TajweedServices::app();
    // The lesson is handed over ready made, so the test depends on neither a content root nor an
    // installed lessons document.
    services.lessons = [lesson]() -> QCoro::Task<TajweedLessons> { co_return TajweedLessons{lesson}; };
    services.progress = [this]() -> TajweedProgressStore& { return progress; };

    TajweedLessonScreen screen(QStringLiteral("a"), services);
    screen.resize(900, 1400);
    screen.show();
    // Loading starts in the constructor and may be over by now. A spy made after the signal would
    // then wait out its 10 seconds and fail.
    if (screen.loading()) {
        QSignalSpy loaded(&screen, &TajweedLessonScreen::loaded);
        ASSERT_TRUE(loaded.wait(10000));
    }
    settleFrames();

    std::vector<QColor> colours;
    for (const mushafcore::TajweedRuleModel& rule : mushafcore::getTajweedRulesListForLanguage(QStringLiteral("ar")))
        if (rule.index)
            colours.push_back(rule.qcolor());
    // With no colours the pixel count would be 0 and the failure would point at the drawing
    // instead of at the rules list.
    ASSERT_FALSE(colours.empty());
    for (int position = 0; position < 2; ++position) {
        SCOPED_TRACE(position);
        QWidget* card = screen.findChild<QWidget*>(QStringLiteral("tajweedExample_%1").arg(position));
        ASSERT_NE(card, nullptr);
        // This name is given to a drawn ayah alone; the plain text fallback of the card has
        // another name.
        QWidget* ayah = card->findChild<QWidget*>(QStringLiteral("tajweedExampleDrawnAyah"));
        ASSERT_NE(ayah, nullptr) << "the example is not drawn as the mushaf draws it";
        EXPECT_GT(pixelsIn(ayah->grab().toImage(), colours), 20) << "no tajweed colour in the example";
    }
    const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    // The picture is written only on request through the environment and is no part of the
    // verdict.
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        screen.grab().save(shots + QStringLiteral("/tajweed_lesson_examples_en.png"));
    }
}

} // namespace
} // namespace zorva
