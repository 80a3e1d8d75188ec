#include "widgets/handed_down.h"

#include "base_ui/zorva_dialog.h"
#include "support/wait.h"
#include "widgets/zorva_scaled_stage.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zorva {
namespace {

TEST(HandedDownTest, AScreenFindsTheNearestValueAboveIt)
{
    QWidget root;
    auto* page = new QWidget(&root);
    auto* card = new QWidget(page);
    auto* button = new QWidget(card);
    new HandedDown<int>(1, &root);
    new QObject(page); // other children are passed over

    EXPECT_EQ(handedDown<int>(button), 1);
    EXPECT_EQ(handedDown<int>(&root), 1) << "the owner itself holds it";

    // A value given lower down wins for what is under it, and only there.
    new HandedDown<int>(2, card);
    EXPECT_EQ(handedDown<int>(button), 2);
    EXPECT_EQ(handedDown<int>(page), 1);
    // Another type is another value.
    EXPECT_EQ(handedDown<QString>(button), std::nullopt);
}

TEST(HandedDownTest, ACardOnAScaledStageFindsTheWindowsValue)
{
    // A card on a stage is a top-level of the stage's scene, not a child of the window.
    QWidget window;
    new HandedDown<int>(5, &window);
    auto* stage = new ZorvaScaledStage(&window);
    auto* card = new QWidget;
    stage->addChild(card);
    auto* button = new QWidget(card);
    ASSERT_EQ(card->parentWidget() == nullptr || card->parentWidget()->parentWidget() == nullptr, true);
    EXPECT_EQ(handedDown<int>(button), 5);
}

TEST(HandedDownTest, NothingIsFoundOutsideTheOwnerOrAfterIt)
{
    QWidget stranger;
    auto root = std::make_unique<QWidget>();
    auto* page = new QWidget(root.get());
    auto* given = new HandedDown<int>(7, root.get());
    EXPECT_EQ(handedDown<int>(&stranger), std::nullopt);
    EXPECT_EQ(handedDown<int>(nullptr), std::nullopt);

    given->setValue(8);
    EXPECT_EQ(handedDown<int>(page), 8);
    // A page moved out from under the root no longer sees its values.
    page->setParent(&stranger);
    EXPECT_EQ(handedDown<int>(page), std::nullopt);
}

// A dialog is a child of the window, not of the screen that opened it: the values
// handed down to that screen are found from inside the dialog all the same, also
// from a dialog opened from a dialog, and after the dialog in between has closed.
TEST(HandedDownTest, ADialogFindsTheValuesOfTheScreenThatOpenedIt)
{
    QWidget window;
    window.resize(900, 700);
    auto* root = new QWidget(&window); // the root's values hang on it, below the window
    root->setGeometry(window.rect());
    new HandedDown<int>(4, root);
    new HandedDown<QString>(QStringLiteral("window"), &window);
    auto* page = new QWidget(root);
    auto* button = new QWidget(page);
    window.show();
    const auto content = [](const char* name) {
        return [name](ZorvaDialog&) -> QWidget* {
            auto* label = new QLabel(QString::fromLatin1(name));
            label->setObjectName(QString::fromLatin1(name));
            return label;
        };
    };

    struct Case {
        const char* what;
        QWidget* opener;
        std::optional<int> expected;
    };
    for (const Case& c : {Case{"opened from a button of the screen", button, 4},
                          Case{"opened over the bare window", &window, std::nullopt}}) {
        ZorvaDialog* dialog = ZorvaDialog::open(c.opener, content("inside"), {});
        QWidget* inside = dialog->content();
        EXPECT_EQ(handedDown<int>(inside), c.expected) << c.what;
        EXPECT_EQ(handedDown<QString>(inside), QStringLiteral("window")) << c.what << ": the window's own still reach it";
        delete dialog;
    }

    // A dialog opened from inside a dialog; the first one then closes.
    ZorvaDialog* first = ZorvaDialog::open(button, content("first"), {});
    ZorvaDialog* second = ZorvaDialog::open(first->content(), content("second"), {});
    ASSERT_EQ(second->parentWidget(), &window);
    EXPECT_EQ(handedDown<int>(second->content()), 4);
    EXPECT_EQ(ZorvaDialog::of(second->content()), second) << "a widget's own dialog is still the nearest";
    delete first;
    EXPECT_EQ(handedDown<int>(second->content()), 4) << "found through the screen the first dialog was opened from";
    // Once that screen goes too, only what the window holds is left.
    delete page;
    EXPECT_EQ(handedDown<int>(second->content()), std::nullopt);
    EXPECT_EQ(handedDown<QString>(second->content()), QStringLiteral("window"));
    delete second;
}

} // namespace
} // namespace zorva
