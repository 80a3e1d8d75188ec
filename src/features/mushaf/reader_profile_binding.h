#pragma once
// Makes the reader's bookmarks, stopped ayahs and last page belong to the active
// profile: every change the reader saves is copied into the profile's "reader"
// section, and that section is loaded back into the reader at start-up, when the
// active profile changes and when account sync has changed the profile's data.

#include "utils/json_fwd.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zorva {

class ProfileManager;
class SettingsStore;

class ReaderProfileBinding : public QObject {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("reader");
    static inline const QString kAdoptedKey = QStringLiteral("reader_state_adopted_by_profile");

    // What the binding needs of the reader; the default is the reader package's
    // front door, tests give their own.
    struct Reader {
        struct State {
            QString bookmarks;
            std::optional<int> lastPage;
            QString stoppedAyahs;
        };
        std::function<State()> snapshot;
        std::function<void(const QString& bookmarks, int lastPage, const QString& stoppedAyahs)> apply;
        // Installs the three save hooks; an empty function removes them.
        std::function<void(std::function<void(const QString&)> bookmarks, std::function<void(const QString&)> stopped,
                           std::function<void(int)> lastPage)>
            installHooks;
        static Reader library();
    };

    explicit ReaderProfileBinding(Reader reader, QObject* parent = nullptr);
    ~ReaderProfileBinding() override;
    static ReaderProfileBinding& instance();

    // The start-up step "reader profile"; after the reader's own start-up, which
    // would otherwise empty the hooks. A failure here fails the step.
    QCoro::Task<> attach(ProfileManager& manager, SettingsStore& settings);

    // How a profile's "reader" section is read; tests hold reads back with it to
    // order a switch against a read in flight.
    using SectionRead = std::function<QCoro::Task<Json>(QString profileId)>;
    void setSectionRead(SectionRead read) { m_read = std::move(read); }

    // The profile whose state the reader shows now, and into which its saves go.
    std::optional<QString> shownProfile() const { return m_shownId; }

private:
    QCoro::Task<> adoptReaderCopy();
    QCoro::Task<> apply();
    void onProfiles();
    void save(QString key, QString textValue, std::optional<int> numberValue);

    Reader m_reader;
    ProfileManager* m_manager = nullptr;
    SettingsStore* m_settings = nullptr;
    // The profile of the latest apply: a later apply makes an earlier one's read void.
    std::optional<QString> m_id;
    // The profile whose section was last applied to the reader.
    std::optional<QString> m_shownId;
    int m_generation = 0;
    // Optional; empty: the profile manager's own read of the section.
    SectionRead m_read;
};

} // namespace zorva
