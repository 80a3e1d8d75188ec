#pragma once
// The night-prayer view: the whole Quran as one continuous justified
// right-to-left text, surah after surah, opening at an ayah. It can scroll
// itself slowly, keeps a recited ayah in view, and marks stopped ayahs and the
// worshipper's rak'ah marks. Only the surahs near the view are laid out; the
// list grows both ways from the start surah, so any start costs the same.

#include "mushafcore/auto_scroll_ctrl.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QRectF>
#include <QTextLayout>
#include <QWidget>

#include <QCoroTask>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace mushafcore {

class QuranCtrl;
class ReaderClock;
class ReaderCore;
class ReaderSelection;
struct SurahModel;

// What the view reads of the reader controller.
struct QiyamSource {
    ReaderCore* core = nullptr;
    ReaderSelection* selection = nullptr;
    // Waits for the Quran model; empty when it is already loaded.
    std::function<QCoro::Task<bool>()> ensureLoaded;
    static QiyamSource of(QuranCtrl& ctrl);
};

// One surah's text laid out as one paragraph: per ayah its text, a space, its
// number and a space. Offsets are UTF-16 code units of the paragraph text.
class _QiyamSurahFlow {
public:
    // An empty flow for a surah that is not in the model.
    static std::shared_ptr<const _QiyamSurahFlow> build(const SurahModel* surah);

    QString text;
    std::vector<int> uqs;
    std::vector<int> charStarts;
    // [start, end) of each ayah's number.
    std::vector<std::pair<int, int>> numberRanges;
    QHash<int, int> indexOfUq;

    // The last ayah starting at or before `offset` (the first when before it); 0 without ayahs.
    int ayahUqAtChar(int offset) const;
    int charStartOf(int uq) const;
    // Index of the ayah whose number covers `offset`, or -1.
    int numberAt(int offset) const;
};

// A surah's paragraph laid out at a width: justified, right to left, two font
// sizes high per line.
class _QiyamParagraph {
public:
    _QiyamParagraph(std::shared_ptr<const _QiyamSurahFlow> flow, const QFont& textFont, const QFont& numberFont,
                    const QColor& textColor, double width, double lineHeight);

    const _QiyamSurahFlow& flow() const { return *m_flow; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    void draw(QPainter& painter, QPointF at) const;
    // Line boxes covering [start, end), in paragraph coordinates.
    std::vector<QRectF> rangeRects(int start, int end) const;
    std::vector<QRectF> ayahRects(int uq) const;
    std::optional<QRectF> numberRect(int uq) const;
    // Top of the line box holding the offset.
    double caretTop(int offset) const;
    // The text offset nearest a point in paragraph coordinates.
    int offsetAt(QPointF point) const;

private:
    std::shared_ptr<const _QiyamSurahFlow> m_flow;
    std::unique_ptr<QTextLayout> m_layout;
    double m_width;
    double m_lineHeight;
    double m_height = 0;
};

class _StopSlashPainter {
public:
    static void paintSlash(QPainter& painter, const QRectF& rect);
};

class QuranQiyamView : public QWidget {
    Q_OBJECT
public:
    struct Params {
        int startAyah = 1;
        double fontSize = 24;
        QColor textColor = Qt::black;
        bool isDark = false;
        std::function<void(int)> onAyahChanged;
        bool autoScroll = false;
        // Logical pixels per sixtieth of a second.
        double scrollSpeed = 0.5;
        std::function<void()> onReachedEnd;
        QMap<int, int> rakaaMarks;
        std::function<void(int)> onEditRakaa;
        std::optional<int> recitingAyah;
        bool followRecitation = false;
        std::function<void()> onUserScroll;
        std::function<void(int)> onRecitationOutOfReach;
    };

    static constexpr double kCacheExtent = 300;
    static constexpr std::chrono::milliseconds kReportDelay{250};
    static constexpr std::chrono::milliseconds kRevealDuration{450};

    // `clock` null: the steady clock. `tickers`: where auto-scroll frames come from.
    QuranQiyamView(QiyamSource source, Params params, QWidget* parent = nullptr, ReaderClock* clock = nullptr,
                   FrameTickerFactory tickers = makeTimerFrameTicker);
    ~QuranQiyamView() override;

    // The host rebuilt the view with new values.
    void setParams(Params params);
    const Params& params() const { return m_params; }

    bool isReady() const { return m_ready; }
    int firstSurah() const { return m_firstSurah; }
    int currentAyah() const { return m_currentAyah; }
    bool centred() const { return m_centred; }
    bool autoScrolling() const;
    int stopsRevision() const { return m_stopsRevision; }

    double pixels() const { return m_offset; }
    double minScrollExtent() const;
    double maxScrollExtent() const;
    void jumpTo(double pixels);
    bool isAnimating() const;
    // Where a running animation ends.
    std::optional<double> animationTarget() const;

    // Geometry of laid-out surahs, in view coordinates (null / empty when not laid out).
    bool isLaidOut(int surah) const;
    bool isAttached(int surah) const;
    double blockTop(int surah) const;
    double paragraphTop(int surah) const;
    bool hasBasmala(int surah) const;
    const _QiyamParagraph* paragraph(int surah) const;
    // Where an ayah's number is drawn, in view coordinates.
    std::optional<QRectF> numberRectInView(int uq) const;
    // Where a laid-out surah's banner is drawn, in view coordinates; a click on it
    // opens the surah's information.
    std::optional<QRectF> bannerRectInView(int surah) const;
    // Surahs laid out, in the order they were first laid out.
    const std::vector<int>& laidOutOrder() const { return m_order; }

    static QColor highlightColour(const QColor& text, bool isDark);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Block {
        std::unique_ptr<_QiyamParagraph> paragraph;
        double bannerHeight = 0;
        double basmalaHeight = 0;
        double height = 0;
    };

    QCoro::Task<> load();
    QCoro::Task<> armReport(int serial);
    void afterFrame(std::function<void()> callback);
    std::shared_ptr<const _QiyamSurahFlow> flowFor(int surah);
    const SurahModel* surahModel(int surah) const;
    void layOut(int surah);
    double estimatedHeight() const;
    double heightOf(int surah) const;
    void buildNearViewport();
    void setOffset(double pixels);
    void onOffsetChanged();
    void tryFirstJump();
    void revealAyah(int uq);
    void animateTo(double target);
    void stopAnimation();
    void reportTopAyah();
    void emitAyah(int uq);
    void startAutoScroll();
    void stopAutoScroll();
    void onAutoTick(std::chrono::microseconds elapsed);
    void handleLongPress(QPointF at);
    // The surah whose banner lies under `at`, or 0.
    int bannerSurahAt(QPointF at) const;
    void openSurahInfo(int surah);
    // The laid-out paragraph under a point and the text offset there.
    std::optional<std::pair<const _QiyamParagraph*, int>> textAt(QPointF at) const;
    // The ayah whose number is under the point, or 0.
    int numberUqAt(QPointF at) const;
    void paintMarks(QPainter& painter, int surah, QPointF origin) const;
    void paintBadge(QPainter& painter, const QRectF& number, int rakaa) const;
    QFont textFont() const;
    QFont numberFont() const;

    QiyamSource m_source;
    Params m_params;
    ReaderClock& m_clock;
    FrameTickerFactory m_tickers;
    bool m_ready = false;
    int m_firstSurah = 1;
    int m_currentAyah = 1;
    std::array<std::shared_ptr<const _QiyamSurahFlow>, 115> m_flows{};
    std::array<Block, 115> m_blocks{};
    std::vector<int> m_order;
    int m_stopsRevision = 0;
    int m_reportSerial = 0;
    bool m_centred = false;
    double m_offset = 0;
    double m_laidOutWidth = -1;
    QPointer<QVariantAnimation> m_animation;
    std::unique_ptr<FrameTicker> m_ticker;
    bool m_tickerRunning = false;
    std::chrono::microseconds m_lastElapsed{0};
    double m_carry = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressAt;
    double m_lastDragY = 0;
};

} // namespace mushafcore
