#pragma once
// The contest screen tests' ground, in one interface language a run: the loopback
// contest of contest_world.h, a contest store over fake profile data whose prayer
// place is Riyadh, a navigator to show the screens in, and the pictures they leave
// under ZORVA_SHOTS_DIR when it is set.

#include "features/contests/contest_store.h"
#include "support/contest_world.h"
#include "support/fake_tool_data.h"
#include "support/interface_language.h"
#include "support/pictures.h"
#include "theme/zorva_fonts.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace zorva::test {

class ContestScreenFixture : public ::testing::TestWithParam<const char*> {
protected:
    std::unique_ptr<ContestWorld> w;
    FakeToolData data;
    std::unique_ptr<ContestStore> store;
    std::unique_ptr<ZorvaNavigator> navigator;

    void SetUp() override
    {
        ZorvaFonts::registerPackaged();
        useInterfaceLanguage(QString::fromLatin1(GetParam()));
        w = std::make_unique<ContestWorld>();
        data.active = QStringLiteral("p1");
        store = std::make_unique<ContestStore>(data, w->world.clock, [] {
            return std::optional<PrayerPlace>(PrayerPlace{QStringLiteral("Riyadh"), QStringLiteral("SA"), 24.7, 46.7,
                                                          QStringLiteral("الرياض"), QStringLiteral("ar")});
        });
        navigator = std::make_unique<ZorvaNavigator>();
        navigator->resize(820, 760);
    }
    void TearDown() override
    {
        navigator.reset();
        drain();
        store.reset();
        w.reset();
        useInterfaceLanguage(QStringLiteral("ar"));
    }
    bool arabic() const { return QString::fromLatin1(GetParam()) == u"ar"; }
    static QString shown(QWidget* root, const char* name)
    {
        auto* text = root->findChild<ZorvaText*>(QString::fromLatin1(name));
        return text ? text->text() : QString();
    }
    void picture(const QString& name)
    {
        drain();
        const QImage image = navigator->grab().toImage();
        EXPECT_TRUE(::test::showsContent(image)) << name.toStdString();
        const QString folder = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        image.save(folder + u'/' + name + u'_' + QString::fromLatin1(GetParam()) + QStringLiteral(".png"));
    }
};

} // namespace zorva::test
