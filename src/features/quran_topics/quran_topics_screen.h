#pragma once
// Topical search: the topics of the content pack, filtered as the user types,
// with a plain search over every ayah when the text names no topic; and one
// topic's verses with their notes.

#include "features/library/teaching_content.h"
#include "features/quran_topics/quran_study_page.h"
#include "features/quran_topics/quran_verse_card.h"
#include "features/quran_topics/quran_verse_index.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QVBoxLayout;

namespace zorva {

class ContentRoot;

struct QuranTopicsServices {
    const ContentRoot* root = nullptr;
    TeachingContentService* content = nullptr;
    std::function<QCoro::Task<VerseIndexPtr>()> verses;
    StudyMushafOpener openMushaf;
    static QuranTopicsServices app(const QWidget* context);
};

class QuranTopicsScreen : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, failed, topics, verses, noMatch, idle };

    explicit QuranTopicsScreen(QuranTopicsServices services, QWidget* parent = nullptr);
    Body body() const { return m_body; }
    QLineEdit* field() const { return m_field; }
    QAction* clearAction() const { return m_clear; }
    // Starts a new load (the retry button, a change of language).
    void reload();
    void clearSearch();

signals:
    void bodyChanged();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> load(int attempt);
    void showResults();
    void setBody(Body body, QWidget* content);

    QuranTopicsServices m_services;
    QString m_language;
    QLineEdit* m_field;
    QAction* m_clear;
    Body m_body = Body::loading;
    int m_attempt = 0;
    QList<ContentSection> m_topics;
    VerseIndexPtr m_verses;
    QuranStudyBody m_holder{nullptr};
};

class QuranTopicScreen : public QWidget {
    Q_OBJECT
public:
    QuranTopicScreen(ContentSection section, VerseIndexPtr verses, StudyMushafOpener openMushaf,
                     QWidget* parent = nullptr);
};

QCoro::Task<> openQuranTopics(QWidget* context);
QCoro::Task<> openQuranTopic(QWidget* context, ContentSection section, VerseIndexPtr verses,
                             StudyMushafOpener openMushaf);

} // namespace zorva
