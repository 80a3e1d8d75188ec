#pragma once
// The reader screen the application embeds: it owns no reading state. From the
// reader controller and auto-scroll it picks the one page view that fits the
// window and the chosen mode, lays the desk under it and the auto-scroll panel
// over it, and turns every settled page change into the host's callback, the
// controller's current page and the stored last page.

#include "mushafcore/display_modes.h"
#include "mushafcore/ui/reader_view_args.h"

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QScreen;
class QVariantAnimation;

namespace mushafcore {

class AutoScrollCtrl;
class AyahMenuDialog;
class AutoScrollSpeedSlider;
class DeskLightingScope;
class OpenBookDesk;
class QuranCtrl;

// The page views the screen builds.
enum class ReaderViewKind { autoScroll, defaultPaged, verticalChain, singleScrollable, dualPage, ayahWithTafsirInline, quranWithTafsirSide };

struct ReaderViewChoice {
    ReaderViewKind kind = ReaderViewKind::defaultPaged;
    // What the controller is told to rebase on; unused while auto-scroll runs.
    QuranDisplayMode effectiveMode = QuranDisplayMode::defaultMode;
    bool verticalChain = false;
    bool operator==(const ReaderViewChoice&) const = default;

    // `forced`: tasmee or a child's reading path, which always turn page by page.
    static ReaderViewChoice of(bool autoScrollRunning, PageFlow flow, bool forced, QSizeF window,
                               QuranDisplayMode chosen);
};

class QuranLibraryScreen : public QWidget {
    Q_OBJECT
public:
    // Starts, on the thread pool, what the first reader of `size` shown on `screen` in
    // that look, its pages of `paper`, would otherwise make in its first paint: the desk's
    // wood picture decoded to the display's height, and the desk in the light at rest.
    static void prepareAhead(const QScreen* screen, QSize size, double dpr, bool isDark, const QColor& paper);
    static constexpr int kOverlayFadeMs = 150;
    // Room around the speed panel for its shadow.
    static constexpr int kPanelShadow = 16;

    struct Options {
        bool isDark = false;
        QString languageCode = QStringLiteral("ar");
        // Told the 0-based index of every page that becomes current.
        std::function<void(int pageIndex)> onPageChanged;
        QColor backgroundColor;
        QColor textColor;
        QColor ayahNumberColor;
        // The top and bottom edges the host's bars cover when they show.
        QMarginsF chrome;
    };

    QuranLibraryScreen(QuranCtrl& ctrl, AutoScrollCtrl& autoScroll, Options options, QWidget* parent = nullptr);
    ~QuranLibraryScreen() override;

    // New colours, language or darkness: the views are rebuilt, the room's light
    // moves to the new darkness over its transition.
    void setOptions(Options options);
    const Options& options() const { return m_options; }
    OpenBookDesk* desk() const { return m_desk; }
    DeskLightingScope* lighting() const { return m_lighting; }
    ReaderViewChoice choice() const { return m_choice; }
    QWidget* pageView() const { return m_view; }
    // The layer that holds the auto-scroll speed panel.
    QWidget* controlOverlay() const { return m_overlay; }
    AutoScrollSpeedSlider* speedPanel() const { return m_panel; }
    bool overlayShown() const { return m_overlayShown; }
    // Closes the ayah menu when one is open: true then, and the back request
    // goes no further (the screen stays).
    bool handleBack();

    // A right click on an ayah of a page: selects it (adds it in multi-select)
    // and opens the ayah menu over the window of `source`; null when none opened.
    AyahMenuDialog* openAyahMenu(int pageIndex, int ayahUq, QPoint globalPos, QWidget* source);

    // What every view calls with the page it reports; the work runs after the
    // current frame and only while `reporter` still exists.
    void reportPage(int pageIndex, QWidget* reporter);
    // A turn still in flight is told now, as if it had ended on its landing page:
    // the page is saved and the host hears of it at once. For a quit, which does
    // not wait for the frames the turn has left; false when no turn is in flight.
    bool reportTurnLanding();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeTheme();
    void deliverPage(int pageIndex);
    ReaderViewArgs viewArgs();
    void refresh(bool force);
    QWidget* makeView(const ReaderViewChoice& choice);
    void refreshOverlay();
    void layoutLayers();

    QuranCtrl& m_ctrl;
    AutoScrollCtrl& m_autoScroll;
    Options m_options;
    DeskLightingScope* m_lighting = nullptr;
    OpenBookDesk* m_desk = nullptr;
    QPointer<QWidget> m_view;
    ReaderViewChoice m_choice;
    bool m_built = false;
    QWidget* m_overlay = nullptr;
    AutoScrollSpeedSlider* m_panel = nullptr;
    QGraphicsOpacityEffect* m_overlayOpacity = nullptr;
    QVariantAnimation* m_overlayFade = nullptr;
    bool m_overlayShown = false;
};

} // namespace mushafcore
