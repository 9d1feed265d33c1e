/*
 * Turns a file, a resource or a memory block into a decoded bitmap. LoadFromFile and
 * LoadFromResource only fetch the bytes and then call LoadFromMemory. LoadFromMemory classifies
 * the bytes with DetectFileType and hands BMP and JPEG data to their decoders. It decodes into a
 * local bitmap, converts the depth if asked, and only then moves the pixels into the caller's
 * bitmap. Anywhere on these paths, std::bad_alloc is raised again as PLTextException with the
 * out-of-memory message.
 */
#include "image/PLAnyPicDecoder.h"

#include "image/PLBmp.h"
#include "image/PLBmpDecoder.h"
#include "image/PLJPEGDecoder.h"
#include "image/PLTextException.h"
#include "platform/AtomicFile.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

namespace {

// The Windows error codes the resource messages carry.
constexpr int kResourceDataNotFound = 1812;
constexpr int kResourceNameNotFound = 1814;

// snprintf cuts anything past 95 characters and always ends the text with NUL. The two patterns
// used here, with a four-digit code, stay well inside that.
std::string Format(const char* pattern, int code) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, code);
    return text;
}

// Checking size against offset + n first means memcmp never reads beyond the data, so short input
// just fails to match.
bool StartsWith(const std::uint8_t* data, std::size_t size, std::size_t offset, const char* bytes, std::size_t n) {
    return size >= offset + n && std::memcmp(data + offset, bytes, n) == 0;
}

bool IsPcx(const std::uint8_t* d, std::size_t size) {
    return size >= 128 && d[0] == 0x0A && (d[1] == 0 || (d[1] >= 2 && d[1] <= 5)) && d[2] == 1 &&
           (d[3] == 1 || d[3] == 2 || d[3] == 4 || d[3] == 8);
}

bool IsTga(const std::uint8_t* d, std::size_t size) {
    if (size < 18 || d[1] > 1) return false;
    bool typeOk = (d[2] >= 1 && d[2] <= 3) || (d[2] >= 9 && d[2] <= 11);
    bool depthOk = d[16] == 8 || d[16] == 15 || d[16] == 16 || d[16] == 24 || d[16] == 32;
    return typeOk && depthOk;
}

std::string ReadFile(const std::string& path) {
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes, PLAnyPicDecoder::kMaxFileBytes))
        throw PLTextException(PL_ERRFILE_NOT_FOUND, "Opening " + path + " failed");
    return bytes;
}

}  // namespace

// The checks run in order and the first match wins. PCX and TGA are recognised by plausible header
// values rather than fixed bytes, and they are tried only after every signature check. So data
// that carries any signature is never classed as either of them.
PLAnyPicDecoder::FileType PLAnyPicDecoder::DetectFileType(const std::uint8_t* d, std::size_t size) {
    using namespace std::literals;
    // A literal's own length counts, so the NUL bytes inside a signature count too.
    auto at = [&](std::size_t offset, std::string_view bytes) {
        return StartsWith(d, size, offset, bytes.data(), bytes.size());
    };
    if (at(0, "BM"sv)) return FileType::Bmp;
    if (at(0, "\xFF\xD8\xFF"sv)) return FileType::Jpeg;
    if (at(0, "GIF8"sv)) return FileType::Gif;
    if (at(0, "II*\0"sv) || at(0, "MM\0*"sv)) return FileType::Tiff;
    if (at(0, "\x89PNG\r\n\x1A\n"sv)) return FileType::Png;
    if (at(0, "8BPS"sv)) return FileType::Psd;
    if (at(0, "%!PS"sv) || at(0, "\xC5\xD0\xD3\xC6"sv)) return FileType::Eps;
    if (at(0, "\xD7\xCD\xC6\x9A"sv)) return FileType::Wmf;
    if (at(0, "\x01\0\0\0"sv) && at(40, " EMF"sv)) return FileType::Emf;
    if (at(0, "\x01\xDA"sv)) return FileType::Sgi;
    if (at(0, "FORM"sv) && (at(8, "ILBM"sv) || at(8, "PBM "sv))) return FileType::Iff;
    // The d[2] test matters. Without it, strchr would find the string's own terminating NUL and
    // take a NUL third byte as whitespace.
    if (size >= 3 && d[0] == 'P' && d[1] >= '1' && d[1] <= '6' && d[2] && std::strchr(" \t\r\n", d[2]))
        return FileType::Pnm;
    // PICT is the only format here recognised at a fixed offset away from the start, so data
    // shorter than 534 bytes can never match it.
    if (at(532, "\0\x11\x02\xFF"sv) || at(532, "\x11\x01"sv)) return FileType::Pict;
    if (IsPcx(d, size)) return FileType::Pcx;
    if (IsTga(d, size)) return FileType::Tga;
    return FileType::Unknown;
}

void PLAnyPicDecoder::LoadFromFile(const std::string& path, PLBmp* bmp, int bpp, PLSizeBound bound) {
    std::string bytes;
    try {
        // ReadWholeFile reports its own failures through its return value, which ReadFile turns
        // into "Opening <path> failed". Only an allocation failure while filling the string
        // reaches this handler.
        bytes = ReadFile(path);
    } catch (const std::bad_alloc&) {
        throw PLTextException(PL_ERRNO_MEMORY, pl_msg::kOutOfMemory);
    }
    LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), bmp, bpp, bound);
}

void PLAnyPicDecoder::LoadFromResource(int id, PLBmp* bmp, int bpp, platform::ResourceType type) {
    platform::ResourceBytes res;
    if (!platform::FindResource(type, id, res))
        throw PLTextException(PL_ERRFILE_NOT_FOUND, Format("FindResource Failed (Code %i).\n", kResourceNameNotFound));
    if (!res.data)
        throw PLTextException(PL_ERRFILE_NOT_FOUND, Format("LoadResource Failed (Code %i).\n", kResourceDataNotFound));
    LoadFromMemory(res.data, res.size, bmp, bpp);
    // The origin is recorded only after LoadFromMemory returned without throwing, so a failed load
    // leaves the target's origin untouched. It stores the requested bpp, which may be 0, rather
    // than the decoded depth.
    bmp->SetOrigin({type, id, bpp});
}

void PLAnyPicDecoder::LoadFromMemory(const std::uint8_t* data, std::size_t size, PLBmp* bmp, int bpp,
                                     PLSizeBound bound) {
    if (!bmp) throw PLTextException(PL_ERRINTERNAL, "No target bitmap.");
    if (bpp != 0 && bpp != 8 && bpp != 32)
        throw PLTextException(PL_ERRFORMAT_NOT_SUPPORTED, "Only 8 and 32 bits per pixel are supported.");
    // With null data the size becomes 0, every signature check fails, and the call ends in
    // "Unknown file type."
    if (!data) size = 0;
    // Decoded into a bitmap of our own first, so that a failure leaves the target as it was.
    PLBmp picture;
    try {
        switch (DetectFileType(data, size)) {
            case FileType::Bmp: pl_bmp::Decode(data, size, picture, bound); break;
            case FileType::Jpeg: pl_jpeg::Decode(data, size, picture, bpp, bound); break;
            case FileType::Unknown: throw PLTextException(PL_ERRUNKNOWN_FILE_TYPE, pl_msg::kUnknownFileType);
            // Every format DetectFileType can name other than BMP and JPEG ends here, even though
            // it was recognised.
            default: throw PLTextException(PL_ERRFORMAT_NOT_COMPILED, pl_msg::kNotCompiled);
        }
        // Example: an 8-bit BMP loaded with bpp 32 is expanded through its palette. A 32-bit
        // picture with bpp 8 makes CreateCopy raise its conversion error, which is not bad_alloc
        // and so passes through unchanged. CreateCopy builds into its own local bitmap before
        // moving, so picture can be source and target at once.
        if (bpp != 0 && bpp != picture.GetBitsPerPixel()) picture.CreateCopy(picture, bpp);
    } catch (const std::bad_alloc&) {
        throw PLTextException(PL_ERRNO_MEMORY, pl_msg::kOutOfMemory);
    }
    // Reached only after decoding and conversion succeeded, so this is the single point where the
    // caller's bitmap changes.
    bmp->MoveFrom(picture);
}
