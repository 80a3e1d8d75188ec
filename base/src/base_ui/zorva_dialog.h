#pragma once
// The one dialog of the application and the reader: every window over the
// current screen opens through it. It is drawn inside the main window, over a
// dimming barrier that blocks the screen below, on a rounded surface kept clear
// of the window's edges and limited to a maximum width and height. The content
// closes it with a result through ZorvaDialog::of(widget)->done().

#include <QColor>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zorva {

struct ZorvaDialogOptions {
    // A click on the barrier (or Escape) closes the dialog without a result.
    bool barrierDismissible = true;
    // Whether Escape closes it without a result; absent: as a click on the barrier.
    std::optional<bool> escapeDismissible{};
    double maxHeightFactor = 0.86;
    double maxWidth = 560;
    // A fixed height limit in place of the share of the window's height.
    std::optional<double> maxHeight{};
    // The narrowest a dialog gets while the window leaves room for it.
    int minWidth = 280;
    // Absent: the palette's base colour. Fully transparent: no surface and no
    // shadow, for content that draws its own frame.
    std::optional<QColor> surfaceColor{};
    // What assistive technologies call the dialog.
    QString semanticLabel{};
    // The window beneath is shown from one picture of it while the dialog is
    // open, so the dialog's own frames (a keystroke's list) never paint that
    // window again. The picture is taken again when the window's size, palette,
    // style, font, language or direction changes, and, once the dialog rests,
    // when something in the window asked to be painted again since the last
    // picture, so what moves beneath (a transition still running as the dialog
    // opened, a recitation's highlight) shows late but never stays stale.
    bool stillBeneath = false;
    // With stillBeneath: what lies beneath only finishes what it was doing as the
    // dialog opened (a press's ripple, a transition) and then holds still until the
    // dialog closes, so it stops looking again once its picture has held through a
    // look; a change of size, palette, style, font, language or direction has it look
    // again until the picture holds. A look renders the whole window, and a keystroke
    // that comes while it runs waits for it.
    bool beneathSettles = false;
};

// The result of a dialog, kept apart from the dialog so that a waiter can read
// it after the dialog is gone.
class ZorvaDialogOutcome : public QObject {
    Q_OBJECT
public:
    bool isSettled() const { return m_settled; }
    const std::optional<QVariant>& value() const { return m_value; }

signals:
    void settled();

private:
    friend class ZorvaDialog;
    bool m_settled = false;
    std::optional<QVariant> m_value;
};

class ZorvaDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInsetH = 16;
    static constexpr int kInsetV = 24;
    static constexpr int kRadius = 16;
    static inline const QColor kBarrierColor{0, 0, 0, 138};
    // How often a still dialog at rest looks again at the window beneath, and
    // how long after its own last frame, and after the user's last key, click or
    // wheel in it was handled, it counts as at rest: a user typing a word waits
    // for no picture between letters, however long a letter took.
    static constexpr int kBeneathRecheckMs = 400;
    static constexpr int kBeneathRestMs = 250;
    static constexpr int kBeneathInputRestMs = 1500;
    // A repaint that came with one of the dialog's own frames may have been asked
    // for beneath too: the picture is then taken again this long after the last.
    static constexpr int kBeneathSharedMs = 2000;

    using Builder = std::function<QWidget*(ZorvaDialog& dialog)>;

    // Builds the content and shows it over the window that shows `context`.
    static ZorvaDialog* open(QWidget* context, const Builder& builder, const ZorvaDialogOptions& options = {});
    // The dialog that `widget` is shown in, if any.
    static ZorvaDialog* of(const QWidget* widget);
    // The dialogs open over a window, the top one last.
    static QList<ZorvaDialog*> openOver(const QWidget* window);
    // The largest content a window of that size allows.
    static QSize contentLimits(const QSize& window, const ZorvaDialogOptions& options);

    ~ZorvaDialog() override;

    QWidget* content() const { return m_content; }
    QWidget* surface() const { return m_surface; }
    const ZorvaDialogOptions& options() const { return m_options; }
    bool isClosed() const { return m_closed; }
    // What it was closed with (absent while open and when dismissed); read it
    // from closed().
    const std::optional<QVariant>& closedWith() const { return m_outcome->value(); }

    // Whether a click on the barrier or Escape closes it, from now on (a dialog
    // in the middle of something that must not be interrupted turns it off).
    void setBarrierDismissible(bool dismissible) { m_options.barrierDismissible = dismissible; }
    // Closes it with a result; closing again does nothing.
    void done(const QVariant& result);
    // Closes it without a result.
    void dismiss();
    // Gives `widget` (inside the content) the keyboard focus when the dialog shows.
    void setInitialFocus(QWidget* widget);
    // Completes once it has closed: the result, absent when it was dismissed or
    // its window went away.
    QCoro::Task<std::optional<QVariant>> result() const;

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ZorvaDialog(QWidget* window, const ZorvaDialogOptions& options);
    void layoutSurface();
    void focusInside();
    void finish(std::optional<QVariant> result, bool destroying);
    // The window under the dialog, and the barrier over it, as one picture.
    void takeBeneath();
    void beneathChanged();
    void recheckBeneath();
    void closeRepaintPass();

    ZorvaDialogOptions m_options;
    QWidget* m_surface;
    QWidget* m_content = nullptr;
    QPointer<QWidget> m_initialFocus;
    QPointer<QWidget> m_focusBefore;
    std::shared_ptr<ZorvaDialogOutcome> m_outcome;
    QMetaObject::Connection m_focusWatch;
    bool m_closed = false;
    QPixmap m_beneath;
    bool m_beneathStale = true;
    QTimer* m_beneathRecheck = nullptr;
    QElapsedTimer m_sinceOwnFrame;
    QElapsedTimer m_sinceOwnInput;
    QElapsedTimer m_sinceTaken;
    // A repaint of the window is under way, and whether the dialog painted in it.
    bool m_inRepaintPass = false;
    bool m_paintedInPass = false;
    // Since the last picture: a repaint in which the dialog did not paint (only
    // something else could have asked for it), or one in which it did.
    bool m_beneathAsked = false;
    bool m_beneathMaybeAsked = false;
};

// Whether dialogs cover a widget, and word when that changes, so that what moves
// beneath a dialog (a pulse, a drift) rests while nobody can see it.
class ZorvaDialogCover : public QObject {
    Q_OBJECT
public:
    static ZorvaDialogCover& instance();
    // True while an open dialog lies over `widget`: over the window it is shown in
    // (across scaled stages), and above the dialog the widget is shown in, if any.
    static bool covers(const QWidget* widget);

signals:
    // A dialog opened or closed over `window`, a real window (shownInWindow); sent
    // from the event loop.
    void changed(QWidget* window);

private:
    friend class ZorvaDialog;
    using QObject::QObject;
    void announce(QWidget* window);
};

// Shows a dialog and completes with the value it was closed with (absent when dismissed).
QCoro::Task<std::optional<QVariant>> showZorvaDialog(QWidget* context, ZorvaDialog::Builder builder,
                                                     ZorvaDialogOptions options = {});

} // namespace zorva
