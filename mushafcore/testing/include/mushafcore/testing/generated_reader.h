#pragma once
// A reader over the text and built-in print the set-up generates: the reader's
// box and folders, and a controller loaded from them, for the tests of the
// reader's widgets.

#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/testing/quran_fixture.h"
#include "mushafcore/testing/word_info_reset.h"

#include "support/wait.h"

namespace mushafcore::test {

class GeneratedReaderFixture : public ReaderFoldersFixture {
protected:
    void SetUp() override
    {
        ReaderFoldersFixture::SetUp();
        PackagedAssets::setRoot(generatedAssets());
        Mushaf1405::instance().resetForTests();
        // A page font is not tried again once it failed; one that failed while an
        // earlier test had its own assets in place would stay failed for this one.
        for (int page = 1; page <= 604; ++page)
            if (QuranFontsService::hasPageFailed(page)) {
                QuranFontsService::resetForTests();
                break;
            }
        ReaderBox::setCurrent(&m_box);
    }
    // Subclasses let their widgets go first.
    void TearDown() override
    {
        m_ctrl.reset();
        zorva::test::settle();
        // A view made the word controller: the next test starts without one, as the reader does.
        WordInfoCtrlReset::reset();
        Mushaf1405::instance().resetForTests();
        ReaderBox::setCurrent(nullptr);
        ReaderFoldersFixture::TearDown();
    }
    // A controller with the text loaded, and the page layout when asked; views
    // attach to controllers `pages` makes.
    void loadReader(PageControllerFactory pages = {}, bool withLayout = true)
    {
        QuranCtrl::Dependencies deps;
        deps.loadQuranText = loadGeneratedSurahs;
        deps.loadLayout = loadGeneratedLayout;
        deps.pageControllers = std::move(pages);
        m_ctrl = std::make_unique<QuranCtrl>(std::move(deps));
        ASSERT_TRUE(zorva::test::wait(m_ctrl->ensureCoreDataLoaded()));
        if (withLayout) {
            ASSERT_TRUE(zorva::test::wait(m_ctrl->ensureQpcV4AssetsLoaded()));
        }
    }

    MemoryReaderBox m_box;
    std::unique_ptr<QuranCtrl> m_ctrl;
};

// The generated text alone, loaded and installed as the process's controller for the
// test, for what reads the Quran through QuranCtrl::instance().
class GeneratedQuranFixture : public GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        GeneratedReaderFixture::SetUp();
        QuranCtrl::Dependencies deps;
        deps.loadQuranText = []() -> QCoro::Task<std::vector<SurahModel>> { co_return generatedSurahs(); };
        auto ctrl = std::make_unique<QuranCtrl>(std::move(deps));
        ASSERT_TRUE(zorva::test::wait(ctrl->ensureCoreDataLoaded()));
        QuranCtrl::installInstance(std::move(ctrl));
    }
    void TearDown() override
    {
        QuranCtrl::resetInstance();
        GeneratedReaderFixture::TearDown();
    }
};

} // namespace mushafcore::test
