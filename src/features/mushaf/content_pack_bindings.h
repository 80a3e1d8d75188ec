#pragma once
// The reader's pack-backed features know nothing of packs: these bindings give
// them their download controls, remove a damaged pack where the feature asks,
// and tell each feature to look at its content again whenever the installed
// packs change. Each is one process-wide instance, attached once at start and
// kept until exit; attaching again replaces the earlier attachment.

#include <QColor>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>

namespace mushafcore {
struct MushafFontArchive;
struct TafsirNameModel;
enum class MushafPrint;
} // namespace mushafcore

namespace zorva {

class ContentRegistry;
class ContentRoot;

class TafsirPacksBinding {
public:
    static TafsirPacksBinding& instance();
    // "tafsir." followed by the entry's file name.
    static QString packIdOf(const mushafcore::TafsirNameModel& entry);
    // Whether the entry's text can be downloaded as a pack; the application's own
    // English translation and built-in tafsir never are, nor the Indonesian translated tafsir.
    static bool isOffered(const mushafcore::TafsirNameModel& entry);
    void attach(ContentRegistry& registry);
    void detach();

private:
    void onContentChanged();
    QPointer<ContentRegistry> m_registry;
    QMetaObject::Connection m_listener;
};

class WordMeaningBinding {
public:
    static inline const QString kPackId = QStringLiteral("word.meaning");
    static WordMeaningBinding& instance();
    void attach(ContentRegistry& registry);
    void detach();

private:
    void onContentChanged();
    QPointer<ContentRegistry> m_registry;
    QMetaObject::Connection m_listener;
};

class ThematicMushafBinding {
public:
    static inline const QString kPackId = QStringLiteral("mushaf.thematic");
    static ThematicMushafBinding& instance();
    // Topic id to its opaque colour.
    static const std::map<QString, QColor>& topicColours();
    void attach(ContentRoot& root, ContentRegistry& registry);
    void detach();

private:
    void onContentChanged();
    void removeDamaged();
    ContentRoot* m_root = nullptr;
    QPointer<ContentRegistry> m_registry;
    QMetaObject::Connection m_listener;
};

class MushafPrintBinding {
public:
    static MushafPrintBinding& instance();
    // "mushaf/madinah1405" → "mushaf.madinah1405".
    static QString packIdOf(const mushafcore::MushafFontArchive& archive);

    // What the binding asks of the reader; the real reader by default, tests replace them.
    struct Hooks {
        std::function<bool()> tasmeeOn;
        std::function<void(mushafcore::MushafPrint)> select;
    };
    Hooks& hooks() { return m_hooks; }

    // Without a content root a damaged print is only left for the packaged one.
    void attach(ContentRoot* root, ContentRegistry& registry);
    void detach();

private:
    MushafPrintBinding();
    void onContentChanged();
    void removeDamaged(const mushafcore::MushafFontArchive& archive);
    Hooks m_hooks;
    ContentRoot* m_root = nullptr;
    QPointer<ContentRegistry> m_registry;
    QMetaObject::Connection m_listener;
};

} // namespace zorva
