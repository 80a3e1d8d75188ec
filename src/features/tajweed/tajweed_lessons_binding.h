#pragma once
// Publishes the tajweed lessons to the reader: its legend marks the colours that
// have a lesson and opens a colour's lesson, and its word information leads to
// the lessons' hub.

#include "features/tajweed/tajweed_lessons.h"

#include "mushafcore/reader_hosts.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace zorva {

class TajweedLessonsBinding : public mushafcore::TajweedLessonsDelegate {
public:
    using Open = std::function<void(QWidget* context, QString id)>;
    using OpenIndex = std::function<void(QWidget* context)>;

    static TajweedLessonsBinding& instance();
    // Tests make their own, with the screens they open.
    TajweedLessonsBinding(Open open, OpenIndex openIndex);
    ~TajweedLessonsBinding() override;

    // Loads the lessons and fills the reader's slot, or clears it when there are
    // none. A lessons file of the wrong structure fails and leaves the slot empty.
    QCoro::Task<> attach(const ContentRoot* root);
    QCoro::Task<> attach(TajweedLessonService& service, TajweedLessonService::Read read);

    bool hasLessonFor(int ruleIndex) const override;
    void openLesson(QWidget* context, int ruleIndex) override;
    void openLessonList(QWidget* context) override;

private:
    void publish(const TajweedLessons& lessons);

    Open m_open;
    OpenIndex m_openIndex;
    QSet<int> m_rules;
    QHash<int, QString> m_lessonOfRule;
};

} // namespace zorva
