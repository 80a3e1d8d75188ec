#pragma once
// The veil over a reader screen while a print switch runs: the screen behind it
// blurred and tinted, no pointer or key input reaching the reader, and a small
// card saying the mushaf is being prepared. When a print fails to open it shows
// a short notice instead. One veil shows at a time however many readers are open.

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace zorva {

class ZorvaAnimationController;

class MushafPrintVeil : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 180;
    static constexpr int kNoticeMs = 3000;
    static constexpr double kBlurSigma = 12.0;
    static constexpr double kTintOpacity = 0.35;
    static constexpr int kCardMaxWidth = 320;

    // Covers `reader`, whose page background tints the blur.
    MushafPrintVeil(QWidget* reader, QColor pageBackground, QColor accent, bool darkPage);
    ~MushafPrintVeil() override;

    bool isShowingVeil() const { return m_showing; }
    // The failure notice, while it shows (empty otherwise).
    QString noticeText() const;
    QString cardText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void sync();
    void veil();
    void lift(bool restoreFocus);
    void onFailure();
    void showNotice(const QString& text);

    QWidget* m_reader;
    QColor m_background;
    QColor m_accent;
    bool m_dark;
    bool m_showing = false;
    QImage m_sharp;
    QImage m_blurred;
    QPointer<QWidget> m_focusBefore;
    ZorvaAnimationController* m_fade;
    QLabel* m_notice;
    int m_noticeTimer = 0;
    // The notice says a damaged print was removed, which also tells why it did not open.
    bool m_removalShown = false;
    int m_spinTimer = 0;
    int m_spinAngle = 0;
};

} // namespace zorva
