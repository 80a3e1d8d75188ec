#pragma once
// A screen test around one top-level window that keeps its notices: the
// window in the test's direction, the text of the test's language, and a PNG
// of the window under $ZORVA_SHOTS_DIR when that is set.

#include "support/notice_window.h"
#include "support/screen_test.h"
#include "support/wait.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_navigator.h"

#include <QDir>
#include <QVBoxLayout>

#include <memory>

namespace zorva::test {

class WindowScreenTest : public ScreenTest {
protected:
    void TearDown() override
    {
        window.reset();
        ScreenTest::TearDown();
    }

    QString en(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }

    // A new shown window whose column holds `content`.
    void showInWindow(QWidget* content, Qt::Alignment alignment = {}, QSize size = QSize(900, 700))
    {
        window = std::make_unique<NoticeWindow>();
        window->setLayoutDirection(GetParam());
        window->resize(size);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        content->setParent(window.get());
        layout->addWidget(content, alignment ? 0 : 1, alignment);
        if (alignment)
            layout->addStretch(1);
        window->show();
    }

    // A new shown window whose navigator starts on an empty page, with `root` handed down.
    template <typename Root>
    ZorvaNavigator* showNavigator(Root* root, QSize size = QSize(900, 900))
    {
        auto* navigator = new ZorvaNavigator;
        showInWindow(navigator, {}, size);
        new HandedDown<Root*>(root, window.get());
        navigator->setHome(new QWidget);
        settle();
        return navigator;
    }

    // "<name>_en.png" or "<name>_ar.png".
    void shoot(const QString& name) const
    {
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (shots.isEmpty() || !window)
            return;
        QDir().mkpath(shots);
        window->grab().save(QDir(shots).filePath(name + (rtl() ? QStringLiteral("_ar.png") : QStringLiteral("_en.png"))));
    }

    // The picture in the test's language, then again in the dark palette.
    void shootBothThemes(const QString& name)
    {
        settle();
        shoot(name);
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
        settle();
        shoot(name + QStringLiteral("_dark"));
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    }

    std::unique_ptr<NoticeWindow> window;
};

} // namespace zorva::test
