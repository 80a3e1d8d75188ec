#pragma once
// The print manager: which printed edition (print) the reader shows, the layout
// of the active pack print, and the answers the page renderer and the reader ask
// of the active print. The built-in print answers whenever no pack print is
// both chosen and held.

#include "quran/mushaf_print_layout.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace mushafcore {

inline constexpr double kBuiltInLineEm = 16.4;

class Mushaf1405 : public QObject {
    Q_OBJECT
public:
    static Mushaf1405& instance();

    MushafPrint activePrint() const { return m_activePrint; }
    const MushafFontArchive* activeArchive() const;
    bool isActive() const { return activeArchive() != nullptr; }

    int pageOf(int ayah, int fallbackPage) const;
    double lineEm(int page) const;
    double glyphScale(int page) const { return kBuiltInLineEm / lineEm(page); }
    std::optional<QPointF> markCentre(int ayah) const;
    QSet<int> hizbMarkWords() const;
    double wordGapEm() const;
    std::shared_ptr<const QpcV4AssetsStore> store() const;
    QString fontFamily(int page) const;

    // Pages nearest first: the centre (clamped), then centre + i before centre - i.
    static std::vector<int> pagesAround(int centre, int radius);

    // Tests: back to the state of a fresh start.
    void resetForTests();

signals:
    void activePrintChanged();

protected:
    void hold(const MushafFontArchive* archive, const PreparedLayout& prepared);
    void holdNothing();

    MushafPrint m_activePrint = MushafPrint::madinah1441;
    std::shared_ptr<const Mushaf1405Layout> m_layout;
    const MushafFontArchive* m_layoutArchive = nullptr;
    std::vector<double> m_lineEm;
};

} // namespace mushafcore
