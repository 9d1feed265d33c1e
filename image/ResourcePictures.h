#pragma once
// Pictures of the program's resources, decoded once per program and shared: every window
// that shows the same resource at the same depth draws from the same pixels, so a hundred
// note windows hold one note background, not a hundred.
#include "image/PLDIBSection.h"
#include "platform/Resources.h"

#include <memory>

// The resource `id` of `type` decoded at `bpp` (as PLAnyPicDecoder::LoadFromResource does),
// the same picture for every call while the program runs. Raises PLTextException when it
// cannot be decoded; nothing is kept then, so a later call tries again. Any thread.
std::shared_ptr<const PLDIBSection> SharedResourcePicture(int id, int bpp = 0,
                                                          platform::ResourceType type = platform::ResourceType::RCDATA);
