#pragma once
// The reader's palettes: the list the application supplies and the selected
// index. Applying a palette sets the palette colours every reader component
// draws with, and lets the page frame follow the palette's frame.

#include "mushafcore/page_frames.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace mushafcore {

struct PageReaderState;

// One palette, made by the application. `seed` and `isClassic` are carried for
// the application; the reader reads neither.
struct ReaderSwatch {
    QColor seed;
    QColor pageBackground;
    QColor textColor;
    QColor accent;
    QString label;
    bool isDark = false;
    bool isClassic = false;
    PageFrameStyle pageFrame = PageFrameStyle::none;
    bool operator==(const ReaderSwatch&) const = default;
};

// The palette colours in force, read by the reader's components.
struct ReaderPaletteColors {
    QColor pageBackground;
    QColor textColor;
    QColor accent;
    bool isDark = false;
    bool operator==(const ReaderPaletteColors&) const = default;
};

class QuranReaderTheme : public QObject {
    Q_OBJECT
public:
    static QuranReaderTheme& instance();
    QuranReaderTheme() = default;

    // An index outside the list means no palette is selected (the app sets -1).
    int mode() const { return m_mode; }
    // Sets the index without applying it, as the application seeds it.
    void setModeIndex(int index);
    const std::vector<ReaderSwatch>& swatches() const { return m_swatches; }
    // A palette that is no longer in the list is no longer in force.
    void setSwatches(std::vector<ReaderSwatch> swatches)
    {
        m_swatches = std::move(swatches);
        if (!current())
            m_applied.reset();
    }

    std::optional<ReaderSwatch> current() const;
    bool isDarkPage() const;
    // Reader windows and dialogs are dark when the app or the page is.
    bool windowIsDark(bool appIsDark) const { return appIsDark || isDarkPage(); }
    void applyCurrent();
    // Selects, applies and lets the page frame follow; nothing for an index outside the list.
    void setMode(int index);

    // Nothing until a palette was applied.
    const std::optional<ReaderPaletteColors>& appliedColors() const { return m_applied; }
    // The palette as the page drawing reads it.
    void fillPageState(PageReaderState& state) const;

signals:
    void modeChanged(int mode);
    void colorsApplied();

private:
    void applyPage(int index);

    int m_mode = 0;
    std::vector<ReaderSwatch> m_swatches;
    std::optional<ReaderPaletteColors> m_applied;
};

} // namespace mushafcore
