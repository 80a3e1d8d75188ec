/*
 * Checks the data folders against a temporary home, and the content source that is in place before
 * an application sets one. The fixture redirects the standard folders into that home, can make the
 * support folder fail, and counts how often the documents folder is asked for. Remembered paths
 * are dropped after each fixture test, so the next one starts with none.
 */
#include "quran/reader_directories.h"

#include "mushafcore/quran_content.h"

#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

class ReaderFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(m_home.path(QStringLiteral("support")));
        QDir().mkpath(m_home.path(QStringLiteral("documents")));
        ReaderDirectories::setStandardFolders({.applicationSupport = [this] {
                                                   if (m_supportFails)
                                                       throw FolderError("no application support folder");
                                                   return m_home.path(QStringLiteral("support"));
                                               },
                                               .documents = [this] {
                                                   // The count shows whether the search for a legacy
                                                   // folder ran, since adoptLegacy is what asks for
                                                   // this folder.
                                                   ++m_documentsAsked;
                                                   return m_home.path(QStringLiteral("documents"));
                                               }});
    }
    void TearDown() override { ReaderDirectories::reset(); }

    zorva::test::TempDir m_home;
    // When true, the support callback throws as it would on a platform without such a folder.
    bool m_supportFails = false;
    int m_documentsAsked = 0;
};

TEST_F(ReaderFolders, AFolderLeftInDocumentsIsMovedOnceAndOnlyWhenTheTargetIsMissing)
{
    // The file inside lets the test tell a real move from a new empty folder.
    m_home.write(QStringLiteral("documents/quran_fonts_cache/page1.ttf"), "font");
    zorva::test::LogCapture log;
    const QString folder = ReaderDirectories::folder(QStringLiteral("quran_fonts_cache"));
    EXPECT_EQ(folder, m_home.path(QStringLiteral("support/mushafcore/quran_fonts_cache")));
    EXPECT_EQ(m_home.read(QStringLiteral("support/mushafcore/quran_fonts_cache/page1.ttf")), QByteArray("font"));
    EXPECT_FALSE(QFileInfo::exists(m_home.path(QStringLiteral("documents/quran_fonts_cache"))));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[ReaderDirectories] Moved ")).size(), 1);

    // This call is answered from the remembered paths. After the reset the next one has to look at
    // the disk, finds the target there and skips the legacy search, so the count stays at 1.
    ReaderDirectories::folder(QStringLiteral("quran_fonts_cache"));
    ReaderDirectories::reset();
    ReaderDirectories::folder(QStringLiteral("quran_fonts_cache"));
    EXPECT_EQ(m_documentsAsked, 1) << "an existing target never looks at the documents folder";
}

TEST_F(ReaderFolders, AFailingRootIsTriedAgainByTheNextCall)
{
    m_supportFails = true;
    EXPECT_THROW(ReaderDirectories::root(), FolderError);
    // Nothing is reset between the two calls, so the success below shows that the failure was not
    // remembered.
    m_supportFails = false;
    EXPECT_EQ(ReaderDirectories::root(), m_home.path(QStringLiteral("support/mushafcore")));
    EXPECT_TRUE(QFileInfo(ReaderDirectories::root()).isDir());
}

TEST(QuranContentSlot, TheEmptySourceAnswersNothingUntilTheApplicationSetsOne)
{
    QuranContentSource& source = QuranContent::source();
    // Holds only while nothing in this test process has set a real source.
    EXPECT_FALSE(QuranContent::hasRealSource());
    EXPECT_FALSE(source.providesPrefix(QStringLiteral("mushaf/madinah1405")));
    EXPECT_FALSE(source.has(QStringLiteral("mushaf/madinah1405/layout.json")));
    EXPECT_EQ(source.locate(QStringLiteral("mushaf/madinah1405/layout.json")), std::nullopt);
    // The read is asynchronous, so the test waits for its result. A missing file is answered with
    // nullopt, not with an exception.
    EXPECT_EQ(zorva::test::wait(source.read(QStringLiteral("mushaf/madinah1405/layout.json"))), std::nullopt);
}

} // namespace
} // namespace mushafcore
