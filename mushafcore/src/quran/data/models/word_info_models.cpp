#include "mushafcore/word_info_models.h"

#include "audio/constants/quran_content_ids.h"
#include "core/l10n/reader_l10n.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace mushafcore {

namespace {

// A JSON number truncated, or a text holding a decimal integer; anything else is 0.
int wordFileNumber(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double number = std::trunc(value.toDouble());
        if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<int>::max())
            return 0;
        return static_cast<int>(number);
    }
    if (value.isString()) {
        bool ok = false;
        const int number = value.toString().toInt(&ok, 10);
        return ok ? number : 0;
    }
    return 0;
}

QString wordFileText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (number == std::trunc(number) && std::abs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

bool wordFileFlag(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    return value.isString() && value.toString() == QLatin1String("true");
}

} // namespace

QString wordInfoKindName(WordInfoKind kind)
{
    switch (kind) {
    case WordInfoKind::meaning:
        return QStringLiteral("meaning");
    case WordInfoKind::recitations:
        return QStringLiteral("recitations");
    case WordInfoKind::tasreef:
        return QStringLiteral("tasreef");
    case WordInfoKind::eerab:
        return QStringLiteral("eerab");
    case WordInfoKind::tajweed:
        return QStringLiteral("tajweed");
    }
    return {};
}

QString wordInfoKindPrefix(WordInfoKind kind)
{
    switch (kind) {
    case WordInfoKind::meaning:
        return QStringLiteral("word/meaning");
    case WordInfoKind::recitations:
        return QStringLiteral("word/info/qeraat");
    case WordInfoKind::tasreef:
        return QStringLiteral("word/info/tasreef");
    case WordInfoKind::eerab:
        return QStringLiteral("word/info/eerab");
    case WordInfoKind::tajweed:
        return {};
    }
    return {};
}

QString wordInfoContentId(WordInfoKind kind, int surah)
{
    switch (kind) {
    case WordInfoKind::meaning:
        return QuranContentIds::wordMeaning(surah);
    case WordInfoKind::recitations:
        return QuranContentIds::wordQeraat(surah);
    case WordInfoKind::tasreef:
        return QuranContentIds::wordTasreef(surah);
    case WordInfoKind::eerab:
        return QuranContentIds::wordEerab(surah);
    case WordInfoKind::tajweed:
        return {};
    }
    return {};
}

QString wordInfoKindLabel(WordInfoKind kind, const QString& code)
{
    switch (kind) {
    case WordInfoKind::meaning:
        return qlPick(code, QStringLiteral("المعنى"), QStringLiteral("Meaning"),
                      {.am = QStringLiteral("ትርጉም"), .bn = QStringLiteral("অর্থ"), .de = QStringLiteral("Bedeutung"),
                       .es = QStringLiteral("Significado"), .fa = QStringLiteral("معنا"), .fil = QStringLiteral("Kahulugan"),
                       .fr = QStringLiteral("Sens"), .ha = QStringLiteral("Ma'ana"), .hi = QStringLiteral("अर्थ"),
                       .id = QStringLiteral("Makna"), .ko = QStringLiteral("의미"), .ms = QStringLiteral("Makna"),
                       .ne = QStringLiteral("अर्थ"), .ru = QStringLiteral("Значение"), .so = QStringLiteral("Macnaha"),
                       .sw = QStringLiteral("Maana"), .tr = QStringLiteral("Anlam"), .ur = QStringLiteral("معنی"),
                       .zh = QStringLiteral("含义")});
    case WordInfoKind::recitations:
        return qlPick(code, QStringLiteral("القراءات"), QStringLiteral("Qira'at"),
                      {.am = QStringLiteral("ቂራኣት"), .bn = QStringLiteral("কিরাআত"), .de = QStringLiteral("Lesarten"),
                       .es = QStringLiteral("Lecturas"), .fa = QStringLiteral("قرائات"), .fil = QStringLiteral("Qira'at"),
                       .fr = QStringLiteral("Lectures"), .ha = QStringLiteral("Kira'o'i"), .hi = QStringLiteral("क़िराअत"),
                       .id = QStringLiteral("Qiraat"), .ko = QStringLiteral("낭송법"), .ms = QStringLiteral("Qiraat"),
                       .ne = QStringLiteral("किराअत"), .ru = QStringLiteral("Кыраат"), .so = QStringLiteral("Qiraa'aadka"),
                       .sw = QStringLiteral("Qiraa"), .tr = QStringLiteral("Kıraatler"), .ur = QStringLiteral("قراءات"),
                       .zh = QStringLiteral("诵读法")});
    case WordInfoKind::tasreef:
        return qlPick(code, QStringLiteral("التصريف"), QStringLiteral("Morphology"),
                      {.am = QStringLiteral("የቃል ቅርጽ"), .bn = QStringLiteral("রূপতত্ত্ব"),
                       .de = QStringLiteral("Morphologie"), .es = QStringLiteral("Morfología"),
                       .fa = QStringLiteral("صرف"), .fil = QStringLiteral("Morpolohiya"),
                       .fr = QStringLiteral("Morphologie"), .ha = QStringLiteral("Sarfi"),
                       .hi = QStringLiteral("रूपविज्ञान"), .id = QStringLiteral("Morfologi"),
                       .ko = QStringLiteral("형태론"), .ms = QStringLiteral("Morfologi"), .ne = QStringLiteral("रूपविज्ञान"),
                       .ru = QStringLiteral("Морфология"), .so = QStringLiteral("Qaab-dhismeedka"),
                       .sw = QStringLiteral("Mofolojia"), .tr = QStringLiteral("Sarf"), .ur = QStringLiteral("صرف"),
                       .zh = QStringLiteral("词法")});
    case WordInfoKind::eerab:
        return qlPick(code, QStringLiteral("الإعراب"), QStringLiteral("I'rab"),
                      {.am = QStringLiteral("ሰዋስው"), .bn = QStringLiteral("ই'রাব"), .de = QStringLiteral("I'rab"),
                       .es = QStringLiteral("I'rab"), .fa = QStringLiteral("اعراب"), .fil = QStringLiteral("I'rab"),
                       .fr = QStringLiteral("I'rab"), .ha = QStringLiteral("I'irabi"), .hi = QStringLiteral("इअराब"),
                       .id = QStringLiteral("I'rab"), .ko = QStringLiteral("구문 분석"), .ms = QStringLiteral("I'rab"),
                       .ne = QStringLiteral("इअराब"), .ru = QStringLiteral("Иъраб"), .so = QStringLiteral("I'raab"),
                       .sw = QStringLiteral("I'rab"), .tr = QStringLiteral("İ'rab"), .ur = QStringLiteral("اعراب"),
                       .zh = QStringLiteral("语法分析")});
    case WordInfoKind::tajweed:
        return qlPick(code, QStringLiteral("تجويد"), QStringLiteral("Tajweed"),
                      {.am = QStringLiteral("ተጅዊድ"), .bn = QStringLiteral("তাজবীদ"), .de = QStringLiteral("Tajwid"),
                       .es = QStringLiteral("Tajwid"), .fa = QStringLiteral("تجوید"), .fil = QStringLiteral("Tajweed"),
                       .fr = QStringLiteral("Tajwid"), .ha = QStringLiteral("Tajwidi"), .hi = QStringLiteral("तजवीद"),
                       .id = QStringLiteral("Tajwid"), .ko = QStringLiteral("타즈위드"), .ms = QStringLiteral("Tajwid"),
                       .ne = QStringLiteral("तजवीद"), .ru = QStringLiteral("Таджвид"), .so = QStringLiteral("Tajwiid"),
                       .sw = QStringLiteral("Tajwidi"), .tr = QStringLiteral("Tecvid"), .ur = QStringLiteral("تجوید"),
                       .zh = QStringLiteral("诵读规则")});
    }
    return {};
}

const QiraatWordInfo* QiraatAyahWords::wordByNumber(int number) const
{
    for (const QiraatWordInfo& word : words)
        if (word.wordNumber == number)
            return &word;
    return nullptr;
}

std::optional<QiraatWordInfo> QiraatSurahWords::lookup(const WordRef& word) const
{
    const auto ayah = ayahs.find(word.ayah);
    if (ayah == ayahs.end())
        return std::nullopt;
    if (const QiraatWordInfo* found = ayah->second.wordByNumber(word.word))
        return *found;
    return std::nullopt;
}

QiraatSurahWords QiraatSurahWords::fromJson(const QJsonArray& array)
{
    QiraatSurahWords surah;
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        QiraatAyahWords ayah;
        ayah.ayaNumber = wordFileNumber(object.value(QLatin1String("aya_number")));
        const QJsonValue words = object.value(QLatin1String("words"));
        if (!words.isUndefined() && !words.isNull() && !words.isArray())
            throw WordInfoTypeError("\"words\" of ayah " + std::to_string(ayah.ayaNumber) + " is not a list");
        if (ayah.ayaNumber == 0)
            continue;
        for (const QJsonValue& wordValue : words.toArray()) {
            if (!wordValue.isObject())
                continue;
            const QJsonObject word = wordValue.toObject();
            ayah.words.push_back({.wordNumber = wordFileNumber(word.value(QLatin1String("word_number"))),
                                  .word = wordFileText(word.value(QLatin1String("word"))),
                                  .content = wordFileText(word.value(QLatin1String("content"))),
                                  .hasKhilaf = wordFileFlag(word.value(QLatin1String("has_khilaf")))});
        }
        // A later ayah object with the same number replaces the earlier one.
        surah.ayahs[ayah.ayaNumber] = std::move(ayah);
    }
    return surah;
}

} // namespace mushafcore
