#pragma once
// The invitation pages on screen: the languages as tiles, one language's topics
// (read from its content file) and one topic as an article, each laid out in
// the page language's direction and font, whatever the interface language.

#include "features/content_status/loading_page.h"
#include "features/dawah/dawah_content.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace zorva {

class ContentRoot;
class ZorvaBodySlot;

namespace dawah_ui {
inline constexpr int kPadding = 24;
inline constexpr int kTileWidth = 220;
inline constexpr int kTileGap = 16;
inline constexpr int kTileHeight = 96;
inline constexpr int kRowGap = 8;
inline constexpr int kIconBox = 44;
inline constexpr int kParagraphGap = 16;
inline constexpr double kReadingLineHeight = 1.9;
} // namespace dawah_ui

class DawahCommunitiesScreen : public QWidget {
    Q_OBJECT
public:
    explicit DawahCommunitiesScreen(const ContentRoot* root, DawahLibrary& library = DawahLibrary::instance(),
                                    QWidget* parent = nullptr);

    // The language tiles in display order.
    QList<QAbstractButton*> tiles() const;
    void openLanguage(const DawahLanguage& language);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    const ContentRoot* m_root;
    DawahLibrary& m_library;
    ZorvaBodySlot* m_bar = nullptr;
    ZorvaBodySlot* m_body = nullptr;
};

class DawahTopicsScreen : public LoadingPage {
    Q_OBJECT
public:
    DawahTopicsScreen(const DawahLanguage& language, const ContentRoot* root,
                      DawahLibrary& library = DawahLibrary::instance(), QWidget* parent = nullptr);

    const DawahLanguage& language() const { return m_language; }
    const std::optional<DawahContent>& content() const { return m_content; }
    bool isLoaded() const { return m_done; }
    // The topic rows in file order.
    QList<QAbstractButton*> rows() const;
    void reload();

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> load();
    void rebuild();

    const DawahLanguage& m_language;
    const ContentRoot* m_root;
    DawahLibrary& m_library;
    std::optional<DawahContent> m_content;
    bool m_done = false;
};

class DawahArticleScreen : public QWidget {
    Q_OBJECT
public:
    DawahArticleScreen(DawahContent content, DawahTopic topic, QWidget* parent = nullptr);

    const DawahTopic& topic() const { return m_topic; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    DawahContent m_content;
    DawahTopic m_topic;
    ZorvaBodySlot* m_bar = nullptr;
    ZorvaBodySlot* m_body = nullptr;
};

// Pushes the languages screen (route "dawah_communities").
QCoro::Task<> openDawahCommunities(QWidget* context);
// Route "dawah_topics".
QCoro::Task<> openDawahTopics(QWidget* context, const DawahLanguage& language, const ContentRoot* root,
                              DawahLibrary& library);
// Route "dawah_article".
QCoro::Task<> openDawahArticle(QWidget* context, DawahContent content, DawahTopic topic);

} // namespace zorva
