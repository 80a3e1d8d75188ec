#pragma once
// Marked-up texts of the reader's content as styled spans: translations and tafsir
// written as HTML fragments, surah information with bracket conventions, and
// word-information and tajweed notes with "@" marks and braces; and the span-list
// helpers that cut spans into paragraphs and trim their edges.

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace mushafcore {

struct TextStyle {
    std::optional<QColor> color;
    std::optional<QString> family;
    std::optional<int> weight;
    std::optional<double> fontSize;

    // This style with every property that `over` sets replaced by its value.
    TextStyle merged(const TextStyle& over) const;
    bool operator==(const TextStyle&) const = default;
};

struct StyledSpan {
    std::optional<QString> text;
    std::optional<TextStyle> style;
    std::vector<StyledSpan> children;
    QString semanticsLabel;
    bool operator==(const StyledSpan&) const = default;
};

struct MarkupColours {
    static QColor quran(bool isDark) { return QColor(isDark ? 0xFF6FCF8Eu : 0xFF008000u); }
    static QColor note(bool isDark) { return QColor(isDark ? 0xFFE0B07Au : 0xFF814714u); }
    static QColor emphasis(bool isDark) { return QColor(isDark ? 0xFFF0A060u : 0xFFA24308u); }
    static QColor grade(bool isDark) { return QColor(isDark ? 0xFF7FD6BCu : 0xFF0A5A46u); }
    static inline const QColor kGold = QColor(0xFFC9A24Bu);
};

// `plain` is the reader's text colour for the page's darkness.
std::vector<StyledSpan> toStyledText(const QString& html, bool isDark, const QColor& plain);
std::vector<StyledSpan> customTextSpans(const QString& text);
StyledSpan buildMarkedContentSpan(const TextStyle& style, const QString& content);
std::vector<std::vector<StyledSpan>> splitSpansIntoParagraphs(const std::vector<StyledSpan>& spans);
std::vector<StyledSpan> trimSpanEdges(const std::vector<StyledSpan>& spans);
StyledSpan spanWithText(const StyledSpan& span, const QString& text);
// The span and its children as rich text for a label: colour, weight, family and size.
QString styledSpanHtml(const StyledSpan& span);

} // namespace mushafcore
