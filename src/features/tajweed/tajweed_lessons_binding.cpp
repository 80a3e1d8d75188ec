/*
 * Answers the reader's questions about lessons from two tables keyed by rule index. Attaching
 * loads the list through a lesson service and publishes it, which fills the tables and then points
 * the reader's delegate slot at this object. Opening looks up the tables and runs the functions
 * given at construction. A type error leaves attach before anything is published, so the slot
 * keeps what it held.
 */
#include "features/tajweed/tajweed_lessons_binding.h"

#include "base/async.h"
#include "content/content_root.h"
#include "features/tajweed/tajweed_screens.h"

namespace zorva {

TajweedLessonsBinding& TajweedLessonsBinding::instance()
{
    static TajweedLessonsBinding binding(
        [](QWidget* context, QString id) {
            // The delegate's calls return nothing to wait on, so the opening runs on by itself
            // under a name for its failures.
            fireAndForget(openTajweedLesson(context, std::move(id)), QStringLiteral("tajweed: open a lesson"));
        },
        [](QWidget* context) { fireAndForget(openTajweed(context), QStringLiteral("tajweed: open the lessons")); });
    return binding;
}

TajweedLessonsBinding::TajweedLessonsBinding(Open open, OpenIndex openIndex)
    : m_open(std::move(open)), m_openIndex(std::move(openIndex))
{
}

TajweedLessonsBinding::~TajweedLessonsBinding()
{
    // The slot is a raw pointer and must not outlive this object. The comparison spares a slot
    // that another binding has filled since.
    if (mushafcore::TajweedLessons::delegate == this)
        mushafcore::TajweedLessons::delegate = nullptr;
}

QCoro::Task<> TajweedLessonsBinding::attach(const ContentRoot* root)
{
    QCoro::Task<TajweedLessons> loading = TajweedLessonService::instance().load(root);
    const TajweedLessons lessons = co_await std::move(loading);
    publish(lessons);
}

QCoro::Task<> TajweedLessonsBinding::attach(TajweedLessonService& service, TajweedLessonService::Read read)
{
    QCoro::Task<TajweedLessons> loading = service.load(std::move(read));
    const TajweedLessons lessons = co_await std::move(loading);
    publish(lessons);
}

void TajweedLessonsBinding::publish(const TajweedLessons& lessons)
{
    if (lessons.empty()) {
        mushafcore::TajweedLessons::delegate = nullptr;
        return;
    }
    m_rules.clear();
    m_lessonOfRule.clear();
    // In document order, so that of two lessons for one rule the later one opens.
    for (const TajweedLesson& lesson : lessons) {
        m_rules.insert(lesson.ruleIndex);
        m_lessonOfRule.insert(lesson.ruleIndex, lesson.id);
    }
    // Set last, when both tables are complete.
    mushafcore::TajweedLessons::delegate = this;
}

bool TajweedLessonsBinding::hasLessonFor(int ruleIndex) const
{
    return m_rules.contains(ruleIndex);
}

void TajweedLessonsBinding::openLesson(QWidget* context, int ruleIndex)
{
    const auto found = m_lessonOfRule.constFind(ruleIndex);
    if (found != m_lessonOfRule.constEnd() && m_open)
        m_open(context, *found);
}

void TajweedLessonsBinding::openLessonList(QWidget* context)
{
    if (m_openIndex)
        m_openIndex(context);
}

} // namespace zorva
