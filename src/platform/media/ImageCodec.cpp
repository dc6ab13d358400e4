/*
 * Turns PNG and JPEG bytes into RGBA pictures of four bytes a pixel, and back. Decoding starts
 * with ProbeImage, which looks at the header alone, and goes on to the libpng or libjpeg reader;
 * encoding first checks the picture with Consistent, and a tall PNG at a fast level is written in
 * parallel bands. In WritePng, DecodeJpeg and WriteJpeg a library error long-jumps back to a
 * setjmp, where the function cleans up and returns false. Callers see a failure as a null picture
 * or an empty vector.
 */
#include "platform/ImageCodec.h"

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/Log.h"

namespace zentari {
namespace {

constexpr const char* TAG = "image";

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> magic) {
    // Comes first because std::equal would read past the end of a shorter input.
    if (bytes.size() < magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Reads the size from the header without decoding, so huge pictures are refused before their
// pixels are allocated. Returns false when the header cannot be understood.
bool PeekPngSize(std::span<const uint8_t> bytes, uint32_t& width, uint32_t& height) {
    // The 8-byte signature, a 4-byte chunk length and the type IHDR fill bytes 0 to 15; width and
    // height follow at 16 and 20, so 24 bytes are enough.
    if (bytes.size() < 24) return false;
    const auto be32 = [&](size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
    };
    if (std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
    width = be32(16);
    height = be32(20);
    return true;
}

// Walks the marker segments, starting after the two-byte start marker, until it meets a frame
// header, which holds the size. A step needs four bytes: FF, the marker and a two-byte length.
bool PeekJpegSize(std::span<const uint8_t> bytes, uint32_t& width, uint32_t& height) {
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return false;
        const uint8_t marker = bytes[at + 1];
        // A marker may be padded with extra FF bytes: move on by one and look again.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // These markers stand alone, with no length after them.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const size_t length = (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        // The length counts its own two bytes, so less than 2 is malformed. FF E0 00 10 at offset
        // 2 gives 16, and the next segment starts at 2 + 2 + 16 = 20.
        if (length < 2) return false;
        // C0 to CF are frame headers, except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding conditioning).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After the length come one byte of sample precision, then the height and only then
            // the width, two bytes each: nine bytes counted from the FF.
            if (at + 9 > bytes.size()) return false;
            height = (uint32_t{bytes[at + 5]} << 8) | bytes[at + 6];
            width = (uint32_t{bytes[at + 7]} << 8) | bytes[at + 8];
            return true;
        }
        at += 2 + length;
    }
    return false;
}

// Guards the encoders, whose row loops go by width and height alone: with a smaller buffer they
// would read past its end.
bool Consistent(const Image& image) {
    return image.width > 0 && image.height > 0 && image.width <= IMAGE_MAX_SIDE && image.height <= IMAGE_MAX_SIDE &&
           image.rgba.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
}


// libpng reports errors by long jump; its messages go to the log.
void OnPngError(png_structp png, png_const_charp message) {
    LogWarning(TAG, "PNG: ", message);
    // An error handler must not return to libpng; the jump lands at the setjmp in WritePng.
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}
void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// No C++ object with a destructor lives in this frame: a long jump may leave it.
bool WritePng(const Image& image, int level, std::vector<uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // An error during the calls below comes back here with a non-zero value, so this branch serves
    // both a failed set-up and a failed write.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendPng, nullptr);
    png_set_compression_level(png, level);
    // Fast levels skip the adaptive row filters, which cost more than they save there.
    if (level <= 2) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t row = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(image.rgba.data() + static_cast<size_t>(y) * row));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// At the fast levels a large picture (a screenshot) is filtered and deflated in bands of rows on
// several threads. Each band ends byte-aligned, so the pieces join into one zlib stream, the way
// parallel gzip joins its blocks; the checksum is combined from the bands'.
constexpr int kMinBandRows = 64;
constexpr int kMaxBands = 8;

void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Lays out length, type, data and CRC. The length counts the data alone but the CRC covers type
// and data, so `start` is taken after the length has been written. The type's closing NUL is not
// copied.
void AppendChunk(std::vector<uint8_t>& out, const char (&type)[5], std::span<const uint8_t> data) {
    AppendBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendBigEndian(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// One band's rows (endRow excluded) and what came of them. Each thread writes to its own band only
// and shares just the picture, which it reads, so no lock is needed.
struct PngBand {
    int firstRow = 0, endRow = 0;
    std::vector<uint8_t> deflated;
    uLong adler = 1;
    z_off_t filteredBytes = 0;
    bool ok = false;
};

// Sub-filters the band's rows and deflates them; the last band finishes the stream.
void DeflateBand(const Image& image, int level, bool last, PngBand& band) {
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> filtered((rowBytes + 1) * static_cast<size_t>(band.endRow - band.firstRow));
    uint8_t* line = filtered.data();
    for (int y = band.firstRow; y < band.endRow; ++y, line += rowBytes + 1) {
        const uint8_t* row = image.rgba.data() + static_cast<size_t>(y) * rowBytes;
        line[0] = 1;  // Sub: each byte less the same byte of the pixel to its left
        std::memcpy(line + 1, row, 4);
        // The difference wraps modulo 256 and the decoder's sum wraps back: 13 after 10 is stored
        // as 3, and 2 after 250 as 8.
        for (size_t x = 4; x < rowBytes; ++x) line[1 + x] = static_cast<uint8_t>(row[x] - row[x - 4]);
    }
    // The zlib checksum is taken over the filtered bytes before deflating; 1 is Adler-32's
    // starting value.
    band.adler = adler32(1, filtered.data(), static_cast<uInt>(filtered.size()));
    band.filteredBytes = static_cast<z_off_t>(filtered.size());
    z_stream stream{};
    // Negative window bits give raw deflate, without the zlib header and checksum that
    // WritePngInBands writes once for the joined stream. Returning here leaves band.ok false.
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    band.deflated.resize(deflateBound(&stream, static_cast<uLong>(filtered.size())) + 16);  // + a flush's empty block
    stream.next_in = filtered.data();
    stream.avail_in = static_cast<uInt>(filtered.size());
    stream.next_out = band.deflated.data();
    stream.avail_out = static_cast<uInt>(band.deflated.size());
    // A sync flush puts out all the input and ends on a whole byte without closing the stream.
    // Z_FINISH marks the final block, so only the last band may use it, or a decoder would stop
    // early. The buffer is sized so that one call is enough.
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    band.ok = last ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0;
    band.deflated.resize(stream.total_out);
    deflateEnd(&stream);
}

// At most one band a core, with at least 64 rows in each. On 16 cores 1080 rows give 16, capped to
// 8; 300 rows give 4; fewer than 128 give 1, which means no bands.
int BandsFor(const Image& image, int level) {
    if (level > 2) return 1;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(std::min(cores, image.height / kMinBandRows), 1, kMaxBands);
}

bool WritePngInBands(const Image& image, int level, int bandCount, std::vector<uint8_t>* out) {
    std::vector<PngBand> bands(static_cast<size_t>(bandCount));
    for (int i = 0; i < bandCount; ++i) {
        // Each band ends where the next begins: 1000 rows in 3 bands give 0-333, 333-666 and
        // 666-1000. The product is taken in 64 bits so that it cannot overflow.
        bands[size_t(i)].firstRow = static_cast<int>(int64_t{image.height} * i / bandCount);
        bands[size_t(i)].endRow = static_cast<int>(int64_t{image.height} * (i + 1) / bandCount);
    }
    std::vector<std::thread> helpers;
    for (int i = 0; i + 1 < bandCount; ++i)
        helpers.emplace_back([&image, level, &band = bands[size_t(i)]] { DeflateBand(image, level, false, band); });
    // The calling thread does the last band itself. `bands` must keep its size until the joins, as
    // the helpers hold references into it.
    DeflateBand(image, level, true, bands.back());
    for (std::thread& helper : helpers) helper.join();

    std::vector<uint8_t> stream = {0x78, 0x01};  // deflate, 32 KB window, "fastest"
    uLong adler = 1;
    for (const PngBand& band : bands) {
        if (!band.ok) return false;
        stream.insert(stream.end(), band.deflated.begin(), band.deflated.end());
        // Works only in band order: it joins the checksum so far with the next band's, and needs
        // that band's filtered length to do so.
        adler = adler32_combine(adler, band.adler, band.filteredBytes);
    }
    AppendBigEndian(stream, static_cast<uint32_t>(adler));

    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    out->assign(std::begin(kSignature), std::end(kSignature));
    std::vector<uint8_t> header;
    AppendBigEndian(header, static_cast<uint32_t>(image.width));
    AppendBigEndian(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, not interlaced
    AppendChunk(*out, "IHDR", header);
    AppendChunk(*out, "IDAT", stream);
    AppendChunk(*out, "IEND", {});
    return true;
}

// The sides are tested before the area, and the area is taken in 64 bits: 65536 x 65536 would wrap
// to 0 in 32.
bool FitsBounds(uint32_t width, uint32_t height) {
    return width > 0 && height > 0 && width <= IMAGE_MAX_SIDE && height <= IMAGE_MAX_SIDE &&
           int64_t{width} * int64_t{height} <= IMAGE_MAX_PIXELS;
}

bool ReadPng(std::span<const uint8_t> bytes, Image* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // Tested again on the size libpng has read itself, before memory is taken for the pixels.
    if (!FitsBounds(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // Has libpng convert what the file holds, such as palette, grey or 16-bit samples, to 8-bit
    // RGBA.
    image.format = PNG_FORMAT_RGBA;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// libjpeg reports errors by calling error_exit, which must not return.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
void OnJpegError(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    LogWarning(TAG, "JPEG: ", message);
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}
void OnJpegMessage(j_common_ptr) {}
// Warnings are counted (num_warnings), not printed.
void OnJpegEmit(j_common_ptr info, int level) {
    // libjpeg passes -1 for a warning about corrupt data, and 0 or more for trace messages, which
    // are ignored.
    if (level < 0) ++info->err->num_warnings;
}

// The decoding itself: no call in here may need clean-up on an exception, as the browser build's
// compiler cannot mix that with setjmp in one function. The number of libjpeg's warnings goes to
// *warnings.
bool DecodeJpeg(std::span<const uint8_t> bytes, Image* out, long* warnings) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    errors.manager.output_message = OnJpegMessage;
    errors.manager.emit_message = OnJpegEmit;
    // Set before jpeg_create_decompress, which can already fail; as the struct starts zeroed,
    // destroying it is harmless even then.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Must follow jpeg_read_header, which sets the default output colours. With this value
    // libjpeg-turbo writes four bytes a pixel, the alpha opaque.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (!FitsBounds(info.output_width, info.output_height) || info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    const size_t row = static_cast<size_t>(info.output_width) * 4;
    out->rgba.resize(row * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW line = out->rgba.data() + static_cast<size_t>(info.output_scanline) * row;
        jpeg_read_scanlines(&info, &line, 1);
    }
    // Reads on to the end marker and may still warn, so the warnings are counted after it.
    jpeg_finish_decompress(&info);
    *warnings = errors.manager.num_warnings;
    jpeg_destroy_decompress(&info);
    return true;
}

bool ReadJpeg(std::span<const uint8_t> bytes, Image* out) {
    long warnings = 0;
    if (!DecodeJpeg(bytes, out, &warnings)) return false;
    // libjpeg fills what is missing or corrupt with grey and only warns: that is no picture.
    if (warnings > 0) {
        LogWarning(TAG, "JPEG: damaged data (", warnings, " warnings)");
        return false;
    }
    return true;
}

bool WriteJpeg(const Image& image, int quality, std::vector<uint8_t>* out) {
    jpeg_compress_struct info{};
    JpegErrors errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    errors.manager.output_message = OnJpegMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates the buffer and hands it over when the compression finishes; freeing it is
    // this function's job, on success as on failure.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    // Needs in_color_space to be set already, as the defaults are chosen from it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t row = static_cast<size_t>(image.width) * 4;
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = const_cast<JSAMPROW>(image.rgba.data() + static_cast<size_t>(info.next_scanline) * row);
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out->assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

}  // namespace

// A verdict from the header alone: NotAPicture for an unknown signature or a size that is
// unreadable or zero, TooLarge for one over the bounds or for more than INT32_MAX bytes. Accepted
// says nothing about the pixel data, which DecodeImage may still find Damaged.
ImageRefusal ProbeImage(std::span<const uint8_t> bytes) {
    const bool png = StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    const bool jpeg = StartsWith(bytes, {0xFF, 0xD8, 0xFF});
    if (!png && !jpeg) return ImageRefusal::NotAPicture;
    uint32_t width = 0;
    uint32_t height = 0;
    const bool sized = png ? PeekPngSize(bytes, width, height) : PeekJpegSize(bytes, width, height);
    if (!sized || width == 0 || height == 0) return ImageRefusal::NotAPicture;
    if (!FitsBounds(width, height) || bytes.size() > static_cast<size_t>(INT32_MAX)) return ImageRefusal::TooLarge;
    return ImageRefusal::Accepted;
}

ImagePtr DecodeImage(std::span<const uint8_t> bytes, ImageRefusal* refusal) {
    ImageRefusal why = ProbeImage(bytes);
    std::shared_ptr<Image> image;
    if (why == ImageRefusal::Accepted) {
        image = std::make_shared<Image>();
        // The probe has matched a whole signature, so the first byte tells the two formats apart.
        const bool png = bytes[0] == 0x89;
        if (!(png ? ReadPng(bytes, image.get()) : ReadJpeg(bytes, image.get()))) {
            image.reset();
            why = ImageRefusal::Damaged;
        }
    }
    if (refusal) *refusal = why;
    return image;
}

// Gives null for a failure of any kind, without the reason. The size is tested before the buffer
// is allocated, and a file that has shrunk since then makes the read fail.
ImagePtr DecodeImageFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;  // a folder reads as no bytes
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > static_cast<std::uintmax_t>(INT32_MAX)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return nullptr;
    return DecodeImage(bytes);
}

std::vector<uint8_t> EncodePng(const Image& image, int level) {
    if (!Consistent(image)) return {};
    std::vector<uint8_t> out;
    level = std::clamp(level, 0, 9);
    // Above 1 only at levels 0 to 2, with at least 128 rows and two cores; otherwise libpng writes
    // the picture on this thread.
    if (const int bands = BandsFor(image, level); bands > 1) {
        if (!WritePngInBands(image, level, bands, &out)) return {};
        return out;
    }
    if (!WritePng(image, level, &out)) return {};
    return out;
}

// Alpha is lost, as JPEG does not store it. An empty result means an inconsistent picture or a
// failed compression.
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality) {
    if (!Consistent(image)) return {};
    std::vector<uint8_t> out;
    if (!WriteJpeg(image, std::clamp(quality, 1, 100), &out)) return {};
    return out;
}

}  // namespace zentari
