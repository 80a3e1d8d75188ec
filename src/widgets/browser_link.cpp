/*
 * Hands an address to a replaceable opener and, when the opener answers no or throws, shows a
 * dialog that holds the address. BrowserLink::open awaits the opener, logs an exception if there
 * was one, checks that the asking widget is still visible, and then awaits the dialog that
 * showOpenFailed builds. The dialog's content creates its child widgets once in the constructor;
 * restyle() fills in texts, colours and icons and runs again after a successful copy. The opener
 * is one process-wide object, so replacing it affects every later call.
 */
#include "widgets/browser_link.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/zorva_dialog.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "platform/system_browser.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/copy_text.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_overflow_bar.h"
#include "widgets/zorva_rounded_box.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_themed_widget.h"

#include <QBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace zorva {

namespace {

constexpr int kPadding = 24;
constexpr int kIconGap = 8;
constexpr int kGap = 16;
constexpr int kButtonsGap = 24;
constexpr int kAddressRadius = 12;
constexpr int kAddressPadding = 8;
constexpr int kAddressLines = 3;
constexpr int kButtonIconSize = 18;

// The window shown when the browser did not open an address.
class OpenFailedWindow : public ZorvaThemedWidget {
public:
    // The order matters at the end: restyle() uses all the child pointers, so it can run only once
    // each of them has been created.
    OpenFailedWindow(QString uri, QString title, QString message) : m_uri(std::move(uri))
    {
        setObjectName(QStringLiteral("openFailedWindow"));
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
        column->setSpacing(0);

        auto* heading = new QHBoxLayout;
        heading->setSpacing(0);
        m_icon = new ZorvaIconView(QStringLiteral("public_off"), ZorvaThemeData::kIconSize, content);
        m_icon->setObjectName(QStringLiteral("icon"));
        heading->addWidget(m_icon, 0, Qt::AlignVCenter);
        heading->addSpacing(kIconGap);
        m_title = new ZorvaText(title, {}, content);
        m_title->setObjectName(QStringLiteral("title"));
        heading->addWidget(m_title, 1, Qt::AlignVCenter);
        column->addLayout(heading);

        column->addSpacing(kGap);
        m_message = new ZorvaText(message, {}, content);
        m_message->setObjectName(QStringLiteral("message"));
        column->addWidget(m_message);

        column->addSpacing(kGap);
        // The scheme has no surface-container colours of its own: the surface stands in.
        auto* box = new ZorvaRoundedBox(
            kAddressRadius, [](const QPalette& context) { return ZorvaScheme(context).surface; }, content);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(kAddressPadding, kAddressPadding, kAddressPadding, kAddressPadding);
        m_address = new ZorvaSelectableText(box);
        m_address->setObjectName(QStringLiteral("address"));
        m_address->setMaxLines(kAddressLines);
        // An address reads left to right in either language.
        m_address->setLayoutDirection(Qt::LeftToRight);
        m_address->setTextDirection(Qt::LeftToRight);
        boxLayout->addWidget(m_address);
        column->addWidget(box);

        column->addSpacing(kButtonsGap);
        auto* buttons = new QWidget(content);
        auto* bar = new ZorvaOverflowBar(buttons);
        m_close = new QPushButton(buttons);
        m_close->setObjectName(QStringLiteral("closeButton"));
        m_close->setProperty("zorvaRole", QStringLiteral("text"));
        m_close->setCursor(Qt::PointingHandCursor);
        bar->addWidget(m_close);
        m_copy = new QPushButton(buttons);
        m_copy->setObjectName(QStringLiteral("copyLinkButton"));
        m_copy->setCursor(Qt::PointingHandCursor);
        bar->addWidget(m_copy);
        column->addWidget(buttons);

        // The dialog is looked up at the click, not here: this widget is still being built by the
        // dialog's factory and has no dialog around it yet.
        connect(m_close, &QPushButton::clicked, this, [this] {
            if (ZorvaDialog* dialog = ZorvaDialog::of(this))
                dialog->dismiss();
        });
        connect(m_copy, &QPushButton::clicked, this, [this] { copy(); });

        auto* scroll = new ZorvaScrollArea(content, this);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scroll);
        // Wrapped text makes the height depend on the width. The flag tells the surrounding layout
        // to ask for the height at the width it gives, so that the dialog can fit its content.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        restyle();
    }

protected:
    // Reads m_copied rather than assuming the first state, so a later theme or palette refresh
    // keeps the "copied" label and the check icon.
    void restyle() override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        const AppLocalizations& l10n = AppLocalizations::of();
        m_icon->setColor(ZorvaEduTheme::amberOn(palette()));
        ZorvaTextStyle title = scheme.text(ZorvaTextRole::TitleMedium);
        title.weight = 700;
        m_title->setTextStyle(title);
        m_message->setTextStyle(scheme.text(ZorvaTextRole::BodyMedium));
        m_address->setText(m_uri, scheme.text(ZorvaTextRole::BodySmall));
        m_close->setText(l10n.commonClose());
        m_copy->setText(m_copied ? l10n.browserLinkCopied() : l10n.browserLinkCopyLink());
        m_copy->setIcon(ZorvaIcons::icon(m_copied ? QStringLiteral("check") : QStringLiteral("content_copy"),
                                         scheme.onPrimary, kButtonIconSize));
        m_copy->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    }

private:
    // The write comes before the visibility test, so the text reaches the clipboard even if the
    // window is already hidden; only the change of label is skipped then.
    void copy()
    {
        // A failed copy leaves the window as it was.
        if (!SystemClipboard::writeOrLog(m_uri) || !isVisible())
            return;
        // Nothing sets this back to false. A second click writes the address again and restyle()
        // produces the same label.
        m_copied = true;
        restyle();
    }

    // The same string is shown and copied, exactly as the opener received it.
    QString m_uri;
    bool m_copied = false;
    // These pointers do not own anything: the widgets belong to their Qt parents.
    ZorvaIconView* m_icon;
    ZorvaText* m_title;
    ZorvaText* m_message;
    ZorvaSelectableText* m_address;
    QPushButton* m_close;
    QPushButton* m_copy;
};

// The shell is looked up on each call, so the instance installed at that moment is the one used.
QCoro::Task<bool> openInSystemBrowser(const QString& address)
{
    return SystemBrowser(AppShell::instance()).open(address);
}

// The window's options: narrower than the default dialog.
ZorvaDialogOptions openFailedOptions()
{
    ZorvaDialogOptions options;
    options.maxWidth = BrowserLink::kWindowMaxWidth;
    return options;
}

// The lambda copies the three strings, so it does not depend on the caller's references when the
// dialog gets round to calling it.
QCoro::Task<std::optional<QVariant>> showOpenFailed(QWidget* context, const QString& address, const QString& title,
                                                    const QString& message)
{
    return showZorvaDialog(
        context, [address, title, message](ZorvaDialog&) { return new OpenFailedWindow(address, title, message); },
        openFailedOptions());
}

} // namespace

// Returns a reference to a static made on first use. Assigning to it replaces the opener until
// someone puts the old one back.
BrowserLink::Opener& BrowserLink::opener()
{
    static Opener installed = &openInSystemBrowser;
    return installed;
}

// The strings are taken by value so that they live in the coroutine frame; a reference to a
// caller's temporary would dangle after the first suspension.
QCoro::Task<> BrowserLink::open(QWidget* context, QString address, QString message, QString title)
{
    // The widget may be deleted while the browser is being asked; QPointer turns null then, where
    // the plain pointer would dangle.
    QPointer<QWidget> screen(context);
    bool opened = false;
    // Kept for after the handler, because C++ does not allow co_await inside a catch block and the
    // window has to be awaited.
    std::exception_ptr failure;
    try {
        // The call and the await are both inside the try: an opener can throw straight away, or
        // its task can deliver the exception later.
        QCoro::Task<bool> opening = opener()(address);
        opened = co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    // Three outcomes: true ends here, false goes on to the window without a log line, and an
    // exception is logged first and then goes on to the window.
    if (opened)
        co_return;
    if (failure)
        logLine(QStringLiteral("browser link: the browser could not be started: ") + errorText(failure));
    // Tested after the await, since the screen can vanish during it, and after the logging, so the
    // failure is recorded even when no window follows.
    if (!screen || !screen->isVisible())
        co_return;
    // The dialog's result is dropped: only its closing matters to the caller.
    QCoro::Task<std::optional<QVariant>> window = showOpenFailed(screen, address, title, message);
    co_await std::move(window);
}

} // namespace zorva
