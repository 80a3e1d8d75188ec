// Text fields start at their form's start edge in both directions: the ink of what
// they hold, and the cursor of an empty field, sit at the right in a right-to-left
// form and at the left in a left-to-right one, whatever the text's own direction.

#include "theme/form_direction.h"

#include "support/screen_test.h"

#include <QBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>

namespace zorva {
namespace {

// The screen fixture applies the theme, which installs the rule.
class FormDirectionTest : public test::ScreenTest {};

// The columns holding dark ink in a grab of `field` (black text on white).
std::pair<int, int> inkColumns(QWidget& field)
{
    const QImage image = field.grab().toImage();
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 100) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

QWidget* plainField(QWidget* field)
{
    field->setStyleSheet(QStringLiteral("* { border: none; background: white; color: black; }"));
    field->setFixedSize(320, 40);
    return field;
}

TEST_P(FormDirectionTest, TextAndCursorStartAtTheFormsStartEdge)
{
    const struct {
        const char* name;
        std::function<QWidget*()> make;
    } cases[] = {
        {"digits", [] { return new QLineEdit(QStringLiteral("12345")); }},
        {"Latin words", [] { return new QLineEdit(QStringLiteral("Dear friend")); }},
        {"spin box", [] {
             auto* spin = new QSpinBox;
             spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
             spin->setRange(1, 999);
             spin->setValue(365);
             return spin;
         }},
        {"plain text", [] { return new QPlainTextEdit(QStringLiteral("Dear friend")); }},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QWidget> window = showWindow(QSize(400, 100));
        auto* column = new QVBoxLayout(window.get());
        QWidget* field = plainField(c.make());
        column->addWidget(field);
        field->show();
        test::settle();
        const auto [first, last] = inkColumns(*field);
        ASSERT_GE(first, 0) << c.name;
        // The text is short: it keeps to the start half of its field.
        if (rtl())
            EXPECT_GT(first, field->width() / 2) << c.name << " ink " << first << ".." << last;
        else
            EXPECT_LT(last, field->width() / 2) << c.name << " ink " << first << ".." << last;
    }
}

TEST_P(FormDirectionTest, AnEmptyFieldsCursorStandsAtTheStart)
{
    for (const bool plain : {false, true}) {
        std::unique_ptr<QWidget> window = showWindow(QSize(400, 100));
        auto* column = new QVBoxLayout(window.get());
        QWidget* field = plainField(plain ? static_cast<QWidget*>(new QPlainTextEdit) : new QLineEdit);
        column->addWidget(field);
        QApplication::setActiveWindow(window.get());
        field->setFocus();
        test::settle();
        const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        if (rtl())
            EXPECT_GT(cursor.x(), field->width() * 3 / 4) << plain << " at " << cursor.x();
        else
            EXPECT_LT(cursor.x(), field->width() / 4) << plain << " at " << cursor.x();
    }
}

// Fields aligned by their code keep it: a centred code, a left-to-right address.
TEST_P(FormDirectionTest, FieldsAlignedOnPurposeKeepTheirAlignment)
{
    std::unique_ptr<QWidget> window = showWindow(QSize(400, 100));
    auto* column = new QVBoxLayout(window.get());
    auto* centred = new QLineEdit(QStringLiteral("4821"));
    centred->setAlignment(Qt::AlignCenter);
    auto* address = new QLineEdit(QStringLiteral("127.0.0.1"));
    address->setLayoutDirection(Qt::LeftToRight);
    for (QLineEdit* field : {centred, address})
        column->addWidget(plainField(field));
    test::settle();
    EXPECT_EQ(centred->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const auto [first, last] = inkColumns(*address);
    EXPECT_LT(last, address->width() / 2) << first << ".." << last;
    // Turning the window's direction over turns the fields this rule set back.
    auto* digits = new QLineEdit(QStringLiteral("12"));
    column->addWidget(plainField(digits));
    test::settle();
    window->setLayoutDirection(rtl() ? Qt::LeftToRight : Qt::RightToLeft);
    test::settle();
    const auto [from, to] = inkColumns(*digits);
    if (rtl())
        EXPECT_LT(to, digits->width() / 2) << from << ".." << to;
    else
        EXPECT_GT(from, digits->width() / 2) << from << ".." << to;
}

ZORVA_IN_BOTH_DIRECTIONS(FormDirectionTest);

} // namespace
} // namespace zorva
