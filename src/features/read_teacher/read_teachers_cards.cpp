/*
 * Builds the parts of the student's teacher list: the banner, the card of a teacher, the cards of
 * a waiting request and of a cooldown, the empty and error states, and the dialog that confirms a
 * request. The cards lay out their children once, in the constructor, and paint their own rounded
 * ground in paintEvent through readListPaintCard. Colours come from ReadListLook by gender, and
 * label texts go through the small readList helpers. Actions arrive as std::function callbacks,
 * while askReadConfirm is awaited and gives a bool.
 */
#include "features/read_teacher/read_teachers_cards.h"

#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/read_teacher/read_teacher_components.h"
#include "features/read_teacher/read_teacher_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/app_pictures.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/tinted_picture.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <utility>

namespace zorva {
namespace {

// Asks for the current language on each call, so numerals follow a change of language the next
// time a text is built.
bool readListArabic() { return !AppLocalizations::of().isEnglish(); }

QString readListDigits(qint64 value) { return arabicDigits(value, readListArabic()); }

// Makes a label in a text role. Without a colour the choice is left to tintedTextStyle; `name`
// becomes the object name, and null leaves the label unnamed.
ZorvaText* readListText(const QString& content, const ZorvaScheme& scheme, ZorvaTextRole role,
                        std::optional<QColor> color = std::nullopt, bool bold = false, const char* name = nullptr)
{
    auto* label = new ZorvaText(content, tintedTextStyle(scheme, role, color, bold));
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

// For running text that may wrap: always BodyMedium, with a line height of its own, such as 1.5 in
// the confirm lines.
ZorvaText* readListLineText(const QString& content, const ZorvaScheme& scheme, double height,
                            std::optional<QColor> color = std::nullopt, const char* name = nullptr)
{
    ZorvaTextStyle style = tintedTextStyle(scheme, ZorvaTextRole::BodyMedium, color);
    style.height = height;
    auto* label = new ZorvaText(content, style);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A rounded card: a fill (or the gender's gradient) and a border.
void readListPaintCard(QWidget& widget, const QBrush& fill, const QColor& border, double borderWidth)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen draws half its width on each side of the path, so the box shrinks by half the border
    // to keep the outer half inside the widget. A border of 1.2 gives an inset of 0.6; a
    // transparent one gives none, and the fill reaches the edge.
    const double inset = border.alpha() > 0 ? borderWidth / 2 : 0;
    const QRectF box = QRectF(widget.rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(border.alpha() > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, ReadListLook::kCardRadius, ReadListLook::kCardRadius);
}

// A filled button in a colour of its own with white text.
void readListToneButton(ZorvaButton* button, const QColor& tone)
{
    // The disabled tone is written as #AARRGGBB because name() alone would drop its 0.38 opacity.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; } QPushButton:disabled { background: %2; }")
                              .arg(tone.name(), withOpacity(tone, 0.38).name(QColor::HexArgb)));
    button->setTint(QColor(Qt::white));
}

// An icon and a text in a row, aligned at the top.
QWidget* readConfirmLine(const QString& icon, const QColor& color, const QString& content, const ZorvaScheme& scheme,
                         const char* name)
{
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    auto* glyph = new ZorvaIconView(icon, ReadListLook::kLineIcon);
    glyph->setColor(color);
    row->addWidget(glyph, 0, Qt::AlignTop);
    // The stretch of 1 gives the text all the width left beside the icon, so long lines wrap
    // there.
    row->addWidget(readListLineText(content, scheme, 1.5, std::nullopt, name), 1);
    return line;
}

// Lays out the confirm dialog: who is asked, whether the teacher is free, how many are waiting,
// and the two buttons that close it with false or true.
QWidget* readConfirmContent(const ReadTeacher& teacher, const ReadStudent& student, ZorvaDialog& dialog)
{
    const AppLocalizations& t = AppLocalizations::of();
    // The content has no parent yet, so scheme and palette are taken from the dialog's surface.
    const ZorvaScheme scheme = ZorvaScheme::of(*dialog.surface());
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("readConfirm"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(10);
    column->addWidget(new ReadAvatar(teacher.name, teacher.gender, ReadListLook::kConfirmAvatar), 0,
                      Qt::AlignHCenter);
    ZorvaText* title = readListText(fillIn(t.readConfirmTitle(), {{u"name", teacher.name}}), scheme,
                                    ZorvaTextRole::TitleMedium, std::nullopt, true, "readConfirmTitle");
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    // A teacher without a rating gets no stars at all, not an empty row of them.
    if (teacher.record.rating) {
        auto* stars = new ReadStars(*teacher.record.rating, int(teacher.record.ratingCount), 16);
        stars->setObjectName(QStringLiteral("readConfirmStars"));
        column->addWidget(stars, 0, Qt::AlignHCenter);
    }
    const QPalette& palette = dialog.surface()->palette();
    // A busy teacher can still be asked; only the state line changes. The busy wording is shared
    // by both genders, while the free one follows the teacher's.
    if (teacher.busy) {
        column->addWidget(
            readConfirmLine(QStringLiteral("call"), ZorvaEduTheme::amberOn(palette), t.readConfirmBusy(), scheme,
                            "readConfirmState"));
    } else {
        column->addWidget(readConfirmLine(QStringLiteral("check_circle"), ZorvaEduTheme::successOn(palette),
                                          teacher.gender == ReadGender::female ? t.readConfirmFreeFemale()
                                                                               : t.readConfirmFreeMale(),
                                          scheme, "readConfirmState"));
    }
    // The number is passed twice: as an int, and as digits already written for the language. This
    // line stays at zero too, unlike the queue label on the teacher's card.
    column->addWidget(readConfirmLine(QStringLiteral("format_list_numbered"), scheme.hint,
                                      t.readTeacherConfirmAhead(int(teacher.queued), readListDigits(teacher.queued)),
                                      scheme, "readConfirmAhead"));
    column->addWidget(readConfirmLine(QStringLiteral("desktop_windows"), scheme.hint, t.readConfirmDesktop(), scheme,
                                      "readConfirmDesktop"));
    auto* buttons = new QWidget;
    // The buttons sit in a flow inside their own widget, so they can wrap when the dialog is
    // narrow; the stretch before that widget pushes it to the trailing side.
    auto* flow = new ZorvaFlow(8, false, buttons);
    auto* later = new ZorvaButton(ZorvaButton::Kind::Outlined, t.readConfirmNotNow());
    later->setObjectName(QStringLiteral("readConfirmNotNow"));
    auto* send = new ZorvaButton(ZorvaButton::Kind::Filled, t.readConfirmSend());
    send->setObjectName(QStringLiteral("readConfirmSend"));
    // Coloured by the student's gender, whereas the request button on a card takes the teacher's.
    readListToneButton(send, ReadListLook::deep(student.gender));
    // Both handlers reach the dialog through this pointer, which is null once the dialog has been
    // destroyed, so a late click does nothing.
    QPointer<ZorvaDialog> owner(&dialog);
    QObject::connect(later, &QAbstractButton::clicked, content, [owner] {
        if (owner)
            owner->done(false);
    });
    QObject::connect(send, &QAbstractButton::clicked, content, [owner] {
        if (owner)
            owner->done(true);
    });
    flow->addWidget(later);
    flow->addWidget(send);
    // Focus starts on sending, the step the student has already asked for by opening this dialog.
    dialog.setInitialFocus(send);
    auto* end = new QHBoxLayout;
    end->addStretch(1);
    end->addWidget(buttons);
    column->addSpacing(8);
    column->addLayout(end);
    // On a short window the column scrolls and the buttons stay reachable.
    return new ZorvaScrollArea(content);
}

} // namespace

// Gives a card a soft shadow below it in its gender's deep tone. A widget holds a single graphics
// effect, so this replaces and deletes one set earlier.
void ReadListLook::castShadow(QWidget& card, ReadGender gender)
{
    auto* shadow = new QGraphicsDropShadowEffect(&card);
    shadow->setColor(withOpacity(deep(gender), 0.30));
    shadow->setOffset(0, 8);
    shadow->setBlurRadius(18);
    card.setGraphicsEffect(shadow);
}

// The strong tone of each gender, equal to the light scheme's name inks in ReadGenderTones. It
// takes no palette, so white text on it looks the same on both schemes.
QColor ReadListLook::deep(ReadGender gender)
{
    return gender == ReadGender::female ? QColor(0x8C, 0x25, 0x60) : QColor(0x15, 0x47, 0x7F);
}

// The lighter end of the banner's gradient, equal to the name inks on a dark scheme.
QColor ReadListLook::gradientEnd(ReadGender gender)
{
    return gender == ReadGender::female ? QColor(0xE8, 0x7B, 0xB0) : QColor(0x3E, 0xA6, 0xE0);
}

// The same deep tone as a faint ground. The dark scheme needs 0.28 against 0.10, as a deep colour
// hardly shows on a dark window.
QColor ReadListLook::washOn(ReadGender gender, const QPalette& context)
{
    return withOpacity(deep(gender), ZorvaEduTheme::isDark(context) ? 0.28 : 0.10);
}

// Chooses the wording by Arabic number rules: one and two have their own words, a last pair of
// digits from 3 to 10 takes the few form, and the rest takes the other form. So 7 and 103 are few,
// while 11, 100 and 102 are other. English knows just one and other.
QString readSessionsText(const AppLocalizations& l10n, qint64 sessions)
{
    // Follows the language of the given `l10n`, not the current interface language that
    // readListDigits uses.
    const QString digits = arabicDigits(sessions, !l10n.isEnglish());
    if (sessions == 1)
        return l10n.readSessionsOne();
    if (!l10n.isEnglish()) {
        // Only the last two digits decide between few and other: 110 gives 10 and is few, 111
        // gives 11 and is other. The dual is tested on the whole number, so 102 is not written as
        // two.
        const qint64 lastTwo = sessions % 100;
        if (sessions == 2)
            return l10n.readSessionsTwo();
        if (lastTwo >= 3 && lastTwo <= 10)
            return fillIn(l10n.readSessionsFew(), {{u"n", digits}});
        return fillIn(l10n.readSessionsOther(), {{u"n", digits}});
    }
    return fillIn(l10n.readSessionsOther(), {{u"n", digits}});
}

// The gender chooses both the wording and the gradient. `available` is fixed at construction, as
// the title is written once here.
ReadTeachersBanner::ReadTeachersBanner(ReadGender gender, int available, QWidget* parent)
    : QWidget(parent), m_gender(gender)
{
    setObjectName(QStringLiteral("readBanner"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool female = gender == ReadGender::female;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(14);
    auto* icon = new ZorvaIconView(QStringLiteral("headset_mic"), 30);
    icon->setColor(Qt::white);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    // The count goes to the text as a number and as digits, the latter already in the numerals of
    // the language.
    const QString digits = readListDigits(available);
    m_title = readListText(female ? t.readTeacherAvailableCountFemale(available, digits)
                                  : t.readTeacherAvailableCount(available, digits),
                           scheme, ZorvaTextRole::TitleMedium, QColor(Qt::white), true, "readBannerTitle");
    column->addWidget(m_title);
    // Slightly transparent white sets the second line back from the title on any part of the
    // gradient.
    column->addWidget(readListText(female ? t.readBannerPickFemale() : t.readBannerPickMale(), scheme,
                                   ZorvaTextRole::BodyMedium, withOpacity(Qt::white, 0.86), false,
                                   "readBannerSubtitle"));
    row->addLayout(column, 1);
    ReadListLook::castShadow(*this, gender);
}

QString ReadTeachersBanner::title() const { return m_title->text(); }

void ReadTeachersBanner::paintEvent(QPaintEvent*)
{
    // The gradient runs from the leading top corner to the trailing bottom one, so it is mirrored
    // in a right-to-left layout: deep at the top right, light at the bottom left.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF box(rect());
    QLinearGradient tone(rtl ? box.topRight() : box.topLeft(), rtl ? box.bottomLeft() : box.bottomRight());
    tone.setColorAt(0, ReadListLook::deep(m_gender));
    tone.setColorAt(1, ReadListLook::gradientEnd(m_gender));
    // A transparent border means no pen and no inset; the gradient fills the whole rounded box.
    readListPaintCard(*this, tone, Qt::transparent, 0);
}

// Lays out a teacher's row: avatar, name with record and status, and on the trailing side the
// request button or, while `sending`, a progress ring. Only `busy` and the gender are kept
// afterwards, for painting the border.
ReadTeacherCard::ReadTeacherCard(const ReadTeacher& teacher, bool sending, std::function<void()> request,
                                 QWidget* parent)
    : QWidget(parent), m_busy(teacher.busy), m_gender(teacher.gender)
{
    setObjectName(QStringLiteral("readTeacherCard"));
    // The uid is attached as a dynamic property, so a card can be matched to its teacher through
    // plain QWidget access.
    setProperty("teacherUid", teacher.uid);
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool female = teacher.gender == ReadGender::female;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ReadListLook::kCardPadding, 14, ReadListLook::kCardPadding, 14);
    row->setSpacing(14);
    row->addWidget(new ReadAvatar(teacher.name, teacher.gender, ReadListLook::kTeacherAvatar, !teacher.busy), 0,
                   Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    ZorvaText* name = readListText(teacher.name, scheme, ZorvaTextRole::TitleSmall, std::nullopt, true,
                                   "readTeacherName");
    // A long name is cut with an ellipsis on one line, which keeps the cards of a list equally
    // high in this part.
    name->setMaxLines(1);
    name->setOverflow(ZorvaTextOverflow::Ellipsis);
    column->addWidget(name);
    // The row is made only when it has something to hold; an empty widget would still take its
    // spacing in the column. A teacher with sessions but no rating gets the sessions alone.
    if (teacher.record.rating || teacher.record.sessions > 0) {
        auto* meta = new QWidget;
        meta->setObjectName(QStringLiteral("readTeacherMeta"));
        auto* flow = new ZorvaFlow(8, false, meta);
        if (teacher.record.rating) {
            auto* stars = new ReadStars(*teacher.record.rating, int(teacher.record.ratingCount), 13);
            stars->setObjectName(QStringLiteral("readTeacherStars"));
            flow->addWidget(stars);
        }
        if (teacher.record.sessions > 0)
            flow->addWidget(readListText(readSessionsText(t, teacher.record.sessions), scheme,
                                         ZorvaTextRole::BodySmall, scheme.hint, false, "readTeacherSessions"));
        column->addWidget(meta);
    }
    auto* status = new QHBoxLayout;
    status->setSpacing(8);
    if (teacher.busy) {
        status->addWidget(readListText(female ? t.readCardBusyFemale() : t.readCardBusyMale(), scheme,
                                       ZorvaTextRole::LabelMedium, ZorvaEduTheme::amberOn(palette()), true,
                                       "readTeacherStatus"));
    } else {
        status->addWidget(readListText(female ? t.readCardAvailableFemale() : t.readCardAvailableMale(), scheme,
                                       ZorvaTextRole::LabelMedium, ZorvaEduTheme::successOn(palette()), true,
                                       "readTeacherStatus"));
    }
    // A queue of zero is left out here, so a free teacher shows the status alone.
    if (teacher.queued > 0)
        status->addWidget(readListText(t.readTeacherQueueCount(int(teacher.queued), readListDigits(teacher.queued)),
                                       scheme, ZorvaTextRole::LabelMedium, scheme.hint, false, "readTeacherQueue"));
    status->addStretch(1);
    column->addLayout(status);
    row->addLayout(column, 1);
    // While the request is on its way there is no button, so it cannot be pressed a second time.
    if (sending) {
        auto* ring = new ZorvaProgressRing(ReadListLook::kSendingRing);
        ring->setObjectName(QStringLiteral("readTeacherSending"));
        row->addWidget(ring, 0, Qt::AlignVCenter);
    } else {
        auto* button = new ZorvaButton(ZorvaButton::Kind::Filled, t.readCardRequest());
        button->setObjectName(QStringLiteral("readTeacherRequest"));
        readListToneButton(button, ReadListLook::deep(teacher.gender));
        // An empty callback disables the button and is not connected, since calling an empty
        // std::function throws. A list can thus show its teachers without letting one be asked.
        button->setEnabled(bool(request));
        if (request)
            connect(button, &QAbstractButton::clicked, this, [request] { request(); });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
}

void ReadTeacherCard::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // Reads the scheme at each paint, so ground and border follow a change of palette. A busy
    // teacher gets the neutral divider colour, a free one a faint tone of the gender.
    const QColor border = m_busy ? scheme.divider : withOpacity(ReadListLook::deep(m_gender), 0.22);
    readListPaintCard(*this, scheme.surface, border, 1);
}

// Shows the student's waiting request: the teacher and track, a message for the present state, the
// place in the queue and a button to cancel. `teacherBusy` comes from the caller and is not part
// of the request.
ReadQueuedCard::ReadQueuedCard(const ReadRequest& request, const ReadStudent& student, bool teacherBusy,
                               std::function<void()> cancel, QWidget* parent)
    : QWidget(parent), m_gender(student.gender)
{
    setObjectName(QStringLiteral("readQueuedCard"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ReadListLook::kCardPadding, 16, ReadListLook::kCardPadding, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new ReadAvatar(request.teacherName, student.gender, ReadListLook::kQueuedAvatar), 0,
                      Qt::AlignVCenter);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(readListText(fillIn(t.readQueuedTitle(), {{u"name", request.teacherName}}), scheme,
                                    ZorvaTextRole::TitleSmall, std::nullopt, true, "readQueuedTitle"));
    // The alignment keeps the chip at its own width; without it the column would stretch it across
    // the card.
    heading->addWidget(new ReadTrackChip(request.track), 0, Qt::AlignLeading);
    header->addLayout(heading, 1);
    column->addLayout(header);
    const bool female = request.gender == ReadGender::female;
    // Two facts choose one of four texts. With `teacherBusy` false and a female `request.gender`,
    // for example, it is readQueuedFreeFemale.
    const QString message = teacherBusy ? (female ? t.readQueuedBusyFemale() : t.readQueuedBusyMale())
                                        : (female ? t.readQueuedFreeFemale() : t.readQueuedFreeMale());
    ZorvaText* note = readListLineText(message, scheme, 1.5, std::nullopt, "readQueuedMessage");
    column->addWidget(note);
    // The place is shown from the second on: position 1 has nobody ahead and gets no box, position
    // 3 shows its number.
    if (request.position > 1) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("readQueuedPosition"));
        box->setAutoFillBackground(false);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(12, 10, 12, 10);
        line->setSpacing(8);
        auto* glyph = new ZorvaIconView(QStringLiteral("format_list_numbered"), ReadListLook::kLineIcon);
        glyph->setColor(ReadListLook::deep(student.gender));
        line->addWidget(glyph);
        line->addWidget(readListText(fillIn(t.readQueuedPosition(), {{u"n", readListDigits(request.position)}}),
                                     scheme, ZorvaTextRole::BodyMedium, std::nullopt, true, "readQueuedPositionText"),
                        1);
        // The rule is tied to the object name, so the background and radius stay on the box and
        // are not passed on to the icon and text inside it.
        box->setStyleSheet(QStringLiteral("#readQueuedPosition { background: %1; border-radius: 12px; }")
                               .arg(scheme.surface.name()));
        // Has Qt draw the style sheet's background for this bare container.
        box->setAttribute(Qt::WA_StyledBackground);
        column->addWidget(box);
    }
    auto* cancelButton = new ZorvaButton(ZorvaButton::Kind::Outlined, t.readQueuedCancel());
    cancelButton->setObjectName(QStringLiteral("readQueuedCancel"));
    cancelButton->setTint(scheme.error);
    // Only the border colour is set here, at half opacity; HexArgb keeps the alpha that the short
    // form would lose.
    cancelButton->setStyleSheet(
        QStringLiteral("QPushButton { border-color: %1; }").arg(withOpacity(scheme.error, 0.5).name(QColor::HexArgb)));
    cancelButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Connected only when there is something to call, with the card as context, so the connection
    // ends when the card is destroyed.
    if (cancel)
        connect(cancelButton, &QAbstractButton::clicked, this, [cancel] { cancel(); });
    column->addWidget(cancelButton);
}

void ReadQueuedCard::paintEvent(QPaintEvent*)
{
    // Ground and border both come from the student's gender. The wash is computed from the palette
    // at each paint, so it gets stronger when the scheme turns dark.
    readListPaintCard(*this, ReadListLook::washOn(m_gender, palette()), withOpacity(ReadListLook::deep(m_gender), 0.42),
                      1.2);
}

// The layout is made once with an empty text, and setSecondsLeft fills it. That call must stay
// after m_text is created, because it writes into it.
ReadCooldownCard::ReadCooldownCard(double secondsLeft, const ReadStudent& student, QWidget* parent)
    : QWidget(parent), m_student(student)
{
    setObjectName(QStringLiteral("readCooldownCard"));
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ReadListLook::kCardPadding, 14, ReadListLook::kCardPadding, 14);
    row->setSpacing(10);
    auto* glyph = new ZorvaIconView(QStringLiteral("hourglass_top"), 22);
    glyph->setColor(ReadGenderTones::inkOn(student.gender, palette()));
    row->addWidget(glyph, 0, Qt::AlignVCenter);
    ZorvaTextStyle style = tintedTextStyle(scheme, ZorvaTextRole::BodyLarge);
    style.weight = QFont::DemiBold;
    m_text = new ZorvaText(QString(), style);
    m_text->setObjectName(QStringLiteral("readCooldownText"));
    row->addWidget(m_text, 1);
    setSecondsLeft(secondsLeft);
}

// Can be called on each tick: it replaces the text and leaves the layout alone. The wording is
// looked up every time by the student's gender, and the clock's numerals follow the interface
// language.
void ReadCooldownCard::setSecondsLeft(double secondsLeft)
{
    const AppLocalizations& t = AppLocalizations::of();
    const QString clock = readClock(secondsLeft, readListArabic());
    m_text->setText(fillIn(m_student.gender == ReadGender::female ? t.readCooldownFemale() : t.readCooldownMale(),
                           {{u"clock", clock}}));
}

QString ReadCooldownCard::text() const { return m_text->text(); }

void ReadCooldownCard::paintEvent(QPaintEvent*)
{
    readListPaintCard(*this, ReadListLook::washOn(m_student.gender, palette()), Qt::transparent, 0);
}

// Shown in place of the list when no teacher of that gender is there: a picture in a round wash, a
// title and a line of text. The widget has no parent, so the caller has to place it in a layout or
// delete it.
QWidget* readTeachersEmpty(ReadGender gender)
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("readTeachersEmpty"));
    const ZorvaScheme scheme = ZorvaScheme::of(*empty);
    const bool female = gender == ReadGender::female;
    auto* column = new QVBoxLayout(empty);
    column->setContentsMargins(0, 32, 0, 32);
    column->setSpacing(12);
    const QColor ink = ReadGenderTones::inkOn(gender, empty->palette());
    auto* circle = new QLabel;
    circle->setObjectName(QStringLiteral("readTeachersEmptyCircle"));
    circle->setFixedSize(ReadListLook::kEmptyCircle, ReadListLook::kEmptyCircle);
    circle->setAlignment(Qt::AlignCenter);
    // A radius of half the fixed side turns the square label into a circle. The wash is written
    // with its alpha, otherwise the ground would be the full deep tone.
    circle->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: %2px; }")
                              .arg(ReadListLook::washOn(gender, empty->palette()).name(QColor::HexArgb))
                              .arg(ReadListLook::kEmptyCircle / 2));
    // The gender completes the file name, for example assets/icons/roles/female_teacher.png.
    const QString asset = QStringLiteral("assets/icons/roles/") + (female ? QStringLiteral("female") : QStringLiteral("male"))
        + QStringLiteral("_teacher.png");
    const QImage picture = AppPictures::picture(asset);
    // Used only by the icon below; a picture is drawn by the label itself and needs no layout.
    auto* circleRow = new QVBoxLayout(circle);
    circleRow->setContentsMargins(0, 0, 0, 0);
    if (!picture.isNull()) {
        // Two thirds of the circle, multiplied before dividing: 90 gives 60, while 2 / 3 on its
        // own would be 0 in whole numbers.
        const int side = ReadListLook::kEmptyCircle * 2 / 3;
        // The picture is tinted at the screen's real resolution and then marked with the ratio. At
        // a ratio of 2, a side of 60 becomes 120 pixels but still takes up 60 units, so it stays
        // sharp.
        const qreal ratio = circle->devicePixelRatioF();
        QPixmap pixmap = QPixmap::fromImage(tintedPicture(picture, ink, QSize(side, side) * ratio));
        pixmap.setDevicePixelRatio(ratio);
        circle->setPixmap(pixmap);
    } else {
        // Stands in when the picture cannot be loaded, in the same ink, so the circle is never
        // left empty.
        auto* moon = new ZorvaIconView(QStringLiteral("nightlight"), ReadListLook::kEmptyIcon);
        moon->setObjectName(QStringLiteral("readTeachersEmptyMoon"));
        moon->setColor(ink);
        circleRow->addWidget(moon, 0, Qt::AlignCenter);
    }
    column->addWidget(circle, 0, Qt::AlignHCenter);
    ZorvaText* title = readListText(female ? t.readEmptyTitleFemale() : t.readEmptyTitleMale(), scheme,
                                    ZorvaTextRole::TitleMedium, std::nullopt, true, "readEmptyTitle");
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    ZorvaText* text = readListLineText(female ? t.readEmptyTextFemale() : t.readEmptyTextMale(), scheme, 1.6,
                                       scheme.hint, "readEmptyText");
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    return empty;
}

// A failure shown inside the list, with the caller's message and a retry button. The message
// arrives as finished text, so this function needs no knowledge of the failure.
QWidget* readTeachersInlineError(const QString& message, std::function<void()> retry)
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("readInlineError"));
    const ZorvaScheme scheme = ZorvaScheme::of(*box);
    // The highest container tone: the ink faint over the window.
    const QColor ground = withOpacity(scheme.ink, 0.06);
    // The colour is written as four numbers, with the alpha on the 0 to 255 scale: an opacity of
    // 0.06 is about 15.
    box->setStyleSheet(QStringLiteral("#readInlineError { background: rgba(%1, %2, %3, %4); border-radius: 16px; }")
                           .arg(ground.red())
                           .arg(ground.green())
                           .arg(ground.blue())
                           .arg(ground.alpha()));
    box->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 12);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* glyph = new ZorvaIconView(QStringLiteral("cloud_off"), 22);
    glyph->setColor(scheme.hint);
    row->addWidget(glyph, 0, Qt::AlignTop);
    row->addWidget(readListText(message, scheme, ZorvaTextRole::BodyMedium, std::nullopt, false, "readInlineErrorText"),
                   1);
    column->addLayout(row);
    auto* again = new ZorvaButton(ZorvaButton::Kind::Tonal, t.readListRetry());
    again->setObjectName(QStringLiteral("readInlineErrorRetry"));
    // The box is the context of the connection, so a retry cannot be triggered after the box has
    // been destroyed.
    if (retry)
        QObject::connect(again, &QAbstractButton::clicked, box, [retry] { retry(); });
    auto* end = new QHBoxLayout;
    end->addStretch(1);
    end->addWidget(again);
    column->addLayout(end);
    return box;
}

// Asks before a request is sent; true only for the send button. Teacher and student are taken by
// value because the list they come from may change while the dialog is open.
QCoro::Task<bool> askReadConfirm(QWidget* context, ReadTeacher teacher, ReadStudent student)
{
    ZorvaDialogOptions options;
    options.maxWidth = 460;
    // Captures copies, so the content does not depend on the caller's objects when the builder
    // runs.
    ZorvaDialog::Builder builder = [teacher, student](ZorvaDialog& dialog) {
        return readConfirmContent(teacher, student, dialog);
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, std::move(builder), options);
    const std::optional<QVariant> result = co_await std::move(showing);
    // The first test guards the second: a dialog closed without a value gives an empty optional,
    // which must not be read and counts as not now.
    co_return result && result->toBool();
}

} // namespace zorva
