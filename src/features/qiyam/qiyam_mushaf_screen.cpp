#include "features/qiyam/qiyam_mushaf_screen.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/ui/qiyam_flow_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

constexpr double kQiyamFontSize = 26;

} // namespace

QCoro::Task<int> QiyamPlace::read(ProfileToolData& profiles)
{
    const std::optional<QString> id = profiles.activeId();
    if (!id)
        co_return 1;
    const Json section = co_await profiles.readToolData(*id, kSection);
    const std::optional<int> value = jsonSaturated<int>(section, "ayah", JsonWhole::Truncate);
    co_return value ? std::clamp(*value, 1, kLastAyah) : 1;
}

QCoro::Task<> QiyamPlace::record(ProfileToolData& profiles, int ayah)
{
    const std::optional<QString> id = profiles.activeId();
    if (!id)
        co_return;
    const int kept = std::clamp(ayah, 1, kLastAyah);
    ProfileToolData::Transform transform = [kept](Json section) {
        section["ayah"] = kept;
        return section;
    };
    co_await profiles.updateToolData(*id, kSection, std::move(transform));
}

QiyamMushafScreen::QiyamMushafScreen(ProfileToolData& profiles, mushafcore::QuranCtrl& ctrl,
                                     std::optional<int> startAyahUq, QWidget* parent)
    : QWidget(parent), m_profiles(profiles), m_ctrl(ctrl)
{
    setObjectName(QStringLiteral("qiyamMushafScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, AppLocalizations::of().qiyamMushafTitle()));
    m_holder = new QWidget;
    auto* holder = new QVBoxLayout(m_holder);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(new ZorvaProgressRing(36), 0, Qt::AlignCenter);
    column->addWidget(m_holder, 1);
    fireAndForget(open(startAyahUq), QStringLiteral("[qiyam] open"));
}

QCoro::Task<> QiyamMushafScreen::open(std::optional<int> startAyahUq)
{
    QPointer<QiyamMushafScreen> self(this);
    int start = 1;
    try {
        if (startAyahUq) {
            start = std::clamp(*startAyahUq, 1, QiyamPlace::kLastAyah);
            co_await QiyamPlace::record(m_profiles, start);
        } else {
            start = co_await QiyamPlace::read(m_profiles);
        }
    } catch (...) {
        logLine(QStringLiteral("[qiyam] place not saved: ") + errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    m_start = start;
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    mushafcore::QuranQiyamView::Params params;
    params.startAyah = start;
    params.fontSize = kQiyamFontSize;
    params.textColor = scheme.ink;
    params.isDark = scheme.dark;
    ProfileToolData* profiles = &m_profiles;
    params.onAyahChanged = [profiles](int ayah) {
        fireAndForget(QiyamPlace::record(*profiles, ayah), QStringLiteral("[qiyam] place"));
    };
    QLayout* holder = m_holder->layout();
    clearLayout(holder, LayoutWidgets::deleteNow);
    m_view = new mushafcore::QuranQiyamView(mushafcore::QiyamSource::of(m_ctrl), params);
    m_view->setObjectName(QStringLiteral("qiyamView"));
    holder->addWidget(m_view);
    emit viewReady();
}

QCoro::Task<> openQiyamMushaf(QWidget* context, std::optional<int> startAyahUq)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new QiyamMushafScreen(ProfileManager::instance(), mushafcore::QuranCtrl::instance(), startAyahUq);
    co_await navigator->pushAndWait(screen, QStringLiteral("qiyam"));
}

} // namespace zorva
