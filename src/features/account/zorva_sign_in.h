#pragma once
// The account sign-in components that every online feature, the welcome window
// and the profile sign-in dialog share: the method buttons that start a browser
// sign-in, the waiting view while it runs, and the failure view with its retry.
// They belong to the account feature (features/account/), which the features that
// need an account use; it uses none of them.
// They only start, follow and cancel attempts of the account session; the
// session keeps the account and tells its listeners, so a host that shows its own
// content once signed in follows the session, not these components.

#include "content/live/zorva_account.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QList>
#include <QElapsedTimer>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>

class QAbstractButton;
class QKeyEvent;
class QPushButton;

namespace zorva {

class AppLocalizations;
class ZorvaAnimatedHeight;
class ZorvaIconView;
class ZorvaText;

// The text shown for a failed sign-in, by the failure's kind.
QString zorvaSignInFailureMessage(const AppLocalizations& l10n, const std::exception_ptr& error);
// Whether asking again could end otherwise (never when the build names no account service).
bool zorvaSignInRetries(const std::exception_ptr& error);

// A failure told in the error colour, with "Try again".
class ZorvaSignInFailure : public ZorvaThemedWidget {
    Q_OBJECT
public:
    ZorvaSignInFailure(QString message, std::function<void()> retry, QWidget* parent = nullptr);

    QString message() const { return m_message; }
    QPushButton* retryButton() const { return m_retry; }

protected:
    void restyle() override;

private:
    QString m_message;
    std::function<void()> m_action;
    ZorvaText* m_text;
    QPushButton* m_retry;
};

// The method buttons, the owner's extra button and a hint; the waiting view while
// an attempt it started runs; the failure view after one failed, with the extra
// button still there to leave by (Escape, like "Try again", brings the buttons
// back). Closing it cancels the attempt it follows.
class ZorvaSignInChoices : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 12;

    using SignedIn = std::function<void(const ZorvaAccount&)>;
    enum class Showing { Choices, Waiting, Failure };

    // Without a session (no account service handed down) the buttons show, inert.
    // The extra button, when given, becomes the choices' own.
    ZorvaSignInChoices(ZorvaAccountSession* session, QList<ZorvaSignInMethod> methods, bool enabled,
                       QWidget* extraButton = nullptr, SignedIn signedIn = {}, QWidget* parent = nullptr);
    ~ZorvaSignInChoices() override;

    // Whether the method buttons act; a disabled button fades.
    void setMethodsEnabled(bool enabled);
    bool methodsEnabled() const { return m_enabled; }

    Showing showing() const;
    // One per method, in the given order.
    QList<QAbstractButton*> methodButtons() const { return m_buttons; }
    QWidget* extraButton() const { return m_extra; }
    // The attempt followed now, if any.
    ZorvaSignIn* attempt() const { return m_attempt; }
    // While waiting: "Open the page again" and "Cancel".
    QPushButton* reopenButton() const;
    QPushButton* cancelButton() const;
    // While waiting: the text above the two actions.
    ZorvaText* waitingText() const;
    // While a failure shows.
    ZorvaSignInFailure* failureView() const { return m_failureView; }

protected:
    void restyle() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void start(ZorvaSignInMethod method);
    void attemptEnded(ZorvaSignIn* attempt);
    void showChoices();
    void showWaiting();
    void showFailure();
    void clearTransient();
    bool hasFocusInside() const;

    QPointer<ZorvaAccountSession> m_session;
    bool m_enabled;
    SignedIn m_signedIn;
    QWidget* m_choices;
    QList<QAbstractButton*> m_buttons;
    QWidget* m_extra;
    ZorvaText* m_hint;
    QPointer<ZorvaSignIn> m_attempt;
    std::exception_ptr m_error;
    class Waiting;
    Waiting* m_waiting = nullptr;
    ZorvaSignInFailure* m_failureView = nullptr;
};

// The card that stands in a feature's place while no account is signed in: an
// account icon, the title, the feature's reason (read to a teacher's when none
// is given), then the methods area: the offered methods once the session named
// them, or the failure of asking with a retry. The area's height follows what it
// shows over 200 ms.
class ZorvaSignInCard : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 480;
    static constexpr int kMethodsResizeMs = 200;
    // A retry shows the card asking for at least this long, so that an answer that
    // comes at once still shows that it asked again.
    static constexpr int kRetryBusyMs = 700;
    // Unset: this copy names no account service, so nothing is asked and no retry is offered.
    enum class Showing { Loading, Failure, Choices, Unset };

    explicit ZorvaSignInCard(ZorvaAccountSession* session, std::optional<QString> text = std::nullopt,
                             QWidget* parent = nullptr);

    Showing showing() const { return m_showing; }
    ZorvaSignInChoices* choices() const { return m_choices; }
    ZorvaSignInFailure* failureView() const { return m_failureView; }
    // While Unset: the line that says no account service is set.
    ZorvaText* unsetText() const { return m_unset; }
    ZorvaAnimatedHeight* methodsArea() const { return m_methods; }
    // Asks the session for its methods again.
    void retry();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void showingChanged();

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ask(bool held);
    QCoro::Task<> loadMethods(bool held);
    void showAnswer(const QList<ZorvaSignInMethod>& methods, std::exception_ptr failure);
    void setPart(QWidget* part, Showing showing);

    QPointer<ZorvaAccountSession> m_session;
    std::optional<QString> m_text;
    QWidget* m_content;
    ZorvaIconView* m_icon;
    ZorvaText* m_title;
    ZorvaText* m_reason;
    ZorvaAnimatedHeight* m_methods;
    Showing m_showing = Showing::Loading;
    ZorvaSignInChoices* m_choices = nullptr;
    ZorvaSignInFailure* m_failureView = nullptr;
    ZorvaText* m_unset = nullptr;
    std::exception_ptr m_error;
    int m_attempt = 0;
    QElapsedTimer m_asking;
};

// The card centred on a page that scrolls when the window is too low for it: the
// body a feature's screen shows while no account is signed in. The page is
// named `name`.
QWidget* zorvaSignInPage(ZorvaAccountSession* session, std::optional<QString> text, const QString& name);

} // namespace zorva
