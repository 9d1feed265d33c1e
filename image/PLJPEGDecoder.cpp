#include "image/PLJPEGDecoder.h"

#include "image/PLBmp.h"
#include "image/PLTextException.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <string>

#include <jerror.h>
#include <jpeglib.h>

namespace pl_jpeg {
namespace {

// libjpeg may not allocate more than this for one picture (progressive pictures keep all
// their coefficients, at full size even when the output is scaled down).
constexpr long kMaxLibraryMemory = 64L << 20;

// The error manager: error_exit jumps back to the setjmp of the running phase instead of
// ending the process; warnings are ignored (corrupt data is decoded as well as it goes).
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool endOfData = false;
    bool readingRows = false;
    char message[JMSG_LENGTH_MAX] = {};
};

void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr, int) {}

// Whether data that ends now still gives the whole picture: the last scan has been read
// (between the scans of a progressive picture, or only the end marker is missing), or a
// single-scan picture is in its last row of blocks.
bool NearlyComplete(j_decompress_ptr cinfo, bool readingRows) {
    if (cinfo->total_iMCU_rows == 0) return false;
    if (cinfo->input_iMCU_row >= cinfo->total_iMCU_rows) return true;
    return readingRows && !jpeg_has_multiple_scans(cinfo) && cinfo->input_iMCU_row + 1 >= cinfo->total_iMCU_rows;
}

// The source manager hands libjpeg the whole buffer at once; asking for more means the
// data ended. Unless the picture is all but complete, that is an error; otherwise an end
// marker is made up, as libjpeg's own sources do.
void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (!NearlyComplete(cinfo, err->readingRows)) {
        err->endOfData = true;
        ERREXIT(cinfo, JERR_INPUT_EOF);
    }
    static const JOCTET kEndMarker[2] = {0xFF, JPEG_EOI};
    cinfo->src->next_input_byte = kEndMarker;
    cinfo->src->bytes_in_buffer = sizeof kEndMarker;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    while (static_cast<std::size_t>(count) > src->bytes_in_buffer) {
        count -= static_cast<long>(src->bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// One decompression, released on every path by the destructor. The phases that call
// libjpeg return false when libjpeg raised an error; they hold no C++ objects that a
// longjmp would skip.
class Decompressor {
public:
    Decompressor(const std::uint8_t* data, std::size_t size) {
        cinfo_.err = jpeg_std_error(&err_.pub);
        err_.pub.error_exit = OnError;
        err_.pub.emit_message = OnMessage;
        source_.next_input_byte = data;
        source_.bytes_in_buffer = size;
        source_.init_source = InitSource;
        source_.fill_input_buffer = FillInputBuffer;
        source_.skip_input_data = SkipInputData;
        source_.resync_to_restart = jpeg_resync_to_restart;
        source_.term_source = TermSource;
    }
    // Safe on a struct that jpeg_create_decompress never reached: it is zeroed.
    ~Decompressor() { jpeg_destroy_decompress(&cinfo_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    jpeg_decompress_struct& Info() { return cinfo_; }

    bool ReadHeader() {
        if (setjmp(err_.jump)) return false;
        jpeg_create_decompress(&cinfo_);
        cinfo_.mem->max_memory_to_use = kMaxLibraryMemory;
        cinfo_.src = &source_;
        jpeg_read_header(&cinfo_, TRUE);
        return true;
    }

    bool CalcOutputDimensions() {
        if (setjmp(err_.jump)) return false;
        jpeg_calc_output_dimensions(&cinfo_);
        return true;
    }

    bool Start() {
        if (setjmp(err_.jump)) return false;
        jpeg_start_decompress(&cinfo_);
        return true;
    }

    bool ReadRows(std::uint8_t** lines) {
        err_.readingRows = true;
        if (setjmp(err_.jump)) return false;
        while (cinfo_.output_scanline < cinfo_.output_height)
            jpeg_read_scanlines(&cinfo_, lines + cinfo_.output_scanline, cinfo_.output_height - cinfo_.output_scanline);
        return true;
    }

    bool Finish() {
        if (setjmp(err_.jump)) return false;
        jpeg_finish_decompress(&cinfo_);
        return true;
    }

    [[noreturn]] void Raise() const {
        if (err_.endOfData) throw PLTextException(PL_ERREND_OF_FILE, pl_msg::kEndOfFile);
        int code = err_.pub.msg_code == JERR_OUT_OF_MEMORY ? PL_ERRNO_MEMORY : PL_ERRFORMAT_UNKNOWN;
        throw PLTextException(code, err_.message);
    }

private:
    jpeg_decompress_struct cinfo_{};
    ErrorManager err_;
    jpeg_source_mgr source_{};
};

#ifdef JCS_ALPHA_EXTENSIONS
constexpr J_COLOR_SPACE kColourOutput = JCS_EXT_BGRA;  // straight into the bitmap's layout
#else
constexpr J_COLOR_SPACE kColourOutput = JCS_RGB;  // widened by RgbToBgra afterwards
#endif

// Rows holding 3-byte RGB pixels at their start become 4-byte BGRA, right to left.
[[maybe_unused]] void RgbToBgra(PLBmp& out) {
    for (int y = 0; y < out.GetHeight(); ++y) {
        std::uint8_t* row = out.GetLineArray()[y];
        for (int x = out.GetWidth() - 1; x >= 0; --x) {
            std::uint8_t r = row[3 * x], g = row[3 * x + 1], b = row[3 * x + 2];
            row[4 * x] = b, row[4 * x + 1] = g, row[4 * x + 2] = r, row[4 * x + 3] = 255;
        }
    }
}

// Adobe writes CMYK inverted; others write it plain.
void CmykToBgra(PLBmp& out, bool inverted) {
    for (int y = 0; y < out.GetHeight(); ++y) {
        std::uint8_t* p = out.GetLineArray()[y];
        for (int x = 0; x < out.GetWidth(); ++x, p += 4) {
            unsigned c = p[0], m = p[1], ye = p[2], k = p[3];
            if (!inverted) c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
            p[0] = static_cast<std::uint8_t>(ye * k / 255);
            p[1] = static_cast<std::uint8_t>(m * k / 255);
            p[2] = static_cast<std::uint8_t>(c * k / 255);
            p[3] = 255;
        }
    }
}

}  // namespace

void Decode(const std::uint8_t* data, std::size_t size, PLBmp& out, int bpp, PLSizeBound bound) {
    Decompressor jpeg(data, size);
    jpeg_decompress_struct& info = jpeg.Info();
    if (!jpeg.ReadHeader()) jpeg.Raise();

    // Scaled while decoding, so the picture is never in memory at its full size.
    unsigned denominator = 1;
    auto scaled = [&](JDIMENSION length) { return (static_cast<long long>(length) + denominator - 1) / denominator; };
    while (denominator < 8 && !bound.Holds(scaled(info.image_width), scaled(info.image_height))) denominator *= 2;
    if (!bound.Holds(scaled(info.image_width), scaled(info.image_height)))
        throw PLTextException(PL_ERRDIB_TOO_LARGE, pl_msg::kTooLarge);
    info.scale_num = 1;
    info.scale_denom = denominator;
    bool grey = info.jpeg_color_space == JCS_GRAYSCALE && bpp != 32;
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (grey)
        info.out_color_space = JCS_GRAYSCALE;
    else if (cmyk)
        info.out_color_space = JCS_CMYK;
    else
        info.out_color_space = kColourOutput;
    if (!jpeg.CalcOutputDimensions()) jpeg.Raise();
    const JDIMENSION width = info.output_width, height = info.output_height;
    PLBmp::CheckSize(static_cast<int>(std::min<JDIMENSION>(width, INT_MAX)),
                     static_cast<int>(std::min<JDIMENSION>(height, INT_MAX)));
    if (!jpeg.Start()) jpeg.Raise();
    if (info.output_width != width || info.output_height != height)
        throw PLTextException(PL_ERRINTERNAL, "JPEG decoder: unexpected output size.");

    out.Create(static_cast<int>(info.output_width), static_cast<int>(info.output_height), grey ? 8 : 32);
    if (!jpeg.ReadRows(out.GetLineArray())) jpeg.Raise();
    if (!jpeg.Finish()) jpeg.Raise();
    if (cmyk)
        CmykToBgra(out, info.saw_Adobe_marker);
    else if (!grey && kColourOutput == JCS_RGB)
        RgbToBgra(out);
}

}  // namespace pl_jpeg
