#pragma once
// A text in which Quran quotations, marked by the ornate parentheses ﴿ ﴾, are
// set in the Quran style (Amiri, a little larger than the text around them),
// and the helpers that make and find such quotations.

#include "widgets/zorva_text.h"
#include "widgets/zorva_themed_widget.h"

#include <QList>
#include <QString>

#include <optional>

namespace zorva {

class ZorvaSelectableText;

class QuranQuotedText : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr char16_t kOpen = u'\uFD3F';
    static constexpr char16_t kClose = u'\uFD3E';
    // Quotations are this much larger than the text around them.
    static constexpr double kSizeStep = 2;
    static constexpr double kDefaultSize = 14;

    // From the opening parenthesis up to one past the closing one, in UTF-16 units.
    struct Quotation {
        qsizetype start = 0;
        qsizetype end = 0;
        bool operator==(const Quotation&) const = default;
    };

    struct Props {
        QString text{};
        // Absent: the ambient text style (body medium).
        std::optional<ZorvaTextStyle> style{};
        std::optional<Qt::LayoutDirection> textDirection{};
        // 0: no limit.
        int maxLines = 0;
        ZorvaTextOverflow overflow = ZorvaTextOverflow::Clip;
        bool selectable = false;
    };

    explicit QuranQuotedText(Props props, QWidget* parent = nullptr);

    // "﴿ " + the trimmed text + " ﴾".
    static QString quote(const QString& text);
    // The quotations in text order; an opening parenthesis without a closing one,
    // and all after it, is plain text.
    static QList<Quotation> quotations(const QString& text);
    // Plain stretches without a style of their own, quotations in `quotationStyle`.
    static QList<ZorvaTextSpan> spans(const QString& text, const ZorvaTextStyle& quotationStyle);
    // The words of every quotation, split at white space, parentheses included.
    static QStringList quotedWords(const QString& text);
    // The style of quotations inside text of `style` (merged over the ambient
    // style of `context`, which may be absent): the Quran style in its colour, at
    // its size + 2, with its line height when it has one.
    static ZorvaTextStyle ayahStyle(const QWidget* context, const std::optional<ZorvaTextStyle>& style = std::nullopt);

    const Props& props() const { return m_props; }
    // The view in use: plain text, or selectable text when `selectable` is on.
    ZorvaText* textView() const { return m_plain; }
    ZorvaSelectableText* selectableView() const { return m_selectable; }

protected:
    void restyle() override;

private:
    Props m_props;
    ZorvaText* m_plain = nullptr;
    ZorvaSelectableText* m_selectable = nullptr;
};

} // namespace zorva
