#pragma once
// Which window system the program talks to.
namespace platform {

// Wayland lets no client place its own windows or keep them below others, which the notes
// on the desktop need: in a Wayland session that also offers X11 (XWayland) the program
// runs through X11, unless the user has chosen a platform with QT_QPA_PLATFORM. Call it
// before the application object exists.
void PreferX11OnWayland();

}  // namespace platform
