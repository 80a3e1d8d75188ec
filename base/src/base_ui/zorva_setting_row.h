#pragma once
// The row of a settings list: an icon, a title over an optional subtitle, and a
// trailing control at the end. The caller makes the parts in its own look; the
// row lays them out, as the layout of a card, a button or a plain widget.

#include <QBoxLayout>
#include <QMargins>

namespace zorva {

class ZorvaSettingRow : public QHBoxLayout {
    Q_OBJECT
public:
    struct Parts {
        QWidget* icon = nullptr;
        QWidget* title = nullptr;
        QWidget* subtitle = nullptr;
        QWidget* trailing = nullptr;
    };
    struct Spacing {
        QMargins margins{};
        // Between the icon, the texts and the trailing control.
        int gap = 16;
        // Between the title and the subtitle.
        int textGap = 2;
        Qt::Alignment iconAlignment = Qt::AlignVCenter;
    };

    ZorvaSettingRow(const Parts& parts, const Spacing& spacing);

    const Parts& parts() const { return m_parts; }
    // The column of the title and subtitle, for a line more under them.
    QVBoxLayout* texts() const { return m_texts; }

private:
    Parts m_parts;
    QVBoxLayout* m_texts;
};

} // namespace zorva
