#pragma once
// The reader settings window: a glass window with a pane of sections on the
// start side and the setting cards scrolling beside it; the section in view is
// marked, and a tap on a section scrolls to it.

#include "mushafcore/reader_settings_rules.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QScrollArea;
class QVariantAnimation;

namespace zorva {
class ZorvaDialog;
}

namespace mushafcore {

class AutoScrollCtrl;
class QuranCtrl;
class QuranReaderTheme;

// What the window opens of other subsystems, wired by the application. Each is
// called on the opener's widget after the window has closed.
struct ReaderSettingsHooks {
    // The tools sheet on its bookmarks tool.
    std::function<void(QWidget* hostContext, bool isDark, const QString& languageCode)> openBookmarks;
    // The tajweed rules legend; its tile is hidden while none is wired.
    std::function<void(QWidget* hostContext, bool isDark, const QString& languageCode)> openTajweedLegend;
    // The print chooser card, first in the mushaf section; null or unwired: no card.
    std::function<QWidget*(const QColor& accent, const QColor& textColour, const QString& languageCode,
                           QWidget* parent)>
        printControl;
};

// What the window reads and changes; null members are taken as absent.
struct ReaderSettingsDeps {
    QuranCtrl* ctrl = nullptr;
    AutoScrollCtrl* autoScroll = nullptr;
    QuranReaderTheme* palettes = nullptr;
    ReaderSettingsHooks hooks;
};

class QuranReaderSettings {
public:
    // Set once by the application.
    static ReaderSettingsHooks& hooks();
    // Opens the window over the window of `context` with the process's reader;
    // closed() of the dialog tells when it closed. Null when `context` is gone
    // or no reader exists.
    static zorva::ZorvaDialog* open(QWidget* context, const QString& languageCode);
    static zorva::ZorvaDialog* open(QWidget* context, const QString& languageCode, ReaderSettingsDeps deps);
};

class ReaderSettingsWindow : public QWidget {
    Q_OBJECT
public:
    ReaderSettingsWindow(const QString& languageCode, zorva::ZorvaDialog* sheetContext, QWidget* hostContext,
                         ReaderSettingsDeps deps, QWidget* parent = nullptr);
    ~ReaderSettingsWindow() override;

    QSize sizeHint() const override { return {1040, 820}; }
    QWidget* sheetContext() const;
    QWidget* hostContext() const { return m_host; }
    bool isDark() const;
    SettingsSection activeSection() const { return m_active; }
    bool jumping() const { return m_jumping; }
    const std::vector<SettingsSection>& shownSections() const { return m_shown; }
    QScrollArea* contentPane() const { return m_content; }
    // The section's heading, or null when the section is not shown.
    QWidget* sectionHeading(SettingsSection section) const;
    QWidget* navEntry(SettingsSection section) const;
    // Scrolls the content pane to the section (animated unless animations are off).
    void goTo(SettingsSection section);

signals:
    void activeSectionChanged(SettingsSection section);

private:
    void rebuild();
    QWidget* buildSection(SettingsSection section, const ReaderSettingsConditions& conditions, QWidget* parent);
    void followPane();
    std::optional<double> offsetOf(SettingsSection section) const;
    void setActive(SettingsSection section);
    void refreshNav();
    ReaderSettingsConditions conditions() const;

    QString m_language;
    QPointer<zorva::ZorvaDialog> m_sheet;
    QPointer<QWidget> m_host;
    ReaderSettingsDeps m_deps;
    QWidget* m_window = nullptr;
    QScrollArea* m_content = nullptr;
    std::array<QPointer<QWidget>, 4> m_headings;
    std::array<QPointer<QWidget>, 4> m_nav;
    std::vector<SettingsSection> m_shown;
    SettingsSection m_active = SettingsSection::mushaf;
    bool m_jumping = false;
    QVariantAnimation* m_jump = nullptr;
};

} // namespace mushafcore
