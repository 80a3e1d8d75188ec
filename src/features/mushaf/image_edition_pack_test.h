#pragma once
// Test-only: a signed image edition pack ("mushaf.shamarly") with a few small
// WebP leaves and its "meta.json", installed through a content root.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/mushaf/mushaf_edition.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/fake_clock.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/json.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace zorva::test {

// A leaf that says its page: a pale page with the number drawn large.
inline QByteArray webpLeaf(int page, QSize size = QSize(120, 180))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xF6, 0xEF, 0xDC));
    QPainter painter(&image);
    painter.setPen(QColor(0x3A, 0x2A, 0x10));
    QFont font = painter.font();
    font.setPixelSize(size.height() / 3);
    painter.setFont(font);
    painter.drawRect(image.rect().adjusted(6, 6, -7, -7));
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(page));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "WEBP");
    return bytes;
}

// The leaves of `pages` and a meta naming a few surahs; `meta` replaces it when given.
inline QList<TestPackFile> imageEditionFiles(const QList<int>& pages, const std::optional<QByteArray>& meta = std::nullopt)
{
    const MushafEdition& edition = shamarlyEdition();
    QList<TestPackFile> files;
    for (int page : pages)
        files.append({edition.fileId(QStringLiteral("%1.webp").arg(page, 3, 10, QLatin1Char('0'))), webpLeaf(page)});
    const QByteArray metaBytes = meta.value_or(QByteArray(
        R"({"surahs": [[1, 2, "الفاتحة"], [2, 3, "البقرة"], [3, 5, "آل عمران"]], "juz": [2, 4)"
        R"(, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54)"
        R"(, 56, 58, 60]})"));
    files.append({edition.fileId(QStringLiteral("meta.json")), metaBytes});
    return files;
}

inline void installImageEdition(const TempDir& dir, const TestKeyPair& key, ContentRoot& root,
                                const QList<TestPackFile>& files)
{
    const MushafEdition& edition = shamarlyEdition();
    const Json manifest = manifestJson(edition.packId, QStringLiteral("1.0.0"),
                                       {contentFeaturePrefix(edition.feature)}, files);
    const QString pack = dir.write(QStringLiteral("shamarly.zorvapack"), signedPack(key, manifest, files));
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(wait(root.installPack(pack, QStringLiteral("1.0.0")))));
}

// A content root without packs and a profile manager with its active profile,
// for the screens that read editions and their stored places.
struct EditionTestContent {
    EditionTestContent()
    {
        wait(registry.scan());
        wait(profiles.load(&profileStore));
    }

    TempDir dir;
    FakeClock clock;
    TestKeyPair key = TestKeyPair::generate();
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, key.publicHex, dir.path(QStringLiteral("assets"))};
    ProfileStore profileStore{dir.path(QStringLiteral("profiles")), clock};
    ProfileManager profiles{clock};
};

} // namespace zorva::test
