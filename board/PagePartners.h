#pragma once
// The subsystems the page controller hands the pages' work to, each through a small
// interface of its own: the birthday pages, the Note page and the horoscope.
#include "organiser/ui/BirthdayManager.h"
#include "organiser/ui/NoteComposer.h"

namespace board {

// The forced horoscope update (page code 7).
class HoroscopeUpdate {
public:
    virtual ~HoroscopeUpdate() = default;
    virtual void UpdateHoroscopeNow() = 0;
};

struct PagePartners {
    organiser::BirthdayPages& birthdays;
    organiser::NotePage& note;
    HoroscopeUpdate& horoscope;
};

}  // namespace board
