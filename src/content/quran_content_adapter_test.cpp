#include "content/quran_content_adapter.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "mushafcore/mushaf_print_manager.h"
#include "services/key_value_box.h"
#include "support/fake_clock.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using mushafcore::MushafFontArchive;
using mushafcore::MushafPrint;
using mushafcore::Mushaf1405;

// A small intact colour font made by the reader package's fixture script (fontTools).
QByteArray fixtureFont(const test::TempDir& dir)
{
    static QByteArray font;
    if (font.isEmpty()) {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QDir(::test::sourceDir()).filePath(QStringLiteral("mushafcore/tests/fonts/make_fixture_fonts.py")),
                      dir.path(QStringLiteral("fonts"))});
        EXPECT_TRUE(python.waitForFinished(120000) && python.exitCode() == 0) << python.readAllStandardError().toStdString();
        font = dir.read(QStringLiteral("fonts/colour.ttf"));
    }
    return font;
}

// A pack print's layout: 6236 one-word ayahs over the 604 pages.
QByteArray packLayout()
{
    Json words = Json::array();
    for (int i = 0; i < 6236; ++i)
        words.push_back(Json::array({i / 60 + 1, i % 60 + 1, 1, "w"}));
    Json lines = Json::array();
    for (int p = 1; p <= 604; ++p)
        lines.push_back(Json::array({p, 1, 0, 0, 0, (p - 1) * 6236 / 604 + 1, p * 6236 / 604, 15.0}));
    Json widths = Json::array();
    for (int p = 0; p < 604; ++p)
        widths.push_back(16.0);
    return QByteArray::fromStdString(Json{{"version", 1}, {"words", words}, {"lines", lines}, {"line_em", widths}}.dump());
}

// One run of the program: registry, content root and the reader's box over the same folders.
struct ProgramRun {
    ProgramRun(const test::TempDir& dir, const QString& key, test::FakeClock& clock)
        : paths(ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine"))))
        , registry(paths)
        , root(paths, registry, key, dir.path(QStringLiteral("assets")))
        , adapter(root)
        , box(dir.path(QStringLiteral("reader")), QStringLiteral("quran_reader.json"), clock)
        , boxAdapter(box)
    {
        test::wait(registry.scan());
        test::wait(box.open());
        mushafcore::QuranContent::setSource(&adapter);
        mushafcore::ReaderBox::setCurrent(&boxAdapter);
        Mushaf1405::instance().resetForTests();
    }
    ~ProgramRun()
    {
        Mushaf1405::instance().resetForTests();
        mushafcore::QuranContent::setSource(nullptr);
        mushafcore::ReaderBox::setCurrent(nullptr);
    }

    ContentPaths paths;
    ContentRegistry registry;
    ContentRoot root;
    QuranContentAdapter adapter;
    KeyValueBox box;
    ReaderBoxAdapter boxAdapter;
};

class PrintPacks : public ::testing::Test {
protected:
    QString writePrintPack(const QString& name, const QByteArray& pageTwoFont)
    {
        const MushafFontArchive& archive = MushafFontArchive::madinah1421();
        QList<test::TestPackFile> files{{archive.layoutId(), packLayout()}};
        for (int page = 1; page <= 5; ++page)
            files.append({archive.fontId(page), page == 2 ? pageTwoFont : fixtureFont(m_dir)});
        const Json manifest = test::manifestJson(archive.packId(), QStringLiteral("1.0.0"), {archive.path}, files);
        return m_dir.write(name, test::signedPack(m_key, manifest, files));
    }
    std::optional<QString> stored(const ProgramRun& run) const
    {
        const std::optional<Json> value = run.box.get(QStringLiteral("MUSHAF_PRINT"));
        return value ? std::optional<QString>(fromStd(value->get<std::string>())) : std::nullopt;
    }
    static void settleSwitch()
    {
        QSignalSpy busy(&Mushaf1405::instance(), &Mushaf1405::busyChanged);
        while (Mushaf1405::instance().busy())
            ASSERT_TRUE(busy.wait(20000));
        test::settle();
    }

    test::TempDir m_dir;
    test::TestKeyPair m_key = test::TestKeyPair::generate();
    test::FakeClock m_clock;
};

TEST_F(PrintPacks, ASignedPrintPackInstallsBecomesTheActivePrintAndSurvivesARestart)
{
    const QString pack = writePrintPack(QStringLiteral("madinah1421.zorvapack"), fixtureFont(m_dir));
    {
        ProgramRun run(m_dir, m_key.publicHex, m_clock);
        ASSERT_TRUE(std::holds_alternative<PackInstalled>(test::wait(run.root.installPack(pack, QStringLiteral("1.0.0")))));
        Mushaf1405& prints = Mushaf1405::instance();
        prints.contentChanged();
        EXPECT_TRUE(prints.installedOf(MushafFontArchive::madinah1421()));
        EXPECT_TRUE(test::wait(prints.select(MushafPrint::madinah1421)));
        EXPECT_EQ(prints.activeArchive(), &MushafFontArchive::madinah1421());
        EXPECT_TRUE(prints.isFontReady(3));
        settleSwitch();
        EXPECT_EQ(stored(run), QStringLiteral("madinah1421"));
    }
    {
        ProgramRun restarted(m_dir, m_key.publicHex, m_clock);
        EXPECT_EQ(stored(restarted), QStringLiteral("madinah1421")) << "the choice is on disk";
        Mushaf1405& prints = Mushaf1405::instance();
        prints.load();
        settleSwitch();
        EXPECT_EQ(prints.activeArchive(), &MushafFontArchive::madinah1421());
        EXPECT_EQ(prints.pageOf(11, 99), 2);
        EXPECT_EQ(prints.failures(), 0);
    }
}

TEST_F(PrintPacks, ADamagedPrintPackFallsBackWithAFailureNoticeAndIsKept)
{
    QByteArray damaged = fixtureFont(m_dir);
    damaged[damaged.size() - 3] = char(damaged[damaged.size() - 3] ^ 0x20);
    const QString pack = writePrintPack(QStringLiteral("damaged.zorvapack"), damaged);
    ProgramRun run(m_dir, m_key.publicHex, m_clock);
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(test::wait(run.root.installPack(pack, QStringLiteral("1.0.0")))));
    Mushaf1405& prints = Mushaf1405::instance();
    prints.contentChanged();
    QSignalSpy failed(&prints, &Mushaf1405::failed);
    EXPECT_FALSE(test::wait(prints.select(MushafPrint::madinah1421)));
    EXPECT_FALSE(prints.isActive());
    EXPECT_EQ(failed.size(), 1);
    settleSwitch();
    EXPECT_EQ(stored(run), QStringLiteral("1421"));
    EXPECT_TRUE(run.root.providesPrefix(MushafFontArchive::madinah1421().path)) << "the user's pack is not deleted unasked";
    EXPECT_FALSE(run.registry.installed().isEmpty());
}

TEST(QuranContentAdapterTest, AnswersWithTheContentRoot)
{
    test::TempDir dir;
    dir.write(QStringLiteral("machine/content/quran/extra/a.txt"), "machine");
    const ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry(paths);
    ContentRoot root(paths, registry, test::TestKeyPair::generate().publicHex, ::test::buildDir() + QStringLiteral("/assets"));
    const QuranContentAdapter adapter(root);
    EXPECT_EQ(adapter.has(QStringLiteral("quran/extra/a.txt")), root.has(QStringLiteral("quran/extra/a.txt")));
    EXPECT_EQ(adapter.providesPrefix(QStringLiteral("quran/data")), root.providesPrefix(QStringLiteral("quran/data")));
    EXPECT_EQ(test::wait(adapter.read(QStringLiteral("quran/extra/a.txt"))), test::wait(root.read(QStringLiteral("quran/extra/a.txt"))));
    EXPECT_EQ(adapter.locate(QStringLiteral("quran/extra/a.txt")), dir.path(QStringLiteral("machine/content/quran/extra/a.txt")));
    // Packaged content is no local file, only installed or machine content is.
    EXPECT_EQ(adapter.locate(QStringLiteral("quran/data/quran.json.gz")), std::nullopt);
    EXPECT_TRUE(test::wait(adapter.read(QStringLiteral("quran/data/quran.json.gz"))).has_value());
    EXPECT_EQ(adapter.locate(QStringLiteral("mushaf/madinah1405/layout.json")), std::nullopt);
}

} // namespace
} // namespace zorva
