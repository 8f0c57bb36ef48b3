/*
 * Detects gzip-wrapped SVG text by its first two bytes and inflates it with zlib into a string.
 * Gunzip either returns the whole unpacked text or throws an InputError that names the file: when
 * the stream is damaged, or when the output passes a byte cap. When PELVARO_GZIP is not defined,
 * Gunzip throws at once.
 */
#include "formats/svg/Compressed.h"

#include "document/InputError.h"

#if defined(PELVARO_GZIP)
#include <zlib.h>
#endif

namespace formats::svg {

bool IsGzip(std::string_view text) {
    // These two bytes are the gzip magic number, so shorter text is never taken for gzip.
    return text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0x1f &&
           static_cast<unsigned char>(text[1]) == 0x8b;
}

std::string Gunzip(std::string_view text, const std::string& fileName, std::size_t cap) {
#if defined(PELVARO_GZIP)
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {  // 16: the gzip wrapper
        throw document::InputError(fileName + ": gzip data cannot be read (no memory)");
    }
    std::string out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    int status = Z_OK;
    char buffer[1 << 16];
    // Each pass refills the 64 KiB buffer from empty. The loop ends only on Z_STREAM_END, so input
    // that stops before the gzip trailer ends in the error below, because inflate reports
    // Z_BUF_ERROR once it can make no progress.
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            const std::size_t at = stream.total_in;
            inflateEnd(&stream);
            throw document::InputError(fileName + ": byte " + std::to_string(at) +
                                       ": damaged gzip data; unpack it with gunzip to see the fault");
        }
        out.append(buffer, sizeof buffer - stream.avail_out);
        // The cap is checked after each append, so out may pass cap by up to one buffer before the
        // throw. The message gives cap in whole megabytes (cap >> 20).
        if (out.size() > cap) {
            inflateEnd(&stream);
            throw document::InputError(fileName + ": gzip data unpacks past " + std::to_string(cap >> 20) +
                                       " MB; unpack it with gunzip and check it is a drawing");
        }
    }
    inflateEnd(&stream);
    return out;
#else
    (void)text;
    (void)cap;
    throw document::InputError(fileName +
                               ": gzip-compressed SVG, which this build does not read; unpack it "
                               "with gunzip first");
#endif
}

}  // namespace formats::svg
