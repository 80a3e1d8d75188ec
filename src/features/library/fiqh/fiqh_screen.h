#pragma once
// The fiqh guides on screen: a guide's introduction over the tiles of its ready
// topics, and one topic with its summary, its sections of points, the guide's
// notice and the topic's sources. Both read only.

#include "features/library/fiqh/fiqh_service.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace zorva {

class ContentRoot;
class ZorvaBodySlot;

class FiqhScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kGap = 12;

    FiqhScreen(FiqhAudience audience, QString title, const ContentRoot* root,
               FiqhService& service = FiqhService::instance(), QWidget* parent = nullptr);

    FiqhAudience audience() const { return m_audience; }
    bool isReady() const { return m_content.has_value(); }
    const std::optional<FiqhLocalizedContent>& content() const { return m_content; }
    // The topics whose tiles show, in table order.
    QList<FiqhTopic> shownTopics() const;
    void openTopic(const FiqhTopic& topic);

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> load();
    void rebuild();

    FiqhAudience m_audience;
    QString m_title;
    const ContentRoot* m_root;
    FiqhService& m_service;
    std::optional<FiqhLocalizedContent> m_content;
    ZorvaBodySlot* m_body = nullptr;
};

class FiqhTopicScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kGap = 14;

    FiqhTopicScreen(FiqhTopic topic, QString notice, QString sourcesTitle, QWidget* parent = nullptr);

    const FiqhTopic& topic() const { return m_topic; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    FiqhTopic m_topic;
    QString m_notice;
    QString m_sourcesTitle;
    ZorvaBodySlot* m_bar = nullptr;
    ZorvaBodySlot* m_body = nullptr;
};

// The guide's title in the interface language: "Men's Fiqh", "Women's Fiqh".
QString fiqhGuideTitle(FiqhAudience audience);
// Pushes the guide on a route without a name.
QCoro::Task<> openFiqhGuide(QWidget* context, FiqhAudience audience);
QCoro::Task<> openFiqhTopic(QWidget* context, FiqhTopic topic, QString notice, QString sourcesTitle);

} // namespace zorva
