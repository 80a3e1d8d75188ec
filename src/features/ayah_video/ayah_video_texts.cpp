/*
 * Loads the commentary file of a kind once and answers single ayat from it. A request in of()
 * finds or starts the kind's shared load, which reads the bytes, decodes them on a worker thread
 * and yields a table of cleaned strings; later requests wait on the same future. Missing content
 * stays remembered, while a failed decode is forgotten so that the next request reads afresh.
 */
#include "features/ayah_video/ayah_video_texts.h"

#include "base/async.h"
#include "base/gzip.h"
#include "base/shared_task.h"
#include "content/content_root.h"
#include "utils/json.h"

#include <QCoroFuture>
#include <QDebug>
#include <QRegularExpression>
#include <QtConcurrent>

#include <stdexcept>

namespace zorva {

namespace {

// Not owned: the root must outlive the reads made through it.
const ContentRoot* g_ayahVideoTextsRoot = nullptr;

QCoro::Task<std::optional<QByteArray>> readThroughAyahVideoRoot(QString id)
{
    // Without a root the content counts as not installed, and that empty answer is kept until
    // release(): set the root before the first request.
    if (!g_ayahVideoTextsRoot)
        co_return std::nullopt;
    co_return co_await g_ayahVideoTextsRoot->read(std::move(id));
}

} // namespace

AyahVideoTexts::AyahVideoTexts(Reader read) : m_read(std::move(read)) {}

AyahVideoTexts& AyahVideoTexts::instance()
{
    static AyahVideoTexts texts(readThroughAyahVideoRoot);
    return texts;
}

void AyahVideoTexts::useContentRoot(const ContentRoot* root) { g_ayahVideoTextsRoot = root; }

QString AyahVideoTexts::contentIdOf(AyahVideoCommentary kind)
{
    return kind == AyahVideoCommentary::english
               ? QStringLiteral("tafsir/en.json.gz")
               : QStringLiteral("tafsir/") + QLatin1String(kPackagedArabicTafsirId) + QStringLiteral(".json.gz");
}

QString AyahVideoTexts::creditOf(AyahVideoCommentary kind)
{
    // Source names, not interface texts: they are printed in the video as they are.
    return kind == AyahVideoCommentary::english
               ? QStringLiteral("Saheeh International")
               : QStringLiteral("التفسير الميسّر \u2014 مجمع طباعة المصحف الشريف");
}

QString AyahVideoTexts::clean(const QString& text)
{
    // Footnotes go first, with what they enclose: were the tags stripped first, the note's number
    // would be left in the text. The lazy match ends at the nearest closing tag, so words between
    // two notes survive.
    static const QRegularExpression footnotes(QStringLiteral("<sup[^>]*>.*?</sup>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString out = text;
    out.remove(footnotes);
    out.remove(tags);
    out.replace(spaces, QStringLiteral(" "));
    return out.trimmed();
}

AyahVideoTexts::Texts AyahVideoTexts::decode(const QByteArray& gzipped, bool english)
{
    const std::optional<QByteArray> bytes = gunzip(gzipped);
    if (!bytes)
        throw std::runtime_error("not a gzip file");
    const Json document = Json::parse(bytes->constData(), bytes->constData() + bytes->size());
    Texts texts;
    // Valid JSON of another shape gives an empty table, not a failure, so it is not read again
    // before release().
    if (!document.is_object())
        return texts;
    for (const auto& [key, value] : document.items()) {
        const Json* text = &value;
        // An english entry may be an object with "t" or a plain string; for the other kind an
        // object stays as it is and fails the string check below.
        if (english && value.is_object()) {
            const auto found = value.find("t");
            if (found == value.end())
                continue;
            text = &*found;
        }
        if (!text->is_string())
            continue;
        texts.insert(QString::fromStdString(key), clean(QString::fromStdString(text->get<std::string>())));
    }
    return texts;
}

QCoro::Task<AyahVideoTexts::Loaded> AyahVideoTexts::load(AyahVideoCommentary kind)
{
    // No member is touched after the first wait: release() may have forgotten this load.
    Reader read = m_read;
    const QString id = contentIdOf(kind);
    // The local copy also keeps the reader's own captures alive while its coroutine is suspended.
    std::optional<QByteArray> bytes = co_await read(id);
    if (!bytes)
        co_return Loaded{};
    const bool english = kind == AyahVideoCommentary::english;
    // The worker hands back its failure's text: no exception crosses the thread.
    QFuture<std::pair<Texts, QString>> decoding = QtConcurrent::run([data = *bytes, english] {
        try {
            return std::pair<Texts, QString>(decode(data, english), QString());
        } catch (const std::exception& error) {
            return std::pair<Texts, QString>(Texts{}, QString::fromUtf8(error.what()));
        }
    });
    std::pair<Texts, QString> decoded = co_await decoding;
    if (!decoded.second.isEmpty()) {
        qDebug().noquote() << QStringLiteral("[ayah_video] ") + toName(kind) + QStringLiteral(" could not be read: ")
                                  + decoded.second;
        co_return Loaded{{}, true};
    }
    co_return Loaded{std::move(decoded.first), false};
}

QCoro::Task<std::optional<QString>> AyahVideoTexts::of(AyahVideoCommentary kind, int surah, int ayah)
{
    auto found = m_loaded.find(kind);
    if (found == m_loaded.end())
        found = m_loaded.emplace(kind, Entry{shareTask(load(kind)), ++m_nextId}).first;
    const Entry entry = found->second;
    const Loaded loaded = co_await QFuture<Loaded>(entry.pending);
    // A damaged file is looked for again at the next request.
    if (loaded.failed) {
        // Of several requests waiting on one failed load, the first drops it, and a new request
        // may start another before the rest resume; the id keeps them from dropping that newer
        // load.
        const auto current = m_loaded.find(kind);
        if (current != m_loaded.end() && current->second.id == entry.id)
            m_loaded.erase(current);
    }
    const QString text = loaded.texts.value(QStringLiteral("%1:%2").arg(surah).arg(ayah));
    if (text.isEmpty())
        co_return std::nullopt;
    co_return text;
}

void AyahVideoTexts::release()
{
    // Requests already waiting hold their own future and still get their answer; m_nextId runs on,
    // so an old id does not match a later entry.
    m_loaded.clear();
}

} // namespace zorva
