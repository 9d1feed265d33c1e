/*
 * Encodes a bitmap as JPEG in memory. 8-bit bitmaps are first copied to 32 bits. Run feeds libjpeg
 * one BGRA row at a time, reordered into a caller-owned RGB row. An error jumps back to Run's
 * setjmp, and the destructor then frees libjpeg's state and output buffer.
 */
#include "image/PLJPEGEncoder.h"

#include "image/PLBmp.h"
#include "image/PLTextException.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace pl_jpeg {
namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// The message is formatted before the jump, so Message() can report it afterwards.
void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// One compression into memory, released on every path. Run holds no C++ object that a
// longjmp would skip: the rows come from the caller's buffer.
class Compressor {
public:
    Compressor() {
        cinfo_.err = jpeg_std_error(&err_.pub);
        err_.pub.error_exit = OnError;
    }
    ~Compressor() {
        jpeg_destroy_compress(&cinfo_);
        // Output is freed on every path, including after a failed Run.
        std::free(out_);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    bool Run(const PLBmp& bmp, int quality, std::uint8_t* row) {
        // A longjmp from OnError lands here, returning false at any stage of the compression.
        if (setjmp(err_.jump)) return false;
        jpeg_create_compress(&cinfo_);
        // out_ starts null and size_ at 0, so libjpeg allocates the buffer itself and grows it as
        // needed.
        jpeg_mem_dest(&cinfo_, &out_, &size_);
        cinfo_.image_width = static_cast<JDIMENSION>(bmp.GetWidth());
        cinfo_.image_height = static_cast<JDIMENSION>(bmp.GetHeight());
        cinfo_.input_components = 3;
        cinfo_.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo_);
        jpeg_set_quality(&cinfo_, quality, TRUE);
        jpeg_start_compress(&cinfo_, TRUE);
        while (cinfo_.next_scanline < cinfo_.image_height) {
            const std::uint8_t* src = bmp.GetLineArray()[cinfo_.next_scanline];
            for (int x = 0; x < bmp.GetWidth(); ++x) {
                // Each BGRA source pixel becomes RGB, and its alpha byte is skipped.
                row[3 * x] = src[4 * x + 2];
                row[3 * x + 1] = src[4 * x + 1];
                row[3 * x + 2] = src[4 * x];
            }
            // One row per call; the same row buffer is refilled for every scanline.
            JSAMPROW rows[1] = {row};
            jpeg_write_scanlines(&cinfo_, rows, 1);
        }
        jpeg_finish_compress(&cinfo_);
        return true;
    }

    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(out_), size_); }
    const char* Message() const { return err_.message; }

private:
    jpeg_compress_struct cinfo_{};
    ErrorManager err_;
    unsigned char* out_ = nullptr;
    unsigned long size_ = 0;
};

}  // namespace

std::string Encode(const PLBmp& bmp, int quality) {
    if (bmp.IsEmpty()) throw PLTextException(PL_ERRINTERNAL, "No picture to write.");
    PLBmp converted;
    const PLBmp* source = &bmp;
    if (bmp.GetBitsPerPixel() != 32) {
        converted.CreateCopy(bmp, 32);
        source = &converted;
    }
    // The row buffer is allocated here rather than inside Run, so no C++ object lives across a
    // longjmp.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(source->GetWidth()) * 3);
    Compressor jpeg;
    // Every libjpeg failure is reported as PL_ERRINTERNAL, carrying libjpeg's message.
    if (!jpeg.Run(*source, quality, row.data())) throw PLTextException(PL_ERRINTERNAL, jpeg.Message());
    // Bytes copies the output before the Compressor's destructor frees it.
    return jpeg.Bytes();
}

}  // namespace pl_jpeg
