#pragma once
// The texts an ayah video can show under each ayah: the English translation and the
// short Arabic tafsir, one gzip JSON file each keyed by "surah:ayah". Each file is
// read once, decoded in a worker and kept until released (background mode); the
// credit lines that name their sources go in the video's footer.

#include "features/ayah_video/ayah_video_timeline.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zorva {

class ContentRoot;

class AyahVideoTexts {
public:
    using Texts = QHash<QString, QString>;
    // The bytes of a content id, none when it is not installed.
    using Reader = std::function<QCoro::Task<std::optional<QByteArray>>(QString contentId)>;

    explicit AyahVideoTexts(Reader read);
    // Over the app's content root.
    static AyahVideoTexts& instance();
    static void useContentRoot(const ContentRoot* root);

    // None when the kind is not installed or unreadable, the ayah has no entry, or its
    // cleaned text is empty.
    QCoro::Task<std::optional<QString>> of(AyahVideoCommentary kind, int surah, int ayah);
    void release();

    static QString contentIdOf(AyahVideoCommentary kind);
    static QString creditOf(AyahVideoCommentary kind);
    // Off the UI thread: gunzip, parse, clean. Throws on a damaged file.
    static Texts decode(const QByteArray& gzipped, bool english);
    static QString clean(const QString& text);

private:
    struct Loaded {
        Texts texts;
        bool failed = false;
    };
    struct Entry {
        QFuture<Loaded> pending;
        int id = 0;
    };
    QCoro::Task<Loaded> load(AyahVideoCommentary kind);

    Reader m_read;
    std::map<AyahVideoCommentary, Entry> m_loaded;
    int m_nextId = 0;
};

} // namespace zorva
