#include "board/Pictures.h"

#include "image/PLAnyPicDecoder.h"
#include "image/PLTextException.h"

namespace board {

bool LoadPicture(int id, PLDIBSection& target, int bpp, std::string* error) {
    PLAnyPicDecoder decoder;
    try {
        decoder.LoadFromResource(id, &target, bpp);
        return true;
    } catch (const PLTextException& e) {
        if (error) *error = e.GetMessage();
        return false;
    }
}

}  // namespace board
