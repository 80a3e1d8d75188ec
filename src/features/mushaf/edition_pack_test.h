#pragma once
// Test-only: edition packs built in the editions' own formats and installed as
// signed packs through a content root. No edition ships with the application,
// so the text edition is made here from the real Quran text: page 1 lined
// (al-Fatiha), page 2 flowing (the opening of al-Baqarah), page 3 lined again.
// Ayah numbers are bare Arabic-Indic digits: the leaf draws them in the
// ayah-number face, which frames them itself.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/mushaf/mushaf_edition.h"
#include "mushafcore/testing/quran_fixture.h"
#include "support/pack_builder.h"
#include "support/print_qt.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "utils/json.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

namespace zorva::test {

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// "Zorva Hafs": draws the Quran text.
inline QByteArray hafsFontBytes()
{
    return fileBytes(::test::buildDir() + QStringLiteral("/assets/packages/mushafcore/assets/fonts/hafs.ttf"));
}

// "Reem Kufi": another Arabic face, for a pack update that changes the font.
inline QByteArray kufiFontBytes()
{
    return fileBytes(::test::buildDir()
                     + QStringLiteral("/npm/node_modules/@expo-google-fonts/reem-kufi/400Regular/ReemKufi_400Regular.ttf"));
}

inline QString indicNumber(int number)
{
    QString digits;
    for (const QChar c : QString::number(number))
        digits.append(QChar(0x0660 + (c.unicode() - u'0')));
    return digits;
}

// The words of an ayah without any end mark or number the text carries.
inline QStringList ayahWords(const mushafcore::AyahModel& ayah)
{
    QStringList words;
    for (const QString& word : ayah.text.split(u' ', Qt::SkipEmptyParts)) {
        bool numberOrMark = true;
        for (const QChar c : word)
            numberOrMark = numberOrMark && ((c.unicode() >= 0x0660 && c.unicode() <= 0x0669) || c.unicode() == 0x06DD
                                            || c.unicode() == 0x200F || c.unicode() == 0x00A0);
        if (!numberOrMark)
            words.append(word);
    }
    return words;
}

// Lines of at most `perLine` words, each ayah closed by its number word (with a
// right-to-left mark, as prints carry it).
inline Json linedAyahs(int surah, int first, int last, int perLine)
{
    const mushafcore::SurahModel& model = mushafcore::test::generatedSurahs().at(static_cast<std::size_t>(surah - 1));
    Json lines = Json::array();
    Json words = Json::array();
    const auto flush = [&] {
        if (!words.empty())
            lines.push_back(Json::array({3, 0, words}));
        words = Json::array();
    };
    for (int ayah = first; ayah <= last; ++ayah) {
        QStringList ayahText = ayahWords(model.ayahs.at(static_cast<std::size_t>(ayah - 1)));
        ayahText.append(QStringLiteral(u"\u200F") + indicNumber(ayah));
        for (const QString& word : ayahText) {
            words.push_back(toStd(word));
            if (static_cast<int>(words.size()) == perLine)
                flush();
        }
    }
    flush();
    return lines;
}

inline Json textEditionJson()
{
    const auto& surahs = mushafcore::test::generatedSurahs();
    Json data = Json::object();
    data["pages"] = 3;
    data["first"] = 1;
    data["basmala"] = toStd(ayahWords(surahs[0].ayahs[0]).join(u' '));
    data["surahs"] = Json::array({Json::array({1, 1, "الفاتحة"}), Json::array({2, 2, "البقرة"})});

    Json page1 = Json::array({Json::array({1, 0, Json::array({"سورة", "الفاتحة"})})});
    for (const Json& line : linedAyahs(1, 1, 7, 6))
        page1.push_back(line);
    data["l"]["1"] = page1;

    Json page2 = Json::array();
    for (int ayah = 1; ayah <= 5; ++ayah) {
        const QString text = ayahWords(surahs[1].ayahs[static_cast<std::size_t>(ayah - 1)]).join(u' ')
                             + QStringLiteral(u" \u200F") + indicNumber(ayah);
        page2.push_back(Json::array({2, ayah, toStd(text)}));
    }
    data["p"]["2"] = page2;
    data["l"]["3"] = linedAyahs(2, 6, 16, 9);
    return data;
}

inline QByteArray textEditionData(const Json& data = textEditionJson())
{
    return mushafcore::test::gzipBytes(jsonBytes(data));
}

// A tiny page picture: the page number drawn large on a tinted leaf.
inline QByteArray leafPicture(int page, const char* format = "webp")
{
    QImage image(60, 90, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((page * 47) % 360, 60, 245));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(30);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(page));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// An edition of the catalogue under another id and font family, so that each
// test has caches of its own; its files stay under the catalogue row's prefix.
inline MushafEdition fixtureEdition(const MushafEdition& row, const QString& id, int pageCount,
                                    const std::optional<QString>& fontFamily)
{
    MushafEdition edition = row;
    edition.id = id;
    edition.pageCount = pageCount;
    edition.firstPage = 1;
    edition.fontFamily = fontFamily;
    return edition;
}

// A content root over temporary folders, with the edition packs installed into it.
class EditionPacks {
public:
    EditionPacks()
        : m_paths(ContentPaths::under(m_dir.path(QStringLiteral("user")), m_dir.path(QStringLiteral("machine")))),
          m_key(TestKeyPair::generate()), m_registry(m_paths),
          m_root(m_paths, m_registry, m_key.publicHex, ::test::buildDir() + QStringLiteral("/assets"))
    {
        wait(m_registry.scan());
    }

    ContentRoot& root() { return m_root; }
    const ContentPaths& paths() const { return m_paths; }
    ContentRegistry& registry() { return m_registry; }
    const TempDir& dir() const { return m_dir; }

    // Files are named as inside the edition folder ("data.json.gz", "001.webp").
    bool install(const MushafEdition& edition, const QString& version, const QList<TestPackFile>& files)
    {
        const QString prefix = contentFeaturePrefix(edition.feature);
        QList<TestPackFile> packed;
        for (const TestPackFile& file : files)
            packed.append({prefix + u'/' + file.path, file.bytes});
        const Json manifest = manifestJson(edition.packId, version, {prefix}, packed);
        const QString pack =
            m_dir.write(edition.packId + u'-' + version + QStringLiteral(".zorvapack"), signedPack(m_key, manifest, packed));
        return std::holds_alternative<PackInstalled>(wait(m_root.installPack(pack, QStringLiteral("1.0.0"))));
    }

    // Changes a file of the installed pack behind the sources' back.
    void rewrite(const MushafEdition& edition, const QString& name, const QByteArray& bytes)
    {
        const std::optional<InstalledPack> pack = m_registry.packById(edition.packId);
        ASSERT_TRUE(pack);
        QFile file(pack->directory + u'/' + edition.fileId(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    void remove(const MushafEdition& edition, const QString& name)
    {
        const std::optional<InstalledPack> pack = m_registry.packById(edition.packId);
        ASSERT_TRUE(pack);
        ASSERT_TRUE(QFile::remove(pack->directory + u'/' + edition.fileId(name)));
    }

private:
    TempDir m_dir;
    ContentPaths m_paths;
    TestKeyPair m_key;
    ContentRegistry m_registry;
    ContentRoot m_root;
};

} // namespace zorva::test
