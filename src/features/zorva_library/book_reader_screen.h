#pragma once
// The book reader: one downloaded book part shown as a two-page book, one page
// at a time, or one vertical column; pages turn by buttons, slider, keys and
// wheel; bookmarks, a note per page, dim and warmth veils, full screen, pen and
// highlighter marks with their highlights panel, and a way back to the page left
// for a highlight. The reading state is read at load and saved 500 ms after the
// last change (at once for bookmarks, notes, erased highlights and settings).

#include "features/zorva_library/library_annotation_layer.h"
#include "features/zorva_library/library_pdf_document.h"
#include "features/zorva_library/library_reader_store.h"
#include "features/zorva_library/library_reader_views.h"
#include "utils/clock_timer.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QSlider;
class QStackedLayout;

namespace zorva {

class Clock;
class ProfileToolData;
class ZorvaButton;
class ZorvaPageGallery;

struct LibraryBookReaderServices {
    ProfileToolData* profiles = nullptr; // the profile manager when null
    Clock* clock = nullptr;              // the system clock when null
    // Puts the main window in or out of full screen; the desktop window when empty.
    std::function<void(bool on)> setFullScreen{};
};

class LibraryBookReaderScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSaveDelay{500};
    static constexpr std::chrono::milliseconds kWheelGap{180};
    static constexpr int kSlideMs = 220;
    static constexpr quint32 kWarmthColor = 0xFFFF8F00u;
    static constexpr double kWarmthOpacity = 0.28;

    LibraryBookReaderScreen(QString bookKey, QString title, QString file, LibraryBookReaderServices services = {},
                            QWidget* parent = nullptr);
    ~LibraryBookReaderScreen() override;

    // --- what a user sees and does, for tests and flows ---
    bool isLoaded() const { return m_gallery != nullptr; }
    bool loadFailed() const { return m_error.has_value(); }
    const LibraryReaderState& state() const { return m_state; }
    int pageCount() const { return m_pageCount; }
    bool annotating() const { return m_annotating; }
    bool fullScreen() const { return m_fullScreen; }
    LibraryAnnotationMode annotationMode() const { return m_annotationMode; }
    quint32 penColor() const { return m_penColor; }
    quint32 highlighterColor() const { return m_highlighterColor; }
    ZorvaPageGallery* gallery() const { return m_gallery; }
    QWidget* bottomBar() const { return m_bottomBar; }
    QWidget* annotationBar() const { return m_annotationBar; }
    QAbstractButton* returnButton() const { return m_returnButton; }
    QAbstractButton* action(const QString& name) const;
    std::optional<int> returnPage() const { return m_returnPoint.page(); }
    LibraryPdfDocument* document() const { return m_document.get(); }
    // The page views now made, by page.
    QList<LibraryPdfPage*> pageViews() const;

    QCoro::Task<> load();
    void turn(int step);
    void go(int page, bool animate = true);
    void toggleBookmark();
    void toggleAnnotation();
    void setAnnotationMode(LibraryAnnotationMode mode);
    void setToolColor(quint32 color);
    void applyComfort(LibraryReadMode mode, double dim, double warmth);
    QCoro::Task<> toggleFullScreen();
    QCoro::Task<> openHighlights();
    QCoro::Task<> editNote();
    QCoro::Task<> openPageDialog();
    QCoro::Task<> openSettings();
    void returnToSavedPage();
    void undoMark();
    void clearMarks();
    // The highlights panel's result, as if chosen there.
    void jumpToHighlight(int page);

    // Ink operations the page views call (page-box coordinates).
    void inkDown(int page, QSizeF box, QPointF position);
    void inkMove(int page, QSizeF box, QPointF position);
    void inkUp();
    void eraseHighlight(int page, QSizeF box, QPointF position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeView(int index);
    QWidget* makeSpread(int first);
    LibraryPdfPage* makePage(int page, QWidget* parent);
    void makeGallery();
    void changed(int page);
    void refresh();
    void refreshAnnotationBar();
    void layoutOverlays();
    void erase(int page, QSizeF box, QPointF position, bool highlightsOnly);
    void setMarks(LibraryMarks marks);
    void scheduleSave(bool immediate = false);
    void save();
    QCoro::Task<> nameHighlight(int page, LibraryStrokeRef stroke);
    bool hasStrokesOnPage() const;
    int viewIndex(int page) const { return libraryViewIndex(page, m_state.mode); }

    QString m_bookKey;
    QString m_title;
    QString m_file;
    LibraryBookReaderServices m_services;
    std::unique_ptr<LibraryReaderStore> m_store;
    std::unique_ptr<LibraryPdfDocument> m_document;
    LibraryReaderState m_state;
    int m_pageCount = 0;
    ClockTimer m_saveTimer;
    QDateTime m_lastWheelTurn = QDateTime::fromMSecsSinceEpoch(0);
    std::optional<QString> m_error;
    bool m_fullScreen = false;
    bool m_annotating = false;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_closing = false;
    LibraryAnnotationMode m_annotationMode = LibraryAnnotationMode::highlighter;
    quint32 m_highlighterColor = LibraryInk::highlighters[0];
    quint32 m_penColor = LibraryInk::pens[0];
    LibraryLiveStrokeValue m_liveStroke;
    LibraryRevision m_marksRevision;
    LibraryReturnPoint m_returnPoint;

    QStackedLayout* m_bodyStack = nullptr;
    QWidget* m_loadingView = nullptr;
    QWidget* m_errorView = nullptr;
    QWidget* m_readingView = nullptr;
    ZorvaPageGallery* m_gallery = nullptr;
    QWidget* m_veils = nullptr;
    QAbstractButton* m_returnButton = nullptr;
    QWidget* m_annotationBar = nullptr;
    QWidget* m_bottomBar = nullptr;
    QAbstractButton* m_previous = nullptr;
    QAbstractButton* m_next = nullptr;
    QAbstractButton* m_fullScreenButton = nullptr;
    QSlider* m_slider = nullptr;
    QAbstractButton* m_pageButton = nullptr;
    QList<QAbstractButton*> m_actions;
};

// Pushes the reader for a downloaded part and completes when it has closed.
QCoro::Task<> openLibraryBookReader(QWidget* context, QString bookKey, QString title, QString file,
                                    LibraryBookReaderServices services = {});

} // namespace zorva
