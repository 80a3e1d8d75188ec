#pragma once
// Small colour fonts made by tests/fonts/make_fixture_fonts.py with fontTools,
// once per test process, with what fontTools says about them (expected.json).
// Page 50 of the generated built-in print is described the same way.

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace mushafcore::test {

class FixtureFonts {
public:
    static const FixtureFonts& instance();

    QByteArray bytes(const QString& name) const;
    // expected.json's entry for the file.
    const nlohmann::json& expected(const QString& name) const;
    QString folder() const { return m_folder; }

private:
    FixtureFonts();
    QString m_folder;
    nlohmann::json m_expected;
};

// The decompressed built-in page font of a page, from the generated assets.
QByteArray generatedPageFont(int page);

// Sets the head table's checkSumAdjustment so the whole-file sum is right again.
void resealFont(QByteArray& font);

} // namespace mushafcore::test
