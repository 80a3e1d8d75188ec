#pragma once
// Shared set-up of the Quran data tests: packaged assets from a folder, the
// reader's folders in a temporary folder, and an empty memory cache.

#include "mushafcore/gzip_json_asset_service.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/qpc_v4_assets.h"
#include "mushafcore/quran_repository.h"

#include "support/gzip_bytes.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"

#include <QByteArray>
#include <QDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace mushafcore::test {

using zorva::test::gzipBytes;

// A valid pack print layout: 6236 one-word ayahs spread over the 604 pages, each
// page an ayah line (line 2) under a centred surah-name line (line 1), 16 em wide.
nlohmann::json packLayoutJson();

// The generated assets of the build tree.
inline QString generatedAssets() { return QDir(::test::buildDir()).filePath(QStringLiteral("assets")); }

// The generated Quran text and built-in layout, read once for the whole binary.
const std::vector<SurahModel>& generatedSurahs();
// The generated surah metadata, read through the asset service without its disk cache.
const std::vector<SurahNamesModel>& generatedSurahNames();
std::shared_ptr<const QpcV4AssetsStore> generatedLayout();
// A reader controller's loaders that hand out the two above.
QCoro::Task<std::vector<SurahModel>> loadGeneratedSurahs();
QCoro::Task<std::shared_ptr<const QpcV4AssetsStore>> loadGeneratedLayout();

class ReaderFoldersFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    zorva::test::TempDir m_home;
    QString m_previousAssetRoot;
};

} // namespace mushafcore::test
