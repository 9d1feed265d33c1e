#pragma once
// Base of every translatable window: registers the common pairs at construction and
// translates the window's caption, labels and buttons when it initialises.
#include <string>

class QWidget;
class QMenu;

namespace app {

class CTranslatable {
public:
    CTranslatable();
    virtual ~CTranslatable() = default;
    virtual void TranslateMenu(QMenu* menu, int language);
    // Only language -1 does anything: the window is translated with the user language.
    virtual void Translate(QWidget* window, int language);
};

// The caption, then the direct children that stand for the "Static" and "Button" classes
// (labels, push buttons, check boxes, radio buttons); edits and combo boxes keep their texts.
void TranslateWindow(QWidget* window, int language);
// Every non-empty item text, recursing into sub-menus; identifiers are kept.
void TranslateMenuItems(QMenu* menu, int language);

}  // namespace app
