#pragma once
// The personal journal's bridge for account sync. A plain journal travels as its
// dua and task lists; a sealed one as its vault objects and due times only. The
// clear index and the queued saves of a sealed journal hold readable text, so
// they never leave this device: a sealed journal must not reach the account in
// the clear.

#include "content/live/account_fields.h"

namespace zorva {

class JournalBridge : public SectionBridge {
public:
    static inline const QString kDuas = QStringLiteral("pref_personal_duas_v1");
    static inline const QString kDuasVault = QStringLiteral("pref_personal_duas_vault_v1");
    static inline const QString kIndex = QStringLiteral("pref_personal_duas_index_v1");
    static inline const QString kPending = QStringLiteral("pref_personal_duas_pending_v1");
    static inline const QString kTasks = QStringLiteral("pref_journal_tasks_v1");
    static inline const QString kTasksVault = QStringLiteral("pref_journal_tasks_vault_v1");
    static inline const QString kDue = QStringLiteral("pref_journal_tasks_due_v1");

    QString section() const override;
    QStringList keys() const override;
    Json encode(const Json& section, const Json& base, const AccountContext& context) const override;
    Json decode(Json section, const Json& incoming, const AccountContext& context) const override;
    std::optional<Json> unite(const QString& key, const Json& local, const Json& remote) const override;

private:
    // With `withClear`, a sealed journal's index and queued saves too: only for
    // decoding, where they keep this device's own when the account has none.
    static Json values(const Json& section, const Json& base, bool withClear);
};

} // namespace zorva
