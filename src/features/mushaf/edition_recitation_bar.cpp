/*
 * Builds the playback bar as a snapshot: the constructor asks the recitation whether it has
 * failed, is loading, is playing or repeats, and picks texts, colours and icons from the answers.
 * Clicks go the other way, from the buttons to the recitation or to the callbacks in Props, and
 * leave the bar's own texts and icons as they were. The skip, pause and stop steps are coroutines
 * started without waiting for them. The bar holds the recitation by reference, so the recitation
 * must outlive it.
 */
#include "features/mushaf/edition_recitation_bar.h"

#include "base/async.h"
#include "features/audio/riwayah_recitation.h"
#include "features/listening/sleep_timer_button.h"
#include "l10n/app_localizations.h"
#include "mushafcore/ui/reciter_avatar.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>

namespace zorva {
namespace {

constexpr int kRecitationBarIcon = 24;

// `name` becomes the object name by which control() finds the button. The action is connected
// without a check, so it must not be empty; optional callbacks are wrapped in a lambda that tests
// them on the click.
QToolButton* recitationBarButton(QWidget* parent, const char* name, const QString& icon, const QColor& colour,
                                 const QString& tip, std::function<void()> action)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    // The deck keeps the keys; the bar is for the pointer.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(ZorvaIcons::icon(icon, colour, kRecitationBarIcon));
    button->setIconSize(QSize(kRecitationBarIcon, kRecitationBarIcon));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; padding: 6px; }"
                                         "QToolButton:hover { background: rgba(255, 255, 255, 40); }"));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    QObject::connect(button, &QToolButton::clicked, parent, std::move(action));
    return button;
}

// The recitation's steps run on their own; the bar may be replaced meanwhile.
void runRecitationStep(QCoro::Task<> step) { fireAndForget(std::move(step), QStringLiteral("[riwayah] step")); }

} // namespace

EditionRecitationBar::EditionRecitationBar(RiwayahRecitation& recitation, Props props, QWidget* parent)
    : QWidget(parent), m_recitation(recitation), m_props(std::move(props)), m_failed(recitation.failed())
{
    setObjectName(QStringLiteral("editionRecitationBar"));
    setAttribute(Qt::WA_StyledBackground, false);
    const AppLocalizations& l10n = AppLocalizations::of();
    const QColor white(Qt::white);
    const QColor dimWhite(255, 255, 255, 179);
    const bool rtl = layoutDirection() == Qt::RightToLeft;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(4);

    auto* reciter = new QToolButton(this);
    reciter->setObjectName(QStringLiteral("recitationReciter"));
    reciter->setAutoRaise(true);
    reciter->setFocusPolicy(Qt::NoFocus);
    reciter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    reciter->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 16px; }"
                                          "QToolButton:hover { background: rgba(255, 255, 255, 30); }"));
    reciter->setAccessibleName(m_props.reciterName);
    connect(reciter, &QToolButton::clicked, this, [this] {
        if (m_props.onPick)
            m_props.onPick();
    });
    // The button carries its own layout of portrait, texts and arrow. Those widgets let mouse
    // events through, so that a press anywhere on them lands on the button itself.
    auto* inner = new QHBoxLayout(reciter);
    inner->setContentsMargins(4, 4, 4, 4);
    inner->setSpacing(8);
    auto* portrait = new mushafcore::ReciterAvatar(m_props.reciterName, m_props.accent, 32, reciter);
    portrait->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(portrait);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_name = new QLabel(reciter);
    // Bold has to be set before the name is shortened: elidedText() measures with the label's
    // current font, and a name fitted to 260 pixels in regular weight could be wider in bold. The
    // full name stays in reciterName().
    QFont bold = m_name->font();
    bold.setWeight(QFont::Bold);
    m_name->setFont(bold);
    // The application's style sheet colours labels; the bar is always dark.
    m_name->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_name->setText(m_name->fontMetrics().elidedText(m_props.reciterName, Qt::ElideRight, 260));
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(m_name);
    m_status = new QLabel(reciter);
    m_status->setWordWrap(true);
    // A name or line in Latin letters still starts at the reading side of the bar.
    const Qt::Alignment readingSide = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    // AlignAbsolute keeps Qt from mirroring left and right by itself, which would undo the side
    // already chosen from the layout direction.
    m_name->setAlignment(readingSide);
    m_status->setAlignment(readingSide);
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QColor statusColour = m_failed ? ZorvaEduTheme::errorOn(palette()) : dimWhite;
    m_status->setText(m_failed ? l10n.textReaderRecitationFailed() : m_props.position);
    // HexArgb keeps the alpha: the dim white becomes #b3ffffff, where the plain name() would give
    // an opaque #ffffff.
    m_status->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(statusColour.name(QColor::HexArgb)));
    texts->addWidget(m_status);
    inner->addLayout(texts, 1);
    auto* more = new QLabel(reciter);
    more->setPixmap(ZorvaIcons::pixmap(QStringLiteral("expand_more"), dimWhite, 20));
    more->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(more);
    row->addWidget(reciter, 1);

    QToolButton* repeat = recitationBarButton(this, "recitationRepeat", QStringLiteral("repeat_one"),
                                              recitation.repeat() ? m_props.accent : white, l10n.textReaderRepeatAyah(),
                                              [this] { m_recitation.toggleRepeat(); });
    repeat->setCheckable(true);
    // The action hangs on clicked, which setChecked() does not emit, so setting the state here
    // does not toggle the recitation.
    repeat->setChecked(recitation.repeat());
    row->addWidget(repeat);
    // Right to left, Qt mirrors the row and this button sits to the right of play, so it takes the
    // icon that points right. The next button does the reverse.
    row->addWidget(recitationBarButton(this, "recitationPrevious",
                                       rtl ? QStringLiteral("skip_next") : QStringLiteral("skip_previous"), white,
                                       l10n.textReaderPrevious(),
                                       [this] { runRecitationStep(m_recitation.skipToPrevious()); }));

    const QColor onAccent(0, 0, 0, 222);
    // Loading is tested first, even before failure. The ring takes the place of the play button,
    // so control("recitationPlay") returns null meanwhile.
    if (recitation.loading()) {
        auto* ring = new QProgressBar(this);
        ring->setObjectName(QStringLiteral("recitationPreparing"));
        // An empty range turns the progress bar into a busy indicator without a percentage.
        ring->setRange(0, 0);
        ring->setTextVisible(false);
        ring->setFixedSize(48, 6);
        row->addWidget(ring);
    } else {
        // Play and pause share one action, pauseOrResume(), and differ in icon and tip. After a
        // failure the action is onPlayHere instead, and that case comes ahead of the playing
        // state.
        QString icon = QStringLiteral("play_arrow");
        QString tip = l10n.textReaderPlay();
        std::function<void()> action = [this] { runRecitationStep(m_recitation.pauseOrResume()); };
        if (m_failed) {
            icon = QStringLiteral("refresh");
            tip = l10n.textReaderRetry();
            action = [this] {
                if (m_props.onPlayHere)
                    m_props.onPlayHere();
            };
        } else if (recitation.isPlaying()) {
            icon = QStringLiteral("pause");
            tip = l10n.textReaderPause();
        }
        QToolButton* play = recitationBarButton(this, "recitationPlay", icon, onAccent, tip, std::move(action));
        // Overrides the helper's 24 pixel icon and its style sheet. 28 pixels plus 8 of padding on
        // each side make 44, so the radius of 22 rounds the button to a full circle.
        play->setIconSize(QSize(28, 28));
        play->setIcon(ZorvaIcons::icon(icon, onAccent, 28));
        play->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 22px; padding: 8px; background: %1; }")
                                .arg(m_props.accent.name()));
        row->addWidget(play);
    }

    row->addWidget(recitationBarButton(this, "recitationNext",
                                       rtl ? QStringLiteral("skip_previous") : QStringLiteral("skip_next"), white,
                                       l10n.textReaderNext(), [this] { runRecitationStep(m_recitation.skipToNext()); }));
    row->addWidget(new SleepTimerButton(white, this));
    row->addWidget(recitationBarButton(this, "recitationClose", QStringLiteral("close"), white,
                                       l10n.textReaderClosePlayback(),
                                       [this] { runRecitationStep(m_recitation.stop()); }));
}

QString EditionRecitationBar::reciterName() const { return m_props.reciterName; }

QString EditionRecitationBar::statusText() const { return m_status->text(); }

// Searches nested children too and gives null for an unknown name.
QToolButton* EditionRecitationBar::control(const QString& name) const { return findChild<QToolButton*>(name); }

void EditionRecitationBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // 184 of 255 is about 0.72, the same darkness as the top bar's.
    painter.fillRect(rect(), QColor(0, 0, 0, 184));
}

} // namespace zorva
