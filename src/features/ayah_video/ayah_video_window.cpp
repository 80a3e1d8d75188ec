/*
 * Lets the user turn a range of ayat into a video. The window collects the range, the voice (a
 * reciter or an own recording), the texts under the ayah, a background and a name, and create()
 * passes them to a job whose file is then shown for saving. Handlers change members such as
 * m_from, m_take or m_reciter and then call refresh(), which sets the controls from them. The
 * window's coroutines hold a QPointer to it, because it may close while they wait.
 * AyahVideoBinding::install() has to run before openAyahVideo(), which uses the content root
 * stored there.
 */
#include "features/ayah_video/ayah_video_window.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/ayah_video/ayah_video_background_section.h"
#include "features/ayah_video/ayah_video_result.h"
#include "features/ayah_video/ayah_video_work_area.h"
#include "features/ayah_video/zorva_video_library.h"
#include "features/ayah_video/ayah_video_texts.h"
#include "features/ayah_video/ayah_video_voice_recorder.h"
#include "content/stream/published_reciters.h"
#include "features/audio/reciter_bindings.h"
#include "features/content_status/content_ui.h"
#include "features/downloads/pack_download_button.h"
#include "features/mushaf/surah_name.h"
#include "features/prayer_mushaf/services/prayer_mushaf_store.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_hosts.h"
#include "profiles/profile_manager.h"
#include "services/settings_store.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_file_dialog.h"

#include <QComboBox>
#include <QCoroFuture>
#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace zorva {

namespace {

constexpr int kVideoWindowPadding = 24;
constexpr int kVideoSectionGap = 24;
constexpr int kVideoTitleGap = 8;
constexpr int kVideoStepperGap = 24;

// Settings keys for the remembered choices: create() writes them and the constructor reads them
// back. Renaming one loses what was stored under the old key.
const QString kReciterKey = QStringLiteral("ayah_video.reciter");
const QString kEnglishKey = QStringLiteral("ayah_video.english");
const QString kMuyassarKey = QStringLiteral("ayah_video.muyassar");
const QString kNameKey = QStringLiteral("ayah_video.name");

// Set by install(), read when a window opens, and not owned. While it is null a window offers both
// commentaries and scans for no reciters.
const ContentRoot* g_ayahVideoRoot = nullptr;

bool videoArabic() { return !AppLocalizations::of().isEnglish(); }

// The gap between sections is the bottom margin of each one, so hiding a section takes its gap
// away too.
QWidget* videoSection(const QString& title, QWidget* content, const QPalette& palette)
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, kVideoSectionGap);
    column->setSpacing(kVideoTitleGap);
    ZorvaTextStyle style = ZorvaScheme(palette).text(ZorvaTextRole::TitleMedium);
    style.weight = 700;
    column->addWidget(new ZorvaText(title, style));
    column->addWidget(content);
    return section;
}

QToolButton* stepButton(const QString& icon, const QString& tip, const QColor& tint)
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(ZorvaIcons::icon(icon, tint, 22));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

// Surahs are numbered from 1 while the list starts at 0. A number outside the list gives 0 ayat,
// which leaves both buttons for a higher ayah disabled in refresh().
int videoSurahAyahCount(int surah)
{
    const auto& surahs = mushafcore::QuranLibrary::quranCtrl().surahs();
    return surah >= 1 && surah <= int(surahs.size()) ? int(surahs[size_t(surah - 1)].ayahs.size()) : 0;
}

// Nothing here suspends; it is a coroutine only to fit the pickSaveLocation service. An empty file
// name from the dialog becomes no location.
QCoro::Task<std::optional<QString>> pickAyahVideoSaveLocation(QWidget* context, QString suggested)
{
    const QString file = chooseSaveFile(context, FileKind::videos, suggested,
                                                      AppLocalizations::of().ayahVideoMp4Group() + u" (*.mp4)"_qs);
    co_return file.isEmpty() ? std::nullopt : std::optional(file);
}

void deleteVideoQuietly(const QString& path)
{
    if (QFile::exists(path) && !QFile::remove(path))
        qDebug().noquote() << QStringLiteral("[ayah_video] ") + path + QStringLiteral(" not removed: the file system refused");
}

} // namespace

// Connects the window to the running application. The window gets its collaborators through this
// struct and checks several of them for null or empty, so another caller may leave those out.
AyahVideoWindowServices AyahVideoWindowServices::app(const ContentRoot* root)
{
    AyahVideoWindowServices services;
    services.contentRoot = root;
    services.settings = &SettingsStore::instance();
    services.pickBackground = pickAyahVideoBackgroundFile;
    services.pickSaveLocation = pickAyahVideoSaveLocation;
    services.jobServices = [root] { return AyahVideoJobServices::app(root); };
    services.ayahCount = videoSurahAyahCount;
    services.profiles = &ProfileManager::instance();
    services.recordVoice = [](QWidget* context, std::optional<SpeechMicrophone> microphone, QList<AyahVideoText> texts) {
        return recordAyahVideoVoice(context, std::move(microphone), std::move(texts), AyahVideoRecorderDevices::desktop());
    };
    // Asked while the voice section is built. No audio controller, no reader path or a reciter
    // that is only streamed gives none, and then no download button is made.
    services.reciterPackId = []() -> std::optional<QString> {
        const mushafcore::AudioCtrl* audio = mushafcore::AudioCtrl::instance();
        if (!audio)
            return std::nullopt;
        const mushafcore::ReaderInfo reader = audio->ayahReader();
        // Published reciters come only as streams: they have no pack.
        if (reader.readerNamePath.isEmpty() || PublishedReciters::app().publishes(reader.readerNamePath))
            return std::nullopt;
        return ReciterPacksBinding::packIdOf(mushafcore::ReciterKind::ayah, reader);
    };
    services.texts = ayahVideoTexts;
    return services;
}

// Drops control characters and the marks that set text direction, which are invisible in the name
// and can reorder the text around them. Trimming follows the filter so that spaces behind a
// dropped mark go too: U+200F, a space and "Ayah" become "Ayah". The cut to kNameLimit comes last.
QString AyahVideoWindow::cleanName(const QString& text)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = u <= 0x1F || u == 0x7F;
        const bool direction = u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
        if (!control && !direction)
            out.append(c);
    }
    return out.trimmed().left(kNameLimit);
}

QString AyahVideoWindow::failureText(AyahVideoFailure failure)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (failure) {
    case AyahVideoFailure::recitationMissing: return t.ayahVideoRecitationMissing();
    case AyahVideoFailure::backgroundUnavailable: return t.ayahVideoBackgroundUnavailable();
    case AyahVideoFailure::backgroundUnreadable: return t.ayahVideoBackgroundUnreadable();
    case AyahVideoFailure::tooLong: return t.ayahVideoTooLong();
    case AyahVideoFailure::renderFailed: return t.ayahVideoRenderFailed();
    }
    // Reached only by a value outside the enumerators. Without a default label the compiler can
    // warn when a new enumerator is not handled.
    return t.ayahVideoRenderFailed();
}

// The end is clamped to the start at least and to kMostAyat ayat at most; with from at 3, a to of
// 1 becomes 3. m_ayahCount reads the services parameter, which m_services then moves from. Members
// are initialised in the order of their declaration, so m_ayahCount has to be declared before
// m_services.
AyahVideoWindow::AyahVideoWindow(int surah, int from, int to, AyahVideoWindowServices services, QWidget* parent)
    : QWidget(parent)
    , m_surah(surah)
    , m_from(from)
    , m_to(std::clamp(to, from, from + kMostAyat - 1))
    , m_ayahCount(services.ayahCount ? services.ayahCount(surah) : 0)
    , m_services(std::move(services))
{
    setObjectName(u"ayahVideoWindow"_qs);
    const AppLocalizations& t = AppLocalizations::of();
    if (m_services.settings) {
        m_reciter = m_services.settings->readString(kReciterKey);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, t.ayahVideoTitle()));

    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(kVideoWindowPadding, kVideoWindowPadding, kVideoWindowPadding, kVideoWindowPadding);
    list->setSpacing(0);
    list->addWidget(videoSection(surahNameIn(AppLocalizations::of().isEnglish() ? u"en"_qs : u"ar"_qs, m_surah), buildRange(), palette()));
    list->addWidget(videoSection(t.ayahVideoVoice(), buildVoice(), palette()));

    auto* chips = new QWidget;
    auto* chipRow = new ZorvaFlow(8, false, chips);
    m_english = new ZorvaChoiceChip(t.ayahVideoEnglish(), m_services.settings && m_services.settings->readBool(kEnglishKey));
    m_english->setObjectName(u"ayahVideoEnglishChip"_qs);
    m_muyassar = new ZorvaChoiceChip(t.ayahVideoMuyassar(), m_services.settings && m_services.settings->readBool(kMuyassarKey));
    m_muyassar->setObjectName(u"ayahVideoMuyassarChip"_qs);
    // Only a text that is installed is offered: a video never credits what it cannot show.
    const auto installed = [root = m_services.contentRoot](AyahVideoCommentary kind) {
        return !root || root->has(AyahVideoTexts::contentIdOf(kind));
    };
    bool offered = false;
    for (const auto& [chip, kind] : {std::pair{m_english, AyahVideoCommentary::english},
                                     std::pair{m_muyassar, AyahVideoCommentary::muyassar}}) {
        chip->setCheckable(true);
        chipRow->addWidget(chip);
        if (!installed(kind)) {
            // A remembered choice is cleared along with hiding the chip, because create() reads
            // isChecked() without asking whether the chip is visible.
            chip->setChecked(false);
            chip->hide();
        } else {
            offered = true;
        }
    }
    QWidget* under = videoSection(t.ayahVideoUnderAyah(), chips, palette());
    under->setObjectName(u"ayahVideoUnderAyahSection"_qs);
    under->setVisible(offered);
    list->addWidget(under);

    m_backgrounds = new AyahVideoBackgroundSection(m_services.pickBackground, AyahVideoBackgroundFeed::attached());
    list->addWidget(videoSection(t.ayahVideoBackground(), m_backgrounds, palette()));

    m_name = new QLineEdit;
    m_name->setObjectName(u"ayahVideoNameField"_qs);
    m_name->setPlaceholderText(t.ayahVideoNameHint());
    m_name->setMaxLength(kNameLimit);
    if (m_services.settings)
        m_name->setText(m_services.settings->readString(kNameKey).value_or(QString()));
    list->addWidget(videoSection(t.ayahVideoName(), m_name, palette()));

    ZorvaTextStyle errorStyle = ZorvaScheme::of(*this).text(ZorvaTextRole::BodyMedium);
    errorStyle.color = ZorvaScheme::of(*this).error;
    m_errorLine = new ZorvaText(QString(), errorStyle);
    m_errorLine->setObjectName(u"ayahVideoError"_qs);
    m_errorLine->setContentsMargins(0, 0, 0, 16);
    m_errorLine->hide();
    list->addWidget(m_errorLine);

    m_make = new ZorvaButton(ZorvaButton::Kind::Filled, t.ayahVideoMake(), u"movie"_qs);
    m_make->setObjectName(u"ayahVideoMakeButton"_qs);
    connect(m_make, &QAbstractButton::clicked, this, [this] { fireAndForget(create(), u"ayah video"_qs); });
    auto* makeRow = new QHBoxLayout;
    makeRow->addStretch(1);
    makeRow->addWidget(m_make);
    list->addLayout(makeRow);
    list->addStretch(1);
    column->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body)), 1);

    // The first scan runs now and a change of the registry starts another, which is how a reciter
    // pack installed while the window is open reaches the list. scanReciters() dereferences the
    // root, so it is started only inside this test.
    if (m_services.contentRoot) {
        m_registryWatch = connect(&m_services.contentRoot->registry(), &Observable::changed, this,
                                  [this] { fireAndForget(scanReciters(), u"ayah video reciters"_qs); });
        fireAndForget(scanReciters(), u"ayah video reciters"_qs);
    }
    refresh();
}

// The window owns the recorded file, so closing it deletes the take. The watch goes first, so that
// no registry change starts a scan during destruction.
AyahVideoWindow::~AyahVideoWindow()
{
    disconnect(m_registryWatch);
    dropTake();
}

// The path is copied before reset(), which destroys the string it came from. With no take this
// does nothing, so callers need not test first.
void AyahVideoWindow::dropTake()
{
    if (!m_take)
        return;
    const QString path = m_take->path;
    m_take.reset();
    if (QFile::exists(path) && !QFile::remove(path))
        qDebug().noquote() << QStringLiteral("[ayah_video] a take was not removed: ") + path;
}

// Switching to a reciter keeps the take, so switching back finds it again.
void AyahVideoWindow::setVoiceKind(VoiceKind kind)
{
    m_voiceKind = kind;
    refresh();
}

// Takes over the file behind the take and deletes the file of the previous one, so the window
// holds at most one recording at a time.
void AyahVideoWindow::keepTake(AyahVideoTake take)
{
    dropTake();
    m_take = std::move(take);
    m_error.clear();
    refresh();
}

// Goes through three waits: the chosen microphone, the texts of the range, then the recorder
// dialog. Without profiles the microphone stays empty, which means the system's default. After a
// wait the window is checked before a member is used. A dialog closed without a take leaves the
// earlier one in place.
QCoro::Task<> AyahVideoWindow::record()
{
    if (m_busy || !m_services.recordVoice || !m_services.texts)
        co_return;
    QPointer<AyahVideoWindow> self(this);
    std::optional<SpeechMicrophone> microphone;
    if (m_services.profiles) {
        QCoro::Task<std::optional<SpeechMicrophone>> choosing =
            chosenPrayerMicrophone(*m_services.profiles, QStringLiteral("[ayah_video]"));
        microphone = co_await std::move(choosing);
        if (!self)
            co_return;
    }
    QCoro::Task<QList<AyahVideoText>> reading = m_services.texts(m_surah, m_from, m_to);
    const QList<AyahVideoText> texts = co_await std::move(reading);
    if (!self)
        co_return;
    QCoro::Task<std::optional<AyahVideoTake>> recording = m_services.recordVoice(this, microphone, texts);
    std::optional<AyahVideoTake> take = co_await std::move(recording);
    // The recorder has already given the file up and there is no window left to keep it, so it is
    // removed here.
    if (!self) {
        if (take)
            QFile::remove(take->path);
        co_return;
    }
    if (take)
        keepTake(std::move(*take));
}

QWidget* AyahVideoWindow::buildRange()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* range = new QWidget;
    auto* column = new QVBoxLayout(range);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* steppers = new QWidget;
    auto* flow = new ZorvaFlow(kVideoStepperGap, false, steppers);
    // The references to pointers let one lambda fill different members for the two steppers.
    const auto stepper = [&](const QString& label, ZorvaText*& value, QToolButton*& less, QToolButton*& more) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(new ZorvaText(label, scheme.text(ZorvaTextRole::LabelLarge)));
        less = stepButton(u"remove"_qs, t.ayahVideoLess(), scheme.ink);
        value = new ZorvaText(QString(), scheme.text(ZorvaTextRole::TitleMedium));
        more = stepButton(u"add"_qs, t.ayahVideoMore(), scheme.ink);
        line->addWidget(less);
        line->addWidget(value);
        line->addWidget(more);
        flow->addWidget(row);
    };
    stepper(t.ayahVideoFromAyah(), m_fromValue, m_fromLess, m_fromMore);
    stepper(t.ayahVideoToAyah(), m_toValue, m_toLess, m_toMore);
    // Moving the start down pulls the end along when the range is full: the upper bound is (m_from
    // - 1) + kMostAyat - 1. If kMostAyat were 10, the range 5-14 would become 4-13, while 5-7
    // would become 4-7.
    connect(m_fromLess, &QToolButton::clicked, this,
            [this] { setRange(m_from - 1, std::clamp(m_to, m_from - 1, m_from + kMostAyat - 2)); });
    // Moving the start past the end pushes the end along: 5-5 becomes 6-6.
    connect(m_fromMore, &QToolButton::clicked, this, [this] { setRange(m_from + 1, std::max(m_to, m_from + 1)); });
    // The two buttons for the end pass their values on unchecked; refresh() keeps them in bounds
    // by disabling each button at its limit.
    connect(m_toLess, &QToolButton::clicked, this, [this] { setRange(m_from, m_to - 1); });
    connect(m_toMore, &QToolButton::clicked, this, [this] { setRange(m_from, m_to + 1); });
    column->addWidget(steppers);
    ZorvaTextStyle hint = scheme.text(ZorvaTextRole::BodySmall);
    hint.color = scheme.hint;
    column->addWidget(new ZorvaText(
        fillIn(t.ayahVideoRangeHint(), {{u"count", arabicDigits(kMostAyat, videoArabic())}}), hint));
    return range;
}

QWidget* AyahVideoWindow::buildVoice()
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* voice = new QWidget;
    auto* column = new QVBoxLayout(voice);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_reciterKind = new ZorvaChoiceChip(t.ayahVideoReciterVoice(), true);
    m_reciterKind->setObjectName(u"ayahVideoReciterKind"_qs);
    m_mineKind = new ZorvaChoiceChip(t.ayahVideoMyVoice(), false);
    m_mineKind->setObjectName(u"ayahVideoMineKind"_qs);
    connect(m_reciterKind, &QAbstractButton::clicked, this, [this] { setVoiceKind(VoiceKind::reciter); });
    connect(m_mineKind, &QAbstractButton::clicked, this, [this] { setVoiceKind(VoiceKind::mine); });
    auto* kindRow = new QHBoxLayout;
    kindRow->setSpacing(8);
    kindRow->addWidget(m_reciterKind);
    kindRow->addWidget(m_mineKind);
    kindRow->addStretch(1);
    column->addLayout(kindRow);
    m_mineRow = new QWidget;
    auto* mine = new ZorvaFlow(16, false, m_mineRow);
    m_takeText = new ZorvaText(QString(), ZorvaScheme::of(*this).text(ZorvaTextRole::BodyMedium));
    m_record = new ZorvaButton(ZorvaButton::Kind::Outlined, t.ayahVideoRecord(), u"mic"_qs);
    m_record->setObjectName(u"ayahVideoRecordButton"_qs);
    connect(m_record, &QAbstractButton::clicked, this, [this] { fireAndForget(record(), u"ayah video voice"_qs); });
    mine->addWidget(m_takeText);
    mine->addWidget(m_record);
    column->addWidget(m_mineRow);
    m_scanning = new QProgressBar;
    // A range of 0 to 0 makes Qt show a moving bar with no percentage, as the length of the scan
    // is not known.
    static_cast<QProgressBar*>(m_scanning)->setRange(0, 0);
    m_scanning->setMaximumHeight(4);
    static_cast<QProgressBar*>(m_scanning)->setTextVisible(false);
    column->addWidget(m_scanning);
    m_reciterBox = new QComboBox;
    m_reciterBox->setObjectName(u"ayahVideoReciterBox"_qs);
    // This signal comes from a user's choice and not from setCurrentIndex() in refresh(), so the
    // two do not call each other in a loop. A row is an index into m_reciters because refresh()
    // adds the names in that order.
    connect(m_reciterBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_reciters.size())
            m_reciter = m_reciters[index].folder;
        refresh();
    });
    column->addWidget(m_reciterBox);
    m_noReciter = new ZorvaText(t.ayahVideoNoReciter(), ZorvaScheme::of(*this).text(ZorvaTextRole::BodyMedium));
    m_noReciter->setObjectName(u"ayahVideoNoReciter"_qs);
    column->addWidget(m_noReciter);
    // With no ayah reciter here, the chosen reciter's pack: once it is installed the
    // registry's change rescans and fills the list.
    if (const std::optional<QString> pack = m_services.reciterPackId ? m_services.reciterPackId() : std::nullopt) {
        m_reciterDownload = new PackDownloadButton(*pack);
        m_reciterDownload->setObjectName(u"ayahVideoReciterDownload"_qs);
        column->addWidget(m_reciterDownload, 0, Qt::AlignLeading);
    }
    return voice;
}

QToolButton* AyahVideoWindow::stepperButton(bool toStepper, bool more) const
{
    return toStepper ? (more ? m_toMore : m_toLess) : (more ? m_fromMore : m_fromLess);
}

QString AyahVideoWindow::errorText() const { return m_error; }

// Clamps nothing, so the caller has to pass a valid range. An old error is cleared because it
// belonged to the previous request.
void AyahVideoWindow::setRange(int from, int to)
{
    // A recording belongs to one range.
    dropTake();
    m_from = from;
    m_to = to;
    m_error.clear();
    refresh();
}

// Sets the controls from the members and decides which actions are possible, so it has to follow a
// change to the range, voice, take, reciters, error or m_busy.
void AyahVideoWindow::refresh()
{
    const bool arabic = videoArabic();
    // The last ayah the end may reach. In a surah of 7 ayat with the start at 6, and supposing a
    // kMostAyat of 10, this is min(15, 7) = 7.
    const int most = std::min(m_from + kMostAyat - 1, m_ayahCount);
    m_fromValue->setText(arabicDigits(m_from, arabic));
    m_toValue->setText(arabicDigits(m_to, arabic));
    m_fromLess->setEnabled(m_from >= 2);
    m_fromMore->setEnabled(m_from < m_ayahCount);
    m_toLess->setEnabled(m_from < m_to);
    m_toMore->setEnabled(m_to < most);

    const bool mine = m_voiceKind == VoiceKind::mine;
    m_reciterKind->setChecked(!mine);
    m_mineKind->setChecked(mine);
    m_mineRow->setVisible(mine);
    const AppLocalizations& t = AppLocalizations::of();
    m_takeText->setVisible(m_take.has_value());
    if (m_take)
        m_takeText->setText(fillIn(t.ayahVideoYourRecording(),
                                   {{u"length", AyahVideoVoiceRecorder::lengthText(m_take->durationMs, arabic)}}));
    m_record->setText(m_take ? t.ayahVideoRecordAgain() : t.ayahVideoRecord());
    m_record->setEnabled(!m_busy);
    m_scanning->setVisible(!mine && !m_scanned);
    m_reciterBox->setVisible(!mine && m_scanned && !m_reciters.isEmpty());
    m_noReciter->setVisible(!mine && m_scanned && m_reciters.isEmpty());
    if (m_reciterDownload)
        m_reciterDownload->setVisible(!mine && m_scanned && m_reciters.isEmpty());
    const QString language = AppLocalizations::of().isEnglish() ? u"en"_qs : u"ar"_qs;
    QStringList names;
    // Stays -1 when the remembered folder is not among the scanned reciters; the box then shows no
    // selection and the make button is off for a reciter's voice.
    int current = -1;
    for (qsizetype i = 0; i < m_reciters.size(); ++i) {
        names.append(m_reciters[i].nameFor(language));
        if (m_reciter && m_reciters[i].folder == *m_reciter)
            current = int(i);
    }
    QStringList shown;
    for (int i = 0; i < m_reciterBox->count(); ++i)
        shown.append(m_reciterBox->itemText(i));
    // Refilled only when the names differ. A step of the range also comes through here and leaves
    // the items alone.
    if (shown != names) {
        m_reciterBox->clear();
        m_reciterBox->addItems(names);
    }
    m_reciterBox->setCurrentIndex(current);

    m_errorLine->setText(m_error);
    m_errorLine->setVisible(!m_error.isEmpty());
    // An own recording needs a take; a reciter's voice needs a choice that the latest scan still
    // lists.
    m_make->setEnabled(!m_busy && (mine ? m_take.has_value() : (m_reciter.has_value() && current >= 0)));
}

// Replaces the list with the installed ayah reciters. A choice whose folder is still there is
// kept; otherwise the first one found is taken, or none. That replacement lives only in m_reciter
// until create() writes it to the settings.
QCoro::Task<> AyahVideoWindow::scanReciters()
{
    QPointer<AyahVideoWindow> self(this);
    QList<InstalledReciter> found = co_await InstalledReciters::scan(*m_services.contentRoot);
    if (!self)
        co_return;
    m_reciters.clear();
    for (const InstalledReciter& reciter : found) {
        if (reciter.kind == mushafcore::ReciterKind::ayah)
            m_reciters.append(reciter);
    }
    const bool known = m_reciter && std::any_of(m_reciters.begin(), m_reciters.end(),
                                                 [&](const InstalledReciter& r) { return r.folder == *m_reciter; });
    if (!known)
        m_reciter = m_reciters.isEmpty() ? std::nullopt : std::optional<QString>(m_reciters.first().folder);
    m_scanned = true;
    refresh();
}

// Saves the choices, runs the job behind a progress dialog and shows the clip. The outcome is a
// clip, a failure text, or neither after a cancel. These routes meet after the try block, so
// disposing of the job and closing the dialog are written once for all of them.
QCoro::Task<> AyahVideoWindow::create()
{
    const bool mine = m_voiceKind == VoiceKind::mine;
    if (m_busy || (mine ? !m_take : !m_reciter))
        co_return;
    QPointer<AyahVideoWindow> self(this);
    QList<AyahVideoCommentary> commentaries;
    if (m_english->isChecked())
        commentaries.append(AyahVideoCommentary::english);
    if (m_muyassar->isChecked())
        commentaries.append(AyahVideoCommentary::muyassar);
    const QString name = cleanName(m_name->text());
    if (SettingsStore* settings = m_services.settings) {
        // Remembered before the job starts, so a failed video keeps the choices too.
        co_await settings->writeBool(kEnglishKey, m_english->isChecked());
        co_await settings->writeBool(kMuyassarKey, m_muyassar->isChecked());
        co_await settings->writeString(kNameKey, name);
        if (m_reciter)
            co_await settings->writeString(kReciterKey, *m_reciter);
    }
    // The range may have been changed during the writes above, and setRange() drops the take, so
    // it is tested again before it is used.
    if (!self || (mine && !m_take))
        co_return;
    const AyahVideoVoice voice = mine ? AyahVideoVoice(MyVoice{*m_take}) : AyahVideoVoice(ReciterVoice{*m_reciter});
    AyahVideoRequest request{m_surah, m_from, m_to, voice, commentaries, m_backgrounds->backdrop(), name};
    // The job belongs to this coroutine and not to the window, so it can end its run and be
    // disposed of after the window has closed.
    auto job = std::make_unique<AyahVideoJob>(std::move(request), m_services.jobServices());
    m_busy = true;
    m_error.clear();
    refresh();

    ZorvaDialogOptions options;
    options.barrierDismissible = false;
    AyahVideoJob* watched = job.get();
    // The dialog may be gone before the job ends; the QPointer is then null and the dismissal
    // below is skipped.
    QPointer<ZorvaDialog> progress = ZorvaDialog::open(
        this, [watched](ZorvaDialog&) { return new AyahVideoProgress(watched); }, options);

    std::optional<QString> clip;
    QString failure;
    try {
        // A cancelled run throws and leaves both clip and failure empty: the dialog closes and the
        // window shows no error.
        clip = co_await job->run();
    } catch (const AyahVideoCancelled&) {
    } catch (const AyahVideoException& error) {
        qDebug().noquote() << QStringLiteral("[ayah_video] ") + error.text();
        failure = failureText(error.failure());
    } catch (const std::exception& error) {
        // Anything unforeseen still closes the dialog and tells the user.
        qDebug().noquote() << QStringLiteral("[ayah_video] unexpected: ") + QString::fromUtf8(error.what());
        failure = failureText(AyahVideoFailure::renderFailed);
    }
    job->dispose();
    job.reset();
    if (progress)
        progress->dismiss();
    // With the window closed there is nowhere to show the clip, so its file is removed; otherwise
    // showAyahVideoResult() gets the path.
    if (!self) {
        if (clip)
            deleteVideoQuietly(*clip);
        co_return;
    }
    m_busy = false;
    m_error = failure;
    refresh();
    if (clip) {
        // arg() applies to the literal alone, so a percent sign in the surah name is not read as a
        // placeholder. For ayat 2 to 5 the suggestion ends in " 2-5.mp4".
        const QString suggested = surahNameIn(AppLocalizations::of().isEnglish() ? u"en"_qs : u"ar"_qs, m_surah) + QStringLiteral(" %1-%2.mp4").arg(m_from).arg(m_to);
        co_await showAyahVideoResult(this, *clip, suggested, m_services.pickSaveLocation);
    }
}

// Follows one job through its changed signal and does not own it. The refresh() at the end shows
// the state the job already has, without waiting for a first signal.
AyahVideoProgress::AyahVideoProgress(AyahVideoJob* job, QWidget* parent) : QWidget(parent), m_job(job)
{
    setObjectName(u"ayahVideoProgress"_qs);
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addWidget(new ZorvaText(t.ayahVideoMaking(), scheme.text(ZorvaTextRole::TitleLarge)));
    column->addSpacing(16);
    m_stage = new ZorvaText(QString(), scheme.text(ZorvaTextRole::BodyMedium));
    m_stage->setObjectName(u"ayahVideoStage"_qs);
    column->addWidget(m_stage);
    column->addSpacing(8);
    m_bar = new QProgressBar;
    // The bar counts in thousandths, so a progress of 0.256 becomes 256 in refresh().
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(6);
    column->addWidget(m_bar);
    column->addSpacing(24);
    m_cancel = new ZorvaButton(ZorvaButton::Kind::Text, t.ayahVideoCancel());
    m_cancel->setObjectName(u"ayahVideoCancel"_qs);
    // Only asks the job to stop. The dialog stays until create() sees run() end and dismisses it,
    // so the user still sees it while the work winds down.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_job)
            m_job->cancel();
    });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_cancel);
    column->addLayout(row);
    if (m_job)
        connect(m_job, &Observable::changed, this, &AyahVideoProgress::refresh);
    refresh();
}

QString AyahVideoProgress::stageText(AyahVideoStage stage)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (stage) {
    case AyahVideoStage::preparing: return t.ayahVideoStagePreparing();
    case AyahVideoStage::background: return t.ayahVideoStageBackground();
    case AyahVideoStage::painting: return t.ayahVideoStagePainting();
    case AyahVideoStage::rendering: return t.ayahVideoStageRendering();
    }
    return {};
}

void AyahVideoProgress::refresh()
{
    if (!m_job)
        return;
    m_stage->setText(stageText(m_job->stage()));
    m_bar->setValue(int(std::lround(m_job->progress() * 1000)));
}

// Waits until the window is left. Without a navigator around the context nothing opens.
QCoro::Task<> openAyahVideo(QWidget* context, int surah, int from, int to)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    co_await navigator->pushAndWait(new AyahVideoWindow(surah, from, to, AyahVideoWindowServices::app(g_ayahVideoRoot)),
                                    QStringLiteral("ayah_video"));
}

} // namespace zorva

namespace zorva {

namespace {

QCoro::Task<> offerAyahVideoWhenSupported()
{
    // Opening the renderer loads FFmpeg and the libraries of its codecs, which takes a
    // while: on a worker, so that the start does not wait for it.
    QFuture<bool> check = QtConcurrent::run([] { return ZorvaVideoLibrary::shared().supported(); });
    if (!co_await check)
        co_return;
    // Both hooks are set after the check, so on a system without support they stay as they were.
    mushafcore::AyahVideoHost::open = [](QWidget* context, int surah, int from, int to) {
        return openAyahVideo(context, surah, from, to);
    };
    mushafcore::AyahVideoHost::label = [](QWidget*) { return AppLocalizations::of().ayahVideoMenuLabel(); };
}

} // namespace

// The root is kept as a bare pointer, so it has to outlive the windows opened with it. The sweep
// runs on its own and is not waited for.
void AyahVideoBinding::install(const ContentRoot* root)
{
    g_ayahVideoRoot = root;
    AyahVideoTexts::useContentRoot(root);
    fireAndForget(AyahVideoWorkArea::instance().sweep(Clock::system().now()), QStringLiteral("ayah video sweep"));
}

// Does not wait for the check: the hooks follow later, once the worker has reported support.
void AyahVideoBinding::offerWhenSupported()
{
    fireAndForget(offerAyahVideoWhenSupported(), QStringLiteral("ayah video renderer"));
}

} // namespace zorva
