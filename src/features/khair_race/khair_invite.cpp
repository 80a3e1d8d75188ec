// The invite window of a race group: its join code and link to copy, and a search
// of directory people by name or handle with an invite button per person.
#include "features/khair_race/khair_group_screen.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/content_status/content_ui.h"
#include "features/khair_race/khair_components.h"
#include "features/khair_race/khair_labels.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "widgets/copy_text.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSet>

#include <memory>

namespace zorva {

namespace {

constexpr double kKhairInviteMaxWidth = 560;
// The tick beside an invited person; showResults picks one of the two by whether the scheme is
// dark.
const QColor kKhairSentDark(0x4C, 0xD0, 0x8C);
const QColor kKhairSentLight(0x15, 0x78, 0x4A);

// State lives in the optional members and the screen is rebuilt from it: each coroutine changes
// the members, then calls showCode or showResults, which build a fresh body for their slot. Code
// and search run independently, so a refused code leaves the search usable. A change to a member
// becomes visible only after the matching show call.
class KhairInviteWindow : public QWidget {
public:
    // The slots and the search button must exist before showCode and showResults run, since both
    // use them without a null check. The code is requested last, when there is a place to put the
    // answer.
    KhairInviteWindow(KhairGroup group, KhairService& service) : m_group(std::move(group)), m_service(service)
    {
        setObjectName(QStringLiteral("khairInviteWindow"));
        const AppLocalizations& t = AppLocalizations::of();
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(12);
        column->addWidget(content_ui::text(fillIn(t.khairInviteTitle(), {{u"name", m_group.name}}),
                                           ZorvaTextRole::TitleLarge));
        column->addWidget(content_ui::text(t.khairLinkAndCode(), ZorvaTextRole::TitleSmall));
        m_codeSlot = new ZorvaBodySlot;
        column->addWidget(m_codeSlot);
        column->addWidget(ZorvaRule::horizontal());
        column->addWidget(content_ui::text(t.khairSearchHeading(), ZorvaTextRole::TitleSmall));
        auto* searchRow = new QHBoxLayout;
        m_field = new QLineEdit;
        m_field->setObjectName(QStringLiteral("khairSearchField"));
        m_field->setPlaceholderText(t.khairSearchHint());
        searchRow->addWidget(m_field, 1);
        m_searchButton = new ZorvaButton(ZorvaButton::Kind::Tonal, t.khairSearch());
        m_searchButton->setObjectName(QStringLiteral("khairSearchButton"));
        searchRow->addWidget(m_searchButton);
        column->addLayout(searchRow);
        m_results = new ZorvaBodySlot;
        column->addWidget(m_results);
        auto* closeRow = new QHBoxLayout;
        closeRow->addStretch(1);
        auto* close = new ZorvaButton(ZorvaButton::Kind::Text, t.khairClose());
        close->setObjectName(QStringLiteral("khairInviteClose"));
        closeRow->addWidget(close);
        column->addLayout(closeRow);
        connect(close, &QPushButton::clicked, this, [this] { finish(); });
        connect(m_searchButton, &QPushButton::clicked, this, [this] { fireAndForget(search(), QStringLiteral("khair: search")); });
        connect(m_field, &QLineEdit::returnPressed, this, [this] { fireAndForget(search(), QStringLiteral("khair: search")); });
        showCode();
        showResults();
        fireAndForget(loadCode(), QStringLiteral("khair: code"));
    }
    std::shared_ptr<bool> sentAny() const { return m_sentAny; }

private:
    // Closes the dialog with whether any invitation was sent, which showKhairInvite reads back as
    // its result. Besides the close button, the three server calls end here when the account turns
    // out to be signed out.
    void finish()
    {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->done(*m_sentAny);
    }

    // Runs once from the constructor and again from the retry button. Clearing the refusal before
    // the first showCode is what swaps the error text for the progress ring; a second refusal
    // brings the text and the button back.
    QCoro::Task<> loadCode()
    {
        // The window can be closed while the server is answering, yet the coroutine still resumes.
        // The pointer turns null when the window is destroyed, so it is tested after each wait,
        // before any member is touched.
        QPointer<KhairInviteWindow> self(this);
        m_codeRefusal.reset();
        showCode();
        try {
            QString code = co_await m_service.code(m_group.id);
            if (!self)
                co_return;
            m_code = code;
        } catch (const KhairException& refused) {
            if (self)
                m_codeRefusal = refused.refusal();
        } catch (const ZorvaSignedOut&) {
            if (self)
                finish();
            co_return;
        }
        if (self)
            showCode();
    }

    void copy(const QString& text)
    {
        SystemClipboard::writeOrLog(text);
        if (NoticeHost* host = NoticeHost::of(this))
            host->showNotice(AppLocalizations::of().khairCopied());
    }

    // Draws one of three states: the code with its copy buttons when there is one, the refusal
    // with a retry button when the request was refused, and otherwise the progress ring. A code
    // takes precedence over a refusal.
    void showCode()
    {
        const AppLocalizations& t = AppLocalizations::of();
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        if (!m_code) {
            if (m_codeRefusal) {
                layout->addWidget(content_ui::text(khairRefusalText(t, *m_codeRefusal), ZorvaTextRole::BodyMedium));
                auto* retry = new ZorvaButton(ZorvaButton::Kind::Text, t.khairTryAgain());
                connect(retry, &QPushButton::clicked, this, [this] { fireAndForget(loadCode(), QStringLiteral("khair: code")); });
                layout->addWidget(retry, 0, Qt::AlignHCenter);
            } else {
                layout->addWidget(new ZorvaProgressRing(), 0, Qt::AlignHCenter);
            }
            m_codeSlot->setBody(holder);
            return;
        }
        ZorvaTextStyle big = ZorvaScheme(palette()).text(ZorvaTextRole::HeadlineMedium);
        big.weight = 800;
        auto* code = new ZorvaText(*m_code, big);
        code->setObjectName(QStringLiteral("khairCode"));
        // Keeps the characters of the code in their typed order when the interface itself runs
        // right to left.
        code->setTextDirection(Qt::LeftToRight);
        code->setAlignment(Qt::AlignHCenter);
        // Starts from the font the text already has, so its size and weight stay and only the gaps
        // between characters change, by 4 pixels each.
        QFont spaced = code->font();
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        code->setFont(spaced);
        layout->addWidget(code);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto* link = new ZorvaButton(ZorvaButton::Kind::Text, t.khairCopyLink(), QStringLiteral("link"));
        link->setObjectName(QStringLiteral("khairCopyLink"));
        auto* copyCode = new ZorvaButton(ZorvaButton::Kind::Text, t.khairCopyCode(), QStringLiteral("content_copy"));
        copyCode->setObjectName(QStringLiteral("khairCopyCode"));
        // Built once for this body and copied into the lambda below, because the local is gone by
        // the time the button is clicked.
        const QString message =
            fillIn(t.khairInviteMessage(), {{u"name", m_group.name}, {u"link", KhairService::inviteLink(*m_code)}});
        connect(link, &QPushButton::clicked, this, [this, message] { copy(message); });
        // Reading m_code at click time needs no check: this button is made only after the early
        // return for a missing code.
        connect(copyCode, &QPushButton::clicked, this, [this] { copy(*m_code); });
        buttons->addWidget(link);
        buttons->addWidget(copyCode);
        buttons->addStretch(1);
        layout->addLayout(buttons);
        m_codeSlot->setBody(holder);
    }

    // Started by the button and by Return in the field. The text is read before the wait, so
    // typing on while the answer is pending doesn't change what is searched for.
    QCoro::Task<> search()
    {
        const QString text = m_field->text().trimmed();
        // showResults disables only the button during a search, so Return could still start a
        // second one; this test stops it. Blank text is dropped here too and leaves the earlier
        // results standing.
        if (text.isEmpty() || m_searching)
            co_return;
        QPointer<KhairInviteWindow> self(this);
        m_searching = true;
        // An old refusal has to go first, since showResults prefers it to the people found and
        // would hide a successful answer.
        m_searchRefusal.reset();
        showResults();
        try {
            QList<KhairPerson> people = co_await m_service.search(text);
            if (self)
                m_people = std::move(people);
        } catch (const KhairException& refused) {
            if (self)
                m_searchRefusal = refused.refusal();
        } catch (const ZorvaSignedOut&) {
            if (self)
                finish();
            // Leaves without clearing m_searching or redrawing, as finish has just closed the
            // dialog.
            co_return;
        }
        if (!self)
            co_return;
        m_searching = false;
        showResults();
    }

    // Takes the person by value because showResults replaces the rows during the call, and with
    // them the button whose lambda held the original; the copy lives in the coroutine until the
    // name is needed for the notice.
    QCoro::Task<> invite(KhairPerson person)
    {
        // One invitation at a time, for the whole list and not per person: while a key is held
        // here, each invite button is drawn disabled.
        if (m_sending)
            co_return;
        QPointer<KhairInviteWindow> self(this);
        m_sending = person.key;
        showResults();
        try {
            co_await m_service.invite(m_group.id, person.key);
            if (!self)
                co_return;
            // Recorded only after the server has accepted, so a refused person keeps the invite
            // button and can be tried again.
            m_invited.insert(person.key);
            *m_sentAny = true;
            if (NoticeHost* host = NoticeHost::of(this))
                host->showNotice(fillIn(AppLocalizations::of().khairInvitationSent(), {{u"name", person.name}}));
        } catch (const KhairException& refused) {
            if (self)
                showKhairRefusal(this, refused.refusal());
        } catch (const ZorvaSignedOut&) {
            if (self)
                finish();
            co_return;
        }
        if (!self)
            co_return;
        // Reached after success and after a refusal alike; without it the remaining buttons would
        // stay disabled.
        m_sending.reset();
        showResults();
    }

    // The order of the tests matters: a running search hides everything else, then a refusal hides
    // older people still held in m_people. An empty list says that no one was found, while an
    // unset one, before the first search, leaves the area blank.
    void showResults()
    {
        const AppLocalizations& t = AppLocalizations::of();
        const ZorvaScheme scheme(palette());
        m_searchButton->setEnabled(!m_searching);
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        if (m_searching) {
            layout->addWidget(new ZorvaProgressRing(), 0, Qt::AlignHCenter);
        } else if (m_searchRefusal) {
            layout->addWidget(content_ui::text(khairRefusalText(t, *m_searchRefusal), ZorvaTextRole::BodyMedium));
        } else if (m_people && m_people->isEmpty()) {
            ZorvaText* none = content_ui::text(t.khairNoOneFound(), ZorvaTextRole::BodyMedium, scheme.hint);
            none->setObjectName(QStringLiteral("khairNoOneFound"));
            layout->addWidget(none);
        } else if (m_people) {
            for (const KhairPerson& person : *m_people) {
                auto* row = new QWidget;
                row->setObjectName(QStringLiteral("khairPerson_") + person.key);
                auto* line = new QHBoxLayout(row);
                line->setContentsMargins(0, 4, 0, 4);
                line->setSpacing(10);
                line->addWidget(new KhairAvatar(person, khair_style::kAvatarRace));
                // A person without a handle is shown by name alone, which avoids a pattern with an
                // empty place in it.
                const QString name = person.handle.isEmpty()
                                         ? person.name
                                         : fillIn(t.khairPersonWithHandle(), {{u"name", person.name}, {u"handle", person.handle}});
                line->addWidget(content_ui::text(name, ZorvaTextRole::BodyMedium), 1);
                // m_invited isn't cleared by a new search, so someone invited earlier in this
                // window shows the tick again when found a second time.
                if (m_invited.contains(person.key)) {
                    auto* done = new ZorvaIconView(QStringLiteral("check_circle"), 24);
                    done->setObjectName(QStringLiteral("khairInvited"));
                    done->setColor(scheme.dark ? kKhairSentDark : kKhairSentLight);
                    line->addWidget(done);
                } else {
                    auto* invite = new ZorvaButton(ZorvaButton::Kind::Tonal, t.khairInvite());
                    invite->setObjectName(QStringLiteral("khairInvitePerson"));
                    invite->setEnabled(!m_sending);
                    // The local button is also called invite and hides the method, hence the
                    // explicit this.
                    connect(invite, &QPushButton::clicked, this,
                            [this, person] { fireAndForget(this->invite(person), QStringLiteral("khair: invite")); });
                    line->addWidget(invite);
                }
                layout->addWidget(row);
            }
        }
        m_results->setBody(holder);
    }

    KhairGroup m_group;
    // Held by reference across every wait, so the service has to outlive the window.
    KhairService& m_service;
    std::optional<QString> m_code;
    std::optional<KhairRefusal> m_codeRefusal;
    // Unset until the first search succeeds; an empty list is a different state and means that
    // nobody matched.
    std::optional<QList<KhairPerson>> m_people;
    bool m_searching = false;
    std::optional<KhairRefusal> m_searchRefusal;
    QSet<QString> m_invited;
    // The key of the person being invited, unset when no invitation is under way.
    std::optional<QString> m_sending;
    std::shared_ptr<bool> m_sentAny = std::make_shared<bool>(false);
    ZorvaBodySlot* m_codeSlot = nullptr;
    QLineEdit* m_field = nullptr;
    ZorvaButton* m_searchButton = nullptr;
    ZorvaBodySlot* m_results = nullptr;
};

} // namespace

// Opens the window and waits until it closes; true means at least one invitation was accepted. The
// group is copied into the builder, but the service is only pointed to, so the caller must keep it
// alive until this returns.
QCoro::Task<bool> showKhairInvite(QWidget* context, KhairGroup group, KhairService& service)
{
    ZorvaDialogOptions options;
    options.maxWidth = kKhairInviteMaxWidth;
    KhairService* held = &service;
    const ZorvaDialog::Builder builder = [group, held](ZorvaDialog&) -> QWidget* {
        return new KhairInviteWindow(group, *held);
    };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, builder, options);
    const std::optional<QVariant> answer = co_await std::move(shown);
    // A dialog that closes without an answer counts as false, the same as one closed with nothing
    // sent.
    co_return answer && answer->toBool();
}

} // namespace zorva
