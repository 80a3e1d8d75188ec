#pragma once
// The prayer mushaf's column: the whole Quran as one vertical run of ayat in very
// large print, laid out only around where the reader is, scrollable both ways. It
// keeps the focus word in sight without fighting a scroll in progress, lights the
// highlighted word, and offers "Follow from this ayah" on a right click. It knows
// nothing of speech: it watches two word indexes into the prayer corpus.

#include "features/prayer_mushaf/services/prayer_mushaf_corpus.h"
#include "utils/observable.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPointer>
#include <QTextLayout>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace zorva {

class PrayerMushafView : public QAbstractScrollArea {
    Q_OBJECT
public:
    using WordValue = ObservableValue<std::optional<int>>;
    using FollowFrom = std::function<void(const PrayerMushafAyah& ayah, bool announce)>;

    // The comfortable band for the focus word's line, and where a move puts it.
    static constexpr double kBandTop = 0.06;
    static constexpr double kBandBottom = 0.4;
    static constexpr double kReadingLine = 0.18;
    static constexpr int kAnimationMs = 450;
    static constexpr double kLineHeight = 1.9;
    static constexpr int kBannerGap = 24;
    static constexpr int kRuleInset = 24;
    static constexpr int kSidePadding = 16;
    // Ayat laid out at once on each side of the centre, and per extension.
    static constexpr int kAyatBefore = 6;
    static constexpr int kAyatAfter = 24;
    static constexpr int kAyatPerExtension = 12;

    PrayerMushafView(std::shared_ptr<const PrayerMushafCorpus> corpus, int anchorUq, WordValue* focus,
                     WordValue* highlight, double fontSize, FollowFrom followFrom, QWidget* parent = nullptr);
    ~PrayerMushafView() override;

    // A new size lays the column out again around the centre ayah and jumps to the focus word.
    void setFontSize(double size);
    // The colours the column is drawn in (those of the reader's own background).
    void setColors(const QPalette& colors);
    // The controller was replaced.
    void setWords(WordValue* focus, WordValue* highlight);

    int centerUq() const { return m_centerUq; }
    int recenterCount() const { return m_recenterCount; }
    double fontSize() const { return m_fontSize; }
    // The ayat laid out now, by uq, in reading order.
    std::vector<int> laidOutAyahs() const;
    // Where a word is drawn in the viewport; none when its ayah is not laid out.
    std::optional<QRectF> wordRect(int word) const;
    // The word lit now, or none.
    std::optional<int> litWord() const { return m_lit; }
    bool isAnimating() const;
    // A drag or wheel of the user is in progress.
    bool userScrolling() const;

    // What a screen reader finds in the column, in reading order: each laid-out
    // ayah's text, then its rule as one item ("Ayah ١"), where each is drawn in
    // the viewport.
    struct SpokenItem {
        QString label;
        QRect area;
        bool operator==(const SpokenItem&) const = default;
    };
    std::vector<SpokenItem> spokenItems() const;
    // The face the rules' numbers are drawn in: the reader's ayah-number face.
    QFont ruleNumberFont() const;
    // Where the number of the laid-out ayah is drawn in the viewport; none when it is not laid out.
    std::optional<QRectF> ruleNumberRect(int uq) const;

signals:
    // A left click on the column (the reader shows or hides its controls).
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    struct Block {
        int index = 0;
        double top = 0;
        double height = 0;
        double bannerHeight = 0;
        double basmalaHeight = 0;
        double textHeight = 0;
        double ruleHeight = 0;
        std::unique_ptr<QTextLayout> layout;
    };

    void build();
    std::unique_ptr<Block> makeBlock(int index) const;
    // Where a block's rule number is drawn, the block's top being `top` in the viewport.
    QRectF ruleNumberBox(const Block& block, double top) const;
    void extendIfNeeded();
    void updateRange();
    const Block* blockOf(int ayahIndex) const;
    const Block* blockAt(double contentY) const;
    double columnWidth() const;
    double columnLeft() const;
    void follow(bool initial);
    void recenter(int uq);
    void scheduleFollow();
    void relight();
    void markUserScroll();
    void animateTo(int value);

    std::shared_ptr<const PrayerMushafCorpus> m_corpus;
    std::optional<QPalette> m_colors;
    int m_centerUq = 1;
    int m_centerIndex = 0;
    int m_recenterCount = 0;
    double m_fontSize = 44;
    FollowFrom m_followFrom;
    QPointer<WordValue> m_focus;
    QPointer<WordValue> m_highlight;
    QMetaObject::Connection m_focusWatch;
    QMetaObject::Connection m_highlightWatch;
    std::vector<std::unique_ptr<Block>> m_blocks;
    double m_laidWidth = 0;
    bool m_positioned = false;
    bool m_followPending = false;
    std::optional<int> m_lit;
    QVariantAnimation* m_animation = nullptr;
    QTimer m_wheelSettle;
    bool m_pressed = false;
    bool m_dragged = false;
    QPoint m_pressAt;
    int m_pressValue = 0;
};

} // namespace zorva
