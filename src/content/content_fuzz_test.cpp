// Randomized damage to pack files and the signed documents: every input must
// either be accepted or refused with the parser's own exception; nothing may
// crash, read out of bounds (run under AddressSanitizer) or throw anything else.

#include "content/content_catalog.h"
#include "content/pack_file.h"
#include "content/pack_signature.h"
#include "content/update/app_release.h"
#include "support/json_mutator.h"
#include "support/pack_builder.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>

namespace zorva {
namespace {

// A constant, so the mutators start from the same seed on every run. The second test adds 1 to
// avoid replaying the sequence of the first.
constexpr unsigned kSeed = 20260301;

using Mutator = test::JsonMutator;

using test::acceptedOrRefused;

TEST(ContentFuzzTest, DamagedPackFiles)
{
    Mutator mutate(kSeed);
    const test::TestKeyPair key = test::TestKeyPair::generate();
    // The set includes a nested folder and a file of zero length, so the layout under test is not
    // just one flat file.
    const QList<test::TestPackFile> files = {{QStringLiteral("quran/a.txt"), "alpha"},
                                             {QStringLiteral("quran/deep/b.bin"), QByteArray(300, 'b')},
                                             {QStringLiteral("quran/c"), ""}};
    const Json manifest = test::manifestJson(QStringLiteral("quran.fuzz"), QStringLiteral("1.0"), {QStringLiteral("quran")}, files);
    const QByteArray manifestBytes = jsonBytes(manifest);
    const QByteArray good = test::signedPack(key, manifest, files);
    // Follows the size of the undamaged manifest: with 500 manifest bytes it is 16 + 500 + 64 =
    // 580. It is computed once and used only with the good pack, as a damaged manifest may have
    // another length.
    const int headerEnd = 16 + int(manifestBytes.size()) + 64;

    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray pack;
        // Takes rounds 0, 3, 6 and so on, 1000 of the 3000. The other 2000 damage a finished pack
        // without signing it again.
        if (round % 3 == 0) {
            // A damaged manifest that is signed anyway, so the manifest parser and
            // the length check see it rather than the signature check.
            const QByteArray damaged = mutate.damage(manifestBytes, int(manifestBytes.size()));
            pack = test::packBytes(damaged, PackSignature::sign(damaged, key.privateHex), files);
            if (mutate.below(2))
                pack = mutate.damage(pack, 16);
        } else {
            pack = mutate.damage(good, headerEnd);
        }
        // The buffer reads from pack itself without copying it, so pack must stay alive and
        // unchanged while either buffer is in use.
        QBuffer buffer(&pack);
        buffer.open(QIODevice::ReadOnly);
        acceptedOrRefused<PackManifestException>("pack", round, [&] {
            const PackHeader header = PackFormat::readHeader(buffer, pack.size(), key.publicHex);
            // Holds for whatever the reader accepts: the data offset plus the file sizes declared
            // in the manifest must give exactly the pack's length, with no gap and no surplus.
            EXPECT_EQ(header.dataOffset + header.manifest.totalBytes(), pack.size());
            // Reached only when readHeader returned without throwing, so refused packs are not
            // counted.
            ++accepted;
        });
        // The declared length may also lie about the bytes that can be read.
        QBuffer shortRead(&pack);
        // A fresh buffer is needed because the read above has moved the position of the first one.
        shortRead.open(QIODevice::ReadOnly);
        // Nothing is expected of a returned header here. Acceptance and refusal are both fine, and
        // only another kind of outcome counts as a failure.
        acceptedOrRefused<PackManifestException>("short pack", round, [&] {
            PackFormat::readHeader(shortRead, pack.size() + mutate.below(1 << 20), key.publicHex);
        });
    }
    // Guards against an empty success. If every pack were refused, the length check inside the
    // loop would never have run.
    EXPECT_GT(accepted, 0);
}

TEST(ContentFuzzTest, DamagedManifestsCatalogsAndNotes)
{
    Mutator mutate(kSeed + 1);
    const QList<test::TestPackFile> files = {{QStringLiteral("quran/a.txt"), "alpha"}};
    const Json manifest = test::manifestJson(QStringLiteral("quran.fuzz"), QStringLiteral("1.0"), {QStringLiteral("quran")}, files);
    const Json catalog = Json{{"formatVersion", 1},
                              {"packs", Json::array({test::catalogEntry(QStringLiteral("a"), QStringLiteral("1"),
                                                                        QStringLiteral("a.zorvapack"), "pack bytes")})}};
    const Json file = Json{{"file", "ZorvaDoderudaz-1.4.2.msi"}, {"bytes", 10}, {"sha256", std::string(64, 'a')}};
    // Nests further objects under package, setup and macos, which gives the mutator inner fields
    // to change as well as those at the top.
    const Json note = Json{{"formatVersion", 1},
                           {"version", "1.4.2"},
                           {"notes", Json{{"ar", "x"}}},
                           {"package", file},
                           {"setup", Json{{"file", "Setup-1.4.2.exe"}, {"bytes", 10}, {"sha256", std::string(64, 'a')}}},
                           {"macos", Json{{"version", "1.4.2"},
                                          {"notes", Json{{"ar", "x"}}},
                                          {"archive", Json{{"file", "ZorvaDoderudaz-1.4.2-macOS.zip"},
                                                           {"bytes", 10},
                                                           {"sha256", std::string(64, 'a')}}}}}};

    constexpr int kRounds = 2000;
    int manifests = 0, catalogs = 0, notes = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Even rounds change the JSON tree and write it out again, so the input gets past decoding
        // more often and reaches the field checks. Odd rounds damage the bytes and mostly exercise
        // the decoder.
        const bool structural = round % 2 == 0;
        auto variant = [&](const Json& original) {
            if (!structural)
                return mutate.damage(jsonBytes(original), int(jsonBytes(original).size()));
            // Works on a copy because the same original serves all later rounds.
            Json changed = original;
            // The count is drawn once, when the loop starts, and the added 1 keeps it from being
            // zero.
            for (int i = 0, n = 1 + mutate.below(3); i < n; ++i)
                mutate.reshape(changed);
            return jsonBytes(changed);
        };
        const QByteArray manifestBytes = variant(manifest);
        // The result is added to the counter, so this tally covers the ordinary and the hostile
        // inputs of a round together.
        manifests += acceptedOrRefused<PackManifestException>(
            "manifest", round, [&] { PackManifest::fromBytes(manifestBytes); });
        const QByteArray catalogBytes = variant(catalog);
        catalogs += acceptedOrRefused<CatalogException>("catalog", round, [&] { ContentCatalog::parse(catalogBytes); });
        const QByteArray noteBytes = variant(note);
        notes += acceptedOrRefused<AppReleaseException>("note", round, [&] { AppRelease::parse(noteBytes); });

        // The forms that once escaped as library exceptions or overflowed the stack.
        const QByteArray hostileManifest = mutate.hostile(jsonBytes(manifest));
        manifests += acceptedOrRefused<PackManifestException>(
            "hostile manifest", round, [&] { PackManifest::fromBytes(hostileManifest); });
        const QByteArray hostileCatalog = mutate.hostile(jsonBytes(catalog));
        catalogs += acceptedOrRefused<CatalogException>("hostile catalog", round,
                                                              [&] { ContentCatalog::parse(hostileCatalog); });
        const QByteArray hostileNote = mutate.hostile(jsonBytes(note));
        notes += acceptedOrRefused<AppReleaseException>("hostile note", round,
                                                              [&] { AppRelease::parse(hostileNote); });
    }
    // Each reader gets two inputs a round, one variant and one hostile, hence 2 * 2000 = 4000.
    // Refusals are worked out, not counted: 1500 accepted would print 2500 refused.
    for (const auto& [reader, accepted] : {std::pair{"pack manifest", manifests}, std::pair{"catalog", catalogs},
                                           std::pair{"release note", notes}})
        std::printf("[fuzz] %s: %d inputs, %d accepted, %d refused\n", reader, 2 * kRounds, accepted,
                    2 * kRounds - accepted);
    // Pushes the counts out at once, so they are not left in the buffer if a later test ends the
    // process.
    std::fflush(stdout);
}

} // namespace
} // namespace zorva
