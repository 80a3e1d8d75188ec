#include "quran/presentation/widgets/word_info/word_audio_controls.h"

#include "core/l10n/reader_l10n.h"
#include "core/utils/colour_mix.h"
#include "core/widgets/zorva_dialog.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/word_audio_service.h"
#include "mushafcore/word_info_ctrl.h"
#include "quran/presentation/widgets/word_info/sheet_button.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace mushafcore {

namespace {

const QColor kAudioGold = QColor(AppColors::kGold);

QFont audioFont(const QString& lang, int pixels, bool bold)
{
    QFont font(qlFontFamily(qlUiFont(lang)));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString tStop(const QString& l)
{
    return qlPick(l, QStringLiteral("إيقاف"), QStringLiteral("Stop"),
                  {.am = QStringLiteral("አቁም"), .bn = QStringLiteral("থামান"), .de = QStringLiteral("Stopp"),
                   .es = QStringLiteral("Detener"), .fa = QStringLiteral("توقف"), .fil = QStringLiteral("Itigil"),
                   .fr = QStringLiteral("Arrêter"), .ha = QStringLiteral("Tsayar"), .hi = QStringLiteral("रोकें"),
                   .id = QStringLiteral("Berhenti"), .ko = QStringLiteral("중지"), .ms = QStringLiteral("Henti"),
                   .ne = QStringLiteral("रोक्नुहोस्"), .ru = QStringLiteral("Стоп"), .so = QStringLiteral("Jooji"),
                   .sw = QStringLiteral("Simama"), .tr = QStringLiteral("Durdur"), .ur = QStringLiteral("روکیں"),
                   .zh = QStringLiteral("停止")});
}

QString tPlayWord(const QString& l)
{
    return qlPick(l, QStringLiteral("تشغيل الكلمة"), QStringLiteral("Play word"),
                  {.am = QStringLiteral("ቃል አጫውት"), .bn = QStringLiteral("শব্দ চালান"),
                   .de = QStringLiteral("Wort abspielen"), .es = QStringLiteral("Reproducir palabra"),
                   .fa = QStringLiteral("پخش کلمه"), .fil = QStringLiteral("I-play ang salita"),
                   .fr = QStringLiteral("Lire le mot"), .ha = QStringLiteral("Kunna kalmar"),
                   .hi = QStringLiteral("शब्द चलाएँ"), .id = QStringLiteral("Putar kata"),
                   .ko = QStringLiteral("단어 재생"), .ms = QStringLiteral("Main kata"),
                   .ne = QStringLiteral("शब्द बजाउनुहोस्"), .ru = QStringLiteral("Воспроизвести слово"),
                   .so = QStringLiteral("Dhageyso kelmadda"), .sw = QStringLiteral("Cheza neno"),
                   .tr = QStringLiteral("Kelimeyi oynat"), .ur = QStringLiteral("کلمہ چلائیں"),
                   .zh = QStringLiteral("播放单词")});
}

QString tWord(const QString& l)
{
    return qlPick(l, QStringLiteral("الكلمة"), QStringLiteral("Word"),
                  {.am = QStringLiteral("ቃል"), .bn = QStringLiteral("শব্দ"), .de = QStringLiteral("Wort"),
                   .es = QStringLiteral("Palabra"), .fa = QStringLiteral("کلمه"), .fil = QStringLiteral("Salita"),
                   .fr = QStringLiteral("Mot"), .ha = QStringLiteral("Kalma"), .hi = QStringLiteral("शब्द"),
                   .id = QStringLiteral("Kata"), .ko = QStringLiteral("단어"), .ms = QStringLiteral("Kata"),
                   .ne = QStringLiteral("शब्द"), .ru = QStringLiteral("Слово"), .so = QStringLiteral("Kelmad"),
                   .sw = QStringLiteral("Neno"), .tr = QStringLiteral("Kelime"), .ur = QStringLiteral("کلمہ"),
                   .zh = QStringLiteral("单词")});
}

QString tPlayAyahWords(const QString& l)
{
    return qlPick(l, QStringLiteral("تشغيل كلمات الآية"), QStringLiteral("Play ayah words"),
                  {.am = QStringLiteral("የአንቀጹን ቃላት አጫውት"), .bn = QStringLiteral("আয়াতের শব্দ চালান"),
                   .de = QStringLiteral("Verswörter abspielen"),
                   .es = QStringLiteral("Reproducir palabras de la aleya"), .fa = QStringLiteral("پخش کلمات آیه"),
                   .fil = QStringLiteral("I-play ang mga salita ng ayah"),
                   .fr = QStringLiteral("Lire les mots du verset"), .ha = QStringLiteral("Kunna kalmomin aya"),
                   .hi = QStringLiteral("आयत के शब्द चलाएँ"), .id = QStringLiteral("Putar kata-kata ayat"),
                   .ko = QStringLiteral("구절 단어 재생"), .ms = QStringLiteral("Main kata-kata ayat"),
                   .ne = QStringLiteral("आयतका शब्दहरू बजाउनुहोस्"), .ru = QStringLiteral("Воспроизвести слова аята"),
                   .so = QStringLiteral("Dhageyso kelmadaha aayadda"), .sw = QStringLiteral("Cheza maneno ya Aya"),
                   .tr = QStringLiteral("Ayet kelimelerini oynat"), .ur = QStringLiteral("آیت کے کلمات چلائیں"),
                   .zh = QStringLiteral("播放该节词语")});
}

QString tAyahWords(const QString& l)
{
    return qlPick(l, QStringLiteral("كلمات الآية"), QStringLiteral("Ayah words"),
                  {.am = QStringLiteral("የአንቀጽ ቃላት"), .bn = QStringLiteral("আয়াতের শব্দ"),
                   .de = QStringLiteral("Verswörter"), .es = QStringLiteral("Palabras de la aleya"),
                   .fa = QStringLiteral("کلمات آیه"), .fil = QStringLiteral("Mga salita ng ayah"),
                   .fr = QStringLiteral("Mots du verset"), .ha = QStringLiteral("Kalmomin aya"),
                   .hi = QStringLiteral("आयत के शब्द"), .id = QStringLiteral("Kata-kata Ayat"),
                   .ko = QStringLiteral("구절 단어"), .ms = QStringLiteral("Kata-kata Ayat"),
                   .ne = QStringLiteral("आयतका शब्दहरू"), .ru = QStringLiteral("Слова аята"),
                   .so = QStringLiteral("Kelmadaha aayadda"), .sw = QStringLiteral("Maneno ya Aya"),
                   .tr = QStringLiteral("Ayet kelimeleri"), .ur = QStringLiteral("آیت کے کلمات"),
                   .zh = QStringLiteral("该节词语")});
}

// The tooltip and the sheet's heading differ only in Indonesian capitals.
QString tRepeatWordSegment(const QString& l, bool heading)
{
    return qlPick(l, QStringLiteral("تكرار مقطع كلمات"), QStringLiteral("Repeat word segment"),
                  {.am = QStringLiteral("የቃል ክፍል ድገም"), .bn = QStringLiteral("শব্দ অংশ পুনরাবৃত্তি"),
                   .de = QStringLiteral("Wortabschnitt wiederholen"),
                   .es = QStringLiteral("Repetir segmento de palabras"), .fa = QStringLiteral("تکرار بخش کلمات"),
                   .fil = QStringLiteral("Ulitin ang bahagi ng salita"),
                   .fr = QStringLiteral("Répéter un segment de mots"),
                   .ha = QStringLiteral("Maimaita sashen kalmomi"), .hi = QStringLiteral("शब्द खंड दोहराएँ"),
                   .id = heading ? QStringLiteral("Ulangi Segmen Kata") : QStringLiteral("Ulangi segmen kata"),
                   .ko = QStringLiteral("단어 구간 반복"), .ms = QStringLiteral("Ulang segmen kata"),
                   .ne = QStringLiteral("शब्द खण्ड दोहोर्याउनुहोस्"), .ru = QStringLiteral("Повтор части слова"),
                   .so = QStringLiteral("Ku celi qayb kelmado ah"), .sw = QStringLiteral("Rudia kipande cha neno"),
                   .tr = QStringLiteral("Kelime bölümünü tekrarla"), .ur = QStringLiteral("کلمات کا حصہ دہرائیں"),
                   .zh = QStringLiteral("重复词语片段")});
}

QString tRepeatSegment(const QString& l)
{
    return qlPick(l, QStringLiteral("تكرار مقطع"), QStringLiteral("Repeat segment"),
                  {.am = QStringLiteral("ክፍል ድገም"), .bn = QStringLiteral("অংশ পুনরাবৃত্তি"),
                   .de = QStringLiteral("Abschnitt wiederholen"), .es = QStringLiteral("Repetir segmento"),
                   .fa = QStringLiteral("تکرار بخش"), .fil = QStringLiteral("Ulitin ang bahagi"),
                   .fr = QStringLiteral("Répéter le segment"), .ha = QStringLiteral("Maimaita sashe"),
                   .hi = QStringLiteral("खंड दोहराएँ"), .id = QStringLiteral("Ulangi Segmen"),
                   .ko = QStringLiteral("구간 반복"), .ms = QStringLiteral("Ulang Segmen"),
                   .ne = QStringLiteral("खण्ड दोहोर्याउनुहोस्"), .ru = QStringLiteral("Повтор отрывка"),
                   .so = QStringLiteral("Ku celi qaybta"), .sw = QStringLiteral("Rudia kipande"),
                   .tr = QStringLiteral("Bölümü tekrarla"), .ur = QStringLiteral("حصہ دہرائیں"),
                   .zh = QStringLiteral("重复片段")});
}

QString tFromWord(const QString& l)
{
    return qlPick(l, QStringLiteral("من الكلمة"), QStringLiteral("From word"),
                  {.am = QStringLiteral("ከቃል"), .bn = QStringLiteral("যে শব্দ থেকে"), .de = QStringLiteral("Ab Wort"),
                   .es = QStringLiteral("Desde la palabra"), .fa = QStringLiteral("از کلمه"),
                   .fil = QStringLiteral("Mula sa salita"), .fr = QStringLiteral("À partir du mot"),
                   .ha = QStringLiteral("Daga kalma"), .hi = QStringLiteral("शब्द से"), .id = QStringLiteral("Dari Kata"),
                   .ko = QStringLiteral("시작 단어"), .ms = QStringLiteral("Dari Kata"), .ne = QStringLiteral("शब्दबाट"),
                   .ru = QStringLiteral("От слова"), .so = QStringLiteral("Laga bilaabo kelmadda"),
                   .sw = QStringLiteral("Kutoka neno"), .tr = QStringLiteral("Başlangıç kelimesi"),
                   .ur = QStringLiteral("کلمے سے"), .zh = QStringLiteral("起始词")});
}

QString tToWord(const QString& l)
{
    return qlPick(l, QStringLiteral("إلى الكلمة"), QStringLiteral("To word"),
                  {.am = QStringLiteral("እስከ ቃል"), .bn = QStringLiteral("যে শব্দ পর্যন্ত"), .de = QStringLiteral("Bis Wort"),
                   .es = QStringLiteral("Hasta la palabra"), .fa = QStringLiteral("تا کلمه"),
                   .fil = QStringLiteral("Hanggang sa salita"), .fr = QStringLiteral("Jusqu'au mot"),
                   .ha = QStringLiteral("Zuwa kalma"), .hi = QStringLiteral("शब्द तक"), .id = QStringLiteral("Sampai Kata"),
                   .ko = QStringLiteral("끝 단어"), .ms = QStringLiteral("Hingga Kata"), .ne = QStringLiteral("शब्दसम्म"),
                   .ru = QStringLiteral("До слова"), .so = QStringLiteral("Ilaa kelmadda"), .sw = QStringLiteral("Hadi neno"),
                   .tr = QStringLiteral("Bitiş kelimesi"), .ur = QStringLiteral("کلمے تک"), .zh = QStringLiteral("结束词")});
}

QString tCount(const QString& l)
{
    return qlPick(l, QStringLiteral("عدد المرّات"), QStringLiteral("Count"),
                  {.am = QStringLiteral("ብዛት"), .bn = QStringLiteral("সংখ্যা"), .de = QStringLiteral("Anzahl"),
                   .es = QStringLiteral("Cantidad"), .fa = QStringLiteral("تعداد"), .fil = QStringLiteral("Bilang"),
                   .fr = QStringLiteral("Nombre"), .ha = QStringLiteral("Adadi"), .hi = QStringLiteral("संख्या"),
                   .id = QStringLiteral("Jumlah"), .ko = QStringLiteral("개수"), .ms = QStringLiteral("Bilangan"),
                   .ne = QStringLiteral("संख्या"), .ru = QStringLiteral("Счёт"), .so = QStringLiteral("Tirada"),
                   .sw = QStringLiteral("Idadi"), .tr = QStringLiteral("Sayı"), .ur = QStringLiteral("تعداد"),
                   .zh = QStringLiteral("次数")});
}

QlTexts secondsOthers()
{
    return {.am = QStringLiteral("ሰከንዶች"), .bn = QStringLiteral("সেকেন্ড"), .de = QStringLiteral("Sekunden"),
            .es = QStringLiteral("Segundos"), .fa = QStringLiteral("ثانیه"), .fil = QStringLiteral("Mga segundo"),
            .fr = QStringLiteral("Secondes"), .ha = QStringLiteral("Daƙiƙa"), .hi = QStringLiteral("सेकंड"),
            .id = QStringLiteral("Detik"), .ko = QStringLiteral("초"), .ms = QStringLiteral("Saat"),
            .ne = QStringLiteral("सेकेन्ड"), .ru = QStringLiteral("Секунды"), .so = QStringLiteral("Ilbiriqsi"),
            .sw = QStringLiteral("Sekunde"), .tr = QStringLiteral("Saniye"), .ur = QStringLiteral("سیکنڈ"),
            .zh = QStringLiteral("秒")};
}

QString tSecondsChip(const QString& l)
{
    return qlPick(l, QStringLiteral("بالثواني"), QStringLiteral("Seconds"), secondsOthers());
}

QString tSecondsStepper(const QString& l)
{
    return qlPick(l, QStringLiteral("ثوانٍ"), QStringLiteral("Seconds"), secondsOthers());
}

QString tTimes(const QString& l)
{
    return qlPick(l, QStringLiteral("مرّات"), QStringLiteral("Times"),
                  {.am = QStringLiteral("ጊዜያት"), .bn = QStringLiteral("বার"), .de = QStringLiteral("Mal"),
                   .es = QStringLiteral("Veces"), .fa = QStringLiteral("بار"), .fil = QStringLiteral("Beses"),
                   .fr = QStringLiteral("Fois"), .ha = QStringLiteral("Sau"), .hi = QStringLiteral("बार"),
                   .id = QStringLiteral("Kali"), .ko = QStringLiteral("회"), .ms = QStringLiteral("Kali"),
                   .ne = QStringLiteral("पटक"), .ru = QStringLiteral("Раз"), .so = QStringLiteral("Jeer"),
                   .sw = QStringLiteral("Mara"), .tr = QStringLiteral("Kez"), .ur = QStringLiteral("مرتبہ"),
                   .zh = QStringLiteral("次")});
}

QString tPlayRepeat(const QString& l)
{
    return qlPick(l, QStringLiteral("تشغيل التكرار"), QStringLiteral("Play repeat"),
                  {.am = QStringLiteral("መደጋገም አጫውት"), .bn = QStringLiteral("পুনরাবৃত্তি চালান"),
                   .de = QStringLiteral("Wiederholung abspielen"), .es = QStringLiteral("Reproducir repetición"),
                   .fa = QStringLiteral("پخش تکرار"), .fil = QStringLiteral("I-play ang pag-ulit"),
                   .fr = QStringLiteral("Lire la répétition"), .ha = QStringLiteral("Kunna maimaitawa"),
                   .hi = QStringLiteral("दोहराव चलाएँ"), .id = QStringLiteral("Putar Ulangi"),
                   .ko = QStringLiteral("반복 재생"), .ms = QStringLiteral("Main Ulangan"),
                   .ne = QStringLiteral("दोहोर्याइ बजाउनुहोस्"), .ru = QStringLiteral("Повтор воспроизведения"),
                   .so = QStringLiteral("Bilow celinta"), .sw = QStringLiteral("Cheza kwa kurudia"),
                   .tr = QStringLiteral("Tekrarı oynat"), .ur = QStringLiteral("تکرار چلائیں"),
                   .zh = QStringLiteral("播放重复")});
}

} // namespace

WordAudioButtons::WordAudioButtons(WordRef word, WordInfoCtrl& ctrl, bool isDark, WordInfoBottomSheetStyle style,
                                   QString languageCode, QWidget* parent)
    : QWidget(parent), m_wordRef(word), m_ctrl(ctrl), m_isDark(isDark), m_style(std::move(style)),
      m_lang(std::move(languageCode))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const auto make = [&] {
        SheetButton::Look look;
        look.vertical = true;
        look.iconSize = 22;
        look.font = audioFont(m_lang, 12, true);
        look.minHeight = 64;
        auto* button = new SheetButton(look, this);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(button, 1);
        return button;
    };
    m_word = make();
    m_ayah = make();
    m_repeat = make();
    m_word->setObjectName(QStringLiteral("wordAudioWord"));
    m_ayah->setObjectName(QStringLiteral("wordAudioAyah"));
    m_repeat->setObjectName(QStringLiteral("wordAudioRepeat"));
    connect(m_word, &QAbstractButton::clicked, this, [this] { m_ctrl.playWordAudio(m_wordRef, true); });
    connect(m_ayah, &QAbstractButton::clicked, this, [this] { m_ctrl.playAyahWordsAudio(m_wordRef); });
    connect(m_repeat, &QAbstractButton::clicked, this, [this] {
        if (m_ctrl.audio().isPlayingRange.get())
            m_ctrl.stopWordAudio();
        else
            openRepeatSheet();
    });
    connect(&m_ctrl.audio(), &WordAudioService::stateChanged, this, &WordAudioButtons::refresh);
    refresh();
}

void WordAudioButtons::refresh()
{
    const WordAudioService& service = m_ctrl.audio();
    const std::optional<WordRef> current = service.currentWord.get();
    const bool sameWord = current == m_wordRef;
    const bool sameAyah = current && current->surah == m_wordRef.surah && current->ayah == m_wordRef.ayah;
    const bool ayahMode = service.isPlayingAyah.get();
    const bool wordPlaying = service.isPlaying.get() && !ayahMode && sameWord;
    const bool ayahPlaying = service.isPlaying.get() && ayahMode && sameAyah;
    const bool wordLoading = service.isLoading.get() && !ayahMode && sameWord;
    const bool ayahLoading = service.isLoading.get() && ayahMode && sameAyah;
    const bool rangePlaying = service.isPlayingRange.get();
    const auto apply = [&](SheetButton* button, bool active, bool loading, const QString& icon, const QString& label,
                           const QString& tooltip) {
        SheetButton::Look look = button->look();
        const QColor tint = active ? m_style.accentColor : kAudioGold;
        look.foreground = tint;
        look.fill = withOpacity(tint, active ? 0.14 : 0.07);
        look.icon = active ? QStringLiteral("stop") : icon;
        look.label = active ? tStop(m_lang) : label;
        look.spinner = loading;
        button->setLook(look);
        button->setToolTip(tooltip);
        button->setEnabled(!loading);
    };
    apply(m_word, wordPlaying, wordLoading, QStringLiteral("volume_up"), tWord(m_lang), tPlayWord(m_lang));
    apply(m_ayah, ayahPlaying, ayahLoading, QStringLiteral("playlist_play"), tAyahWords(m_lang),
          tPlayAyahWords(m_lang));
    apply(m_repeat, rangePlaying, false, QStringLiteral("repeat"), tRepeatSegment(m_lang),
          tRepeatWordSegment(m_lang, false));
}

void WordAudioButtons::openRepeatSheet()
{
    openWordRepeatSheet(this, m_wordRef, m_ctrl, m_isDark, m_lang);
}

QString WordRepeatSheet::number(int value, const QString& languageCode)
{
    QString text = QString::number(value);
    if (languageCode != QLatin1String("ar"))
        return text;
    for (QChar& c : text)
        if (c >= u'0' && c <= u'9')
            c = QChar(0x0660 + (c.unicode() - u'0'));
    return text;
}

WordRepeatSheet::WordRepeatSheet(WordRef word, int wordCount, WordInfoCtrl& ctrl, bool isDark, QString languageCode,
                                 QWidget* parent)
    : QWidget(parent), m_wordRef(word), m_wordCount(std::max(1, wordCount)), m_ctrl(ctrl), m_isDark(isDark),
      m_lang(std::move(languageCode))
{
    m_from = std::clamp(word.word, 1, m_wordCount);
    m_to = std::clamp(word.word + 2, 1, m_wordCount);
    setLayoutDirection(qlIsRtl(m_lang) ? Qt::RightToLeft : Qt::LeftToRight);
    const QColor text = AppColors::getTextColor(isDark);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(12);

    auto* heading = new QHBoxLayout();
    heading->setSpacing(8);
    SheetButton::Look iconLook;
    iconLook.icon = QStringLiteral("repeat");
    iconLook.iconSize = 24;
    iconLook.foreground = kAudioGold;
    iconLook.minHeight = 28;
    auto* icon = new SheetButton(iconLook, this);
    icon->setFixedSize(28, 28);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* title = new QLabel(tRepeatWordSegment(m_lang, true), this);
    title->setObjectName(QStringLiteral("repeatTitle"));
    title->setFont(audioFont(m_lang, 18, true));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(text.name(QColor::HexArgb)));
    heading->addWidget(icon);
    heading->addWidget(title, 1);
    column->addLayout(heading);

    m_fromStepper = makeStepper(tFromWord(m_lang), [this](int delta) {
        m_from = std::clamp(m_from + delta, 1, m_wordCount);
        if (m_from > m_to)
            m_to = m_from;
    });
    m_toStepper = makeStepper(tToWord(m_lang), [this](int delta) { m_to = std::clamp(m_to + delta, m_from, m_wordCount); });
    column->addWidget(m_fromStepper.row);
    column->addWidget(m_toStepper.row);

    auto* chips = new QHBoxLayout();
    chips->setSpacing(10);
    const auto chip = [&](const QString& label, bool countMode) {
        SheetButton::Look look;
        look.label = label;
        look.font = audioFont(m_lang, 14, true);
        look.minHeight = 42;
        look.radius = 12;
        auto* button = new SheetButton(look, this);
        button->setFixedHeight(42);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(button, &QAbstractButton::clicked, this, [this, countMode] {
            m_countMode = countMode;
            refresh();
        });
        chips->addWidget(button, 1);
        return button;
    };
    m_countChip = chip(tCount(m_lang), true);
    m_secondsChip = chip(tSecondsChip(m_lang), false);
    column->addLayout(chips);

    m_timesStepper = makeStepper(tTimes(m_lang), [this](int delta) { m_repeatCount = std::clamp(m_repeatCount + delta, 2, 20); });
    m_secondsStepper =
        makeStepper(tSecondsStepper(m_lang), [this](int delta) { m_seconds = std::clamp(m_seconds + delta * 5, 5, 120); });
    column->addWidget(m_timesStepper.row);
    column->addWidget(m_secondsStepper.row);

    SheetButton::Look playLook;
    playLook.icon = QStringLiteral("play_arrow");
    playLook.iconSize = 22;
    playLook.label = tPlayRepeat(m_lang);
    playLook.font = audioFont(m_lang, 15, true);
    playLook.foreground = Qt::white;
    playLook.fill = kAudioGold;
    playLook.radius = 12;
    playLook.minHeight = 48;
    m_play = new SheetButton(playLook, this);
    m_play->setObjectName(QStringLiteral("playRepeat"));
    m_play->setFixedHeight(48);
    connect(m_play, &QAbstractButton::clicked, this, &WordRepeatSheet::play);
    column->addSpacing(4);
    column->addWidget(m_play);
    refresh();
}

WordRepeatSheet::Stepper WordRepeatSheet::makeStepper(const QString& label, const std::function<void(int)>& step)
{
    Stepper stepper;
    stepper.row = new QWidget(this);
    auto* row = new QHBoxLayout(stepper.row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* title = new QLabel(label, stepper.row);
    title->setFont(audioFont(m_lang, 15, false));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::getTextColor(m_isDark).name(QColor::HexArgb)));
    const auto button = [&](const QString& icon, int delta) {
        SheetButton::Look look;
        look.icon = icon;
        look.iconSize = 20;
        look.foreground = kAudioGold;
        look.fill = withOpacity(kAudioGold, 0.12);
        look.radius = 18;
        look.minHeight = 36;
        auto* made = new SheetButton(look, stepper.row);
        made->setFixedSize(36, 36);
        connect(made, &QAbstractButton::clicked, this, [this, step, delta] {
            step(delta);
            refresh();
        });
        return made;
    };
    stepper.minus = button(QStringLiteral("remove"), -1);
    stepper.value = new QLabel(stepper.row);
    stepper.value->setFixedWidth(52);
    stepper.value->setAlignment(Qt::AlignCenter);
    QFont valueFont = audioFont(m_lang, 18, true);
    valueFont.setPointSizeF(18);
    stepper.value->setFont(valueFont);
    stepper.value->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::getTextColor(m_isDark).name(QColor::HexArgb)));
    stepper.plus = button(QStringLiteral("add"), 1);
    row->addWidget(title, 1);
    row->addWidget(stepper.minus);
    row->addWidget(stepper.value);
    row->addWidget(stepper.plus);
    return stepper;
}

SheetButton* WordRepeatSheet::stepButton(const QString& row, bool plus) const
{
    const Stepper* stepper = row == QLatin1String("from")    ? &m_fromStepper
                             : row == QLatin1String("to")    ? &m_toStepper
                             : row == QLatin1String("times") ? &m_timesStepper
                                                             : &m_secondsStepper;
    return plus ? stepper->plus : stepper->minus;
}

QString WordRepeatSheet::shownValue(const QString& row) const
{
    const Stepper* stepper = row == QLatin1String("from")    ? &m_fromStepper
                             : row == QLatin1String("to")    ? &m_toStepper
                             : row == QLatin1String("times") ? &m_timesStepper
                                                             : &m_secondsStepper;
    return stepper->value->text();
}

void WordRepeatSheet::refresh()
{
    const auto show = [this](Stepper& stepper, int value, int low, int high) {
        stepper.value->setText(number(value, m_lang));
        stepper.minus->setEnabled(value > low);
        stepper.plus->setEnabled(value < high);
    };
    show(m_fromStepper, m_from, 1, m_wordCount);
    show(m_toStepper, m_to, m_from, m_wordCount);
    show(m_timesStepper, m_repeatCount, 2, 20);
    show(m_secondsStepper, m_seconds, 5, 120);
    m_timesStepper.row->setVisible(m_countMode);
    m_secondsStepper.row->setVisible(!m_countMode);
    const auto chipLook = [this](SheetButton* chip, bool selected) {
        SheetButton::Look look = chip->look();
        look.foreground = selected ? QColor(Qt::white) : AppColors::getTextColor(m_isDark);
        look.fill = selected ? kAudioGold : withOpacity(kAudioGold, 0.08);
        look.outline = withOpacity(kAudioGold, selected ? 0.0 : 0.45);
        chip->setLook(look);
        chip->setChecked(selected);
    };
    m_countChip->setCheckable(true);
    m_secondsChip->setCheckable(true);
    chipLook(m_countChip, m_countMode);
    chipLook(m_secondsChip, !m_countMode);
}

void WordRepeatSheet::play()
{
    if (m_to < m_from)
        m_to = m_from;
    if (m_countMode)
        m_ctrl.playWordRangeLoop(m_wordRef.surah, m_wordRef.ayah, m_from, m_to, m_repeatCount, std::nullopt);
    else
        m_ctrl.playWordRangeLoop(m_wordRef.surah, m_wordRef.ayah, m_from, m_to, std::nullopt, m_seconds);
    emit closeRequested();
}

QDialog* openWordRepeatSheet(QWidget* context, const WordRef& word, WordInfoCtrl& ctrl, bool isDark,
                             const QString& languageCode)
{
    const int count = ctrl.audio().getAyahWordCount(word.surah, word.ayah);
    if (count == 0)
        return nullptr;
    ZorvaDialogOptions options;
    options.backgroundColor = AppColors::getBackgroundColor(isDark);
    options.maxWidth = 420;
    options.semanticLabel = tRepeatWordSegment(languageCode, true);
    return showZorvaDialog(
        [&](QDialog* dialog) -> QWidget* {
            auto* sheet = new WordRepeatSheet(word, count, ctrl, isDark, languageCode);
            sheet->setObjectName(QStringLiteral("wordRepeatSheet"));
            sheet->setMinimumWidth(360);
            QObject::connect(sheet, &WordRepeatSheet::closeRequested, dialog, &QDialog::accept);
            return sheet;
        },
        context, options);
}

} // namespace mushafcore
