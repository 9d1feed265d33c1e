#include "organiser/ui/BoardOrganiser.h"

#include "platform/OleDateTime.h"

namespace organiser {

CBoardOrganiser::CBoardOrganiser(Hooks hooks) : reminderTimer_(hooks.reminderTimer) {
    CNoteWindows::Hooks windowHooks;
    windowHooks.sendCommand = std::move(hooks.sendCommand);
    windowHooks.refillBirthdayList = [this] { birthdays_->FillBirthdayList(); };
    windowHooks.playSound = std::move(hooks.playSound);
    windows_ = std::make_unique<CNoteWindows>(std::move(windowHooks));
    birthdays_ = std::make_unique<CBirthdayManager>(birthdayStore_, *windows_, BirthdayControls{},
                                                    std::move(hooks.reminderTimer));
    notePage_ = std::make_unique<NoteComposer>(notes_, *windows_, std::move(hooks.stopKeeping));
}

void CBoardOrganiser::Load() {
    notes_.LoadOrStartEmpty();
    birthdayStore_.LoadOrStartEmpty();
}

void CBoardOrganiser::OpenWindows() { windows_->OpenInBatches({&birthdayStore_, &notes_}); }

void CBoardOrganiser::CheckReminders() {
    birthdays_->CheckReminders();
    const int second = platform::COleDateTime::GetCurrentTime().GetSecond();
    if (reminderTimer_) reminderTimer_(static_cast<unsigned>((60 - second) * 1000));
}

void CBoardOrganiser::Shutdown(bool notePageShown) {
    // A note still being written when the program ends is kept, as leaving its page would.
    if (notePageShown) notePage_->StoreEditedNote();
    windows_->StoreEntries();
    // Birthdays first, then notes; the horoscope is saved as it arrives.
    birthdayStore_.Save();
    notes_.Save();
    windows_->CloseAll();
}

}  // namespace organiser
