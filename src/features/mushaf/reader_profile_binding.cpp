#include "features/mushaf/reader_profile_binding.h"

#include "base/async.h"
#include "base/log.h"
#include "profiles/profile_json_texts.h"
#include "profiles/profile_manager.h"
#include "services/settings_store.h"
#include "utils/json.h"

#include "mushafcore/quran_library.h"

namespace zorva {

namespace {

bool isListText(const Json& value)
{
    if (!value.is_string())
        return false;
    const std::optional<Json> parsed = tryParseJson(QByteArray::fromStdString(value.get<std::string>()));
    return parsed && parsed->is_array();
}

QString listText(const Json& value)
{
    return isListText(value) ? fromStd(value.get<std::string>()) : QStringLiteral("[]");
}

} // namespace

ReaderProfileBinding::Reader ReaderProfileBinding::Reader::library()
{
    using mushafcore::QuranLibrary;
    Reader reader;
    reader.snapshot = [] {
        const mushafcore::AccountState state = QuranLibrary::accountStateSnapshot();
        return State{state.bookmarks, state.lastPage, state.stoppedAyahs};
    };
    reader.apply = [](const QString& bookmarks, int lastPage, const QString& stopped) {
        QuranLibrary::applyAccountState(bookmarks, lastPage, stopped);
    };
    reader.installHooks = [](std::function<void(const QString&)> bookmarks, std::function<void(const QString&)> stopped,
                             std::function<void(int)> lastPage) {
        QuranLibrary::onBookmarksChanged() = std::move(bookmarks);
        QuranLibrary::onStoppedAyahsChanged() = std::move(stopped);
        QuranLibrary::onLastPageChanged() = std::move(lastPage);
    };
    return reader;
}

ReaderProfileBinding::ReaderProfileBinding(Reader reader, QObject* parent)
    : QObject(parent)
    , m_reader(std::move(reader))
{
}

ReaderProfileBinding::~ReaderProfileBinding()
{
    if (m_manager && m_reader.installHooks)
        m_reader.installHooks({}, {}, {});
}

ReaderProfileBinding& ReaderProfileBinding::instance()
{
    static ReaderProfileBinding binding(Reader::library());
    return binding;
}

QCoro::Task<> ReaderProfileBinding::attach(ProfileManager& manager, SettingsStore& settings)
{
    m_manager = &manager;
    m_settings = &settings;
    m_reader.installHooks([this](const QString& text) { save(QStringLiteral("bookmarks"), text, std::nullopt); },
                          [this](const QString& text) { save(QStringLiteral("stoppedAyahs"), text, std::nullopt); },
                          [this](int page) { save(QStringLiteral("lastPage"), QString(), page); });
    QCoro::Task<> adopting = adoptReaderCopy();
    co_await std::move(adopting);
    connect(&manager, &Observable::changed, this, &ReaderProfileBinding::onProfiles);
    QCoro::Task<> applying = apply();
    co_await std::move(applying);
}

QCoro::Task<> ReaderProfileBinding::adoptReaderCopy()
{
    if (m_settings->readBool(kAdoptedKey))
        co_return;
    const std::optional<ProfileModel> active = m_manager->activeProfile();
    // Tried again at the next launch, when a profile may exist.
    if (!active)
        co_return;
    const Json section = co_await m_manager->readToolData(active->id, kSection);
    if (section.empty()) {
        const Reader::State state = m_reader.snapshot();
        Json copy = Json::object();
        copy["bookmarks"] = toStd(state.bookmarks);
        copy["stoppedAyahs"] = toStd(state.stoppedAyahs);
        if (state.lastPage)
            copy["lastPage"] = *state.lastPage;
        co_await m_manager->writeToolData(active->id, kSection, copy);
    }
    co_await m_settings->writeBool(kAdoptedKey, true);
}

QCoro::Task<> ReaderProfileBinding::apply()
{
    const std::optional<ProfileModel> active = m_manager->activeProfile();
    const std::optional<QString> id = active ? std::optional<QString>(active->id) : std::nullopt;
    m_id = id;
    m_generation = m_manager->dataRevision();
    if (!id)
        co_return;
    QCoro::Task<Json> reading = m_read ? m_read(*id) : m_manager->readToolData(*id, kSection);
    const Json section = co_await std::move(reading);
    // Another apply started meanwhile: the later one wins.
    if (m_id != id)
        co_return;

    // A text the decoder refuses (nested past its limit, say) never reaches the
    // reader: it counts as damaged, like any list that cannot be read. A list
    // whose own text decodes does, and the reader skips the bookmark texts in it
    // that cannot be read.
    const Json bookmarks = section.contains("bookmarks") ? section.at("bookmarks") : Json();
    QString bookmarksText = listText(bookmarks);
    if (!bookmarks.is_null() && !isListText(bookmarks)) {
        // A damaged synced list must not wipe the bookmarks the reader shows for
        // this same profile (the next save would store the empty list for good).
        // Another profile's bookmarks are never shown in its place.
        if (m_shownId == id) {
            logLine(QStringLiteral("reader profile: unreadable bookmarks not applied"));
            bookmarksText = m_reader.snapshot().bookmarks;
        }
    }
    const Json lastPage = section.contains("lastPage") ? section.at("lastPage") : Json();
    const int page = jsonIntegral<int>(lastPage).value_or(1);
    const Json stopped = section.contains("stoppedAyahs") ? section.at("stoppedAyahs") : Json();
    m_reader.apply(bookmarksText, page, listText(stopped));

    // Refused texts go aside word for word, and the user hears of it; the
    // section keeps what the reader now shows in their place.
    const bool bookmarksRefused = refusedJsonText(bookmarks, true).has_value();
    const bool stoppedRefused = refusedJsonText(stopped, false).has_value();
    if (bookmarksRefused || stoppedRefused) {
        Reader::State shown = m_reader.snapshot();
        // What the reader shows never brings the refused text back.
        if (refusedJsonText(Json(toStd(shown.bookmarks)), true))
            shown.bookmarks = QStringLiteral("[]");
        if (refusedJsonText(Json(toStd(shown.stoppedAyahs)), false))
            shown.stoppedAyahs = QStringLiteral("[]");
        if (bookmarksRefused)
            fireAndForget(m_manager->setAsideJsonText(*id, kSection, QStringLiteral("bookmarks"), true,
                                                      shown.bookmarks),
                          QStringLiteral("reader profile"));
        if (stoppedRefused)
            fireAndForget(m_manager->setAsideJsonText(*id, kSection, QStringLiteral("stoppedAyahs"), false,
                                                      shown.stoppedAyahs),
                          QStringLiteral("reader profile"));
    }
    m_shownId = id;
}

void ReaderProfileBinding::onProfiles()
{
    const std::optional<ProfileModel> active = m_manager->activeProfile();
    const std::optional<QString> id = active ? std::optional<QString>(active->id) : std::nullopt;
    if (id == m_id && m_manager->dataRevision() == m_generation)
        return;
    fireAndForget(apply(), QStringLiteral("reader profile"));
}

void ReaderProfileBinding::save(QString key, QString textValue, std::optional<int> numberValue)
{
    // Saves go to the profile whose state the reader shows. While a switch is
    // still reading the next profile's section, the reader shows the previous
    // profile's state, and writing it into the next profile would overwrite that
    // one's bookmarks and page.
    if (!m_manager || !m_shownId)
        return;
    const std::string name = toStd(key);
    ProfileManager::Transform set = [name, textValue, numberValue](Json section) {
        if (!section.is_object())
            section = Json::object();
        if (numberValue)
            section[name] = *numberValue;
        else
            section[name] = toStd(textValue);
        return section;
    };
    fireAndForget(m_manager->updateToolData(*m_shownId, kSection, std::move(set)), QStringLiteral("reader profile"));
}

} // namespace zorva
