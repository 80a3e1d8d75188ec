#include "quran/presentation/widgets/word_info/word_info_sheet.h"

#include "core/l10n/reader_l10n.h"
#include "core/widgets/zorva_dialog.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/word_audio_service.h"
#include "mushafcore/word_info_ctrl.h"
#include "quran/data/models/styles_models/word_info_bottom_sheet_theme.h"
#include "quran/presentation/widgets/word_info/sheet_button.h"
#include "quran/presentation/widgets/word_info/word_audio_controls.h"
#include "quran/presentation/widgets/word_info/word_mistake_controls.h"
#include "quran/render/text_markup.h"

#include <QDialog>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace mushafcore {

namespace {

QString tSheetTitle(const QString& l)
{
    return qlPick(l, QStringLiteral("عن الكلمة"), QStringLiteral("About the word"),
                  {.am = QStringLiteral("ስለ ቃሉ"), .bn = QStringLiteral("শব্দটি সম্পর্কে"),
                   .de = QStringLiteral("Über das Wort"), .es = QStringLiteral("Sobre la palabra"),
                   .fa = QStringLiteral("دربارهٔ کلمه"), .fil = QStringLiteral("Tungkol sa salita"),
                   .fr = QStringLiteral("À propos du mot"), .ha = QStringLiteral("Game da kalmar"),
                   .hi = QStringLiteral("शब्द के बारे में"), .id = QStringLiteral("Tentang kata"),
                   .ko = QStringLiteral("단어 정보"), .ms = QStringLiteral("Tentang perkataan"),
                   .ne = QStringLiteral("शब्दको बारेमा"), .ru = QStringLiteral("О слове"),
                   .so = QStringLiteral("Ku saabsan kelmadda"), .sw = QStringLiteral("Kuhusu neno"),
                   .tr = QStringLiteral("Kelime hakkında"), .ur = QStringLiteral("کلمے کے بارے میں"),
                   .zh = QStringLiteral("关于该词")});
}

QString tNotInstalled(const QString& l, const QString& kind)
{
    QString text = qlPick(l, QStringLiteral("بيانات {kind} غير محمّلة على الجهاز."),
                          QStringLiteral("The {kind} data is not downloaded on the device."),
                          {.am = QStringLiteral("የ{kind} መረጃ በመሣሪያው ላይ አልወረደም።"),
                           .bn = QStringLiteral("{kind} ডেটা ডিভাইসে ডাউনলোড করা হয়নি।"),
                           .de = QStringLiteral("Die {kind}-Daten sind nicht auf dem Gerät."),
                           .es = QStringLiteral("Los datos de {kind} no están descargados en el dispositivo."),
                           .fa = QStringLiteral("داده‌های {kind} روی دستگاه بارگیری نشده است."),
                           .fil = QStringLiteral("Hindi pa na-download sa device ang datos ng {kind}."),
                           .fr = QStringLiteral("Les données {kind} ne sont pas téléchargées sur l'appareil."),
                           .ha = QStringLiteral("Ba a sauke bayanan {kind} a na'urar ba."),
                           .hi = QStringLiteral("{kind} डेटा डिवाइस पर डाउनलोड नहीं है।"),
                           .id = QStringLiteral("Data {kind} belum diunduh di perangkat."),
                           .ko = QStringLiteral("{kind} 데이터가 기기에 내려받아져 있지 않습니다."),
                           .ms = QStringLiteral("Data {kind} belum dimuat turun pada peranti."),
                           .ne = QStringLiteral("{kind} डेटा उपकरणमा डाउनलोड गरिएको छैन।"),
                           .ru = QStringLiteral("Данные «{kind}» не загружены на устройство."),
                           .so = QStringLiteral("Xogta {kind} laguma soo dejin qalabka."),
                           .sw = QStringLiteral("Data ya {kind} haijapakuliwa kwenye kifaa."),
                           .tr = QStringLiteral("{kind} verileri cihaza indirilmedi."),
                           .ur = QStringLiteral("{kind} کا ڈیٹا آلے پر ڈاؤن لوڈ نہیں ہے۔"),
                           .zh = QStringLiteral("设备上尚未下载{kind}数据。")});
    return text.replace(QStringLiteral("{kind}"), kind);
}

QString tNoData(const QString& l)
{
    return qlPick(l, QStringLiteral("لا توجد بيانات لهذه الكلمة."), QStringLiteral("No data for this word."),
                  {.am = QStringLiteral("ለዚህ ቃል መረጃ የለም።"), .bn = QStringLiteral("এই শব্দের কোনো তথ্য নেই।"),
                   .de = QStringLiteral("Keine Daten zu diesem Wort."),
                   .es = QStringLiteral("No hay datos para esta palabra."),
                   .fa = QStringLiteral("داده‌ای برای این کلمه نیست."),
                   .fil = QStringLiteral("Walang datos para sa salitang ito."),
                   .fr = QStringLiteral("Aucune donnée pour ce mot."), .ha = QStringLiteral("Babu bayanai ga wannan kalma."),
                   .hi = QStringLiteral("इस शब्द के लिए कोई डेटा नहीं।"),
                   .id = QStringLiteral("Tidak ada data untuk kata ini."), .ko = QStringLiteral("이 단어에 대한 자료가 없습니다."),
                   .ms = QStringLiteral("Tiada data untuk perkataan ini."),
                   .ne = QStringLiteral("यो शब्दको कुनै डेटा छैन।"), .ru = QStringLiteral("Нет данных для этого слова."),
                   .so = QStringLiteral("Xog looma hayo kelmaddan."), .sw = QStringLiteral("Hakuna data ya neno hili."),
                   .tr = QStringLiteral("Bu kelime için veri yok."), .ur = QStringLiteral("اس کلمے کا کوئی ڈیٹا نہیں۔"),
                   .zh = QStringLiteral("此词暂无数据。")});
}

QString tLoadError(const QString& l)
{
    return qlPick(l, QStringLiteral("تعذّر تحميل بيانات هذه الكلمة."), QStringLiteral("Could not load this word's data."),
                  {.am = QStringLiteral("የዚህን ቃል መረጃ መጫን አልተቻለም።"),
                   .bn = QStringLiteral("এই শব্দের তথ্য লোড করা যায়নি।"),
                   .de = QStringLiteral("Die Daten dieses Wortes konnten nicht geladen werden."),
                   .es = QStringLiteral("No se pudieron cargar los datos de esta palabra."),
                   .fa = QStringLiteral("بارگیری داده‌های این کلمه ممکن نشد."),
                   .fil = QStringLiteral("Hindi ma-load ang datos ng salitang ito."),
                   .fr = QStringLiteral("Impossible de charger les données de ce mot."),
                   .ha = QStringLiteral("An kasa loda bayanan wannan kalma."),
                   .hi = QStringLiteral("इस शब्द का डेटा लोड नहीं हो सका।"),
                   .id = QStringLiteral("Tidak dapat memuat data kata ini."),
                   .ko = QStringLiteral("이 단어의 자료를 불러오지 못했습니다."),
                   .ms = QStringLiteral("Tidak dapat memuatkan data perkataan ini."),
                   .ne = QStringLiteral("यो शब्दको डेटा लोड गर्न सकिएन।"),
                   .ru = QStringLiteral("Не удалось загрузить данные этого слова."),
                   .so = QStringLiteral("Lama soo rari karin xogta kelmaddan."),
                   .sw = QStringLiteral("Imeshindwa kupakia data ya neno hili."),
                   .tr = QStringLiteral("Bu kelimenin verileri yüklenemedi."),
                   .ur = QStringLiteral("اس کلمے کا ڈیٹا لوڈ نہ ہو سکا۔"), .zh = QStringLiteral("无法加载此词的数据。")});
}

QString tMeaningOffer(const QString& l)
{
    return qlPick(l, QStringLiteral("معاني كلمات القرآن تُنزَّل مرّةً، ثمّ تعمل بلا إنترنت."),
                  QStringLiteral("Word meanings download once, then work offline."),
                  {.am = QStringLiteral("የቃላት ትርጉሞች አንዴ ይወርዳሉ፣ ከዚያ ያለ በይነመረብ ይሠራሉ።"),
                   .bn = QStringLiteral("শব্দের অর্থ একবার ডাউনলোড হয়, তারপর অফলাইনে কাজ করে।"),
                   .de = QStringLiteral("Wortbedeutungen werden einmal geladen und funktionieren dann offline."),
                   .es = QStringLiteral("Los significados se descargan una vez y luego funcionan sin conexión."),
                   .fa = QStringLiteral("معانی کلمات یک بار بارگیری می‌شوند و سپس بدون اینترنت کار می‌کنند."),
                   .fil = QStringLiteral("Isang beses ida-download ang mga kahulugan, saka gagana nang offline."),
                   .fr = QStringLiteral("Les sens des mots se téléchargent une fois, puis fonctionnent hors ligne."),
                   .ha = QStringLiteral("Ana sauke ma'anonin kalmomi sau ɗaya, sannan su yi aiki ba tare da intanet ba."),
                   .hi = QStringLiteral("शब्दों के अर्थ एक बार डाउनलोड होते हैं, फिर बिना इंटरनेट चलते हैं।"),
                   .id = QStringLiteral("Makna kata diunduh sekali, lalu berfungsi tanpa internet."),
                   .ko = QStringLiteral("단어 뜻은 한 번 내려받으면 인터넷 없이 작동합니다."),
                   .ms = QStringLiteral("Makna perkataan dimuat turun sekali, kemudian berfungsi tanpa internet."),
                   .ne = QStringLiteral("शब्दका अर्थ एक पटक डाउनलोड हुन्छन्, त्यसपछि इन्टरनेटबिना चल्छन्।"),
                   .ru = QStringLiteral("Значения слов загружаются один раз и работают без интернета."),
                   .so = QStringLiteral("Macnaha kelmadaha hal mar ayaa la soo dejiyaa, kadibna internet la'aan ayay shaqeeyaan."),
                   .sw = QStringLiteral("Maana ya maneno hupakuliwa mara moja, kisha hufanya kazi bila mtandao."),
                   .tr = QStringLiteral("Kelime anlamları bir kez indirilir, sonra çevrimdışı çalışır."),
                   .ur = QStringLiteral("کلمات کے معانی ایک بار ڈاؤن لوڈ ہوتے ہیں، پھر بغیر انٹرنیٹ چلتے ہیں۔"),
                   .zh = QStringLiteral("词义只需下载一次，之后可离线使用。")});
}

QString tTajweedMissing(const QString& l)
{
    return qlPick(l, QStringLiteral("بيانات أحكام التجويد غير مثبَّتة على هذا الجهاز."),
                  QStringLiteral("Tajweed data is not installed on this computer."),
                  {.am = QStringLiteral("የተጅዊድ መረጃ በዚህ ኮምፒውተር ላይ አልተጫነም።"),
                   .bn = QStringLiteral("এই কম্পিউটারে তাজবীদের তথ্য ইনস্টল করা নেই।"),
                   .de = QStringLiteral("Tajwid-Daten sind auf diesem Computer nicht installiert."),
                   .es = QStringLiteral("Los datos de tajwid no están instalados en este equipo."),
                   .fa = QStringLiteral("داده‌های تجوید روی این رایانه نصب نیست."),
                   .fil = QStringLiteral("Hindi naka-install sa computer na ito ang datos ng tajweed."),
                   .fr = QStringLiteral("Les données de tajwid ne sont pas installées sur cet ordinateur."),
                   .ha = QStringLiteral("Ba a shigar da bayanan tajwidi a wannan kwamfuta ba."),
                   .hi = QStringLiteral("इस कंप्यूटर पर तजवीद डेटा इंस्टॉल नहीं है।"),
                   .id = QStringLiteral("Data tajwid tidak terpasang di komputer ini."),
                   .ko = QStringLiteral("이 컴퓨터에 타즈위드 자료가 설치되어 있지 않습니다."),
                   .ms = QStringLiteral("Data tajwid tidak dipasang pada komputer ini."),
                   .ne = QStringLiteral("यो कम्प्युटरमा तजवीद डेटा स्थापना गरिएको छैन।"),
                   .ru = QStringLiteral("Данные таджвида не установлены на этом компьютере."),
                   .so = QStringLiteral("Xogta tajwiidka kuma rakibna kombiyuutarkan."),
                   .sw = QStringLiteral("Data ya tajwidi haijasakinishwa kwenye kompyuta hii."),
                   .tr = QStringLiteral("Tecvid verileri bu bilgisayarda yüklü değil."),
                   .ur = QStringLiteral("تجوید کا ڈیٹا اس کمپیوٹر پر نصب نہیں۔"),
                   .zh = QStringLiteral("此电脑未安装诵读规则数据。")});
}

QFont wordSheetFont(const QString& family, int pixels, bool bold)
{
    QFont font(qlFontFamily(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString spanHtml(const StyledSpan& span)
{
    QString css;
    if (span.style) {
        if (span.style->color)
            css += QStringLiteral("color:%1;").arg(span.style->color->name());
        if (span.style->weight && *span.style->weight >= 600)
            css += QStringLiteral("font-weight:bold;");
        if (span.style->fontSize)
            css += QStringLiteral("font-size:%1px;").arg(*span.style->fontSize);
    }
    QString inner = span.text ? span.text->toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) : QString();
    for (const StyledSpan& child : span.children)
        inner += spanHtml(child);
    return css.isEmpty() ? inner : QStringLiteral("<span style=\"%1\">%2</span>").arg(css, inner);
}

// One kind's page: a card that shows the word and its information of the kind,
// the download offer for the meanings, or why there is nothing.
class WordInfoKindPage : public QFrame {
public:
    WordInfoKindPage(WordInfoKind kind, QString title, WordRef word, WordInfoCtrl& ctrl, const WordInfoSheetArgs& args,
                     const WordInfoBottomSheetStyle& style, QWidget* parent)
        : QFrame(parent), m_kind(kind), m_title(std::move(title)), m_word(word), m_ctrl(ctrl), m_args(args),
          m_style(style)
    {
        setObjectName(QStringLiteral("wordInfoCard"));
        setStyleSheet(QStringLiteral("QFrame#wordInfoCard { background: %1; border-top: 1px solid %2; border-bottom: 1px solid %2; }")
                          .arg(style.cardBackground.name(QColor::HexArgb), style.selectedTabTextColor.name(QColor::HexArgb)));
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(style.cardShadow);
        shadow->setBlurRadius(style.cardShadowBlur);
        shadow->setOffset(0, 2);
        setGraphicsEffect(shadow);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        layout->addWidget(m_scroll);
        connect(&m_ctrl, &WordInfoCtrl::notified, this, [this](const QStringList& ids) {
            if (ids.contains(QLatin1String("word_info_download")) || ids.contains(QLatin1String("word_info_data")))
                refresh();
        });
        refresh();
    }

    QString shownText() const { return m_shown; }

private:
    QLabel* bodyLabel(const QString& text, QWidget* parent) const
    {
        auto* label = new QLabel(text, parent);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(m_style.bodyFont);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(m_style.bodyColor.name(QColor::HexArgb)));
        label->setLayoutDirection(Qt::RightToLeft);
        return label;
    }

    QWidget* column(QVBoxLayout*& layout)
    {
        auto* body = new QWidget();
        layout = new QVBoxLayout(body);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(12);
        return body;
    }

    void showMessage(const QString& text)
    {
        QVBoxLayout* layout = nullptr;
        QWidget* body = column(layout);
        auto* label = bodyLabel(text, body);
        const bool rtl = qlIsRtl(m_args.languageCode);
        label->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        layout->addStretch(1);
        layout->addWidget(label);
        layout->addStretch(1);
        m_scroll->setWidget(body);
        m_shown = text;
    }

    void showInfo(const QiraatWordInfo& info)
    {
        QVBoxLayout* layout = nullptr;
        QWidget* body = column(layout);
        auto* word = new QLabel(info.word, body);
        word->setObjectName(QStringLiteral("wordInfoWord"));
        word->setAlignment(Qt::AlignCenter);
        word->setLayoutDirection(Qt::RightToLeft);
        word->setFont(wordSheetFont(QStringLiteral("naskh"), 24, true));
        const bool red = m_kind == WordInfoKind::recitations && info.hasKhilaf;
        const QColor wordColour = red ? QColor(0xFFFF0000u) : AppColors::getTextColor(m_args.isDark);
        word->setStyleSheet(QStringLiteral("color: %1;").arg(wordColour.name(QColor::HexArgb)));
        layout->addWidget(word);
        TextStyle style;
        style.color = AppColors::getTextColor(m_args.isDark);
        style.fontSize = 22;
        const StyledSpan span = buildMarkedContentSpan(style, info.content);
        auto* content = new QLabel(body);
        content->setObjectName(QStringLiteral("wordInfoContent"));
        content->setTextFormat(Qt::RichText);
        // Qt's justification spreads Arabic letters apart instead of words: the text
        // keeps to its reading edge.
        content->setText(QStringLiteral("<div dir=\"rtl\" align=\"right\" style=\"line-height:150%;\">")
                         + spanHtml(span) + QStringLiteral("</div>"));
        content->setWordWrap(true);
        content->setLayoutDirection(Qt::RightToLeft);
        content->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
        content->setFont(wordSheetFont(QStringLiteral("naskh"), 22, false));
        content->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(content);
        layout->addStretch(1);
        m_scroll->setWidget(body);
        m_shown = info.word + u'\n' + info.content;
    }

    void refresh()
    {
        const int request = ++m_request;
        if (m_kind == WordInfoKind::tajweed) {
            // The ayah's tajweed notes come from the tajweed-by-ayah data, not installed here.
            showMessage(tTajweedMissing(m_args.languageCode));
            return;
        }
        const bool available = m_ctrl.isKindAvailable(m_kind);
        if (m_kind == WordInfoKind::meaning && !available && WordMeaningPack::instance().downloadControl) {
            QVBoxLayout* layout = nullptr;
            QWidget* body = column(layout);
            layout->addWidget(bodyLabel(tMeaningOffer(m_args.languageCode), body));
            if (QWidget* control = WordMeaningPack::instance().downloadControl(body))
                layout->addWidget(control, 0, Qt::AlignHCenter);
            layout->addStretch(1);
            m_scroll->setWidget(body);
            m_shown = tMeaningOffer(m_args.languageCode);
            return;
        }
        if (!available) {
            showMessage(tNotInstalled(m_args.languageCode, m_title));
            return;
        }
        showMessage(tNoData(m_args.languageCode));
        QPointer<WordInfoKindPage> self(this);
        [](QPointer<WordInfoKindPage> self, int request, WordInfoKind kind, WordRef word,
           WordInfoCtrl& ctrl) -> QCoro::Task<> {
            std::optional<QiraatWordInfo> info;
            QString error;
            try {
                info = co_await ctrl.getWordInfo(kind, word);
            } catch (const std::exception& failure) {
                error = QString::fromUtf8(failure.what());
                if (error.isEmpty())
                    error = QStringLiteral("error");
            }
            if (!self || self->m_request != request)
                co_return;
            if (!error.isEmpty())
                self->showMessage(tLoadError(self->m_args.languageCode) + u'\n' + error);
            else if (info)
                self->showInfo(*info);
            else
                self->showMessage(tNoData(self->m_args.languageCode));
        }(self, request, m_kind, m_word, m_ctrl);
    }

    WordInfoKind m_kind;
    QString m_title;
    WordRef m_word;
    WordInfoCtrl& m_ctrl;
    WordInfoSheetArgs m_args;
    WordInfoBottomSheetStyle m_style;
    QScrollArea* m_scroll = nullptr;
    int m_request = 0;
    QString m_shown;
};

} // namespace

WordInfoWidget::WordInfoWidget(WordRef word, WordInfoKind openingKind, WordInfoCtrl& ctrl, WordInfoSheetArgs args,
                               WordInfoBottomSheetStyle style, QWidget* parent)
    : QWidget(parent), m_word(word), m_openingKind(openingKind), m_ctrl(ctrl), m_args(std::move(args)),
      m_style(std::move(style))
{
    setObjectName(QStringLiteral("wordInfoSheet"));
    setLayoutDirection(qlIsRtl(m_args.languageCode) ? Qt::RightToLeft : Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 18);
    column->setSpacing(12);
    auto* title = new QLabel(tSheetTitle(m_args.languageCode), this);
    title->setObjectName(QStringLiteral("wordInfoTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(m_style.titleFont);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(m_style.titleColor.name(QColor::HexArgb)));
    column->addWidget(title);
    if (m_ctrl.isWordAudioAvailable()) {
        m_audio = new WordAudioButtons(word, m_ctrl, m_args.isDark, m_style, m_args.languageCode, this);
        column->addWidget(m_audio);
    }
    if (currentWordMistakeOps()) {
        m_mistakes = new WordMistakeControls(word, m_args.isDark, m_args.languageCode, m_args.quranCtrl, this);
        column->addWidget(m_mistakes);
    }
    m_tabArea = new QWidget(this);
    m_tabAreaLayout = new QVBoxLayout(m_tabArea);
    m_tabAreaLayout->setContentsMargins(0, 0, 0, 0);
    m_tabAreaLayout->setSpacing(8);
    column->addWidget(m_tabArea, 1);
    connect(&m_ctrl, &WordInfoCtrl::notified, this, [this](const QStringList& ids) {
        if (ids.contains(QLatin1String("word_info_kind")))
            rebuildTabs();
    });
    rebuildTabs();
}

void WordInfoWidget::rebuildTabs()
{
    const std::vector<WordInfoKind> kinds = m_ctrl.shownKinds();
    QStringList names;
    for (WordInfoKind kind : kinds)
        names.append(wordInfoKindName(kind));
    const QString key = names.join(u',');
    if (key == m_tabKey && m_pages)
        return; // an unchanged set of tabs keeps its position and pages
    const bool fresh = key != m_tabKey;
    m_tabKey = key;
    m_kinds = kinds;
    while (QLayoutItem* item = m_tabAreaLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    m_tabButtons.clear();
    m_pages = nullptr;
    m_tabRows = 0;
    if (kinds.empty())
        return;
    if (fresh) {
        const auto opening = std::find(kinds.begin(), kinds.end(), m_openingKind);
        m_current = opening == kinds.end() ? 0 : int(opening - kinds.begin());
    }
    const int n = int(kinds.size());
    const std::vector<int> rows = n <= 4 ? std::vector<int>{n} : std::vector<int>{(n + 1) / 2, n / 2};
    m_tabRows = int(rows.size());
    int index = 0;
    for (int count : rows) {
        auto* row = new QWidget(m_tabArea);
        row->setObjectName(QStringLiteral("wordInfoTabRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("QWidget#wordInfoTabRow { background: %1; border-radius: 12px; }")
                               .arg(m_style.tabRowTint.name(QColor::HexArgb)));
        row->setMinimumHeight(48);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(4, 4, 4, 4);
        rowLayout->setSpacing(4);
        for (int i = 0; i < count; ++i, ++index) {
            SheetButton::Look look;
            look.label = wordInfoKindLabel(kinds[size_t(index)], m_args.languageCode);
            look.font = m_style.tabLabelFont;
            look.minHeight = 40;
            auto* tab = new SheetButton(look, row);
            tab->setCheckable(true);
            tab->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            connect(tab, &QAbstractButton::clicked, this, [this, index] { selectTab(index); });
            rowLayout->addWidget(tab, 1);
            m_tabButtons.push_back(tab);
        }
        m_tabAreaLayout->addWidget(row);
    }
    m_pages = new QStackedWidget(m_tabArea);
    for (WordInfoKind kind : kinds)
        m_pages->addWidget(new WordInfoKindPage(kind, wordInfoKindLabel(kind, m_args.languageCode), m_word, m_ctrl,
                                                m_args, m_style, m_pages));
    m_tabAreaLayout->addWidget(m_pages, 1);
    m_current = std::clamp(m_current, 0, n - 1);
    m_pages->setCurrentIndex(m_current);
    refreshTabLooks();
}

void WordInfoWidget::selectTab(int index, bool byPress)
{
    if (index < 0 || index >= int(m_kinds.size()))
        return;
    m_current = index;
    m_pages->setCurrentIndex(index);
    refreshTabLooks();
    if (byPress)
        m_ctrl.setSelectedKind(m_kinds[size_t(index)]);
}

void WordInfoWidget::refreshTabLooks()
{
    for (int i = 0; i < int(m_tabButtons.size()); ++i) {
        SheetButton* tab = m_tabButtons[size_t(i)];
        SheetButton::Look look = tab->look();
        const bool selected = i == m_current;
        look.fill = selected ? m_style.selectedTabBackground : QColor(Qt::transparent);
        look.foreground = selected ? m_style.selectedTabTextColor : m_style.unselectedTabTextColor;
        tab->setLook(look);
        tab->setChecked(selected);
    }
}

QString WordInfoWidget::pageText(int index) const
{
    if (!m_pages || index < 0 || index >= m_pages->count())
        return {};
    return static_cast<WordInfoKindPage*>(m_pages->widget(index))->shownText();
}

void WordInfoWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 18, 18);
    painter.fillPath(shape, m_style.backgroundColor);
}

QDialog* showWordInfoBottomSheet(QWidget* context, const WordRef& word, WordInfoSheetArgs args)
{
    if (!context)
        return nullptr;
    WordInfoCtrl& ctrl = args.ctrl ? *args.ctrl : WordInfoCtrl::instance();
    if (!args.quranCtrl && QuranCtrl::hasInstance())
        args.quranCtrl = &QuranCtrl::instance();
    const WordInfoKind kind = args.initialKind.value_or(ctrl.defaultKind());
    ctrl.setSelectedKind(kind);
    if (ctrl.isWordAudioAvailable())
        ctrl.playWordAudio(word, false);
    const WordInfoBottomSheetStyle style =
        WordInfoBottomSheetTheme::resolve(context, [&] { return WordInfoBottomSheetStyle::defaults(args.isDark); });
    const QSize window = context->window()->size();
    ZorvaDialogOptions options;
    options.backgroundColor = QColor::fromRgba(0x00000000u);
    options.maxHeight = std::clamp(window.height() * 0.8, 360.0, 700.0);
    options.maxWidth = std::clamp(double(window.width()), 380.0, 720.0);
    options.semanticLabel = tSheetTitle(args.languageCode);
    return showZorvaDialog(
        [&](QDialog*) -> QWidget* {
            auto* sheet = new WordInfoWidget(word, kind, ctrl, args, style);
            // The sheet takes the room it is allowed rather than its content's least size.
            sheet->setMinimumSize(QSize(int(std::min(*options.maxWidth, 600.0)), int(*options.maxHeight)));
            return sheet;
        },
        context, options);
}

} // namespace mushafcore
