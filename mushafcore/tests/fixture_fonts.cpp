/*
 * Prepares fonts on disk for the tests and reads them back together with a JSON description of
 * each. The first use of the shared instance writes page 50's font to a temporary folder, runs the
 * Python script on it and parses the result. Setup that fails on a file or on the script ends the
 * process, since no font test could go on without it. Apart from that, resealFont corrects the
 * checksum of a font held in memory.
 */
#include "tests/fixture_fonts.h"

#include "base/gzip.h"
#include "mushafcore/testing/quran_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

namespace mushafcore::test {

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::abort();
    }
    return file.readAll();
}

} // namespace

QByteArray generatedPageFont(int page)
{
    // The page is padded to three digits: page 50 reads QCF4050_COLOR-Regular.ttf.gz.
    const QString asset = QStringLiteral("%1/packages/mushafcore/assets/fonts/quran_fonts_qfc4/QCF4%2_COLOR-Regular.ttf.gz")
                              .arg(generatedAssets())
                              .arg(page, 3, 10, QChar(u'0'));
    // An unreadable file aborts, but data that cannot be unpacked gives an empty array.
    return zorva::gunzip(readAll(asset)).value_or(QByteArray());
}

FixtureFonts::FixtureFonts()
{
    // Static, so the folder stays until the process ends and is then removed.
    static QTemporaryDir dir;
    m_folder = dir.path();
    const QString page50 = QDir(m_folder).filePath(QStringLiteral("page50.ttf"));
    QFile out(page50);
    if (!out.open(QIODevice::WriteOnly) || out.write(generatedPageFont(50)) < 0)
        std::abort();
    // Closed first, so that buffered bytes are on disk before the script opens the file.
    out.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QDir(::test::sourceDir()).filePath(QStringLiteral("mushafcore/tests/fonts/make_fixture_fonts.py")),
                  m_folder, page50});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        std::fprintf(stderr, "make_fixture_fonts.py failed: %s\n", python.readAllStandardError().constData());
        std::abort();
    }
    m_expected = nlohmann::json::parse(readAll(QDir(m_folder).filePath(QStringLiteral("expected.json"))).toStdString());
}

const FixtureFonts& FixtureFonts::instance()
{
    static const FixtureFonts fonts;
    return fonts;
}

QByteArray FixtureFonts::bytes(const QString& name) const { return readAll(QDir(m_folder).filePath(name)); }

// at() throws for a name the JSON does not hold.
const nlohmann::json& FixtureFonts::expected(const QString& name) const { return m_expected.at(name.toStdString()); }

void resealFont(QByteArray& font)
{
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    // The table records are 16 bytes each and follow a 12-byte header; the size test stops a
    // cut-off font from being read past its end.
    for (int i = 0; i < tables && 12 + 16 * i + 16 <= font.size(); ++i) {
        if (font.mid(12 + 16 * i, 4) != "head")
            continue;
        const quint32 head = qFromBigEndian<quint32>(font.constData() + 12 + 16 * i + 8);
        // The field counts as zero while the file is summed, so its old value must go before the
        // copy is made.
        qToBigEndian<quint32>(0, font.data() + head + 8);
        // The sfnt rule, written out here on its own: big-endian words, the last one zero-padded.
        QByteArray padded = font;
        while (padded.size() % 4)
            padded.append('\0');
        quint32 sum = 0;
        for (qsizetype at = 0; at < padded.size(); at += 4)
            sum += qFromBigEndian<quint32>(padded.constData() + at);
        // Unsigned arithmetic wraps at 32 bits, as the checksum needs.
        qToBigEndian<quint32>(0xB1B0AFBAu - sum, font.data() + head + 8);
        return;
    }
}

} // namespace mushafcore::test
