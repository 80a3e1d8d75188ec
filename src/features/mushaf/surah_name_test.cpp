/*
 * Checks both name lookups against a generated surah list. The fixture loads that list into its
 * own controller and installs it as the shared instance, which the lookups then read; teardown
 * removes it again, so each test starts from a fresh one.
 */
#include "features/mushaf/surah_name.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/testing/generated_reader.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using mushafcore::QuranCtrl;

class SurahNameTest : public mushafcore::test::GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        GeneratedReaderFixture::SetUp();
        QuranCtrl::Dependencies deps;
        // Surah 2 with its vowel marks, as a fuller text print would carry it.
        deps.loadQuranText = []() -> QCoro::Task<std::vector<mushafcore::SurahModel>> {
            std::vector<mushafcore::SurahModel> surahs = mushafcore::test::generatedSurahs();
            // Index 1 is surah 2. With marks in the source name, the "ar" case for surah 2 fails
            // if the lookup stops stripping them.
            surahs[1].name = u"سُورَةُ البَقَرَةِ"_qs;
            co_return surahs;
        };
        auto ctrl = std::make_unique<QuranCtrl>(std::move(deps));
        // Loading has to finish before the lookups run: they read the list directly and do not
        // wait for it.
        ASSERT_TRUE(test::wait(ctrl->ensureCoreDataLoaded()));
        QuranCtrl::installInstance(std::move(ctrl));
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the controller goes first, then what the base fixture prepared.
        QuranCtrl::resetInstance();
        GeneratedReaderFixture::TearDown();
    }
};

TEST_F(SurahNameTest, NamesComeInTheLanguageAndNumbersOutsideTheListGiveNothing)
{
    // 0 and 115 lie just outside the 114 surahs, one on each side; -3 covers negative input.
    const struct {
        const char* language;
        int surah;
        QString name;
    } cases[] = {
        {"ar", 2, u"سورة البقرة"_qs}, // marks removed
        {"ar", 1, u"سورة الفاتحة"_qs},
        {"ar", 114, u"سورة الناس"_qs},
        {"en", 1, u"Al-Fatihah"_qs},
        {"en", 2, u"Al-Baqarah"_qs},
        {"fr", 114, u"An-Nas"_qs}, // any other language reads English
        {"ar", 0, QString()},
        {"ar", 115, QString()},
        {"en", 0, QString()},
        {"en", 115, QString()},
        {"en", -3, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(surahNameIn(QString::fromLatin1(c.language), c.surah), c.name) << c.language << " " << c.surah;
}

TEST_F(SurahNameTest, TheDisplayNameFollowsTheWidgetsLocale)
{
    QWidget arabic;
    arabic.setLocale(QLocale(QLocale::Arabic));
    QWidget english;
    english.setLocale(QLocale(QLocale::English));
    EXPECT_EQ(surahDisplayName(&arabic, 2), u"سورة البقرة");
    EXPECT_EQ(surahDisplayName(&english, 2), u"Al-Baqarah");
}

} // namespace
} // namespace zorva
