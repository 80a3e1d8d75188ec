#pragma once
// The screen tests of the prints' card and veil: the print manager fresh, the
// test's content source and an in-memory reader box in the reader's slots, and
// PNGs of what the user sees when ZORVA_SHOTS names a folder.

#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"
#include "support/screen_test.h"

#include <QDir>

namespace zorva::test {

// Packs by content prefix only: a layout read finds nothing, so a switch never completes successfully.
class PrefixContent : public mushafcore::QuranContentSource {
public:
    QSet<QString> prefixes;
    bool providesPrefix(const QString& prefix) const override { return prefixes.contains(prefix); }
    bool has(const QString&) const override { return false; }
    std::optional<QString> locate(const QString&) const override { return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> read(QString) const override { co_return std::nullopt; }
};

class PrintScreenTest : public ScreenTest {
protected:
    // The content the print manager reads; set before SetUp runs.
    virtual mushafcore::QuranContentSource& content() = 0;

    void SetUp() override
    {
        ScreenTest::SetUp();
        mushafcore::Mushaf1405::instance().resetForTests();
        mushafcore::QuranContent::setSource(&content());
        mushafcore::ReaderBox::setCurrent(&m_box);
    }
    void TearDown() override
    {
        mushafcore::Mushaf1405::instance().resetForTests();
        mushafcore::QuranContent::setSource(nullptr);
        mushafcore::ReaderBox::setCurrent(nullptr);
        ScreenTest::TearDown();
    }
    void save(QWidget& widget, const QString& name) const
    {
        const QString folder = qEnvironmentVariable("ZORVA_SHOTS");
        if (!folder.isEmpty())
            widget.grab().save(QDir(folder).filePath(name + (rtl() ? QStringLiteral("-ar.png") : QStringLiteral("-en.png"))));
    }

    mushafcore::MemoryReaderBox m_box;
};

} // namespace zorva::test
