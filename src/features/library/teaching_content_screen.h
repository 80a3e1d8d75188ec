#pragma once
// One teaching collection: its sections as cards that open to their numbered
// items, led by the collection's header and, when some sections are on the
// Umrah track, a Hajj / Umrah choice. The open or closed state of each card is
// kept while the screen is open.

#include "features/content_status/loading_page.h"
#include "features/library/teaching_content.h"
#include "features/library/teaching_content_catalog.h"

#include <QCoroTask>
#include <QHash>

class QAbstractButton;

namespace zorva {

class ContentRoot;
class ZorvaIconView;

class TeachingSectionCard : public QWidget {
    Q_OBJECT
public:
    TeachingSectionCard(const ContentSection& section, const QString& languageCode, bool expanded,
                        QWidget* parent = nullptr);

    const QString& sectionId() const { return m_id; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QAbstractButton* toggle() const { return m_toggle; }

signals:
    void expandedChanged(bool expanded);

private:
    QString m_id;
    bool m_expanded = false;
    QAbstractButton* m_toggle = nullptr;
    QWidget* m_items = nullptr;
    ZorvaIconView* m_chevron = nullptr;
};

class TeachingContentScreen : public LoadingPage {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kRowGap = 16;

    TeachingContentScreen(TeachingContentSpec spec, const ContentRoot* root,
                          TeachingContentService& service = TeachingContentService::instance(),
                          QWidget* parent = nullptr);

    const TeachingContentSpec& spec() const { return m_spec; }
    bool running() const { return m_running; }
    bool failed() const { return m_failed; }
    bool umrahChosen() const { return m_umrah; }
    void chooseUmrah(bool umrah);
    QCoro::Task<> load();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* listBody();

    TeachingContentSpec m_spec;
    const ContentRoot* m_root;
    TeachingContentService& m_service;
    int m_generation = 0;
    bool m_running = false;
    bool m_loaded = false;
    bool m_failed = false;
    bool m_umrah = false;
    QList<ContentSection> m_sections;
    QHash<QString, bool> m_expanded; // by section id
};

QCoro::Task<> openTeachingContent(QWidget* context, TeachingContentSpec spec);

} // namespace zorva
