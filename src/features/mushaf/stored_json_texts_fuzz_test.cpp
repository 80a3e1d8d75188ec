// Seeded mutation fuzzing of every JSON text that is stored inside a string
// field: the reader's bookmark list (and each bookmark text in it) and stopped
// ayahs in a profile's "reader" section, the adhkar sets of the "stats"
// section, the bookmark texts of the reader's own box, and the texts the
// settings file holds for the reminders and the imported sounds. Each text is
// a good one damaged at random, with a value of another kind put in, or with a
// hostile form spliced in (json_mutator.h). The real readers take them: the
// profile binding over the reader package itself, profile import, the
// statistics. Nothing may crash or let an exception escape; a text the strict
// decoder refuses must be set aside word for word and reported, must never
// reach the reader, and must make an import fail.

#include "features/mushaf/reader_profile_binding.h"
#include "features/notification_center/notification_settings.h"
#include "features/profile/profile_stats.h"
#include "profiles/profile_json_texts.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/json_mutator.h"
#include "support/log_capture.h"
#include "support/wait.h"
#include "mushafcore/testing/generated_reader.h"

#include "mushafcore/quran_library.h"
#include "mushafcore/quran_repository.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace zorva {
namespace {

using test::wait;

constexpr unsigned kSeed = 44044;
constexpr int kRounds = 1500;

QString fastTemplate()
{
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("zorva-texts-fuzz-XXXXXX"));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StoredJsonTextsFuzzTest : public mushafcore::test::GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        GeneratedReaderFixture::SetUp();
        mushafcore::QuranCtrl::Dependencies deps;
        deps.loadQuranText = mushafcore::test::loadGeneratedSurahs;
        auto ctrl = std::make_unique<mushafcore::QuranCtrl>(std::move(deps));
        ASSERT_TRUE(wait(ctrl->ensureCoreDataLoaded()));
        mushafcore::QuranCtrl::installInstance(std::move(ctrl));
        wait(mushafcore::QuranLibrary::init());
        wait(settings.ensureLoaded());
        wait(manager.load(&store));
        id = manager.activeId().value();
    }
    void TearDown() override
    {
        test::drain();
        mushafcore::QuranLibrary::resetForTests();
        mushafcore::QuranCtrl::resetInstance();
        GeneratedReaderFixture::TearDown();
    }

    QTemporaryDir root{fastTemplate()};
    test::FakeClock clock;
    SettingsStore settings{root.path(), clock};
    ProfileStore store{root.path() + "/profiles", clock};
    ProfileManager manager{clock};
    QString id;
    test::LogCapture log;
};

TEST_F(StoredJsonTextsFuzzTest, EveryStoredJsonTextIsReadOrSetAside)
{
    ASSERT_TRUE(root.isValid());
    test::JsonMutator mutate(kSeed);
    const auto bookmark = [](int n, int ayah) {
        return mushafcore::BookmarkModel{n, ayah, ayah, 1, 0xAAFFD354u, QStringLiteral("x"), {}}.toJson();
    };
    const Json goodElement = Json::parse(bookmark(1, 7).dump());
    const Json goodList = Json::array({bookmark(1, 7).dump(), bookmark(2, 262).dump()});
    const Json goodStopped = Json::array({7, 262, 6236});
    const Json goodSets = Json{{"morning", "2026-03-01"}, {"evening", "2026-02-28"}};

    int refused = 0, reported = 0, imports = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // One field takes the damaged text; the others stay good.
        Json reader{{"bookmarks", goodList.dump()}, {"stoppedAyahs", goodStopped.dump()}, {"lastPage", 5}};
        Json stats{{"adhkarSets", goodSets.dump()}};
        const int field = round % 4;
        // As any stored text would be: the file it lives in holds UTF-8 only.
        const std::string damaged = QString::fromUtf8(mutate.variant(field == 1   ? goodElement
                                                                     : field == 2 ? goodStopped
                                                                     : field == 3 ? goodSets
                                                                                  : goodList))
                                        .toStdString();
        if (field == 0)
            reader["bookmarks"] = damaged;
        else if (field == 1)
            reader["bookmarks"] = Json::array({bookmark(2, 262).dump(), damaged}).dump();
        else if (field == 2)
            reader["stoppedAyahs"] = damaged;
        else
            stats["adhkarSets"] = damaged;
        wait(manager.writeToolData(id, ReaderProfileBinding::kSection, reader));
        wait(manager.writeToolData(id, ProfileStats::kSection, stats));
        // As stored: invalid UTF-8 in a text is replaced when the file is written.
        const Json data = Json{{"reader", wait(manager.readToolData(id, ReaderProfileBinding::kSection))},
                               {"stats", wait(manager.readToolData(id, ProfileStats::kSection))}};
        const std::optional<QString> refusal = refusedJsonTextIn(data);
        const std::optional<QString> readerRefusal =
            refusedJsonTextIn(Json{{"reader", data["reader"]}});
        refused += refusal.has_value();

        // Import refuses what the decoder refuses.
        const QByteArray document = jsonBytes(Json{{"kind", "zorvaDoderudazProfile"},
                                                   {"profile", Json::parse(R"({"id":"a","name":"A","createdAt":"2025-01-05T08:15:02.045"})")},
                                                   {"data", data}});
        bool imported = true;
        try {
            ProfileStore::parseImportDocument(document);
        } catch (const ProfileFormatError&) {
            imported = false;
        }
        EXPECT_EQ(imported, !refusal.has_value());
        imports += imported;

        // The statistics read the sets, in any form.
        test::acceptedOrRefused<std::nullptr_t>("adhkar sets", round, [&] { ProfileStats::setDays(data["stats"]["adhkarSets"]); });

        // The binding over the reader package: a refused text is set aside and
        // reported, a readable one applied.
        const int lossesBefore = int(manager.losses().size());
        {
            ReaderProfileBinding binding(ReaderProfileBinding::Reader::library());
            test::acceptedOrRefused<std::nullptr_t>("reader profile", round, [&] { wait(binding.attach(manager, settings)); });
            test::drain();
        }
        const QList<ProfileDataLoss> losses = manager.losses().mid(lossesBefore);
        if (readerRefusal) {
            ++reported;
            ASSERT_EQ(losses.size(), 1) << readerRefusal->toStdString();
            ASSERT_EQ(losses[0].files.size(), 1);
            const std::string key = losses[0].files[0].contains(".reader.bookmarks.") ? "bookmarks" : "stoppedAyahs";
            EXPECT_EQ(fileBytes(losses[0].files[0]).toStdString(), data["reader"][key].get<std::string>());
            // Applied, the section holds what the reader shows, which decodes.
            EXPECT_EQ(refusedJsonTextIn(Json{{"reader", wait(manager.readToolData(id, ReaderProfileBinding::kSection))}}),
                      std::nullopt);
        } else {
            EXPECT_TRUE(losses.isEmpty());
        }
        EXPECT_TRUE(log.linesStartingWith(QStringLiteral("reader profile:")).isEmpty())
            << log.linesStartingWith(QStringLiteral("reader profile:")).join(u'\n').toStdString();
        log.clear();

        // The reader's own box keeps bookmark texts; one it cannot read stays as it was.
        mushafcore::ReaderBox::current().put(QStringLiteral("bookmarks"),
                                             nlohmann::ordered_json::array({bookmark(3, 8).dump(), damaged}));
        const std::vector<mushafcore::BookmarkModel> read = mushafcore::QuranRepository().getBookmarks();
        EXPECT_GE(read.size(), 1u);
        mushafcore::QuranRepository().saveBookmarks(read);
        const auto kept = mushafcore::ReaderBox::current().get(QStringLiteral("bookmarks"));
        ASSERT_TRUE(kept && kept->is_array());
        EXPECT_TRUE(read.size() == 2 || std::find(kept->begin(), kept->end(), damaged) != kept->end());

        // Texts of the settings file.
        test::acceptedOrRefused<std::nullptr_t>("reminder configs", round, [&] {
            NotificationSettings::decodeConfigs(QString::fromStdString(damaged));
        });
    }
    std::printf("[fuzz] stored JSON texts (seed %u): %d inputs, %d refused by the decoder, %d reader texts set aside, "
                "%d imports accepted\n",
                kSeed, kRounds, refused, reported, imports);
    std::fflush(stdout);
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, kRounds);
    EXPECT_GT(reported, 0);
}

} // namespace
} // namespace zorva
