#include "features/mushaf/reader_chrome_wiring.h"

#include "l10n/app_localizations.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/tafsir_ctrl.h"

#include "support/wait.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The process's tafsir starts once. Where this test is the first to start it (its
// own process), the whole first-run choice is checked; after another suite started
// it, what the wiring hands the tafsir is.
TEST(ReaderNeighboursWiring, TheFirstRunTafsirFollowsTheArabicInterfaceNotTheMachineLocale)
{
    ASSERT_FALSE(QLocale::system().name().startsWith(u"ar"_qs)) << "the check needs a non-Arabic machine locale";
    const bool firstStart = !mushafcore::TafsirCtrl::exists();
    mushafcore::MemoryReaderBox box;
    mushafcore::ReaderBox::setCurrent(&box);
    installAppLocalizations(QLocale(u"ar"_qs));
    wireReaderNeighbours();
    ASSERT_TRUE(mushafcore::QuranLibrary::services().initTafsir);
    mushafcore::TafsirCtrl::instance().uiLanguageCode.reset();
    test::wait(mushafcore::QuranLibrary::services().initTafsir());
    ASSERT_TRUE(mushafcore::TafsirCtrl::instance().isInitialized());
    const mushafcore::TafsirCtrl& tafsir = mushafcore::TafsirCtrl::instance();
    EXPECT_EQ(tafsir.uiLanguageCode, std::optional<QString>(u"ar"_qs));
    if (firstStart) {
        EXPECT_FALSE(tafsir.selectedTafsir().isTranslation) << tafsir.selectedTafsir().fileName.toStdString();
        EXPECT_EQ(tafsir.selectedTafsir().fileName, u"muyassar"_qs);
    }
    mushafcore::ReaderBox::setCurrent(nullptr);
}

} // namespace
} // namespace zorva
