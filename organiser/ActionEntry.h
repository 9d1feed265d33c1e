#pragma once
// One note or birthday in memory: a plain copyable record that the stores, the note
// windows and the birthday manager pass around.
#include "platform/OleDateTime.h"

#include <cstdint>
#include <string>

namespace organiser {

class CAction;

class CActionEntry {
public:
    CActionEntry();

    // Stores text in stored form (CR LF → "_BR_", then EscapeText).
    void SetText(const std::string& text);
    // Text in display form.
    std::string DisplayText() const;
    // A birthday's text is its comment, "_name_" and its name.
    std::string Comment() const;
    std::string Name() const;
    // "%m/%d/%Y"; "Invalid DateTime" for an invalid date, empty for a null one.
    std::string DateText() const;

    std::int32_t kind = 0;     // the store's GetType(): 1 birthday, 2 note
    CAction* store = nullptr;  // the store the entry belongs to (not owned)
    std::int32_t wndX = -1;    // note window's left edge on screen; -1 = not placed yet
    std::int32_t wndY = -1;
    std::int32_t id = 0;          // "_id_"; 0 = not assigned yet
    std::string text;             // stored form
    platform::COleDateTime date;  // note: when written; birthday: date of birth at midnight
    std::int32_t notify = -1;     // birthdays: reminder lead in minutes; -1 = no reminder (notes)
    std::int32_t yearC = 0;       // birthdays: last year whose reminder was dismissed; 0 = none
};

}  // namespace organiser
