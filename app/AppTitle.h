#pragma once
// Names and addresses the whole program shares.
namespace app {

// Board caption, tray tooltip, the "%s" of menu and message texts, mail subject.
inline constexpr const char* kAppTitle = "Lumo Deskly 1.0";
// The maker's web address: in the unknown-error text and the download agent text.
inline constexpr const char* kMakerAddress = "https://www.nerovia.example";
// The download agent text; the whole text is the User-Agent value.
inline constexpr const char* kAgentText = "User-Agent: Nerovia/1.0 (https://www.nerovia.example)";

}  // namespace app

using app::kAppTitle;
