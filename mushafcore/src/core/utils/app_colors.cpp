/*
 * Answers each colour request from the applied reader palette, from fixed dark or light defaults,
 * or from the lamp-lit page. The three getters hand their kind to pick(), which reads the palette
 * from the shared QuranReaderTheme on every call, so a colour kept by a caller does not follow a
 * later palette change. glassForeground starts from the accent and so follows the palette too,
 * while recitationHighlight depends on darkness alone.
 */
#include "mushafcore/app_colors.h"

#include "core/utils/colour_mix.h"
#include "core/utils/desk_lighting.h"
#include "mushafcore/quran_reader_theme.h"

namespace mushafcore {

namespace {

enum class Kind { background, text, accent };

QColor pick(Kind kind, bool isDark)
{
    const std::optional<ReaderPaletteColors>& applied = QuranReaderTheme::instance().appliedColors();
    if (applied && applied->isDark == isDark) {
        const QColor& colour = kind == Kind::background ? applied->pageBackground
                               : kind == Kind::text     ? applied->textColor
                                                        : applied->accent;
        // An invalid palette colour falls through to the fixed choices below, one kind at a time,
        // so a palette may leave some of its colours unset.
        if (colour.isValid())
            return colour;
    }
    if (isDark) {
        switch (kind) {
        case Kind::background: return QColor(0xFF1E1E1Eu);
        case Kind::text: return QColor(0xFFFFFFFFu);
        case Kind::accent: return QColor(0xFFD8B86Au);
        }
    }
    // Light colours asked for while a dark palette shows: the lamp-lit page.
    if (applied && applied->isDark) {
        const DeskPaper paper = DeskPaper::lamp();
        switch (kind) {
        case Kind::background: return paper.paper;
        case Kind::text: return paper.ink;
        case Kind::accent: return paper.accent;
        }
    }
    switch (kind) {
    case Kind::background: return QColor(0xFFFAF7F3u);
    case Kind::text: return QColor(0xFF000000u);
    case Kind::accent: return QColor(AppColors::kGold);
    }
    return {};
}

} // namespace

QColor AppColors::getBackgroundColor(bool isDark) { return pick(Kind::background, isDark); }
QColor AppColors::getTextColor(bool isDark) { return pick(Kind::text, isDark); }
QColor AppColors::getAccent(bool isDark) { return pick(Kind::accent, isDark); }

QColor AppColors::recitationHighlight(bool isDark)
{
    QColor colour = isDark ? QColor(0xFF4CAF7Au) : QColor(0xFF2E8B57u);
    colour.setAlphaF(isDark ? 0.30f : 0.22f);
    return colour;
}

QColor AppColors::glassForeground(bool isDark)
{
    const QColor accent = getAccent(isDark);
    // On light the accent keeps 72% of each channel: 200 becomes 144.
    return isDark ? accent : mixColor(accent, Qt::black, 0.28);
}

} // namespace mushafcore
