#pragma once
// Text fields start where their form starts. Qt aligns a line edit by the direction
// of the text it holds, and an empty one, or one holding digits or Latin letters,
// by left to right: in a right-to-left form the cursor of an empty field, typed
// numbers and a card's English words sat at the left edge. Once installed on the
// application, every line edit (also inside spin and combo boxes) laid out right to
// left is set at its right edge, and every editable plain or rich text edit gets
// right-to-left paragraphs, as a page written right to left does; fields that code
// aligned otherwise (centred codes, left-to-right addresses) keep their own alignment.

class QApplication;
class QWidget;

namespace zorva {

class FormDirection {
public:
    // Installs the rule once on `application`; further calls do nothing.
    static void install(QApplication& application);
    // Applies the rule to one field now (the filter calls it when a field is
    // polished and when its direction changes).
    static void follow(QWidget& field);
};

} // namespace zorva
