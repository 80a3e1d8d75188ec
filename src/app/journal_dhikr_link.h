#pragma once
// The adhkar deck saves a dhikr as a dua through DhikrJournal; the personal journal's
// store keeps it. The deck cannot see the journal (features never include each
// other), so the root joins the two here.

#include "features/adhkar/adhkar_journal.h"
#include "features/journal/personal_dua_journal_screen.h"
#include "features/journal/personal_journal_store.h"

namespace zorva {

class JournalDhikrLink final : public DhikrJournal {
public:
    JournalDhikrLink(PersonalJournalStore& store, QObject* parent)
        : DhikrJournal(parent), m_store(store)
    {
        connect(&m_store, &Observable::changed, this, [this] { notifyChanged(); });
    }

    bool loaded() const override { return m_store.isLoaded(); }
    bool isSaved(const QString& sourceKey) const override { return m_store.isSaved(sourceKey); }
    QCoro::Task<> saveDhikr(QString source, QString sourceKey, QString text, QString title,
                            QString translation) override
    {
        co_await m_store.saveDhikr(std::move(sourceKey), std::move(text), std::move(title), std::move(source),
                                   std::move(translation));
    }
    QCoro::Task<> unsaveDhikr(QString sourceKey) override { co_await m_store.unsaveDhikr(std::move(sourceKey)); }
    QCoro::Task<> openDuas(QWidget* context) override { co_await openPersonalJournal(context, PersonalJournalTab::duas); }

private:
    PersonalJournalStore& m_store;
};

} // namespace zorva
